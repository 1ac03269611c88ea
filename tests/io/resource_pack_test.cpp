/*
 * Builds small packs from a header, an XML index and a block of data, loads them and checks the
 * resources that come out. Each ResourcePack test runs twice, once with a pack that borrows the
 * source's bytes and once with one that copies them, and expects the same results apart from where
 * the data lies. The last test checks the pack that is built into the program.
 */
#include "io/resource_pack.h"

#include "io/embedded_pack.h"
#include "support/core/printers.h"
#include "support/fixtures.h"
#include "support/io/bytes.h"

namespace {

// Three 32-bit fields, 12 bytes in all. Loading does not check the first: it takes this value as
// well as the zeros that a saved pack starts with.
std::string Header(uint32_t indexSize, uint32_t dataSize) {
    const uint32_t fields[] = {0xDEAD, indexSize, dataSize};
    // The length is passed along because the fields contain zero bytes, which would end a plain C
    // string.
    return {reinterpret_cast<const char*>(fields), sizeof(fields)};
}

std::string PackOf(const std::string& index, const std::string& data) {
    return Header(index.size(), data.size()) + index + data;
}

// The data is always four bytes long, the measure for the offsets and sizes in the tests.
std::string PackWith(const std::string& entries) {
    return PackOf("<p><resources>" + entries + "</resources></p>", "abcd");
}

/// The parameter tells whether the pack borrows its bytes or copies them.
class ResourcePack : public testing::TestWithParam<bool> {
protected:
    void Load(std::string_view bytes) {
        Source = StreamOf(bytes);
        GetParam() ? Pack.LoadFromMemoryStream(Source) : Pack.LoadFromStream(Source);
        // A copying pack must not need its source any more, so the source is emptied. A borrowing
        // one still points into it.
        if (!GetParam()) Source.Clear();
    }

    std::string Content(const RString& name) const { return ReadToEnd(*Pack.GetResource(name).Open()); }

    // Declared before the pack and so destroyed after it, because the pack may borrow its bytes.
    RMemoryStream Source;
    RResourcePack Pack;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(, ResourcePack, testing::Bool());

TEST_P(ResourcePack, ReadsWhatThePackerMadeAndWritesItBack) {
    const std::vector<uint8_t> file = ReadFixture("io/packs/style.rrf");
    Load(std::string(file.begin(), file.end()));
    RMemoryStream saved;
    Pack.SaveCompressedWithData(saved, Pack.GetData());
    EXPECT_TRUE(ContentOf(saved).starts_with(std::string(4, '\0')));
    Load(ContentOf(saved));

    EXPECT_EQ(Pack.GetAttribute("title"), u"It's \"\u00E9\" & more");
    // Names are found in any case: the next line asks for the same resource as "Plain".
    EXPECT_EQ(Content("PLAIN"), "plain bytes");
    EXPECT_EQ(Pack.GetResource("Plain").GetDefinition().GetAttribute("hotx"), "3");
    EXPECT_EQ(Content("Packed").size(), 8192u);
    // A memory stream shows the pack's own bytes, so it cannot serve a resource that must first be
    // unpacked; Open can.
    EXPECT_EQ(ThrownMessage([&] { Pack.GetResource("Packed").GetMemoryStream(); }),
              "Attempt to attach compressed resource using memory-stream.");
    EXPECT_EQ(ThrownMessage([&] { Content("Skipped"); }), "Cannot find requested resource (Skipped).");
}

TEST_P(ResourcePack, FirstOfTwoNamesWinsAndReadersAreIndependent) {
    // Offsets count from 0, so offset 1 with size 3 is "bcd" out of "abcd". The second entry has
    // the same name but for case and would give nothing. A compressed value of 256 still counts as
    // uncompressed, since GetMemoryStream accepts the resource.
    Load(PackWith("<RESOURCE id=a offset=1 size=3 compressed=256/><resource id=A offset=4 size=0/>"));
    RMemoryStream first = Pack.GetResource("A").GetMemoryStream();
    first.Seek(1);
    EXPECT_EQ(Content("A"), "bcd");
    EXPECT_EQ(ReadToEnd(first), "cd");
    // After a borrowing load the source stands right behind the index, where the data begins.
    EXPECT_EQ(Pack.GetData().data() == Source.GetCurrentPointer(), GetParam());

    // An index without a resources element is accepted and gets an empty one.
    Load(PackOf("<p/>", ""));
    EXPECT_TRUE(Pack.GetResources().empty());
    EXPECT_EQ(XmlTextOf(Pack), "<p><resources/></p>");
}

TEST_P(ResourcePack, RefusesSizesThatTheBytesDoNotHave) {
    // The first four headers claim more index or data than follows. The entries leave the four
    // data bytes: 1 + 4 is 5, and offset 5 is outside even with size 0. Cut to 32 bits, 4294967296
    // would pass as 0, and the last offset plus 2 would overflow 64 bits.
    const std::string damaged[] = {
        Header(5, 0) + "<p/>",
        Header(4, 2) + "<p/>x",
        Header(INT32_MAX, 0) + "<p/>",
        Header(4, UINT32_MAX) + "<p/>",
        PackWith("<resource id=a offset=1 size=4/>"),
        PackWith("<resource id=a offset=5 size=0/>"),
        PackWith("<resource id=a offset=-1 size=2/>"),
        PackWith("<resource id=a offset=2 size=-1/>"),
        PackWith("<resource id=a offset=4294967296 size=1/>"),
        PackWith("<resource id=a offset=9223372036854775807 size=2/>"),
    };
    for (const std::string& bytes : damaged) {
        EXPECT_EQ(ThrownMessage([&] { Load(bytes); }), "Invalid file contents. ") << bytes;
    }
    // Nine bytes do not even fill the header, so reading fails before there is a size to check.
    EXPECT_EQ(ThrownMessage([&] { Load("too short"); }), "Could not read required data from stream.");
    EXPECT_EQ(ThrownMessage([&] { Load(PackWith("<resource id=a size=1/>")); }),
              "Could not find required attribute (offset).");

    EXPECT_THROW(Load(PackOf("<p x=1><a></b>", "data")), RException);
    // After a failed load the pack is empty, with neither the broken index nor an earlier pack's
    // resources left in it.
    EXPECT_EQ(XmlTextOf(Pack), "<p/>");
    EXPECT_TRUE(Pack.GetData().empty());
}

TEST(EmbeddedPack, HoldsThePicturesWithoutGaps) {
    RMemoryStream stream(RGetEmbeddedPack());
    RResourcePack pack;
    pack.LoadFromMemoryStream(stream);

    // More pictures may follow, but the first 28 keep their places. The check also guards the
    // access to number 27 below.
    ASSERT_GE(pack.GetResources().size(), 28u);
    EXPECT_EQ(pack.GetResources()[0].GetName(), "logo");
    EXPECT_EQ(pack.GetResources()[27].GetName(), "Eqeqpoint10");
    const std::pair<const char*, const char*> offsets[] = {
        {"MultiBandMute0", "4140"}, {"Eqbandpass", "7308"}, {"Eqeqpoint", "24128"}, {"Eqeqpoint10", "38748"}};
    for (const auto& [name, offset] : offsets) {
        EXPECT_EQ(pack.GetResource(name).GetDefinition().GetAttribute("offset"), offset);
    }
}
