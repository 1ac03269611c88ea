// The system's own clipboard, which another program may change at any moment: hence the lock on the desktop.

#include "io/clipboard.h"
#include "support/core/printers.h"

TEST(ClipboardDesktop, CarriesBlocksAndTextThroughTheSystem) {
    const uint32_t format = RClipboard::RegisterFormat("RAudioPluginSettings"_s);
    ASSERT_NE(format, 0u) << RGetLastErrorText();
    EXPECT_EQ(RClipboard::RegisterFormat("rAUDIOpluginSETTINGS"_s), format);

    if (Thrown([&] { RClipboard::SetData(format, RShared<RBuffer>::Create(std::string_view("<settings/>"))); })) {
        GTEST_SKIP() << "The system has no clipboard here: " << RGetLastErrorText();
    }
    RShared<RBuffer> data;
    RClipboard::GetData(format, data);
    // The system may round the block up, with zeros.
    ASSERT_GE(data->GetSize(), 11);
    EXPECT_EQ(data->View().substr(0, 11), "<settings/>");

    // Putting replaces every format.
    RClipboard::SetText(u"Gr\u00FC\u00DFe"_s);
    EXPECT_EQ(RClipboard::GetText(), u"Gr\u00FC\u00DFe");
    const std::optional<RException> gone = Thrown([&] { RClipboard::GetData(format, data); });
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->Message.StartsWith("No data present in clipboard. "_s)) << gone->Message;
    EXPECT_EQ(data->View().substr(0, 11), "<settings/>");
}
