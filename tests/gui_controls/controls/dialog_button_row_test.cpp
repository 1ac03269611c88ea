/*
 * Checks the rows of standard buttons that end a modal dialog. A row is added to a dialog, an
 * input is scripted, and ShowModal must return the value that belongs to the button or key.
 */
#include "gui_controls/controls/dialog_button_row.h"

#include "gui_controls/controls/button.h"
#include "gui_controls/controls/controls_fixture.h"

namespace {

class DialogRow : public RControlsTest {
protected:
    DialogRow() {
        Show();
        Dialog = MakeDialog("Dialog");
    }

    /// Measured when first shown, so that its layouts size the buttons.
    RWindowPtr<RTestWindow> MakeDialog(const RString& id) const {
        auto dialog = MakeWindow<RTestWindow>(id, RSize{160, 80}, Window.get());
        dialog->SetFlag(RControlFlag::AutoDetectMinimalSize);
        return dialog;
    }

    // The cast is unchecked and the result is dereferenced, so the id must name a button that is
    // already in Dialog.
    RButton& Find(const char* id) const { return static_cast<RButton&>(*Dialog->FindControl(id)); }

    RWindowPtr<RTestWindow> Dialog;
};

TEST_F(DialogRow, OkCancelEndsWithItsButtonsAndEnter) {
    RDialogButtonRow row;
    row.CreateOkCancel(*Dialog);
    EXPECT_TRUE(row.First->IsDefault());
    EXPECT_FALSE(row.Second->IsDefault());
    EXPECT_EQ(row.First->MinimalClientSize.Height, 20);

    const std::pair<std::function<void()>, RModalValue> cases[] = {
        {[&] { System.PressKey(RKey::Enter); }, RModalValue::Ok},
        {[&] {
             // The position is looked up when the script runs, not when the table is built, so it
             // follows the layout of the shown dialog.
             System.Click(*Dialog, Find("okbutton").GetWindowPosition() + RPoint{3, 3});
         },
         RModalValue::Ok},
        {[&] {
             System.Click(*Dialog, Find("cancelbutton").GetWindowPosition() + RPoint{3, 3});
         },
         RModalValue::Cancel},
    };
    for (const auto& [input, expected] : cases) {
        // ShowModal returns when the dialog has ended, so the input must be scripted before the
        // call. The same dialog is shown three times.
        System.Script(input);
        EXPECT_EQ(Dialog->ShowModal(Window.get()), expected);
    }
}

TEST_F(DialogRow, TheIconRowComesBeforeTheOtherLayoutsAndTakesEnterWithItsFirstButton) {
    Dialog->AddLayout<RLayoutTop>();
    RDialogButtonRow::AttachIconOkCancel(*Dialog);
    EXPECT_EQ(Dialog->GetLayouts().size(), 2u);
    // The row's bottom layout goes in front of the top layout, although that one was added first.
    EXPECT_NE(dynamic_cast<RLayoutBottom*>(Dialog->GetLayouts().front().get()), nullptr);
    EXPECT_TRUE(Find("buttoncancel").IsDefault());
    System.Script([&] { System.PressKey(RKey::Enter); });
    // Enter gives Ok here even though the default button has the id buttoncancel.
    EXPECT_EQ(Dialog->ShowModal(Window.get()), RModalValue::Ok);

    RDialogButtonRow close;
    auto other = MakeDialog("Other");
    close.CreateClose(*other);
    System.Script([&] { System.PressKey(RKey::Enter); });
    // With just a close button, Enter ends the dialog as Cancel.
    EXPECT_EQ(other->ShowModal(Window.get()), RModalValue::Cancel);
}

}  // namespace
