/*
 * Checks the packing of presets: CompressPresetItems replaces the content of the presets in a tree
 * with packed text and leaves a few attributes outside, and ExpandPresetItem rebuilds the plain
 * preset from that. Most tests work on trees in memory; the last goes through the manager with a
 * file packed by Python. The compressed attribute marks a preset as packed, and a marked one is
 * not packed again.
 */
#include "presets/preset_manager_base.h"
#include "support/core/printers.h"
#include "support/fixtures.h"
#include "support/presets/preset_fixture.h"

namespace {

// Keeps the item's own order. The lists expected below are alphabetical without regard to case,
// although the document writes name before ExchangeIndex.
std::vector<RString> AttributeNames(const RXmlItem& item) {
    std::vector<RString> names;
    for (const RAttribute& attribute : item.GetAttributes()) names.push_back(attribute.Name);
    return names;
}

}  // namespace

TEST(PresetPacking, PacksOnlyPlainPresetsAndKeepsTheExchangeMarkOutside) {
    const auto root = ParseXml(R"(<p>
        <preset name="One" ExchangeIndex="3" Value="1"><Band>x</Band><Band Index="2"/></preset>
        <Directory Name="d"><preset name="Two">text</preset>
            <preset name="Packed" compressed="1">78DA4B4C4A0600024D0127</preset></Directory></p>)");
    // One and Two get packed, while Packed already is and does not count.
    EXPECT_EQ(RPresetManagerBase::CompressPresetItems(*root), 2);

    const RXmlItem& one = root->GetSubItem(0);
    EXPECT_EQ(AttributeNames(one), (std::vector<RString>{"compressed"_s, "ExchangeIndex"_s, "name"_s}));
    EXPECT_EQ(one.GetSubItemCount(), 0);
    EXPECT_EQ(root->GetSubItem(1).GetSubItem(1).GetText(), u"78DA4B4C4A0600024D0127");

    RXmlItem plain;
    RPresetManagerBase::ExpandPresetItem(one, plain);
    EXPECT_EQ(plain.GetName(), u"preset");
    EXPECT_EQ(AttributeNames(plain), (std::vector<RString>{"ExchangeIndex"_s, "name"_s, "Value"_s}));
    ASSERT_EQ(plain.GetSubItemCount(), 2);
    EXPECT_EQ(plain.GetSubItem(0).GetText(), u"x");
    EXPECT_EQ(plain.GetSubItem(1).GetAttribute("Index"_s), u"2");
    RPresetManagerBase::ExpandPresetItem(root->GetSubItem(1).GetSubItem(0), plain);
    EXPECT_EQ(plain.GetText(), u"text");

    // Nothing is left to pack.
    EXPECT_EQ(RPresetManagerBase::CompressPresetItems(*root), 0);
    EXPECT_EQ(one.GetAttribute("ExchangeIndex"_s), u"3");
}

TEST(PresetPacking, StopsAtAPresetWithoutName) {
    const auto root = ParseXml(R"(<p><preset name="a"/><Directory Name="d"><preset/><preset name="c"/></Directory>
        <preset name="b"/></p>)");
    // The result is 0 even though "a" has been packed by then, so 0 does not mean an unchanged
    // tree. The nameless preset ends the walk before "c".
    EXPECT_EQ(RPresetManagerBase::CompressPresetItems(*root), 0);
    // The walk goes in document order: "a" and "b" precede the folder's presets.
    EXPECT_TRUE(root->GetSubItem(0).FindAttribute("compressed"_s));
    EXPECT_FALSE(root->GetSubItem(1).GetSubItem(1).FindAttribute("compressed"_s));
}

TEST(PresetPacking, APackedPresetThatIsNotXmlThrows) {
    // The first text is the beginning of the packed text used above, cut short; the second preset
    // has no text at all.
    const auto root =
        ParseXml(R"(<p><preset name="a" compressed="1">78DA4B4C</preset><preset name="b" compressed="1"/></p>)");
    RXmlItem plain;
    EXPECT_TRUE(Thrown([&] { RPresetManagerBase::ExpandPresetItem(root->GetSubItem(0), plain); }));
    EXPECT_TRUE(Thrown([&] { RPresetManagerBase::ExpandPresetItem(root->GetSubItem(1), plain); }));
}

TEST_F(PresetTest, LoadsPresetsThatPythonPacked) {
    const std::vector<uint8_t> file = ReadFixture("presets/python_presets.xml");
    WritePresets({reinterpret_cast<const char*>(file.data()), file.size()});

    ASSERT_TRUE(Manager.LoadPresetAt(nullptr, 0));
    EXPECT_EQ(Owner.Loaded, (std::vector<RString>{"python state"_s}));
    EXPECT_EQ(Owner.LastTag, u"preset");
    // The owner gets the expanded preset, so compressed is not among its attributes.
    EXPECT_EQ(Owner.LastAttributes, (std::vector<RString>{"ExchangeIndex"_s, "name"_s, "Value"_s}));

    // Bytes that were never deflated are read as a plain document.
    ASSERT_TRUE(Manager.LoadPresetAt(nullptr, 1));
    EXPECT_EQ(Owner.Loaded.back(), u"not deflated");

    RString name;
    EXPECT_TRUE(RPresetManagerBase::GetPresetName(*PresetsOf(*ReadPresets())[0], name));
    EXPECT_EQ(name, u"Fr\u00F6m Python");
}
