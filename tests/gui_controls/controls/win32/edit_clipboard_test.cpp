// The system's own clipboard, which another program may change at any moment: hence the lock on the desktop.

#include "gui_controls/controls/controls_fixture.h"
#include "gui_controls/controls/edit.h"
#include "io/clipboard.h"
#include "support/core/printers.h"

namespace {

class EditDesktop : public RControlsTest {};

TEST_F(EditDesktop, AccentedTextGoesThroughTheSystemClipboard) {
    const RString accented = u"Gr\u00FC\u00DFe, \u00C5ngstr\u00F6m \u0141\u00F3d\u017A \u20AC"_s;
    auto& from = Place<REdit>(RRect{10, 10, 209, 29}, "From", accented);
    auto& into = Place<REdit>(RRect{10, 40, 209, 59}, "Into", "[]");
    Show();
    from.SelectAll();
    if (!from.Copy()) GTEST_SKIP() << "The system has no clipboard here: " << RGetLastErrorText();
    EXPECT_EQ(RClipboard::GetText(), accented);

    into.SetCursorPos(1);
    into.Paste();
    EXPECT_EQ(into.GetText(), "[" + accented + "]");

    // Another program's text, with its line breaks, arrives on one line.
    RClipboard::SetText(u"\u00E9t\u00E9\r\nhiver"_s);
    into.SelectAll();
    into.Paste();
    EXPECT_EQ(into.GetText(), u"\u00E9t\u00E9  hiver"_s);
}

}  // namespace
