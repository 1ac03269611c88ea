/*
 * Exercises the item tree in memory: attributes, sub-items, links between relatives, attached
 * objects, iterators, and the exchange of arrays and binary data. The tests share one fixture
 * whose root is filled from short documents, changed, and compared as text. Items remember the
 * attribute or sub-item found last, and several tests check that this memory follows changes. The
 * links of the whole tree are checked again after each test of the fixture.
 */
#include "io/xml_item.h"

#include <array>
#include <limits>

#include "io/xml_exchange.h"
#include "io/xml_iterators.h"
#include "support/core/printers.h"
#include "support/io/bytes.h"

namespace {

class XmlItem : public testing::Test {
protected:
    void TearDown() override { ExpectSoundLinks(Root); }

    // Compares each child's parent, depth and neighbours with its place in the list, then
    // descends. The last child, if there is one, must have no successor.
    static void ExpectSoundLinks(const RXmlItem& item) {
        const RXmlItem* previous = nullptr;
        for (const RXmlItem& child : item.SubItems()) {
            EXPECT_EQ(child.GetParent(), &item);
            EXPECT_EQ(child.GetDepth(), item.GetDepth() + 1);
            EXPECT_EQ(child.GetPrevious(), previous);
            EXPECT_TRUE(!previous || previous->GetNext() == &child);
            ExpectSoundLinks(child);
            previous = &child;
        }
        EXPECT_TRUE(!previous || !previous->GetNext());
    }

    void Load(std::string_view document) { LoadXmlText(Root, document); }
    std::string Text() const { return XmlTextOf(Root); }

    RXmlItem Root{"r"};
};

}  // namespace

TEST_F(XmlItem, AttributesAreSortedAndIgnoreCaseAndAccents) {
    // A double is written with twelve decimals here, a 64-bit integer in full (1 << 40 is
    // 1099511627776), and true as 1.
    Root.SetAttribute("b", 1.0 / 3);
    Root.SetAttribute("Mode", 1);
    Root.SetAttribute("a", int64_t{1} << 40);
    Root.SetAttribute("C", true);
    // This name equals "Mode" once case and accent are ignored, so it replaces the value 1 with -5
    // and the first spelling stays.
    Root.SetAttribute(u"m\u00F6de", -5);
    Root.SetAttribute("Seed", std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(Text(), R"(<r a="1099511627776" b="0.333333333333" C="1" Mode="-5" Seed="18446744073709551615"/>)");

    EXPECT_EQ(Root.GetRequiredAttribute("MODE"), "-5");
    // A mere beginning of a name is no match, so the default comes back.
    EXPECT_EQ(Root.GetAttribute("Mod", "none"), "none");
    EXPECT_EQ(ThrownMessage([&] { Root.GetRequiredAttribute("z"); }), "Could not find required attribute (z).");
}

TEST_F(XmlItem, CachedAttributeFollowsChanges) {
    Load("<r b=1 m=2/>");
    EXPECT_THROW(Root.GetCachedAttribute(), RException);
    // A successful lookup is what sets the cached attribute; straight after loading there is none.
    ASSERT_TRUE(Root.HasAttribute("M"));
    // "c" sorts between "b" and "m" and moves the cached attribute from place 1 to 2; removing "b"
    // moves it back. The cache has to follow both, and removing the absent "d" must change
    // nothing.
    Root.SetAttribute("c", "before");
    Root.SetAttribute("m", "new");
    EXPECT_EQ(Root.GetCachedAttribute(), "new");
    Root.RemoveAttribute("b");
    Root.RemoveAttribute("d");
    EXPECT_EQ(Root.GetCachedAttribute(), "new");
    Root.RemoveAttribute("m");
    EXPECT_THROW(Root.GetCachedAttribute(), RException);
    EXPECT_EQ(Text(), R"(<r c="before"/>)");
}

TEST_F(XmlItem, CachedSubItemNeverDangles) {
    // Each entry destroys the cached child in its own way. The last loads an equal document, so a
    // new "a" exists, yet the cache must not pass to it.
    const std::function<void()> removals[] = {
        [&] { Root.GetCachedSubItem().Delete(); }, [&] { Root.RemoveSubItems("A"); }, [&] { Root.RemoveAllSubItems(); },
        [&] { Root.Assign(RXmlItem("other")); },   [&] { Load("<r><a/></r>"); },
    };
    for (const auto& remove : removals) {
        Load("<r><a/></r>");
        ASSERT_TRUE(Root.HasSubItem("a"));
        remove();
        EXPECT_THROW(Root.GetCachedSubItem(), RException);
    }
}

TEST_F(XmlItem, FindsTheFirstMatchingSubItem) {
    Load("<r><Dir Name=b/><Preset Name=a/><dir NAME=A/></r>");
    EXPECT_EQ(&Root.GetOrCreateSubItem("DIR"), &Root.GetSubItem(0));
    // The first item has the wrong value and the second the wrong tag. The third matches although
    // its tag, attribute name and value differ in case.
    EXPECT_EQ(Root.FindSubItemByAttribute("Dir", "Name", "a"), &Root.GetSubItem(2));
    // The search leaves a cached attribute on the items whose tag matched, even where the value
    // did not. The Preset was passed over by its tag, so it has none.
    EXPECT_EQ(Root.GetSubItem(0).GetCachedAttribute(), "b");
    EXPECT_THROW(Root.GetSubItem(1).GetCachedAttribute(), RException);
    EXPECT_EQ(Root.GetSubItem(2).GetCachedAttribute(), "A");
    EXPECT_EQ(Root.FindSubItemByAttribute("Dir", "Name", "c"), nullptr);
    EXPECT_EQ(ThrownMessage([&] { Root.GetRequiredSubItem("x"); }), "Could not find required subitem (x).");
    EXPECT_EQ(ThrownMessage([&] { Root.GetSubItem(3); }), "Index out of range.");
    // Nothing matched, so the new item goes to the end, after indices 0 to 2.
    EXPECT_EQ(Root.GetOrCreateSubItem("x").GetIndex(), 3);
}

TEST_F(XmlItem, RemovesAndMovesSubItems) {
    Load("<r><a/><d><e/></d><A/><c/><b/></r>");
    // The name is taken from an item that this very call removes, and it must still match the "A"
    // further on.
    Root.RemoveSubItems(Root.GetSubItem(0).GetName());
    ExpectSoundLinks(Root);
    // "e" leaves its parent "d" and becomes the second child of the root, so parent, depth and
    // neighbours all change.
    Root.InsertSubItem(1, Root.GetSubItem(0).GetSubItem(0).Detach());
    EXPECT_EQ(Text(), "<r><d/><e/><c/><b/></r>");
    Root.GetSubItem(2).Delete();
    ExpectSoundLinks(Root);
    EXPECT_EQ(Text(), "<r><d/><e/><b/></r>");
}

TEST_F(XmlItem, CopiesWithinItsOwnTree) {
    Load("<r><a x=1>t<b/></a></r>");
    Root.Assign(Root);
    EXPECT_EQ(Text(), R"(<r><a x="1">t<b/></a></r>)");
    // The source lies inside the target: dropping the old children before copying would destroy
    // what is to be copied.
    Root.Assign(Root.GetSubItem(0));
    EXPECT_EQ(Text(), R"(<a x="1">t<b/></a>)");
    // The source list grows while it is copied, so only the children present at the start may
    // count: one "b" becomes two.
    Root.CopySubItems(Root);
    // The target is a part of its source. It receives the root as it was before the call, with two
    // empty "b" items and not a copy of itself.
    Root.GetSubItem(1).Assign(Root);
    EXPECT_EQ(Text(), R"(<a x="1">t<b/><a x="1">t<b/><b/></a></a>)");
}

TEST_F(XmlItem, OwnsOnlyTheAttachedObjectsGivenToIt) {
    // Counts its living instances, so that a missing or a second deletion shows in the number.
    struct Counted : RObject {
        explicit Counted(int32_t& alive) : Alive(alive) { ++Alive; }
        ~Counted() override { --Alive; }
        int32_t& Alive;
    };
    int32_t alive = 0;
    Counted borrowed(alive);
    Load("<r><a><b><c/></b></a></r>");
    // A unique pointer hands the object over to the item, whereas the plain pointer below only
    // lends it.
    Root.GetAttachedObject() = std::make_unique<Counted>(alive);
    Root.GetSubItem(0).GetSubItem(0).GetSubItem(0).GetAttachedObject() = std::make_unique<Counted>(alive);
    Root.GetSubItem(0).GetAttachedObject() = &borrowed;
    EXPECT_EQ(alive, 3);

    // A copy has none of them, and an item that becomes a copy keeps its own.
    Root.Assign(Root.GetSubItem(0));
    // The object on "c" went with the old subtree. The root's own and the borrowed one remain.
    EXPECT_EQ(alive, 2);
    EXPECT_TRUE(Root.GetAttachedObject());
    EXPECT_FALSE(Root.GetSubItem(0).GetAttachedObject());
    Root.GetAttachedObject().Reset();
    EXPECT_EQ(alive, 1);
}

TEST_F(XmlItem, ItemIteratorVisitsOneTag) {
    Load("<r><preset n=1/><Directory n=2/><preset n=3/></r>");
    // The tag is compared without regard to case, so both "preset" items match and the Directory
    // between them is skipped.
    RXmlItemIterator presets(std::as_const(Root), "Preset");
    RString visited;
    while (presets.Next()) visited += presets.GetAttribute("n");
    EXPECT_EQ(visited, "13");
    EXPECT_EQ(ThrownMessage([&] { presets.Current(); }), "XML item iterator has not been initialized.");
}

TEST_F(XmlItem, TreeIteratorSurvivesDeletions) {
    Load("<r><a><X/><b/><X n=1/></a><X><hidden/></X><X/><c/></r>");
    RString visited;
    for (RXmlTreeIterator walk(Root); const RXmlItem* item = walk.Next();) {
        visited += item->GetName();
        if (item->GetName() != "X") continue;
        // From here on the item pointer is dead, so the loop must not touch it again. The walk
        // goes on behind the deleted item without entering it, which is why "hidden" is never
        // visited.
        walk.DeleteCurrent();
        EXPECT_THROW(walk.DeleteCurrent(), RException);
    }
    EXPECT_EQ(visited, "aXbXXXc");
    EXPECT_EQ(Text(), "<r><a><b/></a><c/></r>");

    // The start item itself is current before the first call of Next, so it can be deleted at
    // once, and nothing is left to visit.
    RXmlTreeIterator subtree(Root.GetSubItem(0));
    subtree.DeleteCurrent();
    EXPECT_EQ(subtree.Next(), nullptr);
    EXPECT_EQ(Text(), "<r><c/></r>");
}

TEST_F(XmlItem, ExchangesByteArrays) {
    Load("<r S1=9/>");
    std::vector<int8_t> bytes = {0, 3, -1, 0};
    // Numbering starts at 1, so the four bytes belong to S1 to S4. Zeros are not stored: the old
    // S1 disappears and S4 is not written.
    RXmlExchange{true, Root}.ExchangeBoolArray(bytes, "S", 1);
    EXPECT_EQ(Text(), R"(<r S2="3" S3="-1"/>)");

    Load("<r S0=3 S1=+1 S2=1><S2 value=-2/></r>");
    // S1 reads as 0 because of its plus sign, S2 takes the child's -2 over the attribute's 1, and
    // the missing S3 gets the default 7.
    RXmlExchange{false, Root}.ExchangeBoolArray(bytes, "S", 0, 7);
    EXPECT_EQ(bytes, (std::vector<int8_t>{3, 0, -2, 7}));

    // Numbers beyond a byte saturate instead of wrapping round to small or negative values.
    Load("<r S0=200 S1=-300 S2=256 S3=127/>");
    RXmlExchange{false, Root}.ExchangeBoolArray(bytes, "S");
    EXPECT_EQ(bytes, (std::vector<int8_t>{127, -128, 127, 127}));
}

TEST_F(XmlItem, ExchangesFloatArrays) {
    std::array<float, 32> numbers = {0.25f, 0, -12};
    RXmlExchange{true, Root}.ExchangeFloatArray(numbers, "X", 1);
    // Unlike the byte arrays, zeros are stored too: 32 numbers give X1 to X32.
    EXPECT_EQ(Root.GetAttributes().size(), 32u);
    EXPECT_EQ(Root.GetAttribute("X1"), "0.250000");
    EXPECT_EQ(Root.GetAttribute("X3"), "-12.000000");
    EXPECT_EQ(Root.GetAttribute("X32"), "0.000000");

    Load("<r X0=1e2 X31=7><X1 value=0.5/></r>");
    const auto load = [&] { RXmlExchange{false, Root}.ExchangeFloatArray(numbers, "X"); };
    load();
    EXPECT_EQ(numbers[0], 100);
    EXPECT_EQ(numbers[1], 0.5f);
    EXPECT_EQ(numbers[2], 0);
    EXPECT_EQ(numbers[31], 7);
    // A child named after the number must carry a value. Without the child, X2 was simply read as
    // 0.
    Root.AddSubItem("X2");
    EXPECT_EQ(ThrownMessage(load), "Could not find required attribute (value).");
}

TEST_F(XmlItem, StoresAWholeStreamAndReadsItBackInPlace) {
    for (const bool compressed : {false, true}) {
        RMemoryStream source;
        WriteBytes(source, NoiseBytes(8192));
        Root.SetBinaryData(source, compressed);

        RMemoryStream target;
        WriteBytes(target, "before");
        Root.GetBinaryData(target, compressed);
        // The data goes in behind the six bytes already there, and the position ends where it was
        // before the call.
        EXPECT_EQ(target.GetPosition(), 6);
        EXPECT_EQ(ContentOf(target), "before" + NoiseBytes(8192));
    }

    // "41" is the letter A in hexadecimal and "0G" is no byte. What was decoded before the bad
    // pair stays in the target.
    Root.SetText("410G");
    RMemoryStream target;
    EXPECT_THROW(Root.GetBinaryData(target, false), RException);
    EXPECT_EQ(ContentOf(target), "A");
}

TEST_F(XmlItem, StoresADocumentAsData) {
    Load("<r x=1><a>text</a></r>");
    RXmlItem holder;
    holder.SetBinaryDataFromItem(Root, true);
    RXmlItem copy;
    EXPECT_TRUE(holder.GetXmlData(copy, true).IsComplete);
    EXPECT_EQ(XmlTextOf(copy), Text());
}
