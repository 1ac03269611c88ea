#include "io/clipboard.h"
#include "support/core/printers.h"
#include "support/io/fake_clipboard.h"

namespace {

using platform::ClipboardResult;

RShared<RBuffer> Bytes(std::string_view bytes) {
    return RShared<RBuffer>::Create(bytes);
}

template <typename Character>
std::vector<uint8_t> Block(std::basic_string_view<Character> text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    return {bytes, bytes + text.size() * sizeof(Character)};
}

}  // namespace

TEST(Clipboard, PutsAndGetsBlocks) {
    FakeClipboard clipboard;
    const uint32_t format = RClipboard::RegisterFormat("RAudioPluginSettings"_s);
    EXPECT_EQ(RClipboard::RegisterFormat("RAudioPluginSettings"_s), format);
    EXPECT_NE(RClipboard::RegisterFormat("Other"_s), format);

    RClipboard::SetData(format, Bytes("<settings/>"));
    RClipboard::SetData(format, Bytes(""));
    RShared<RBuffer> data = Bytes("old");
    const RShared<RBuffer> sharer = data;
    RClipboard::GetData(format, data);
    EXPECT_EQ(data->View(), "<settings/>");
    EXPECT_EQ(sharer->View(), "old");

    const std::optional<RException> missing = Thrown([&] { RClipboard::GetData(format + 1, data); });
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->Message.StartsWith("No data present in clipboard. "_s)) << missing->Message;
    EXPECT_EQ(data->View(), "<settings/>");

    const std::pair<ClipboardResult, const char*> failures[] = {
        {ClipboardResult::NoMemory, "System memory error occured. "},
        {ClipboardResult::CannotOpen, "Error opening system clipboard. "},
        {ClipboardResult::Refused, "Error accessing clipboard. "},
    };
    for (const auto& [failure, message] : failures) {
        clipboard.Failure = failure;
        const std::optional<RException> error = Thrown([&] { RClipboard::SetData(format, Bytes("x")); });
        ASSERT_TRUE(error) << message;
        EXPECT_TRUE(error->Message.StartsWith(RString(message))) << error->Message;
    }

    // Reading says "accessing" where writing says "opening", and leaves the caller's bytes alone.
    const std::pair<ClipboardResult, const char*> readFailures[] = {
        {ClipboardResult::CannotOpen, "Error accessing clipboard. "},
        {ClipboardResult::NoMemory, "System memory error occured. "},
    };
    for (const auto& [failure, message] : readFailures) {
        clipboard.Failure = failure;
        const std::optional<RException> error = Thrown([&] { RClipboard::GetData(format, data); });
        ASSERT_TRUE(error) << message;
        EXPECT_TRUE(error->Message.StartsWith(RString(message))) << error->Message;
        EXPECT_EQ(data->View(), "<settings/>");
    }
}

TEST(Clipboard, ReadsTextWithinTheBlock) {
    FakeClipboard clipboard;
    RClipboard::SetText(u"Gr\u00FC\u00DFe"_s);
    EXPECT_EQ(RClipboard::GetText(), u"Gr\u00FC\u00DFe");

    // Another program's block need not end with a 0 character.
    clipboard.Formats = {{RClipboard::kUnicodeText, Block(std::u16string_view(u"abc"))}};
    EXPECT_EQ(RClipboard::GetText(), u"abc");
    clipboard.Formats = {{RClipboard::kUnicodeText, Block(std::u16string_view(u"ab\0cd", 5))}};
    EXPECT_EQ(RClipboard::GetText(), u"ab");

    clipboard.Formats = {{RClipboard::kAnsiText, Block(std::string_view("caf\xE9"))}};
    EXPECT_EQ(RClipboard::GetText(), u"caf\u00E9");

    clipboard.Formats.clear();
    const std::optional<RException> error = Thrown([] { RClipboard::GetText(); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->Message.StartsWith("No data present in clipboard. "_s));
}
