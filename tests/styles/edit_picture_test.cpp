/*
 * Draws edit fields and the on-screen keyboard in each shipped style and saves the pictures, with
 * a few checks on the way. Each test builds a window from docked layouts, lets it take its minimal
 * size, shows it and processes the messages before it reads or captures anything. The second test
 * covers two ways to a keyboard: one that a field opens in a window of its own, and one that
 * stands as a control in the same frame as its edit.
 */
#include "graphics/bitmap.h"
#include "gui_controls/controls/edit.h"
#include "gui_controls/controls/keyboard_control.h"
#include "gui_controls/controls/scroll_bar.h"
#include "gui_core/layout_side.h"
#include "support/gui_core/gui_fixture.h"
#include "support/styles/shipped_style_test.h"

namespace {

/// Edits and the on-screen keyboard in each shipped style, for a look at the pictures they leave in the build folder.
class EditPicture : public RShippedStyleTest {};

TEST_P(EditPicture, EditsInEveryState) {
    auto window = MakeWindow<RTestWindow>("Edits", RSize{320, 300});
    window->SetText("Edits", RCaptionType::Normal);
    // Each call adds one more layout docked at the top, so each field gets a row of its own below
    // the earlier ones.
    auto row = [&window]() -> RLayout& { return window->AddLayout<RLayoutTop>(); };
    auto& plain = row().Add<REdit>("Plain", "Selected words and a caret", true);
    // "Selected" has 8 characters, so this selects the first word, and the caret goes to its end.
    plain.SetSelection(0, 8);
    plain.SetCursorPos(8);
    auto& masked = row().Add<REdit>("Masked", "secret");
    masked.SetShowCharacter(u'*');
    auto& disabled = row().Add<REdit>("Disabled", "Disabled field");
    disabled.SetEnabled(false);
    auto& hint = row().Add<REdit>("Hint");
    hint.SetHintText("Type a name here");
    auto& centred = row().Add<REdit>("Centred", "Centred text");
    centred.SetOption(REdit::Option::CenterText, true);
    centred.SetCursorPos(3);
    auto& lines = window->AddLayout<RLayoutClient>(1).Add<RMultiLineEdit>(
        "Lines",
        "A multi-line field wraps its text at the width of the field, and shows a scroll bar when the text is longer "
        "than the field is high.\nA line feed starts a new line.\n\nThe end.",
        true);
    lines.SetSelection(2, 12);
    window->SetFlag(RControlFlag::AutoDetectMinimalSize);
    window->Show();
    System->ProcessMessages();
    // The field is activated after the window is shown, and the messages are processed once more,
    // so that the picture has it active.
    plain.Activate();
    System->ProcessMessages();
    System->SavePicture(*window, PictureName("edits"));
    EXPECT_TRUE(lines.GetVerticalScrollBar().IsVisible());
    // The text holds three line feeds and thus four lines of its own; more than four prove that it
    // was wrapped as well.
    EXPECT_GT(lines.GetLines().size(), 4u);
    EXPECT_EQ(System->Capture(*window).GetWidth(), window->GetWidth());
}

TEST_P(EditPicture, TheKeyboardWindow) {
    auto window = MakeWindow<RTestWindow>("Keyed", RSize{240, 60});
    auto& field = window->AddLayout<RLayoutTop>().Add<RMultiLineEdit>("Field", "Text", true);
    window->SetFlag(RControlFlag::AutoDetectMinimalSize);
    window->Show();
    System->ProcessMessages();
    field.ShowKeyboard();
    System->ProcessMessages();
    // The next line follows this pointer, so the test has to end here if no keyboard was opened.
    ASSERT_NE(field.GetKeyboardWindow(), nullptr);
    System->SavePicture(*field.GetKeyboardWindow(), PictureName("keyboard"));

    auto frame = MakeWindow<RTestWindow>("Numbers", RSize{100, 100});
    auto& edit = frame->AddLayout<RLayoutTop>().Add<REdit>("Number", "1.5");
    // Set before the keyboard is created from this edit, so the filter is already in place when
    // CreateForEdit sees it.
    edit.SetCharFilter(RCharFilter::FloatFilter);
    frame->AddLayout<RLayoutClient>(0).AddControlDefault(RKeyboardControl::CreateForEdit(edit, *frame));
    frame->SetFlag(RControlFlag::AutoDetectMinimalSize);
    frame->Show();
    System->ProcessMessages();
    System->SavePicture(*frame, PictureName("number_keyboard"));
}

INSTANTIATE_TEST_SUITE_P(ShippedStyles, EditPicture, R_SHIPPED_STYLES);

}  // namespace
