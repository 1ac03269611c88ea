/*
 * Tests the text entry dialog from the user's side: what it returns, how it is laid out and
 * whether everything in it can be reached. The first fixture scripts the key presses and clicks
 * before it opens the dialog modally, because the modal call returns only after the script has
 * closed the dialog. The modeless test instead shows one dialog twice and collects what its
 * handler reports. The remaining suites draw the dialog in the shipped styles and on screens of
 * several sizes, and compare the rectangles of its parts with those of the dialog and the work
 * area.
 */
#include "dialogs/edit_text_dialog.h"

#include "gui_controls/controls/button.h"
#include "gui_controls/controls/edit.h"
#include "gui_controls/controls/keyboard_control.h"
#include "gui_controls/controls/scroll_bar.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/controls/static.h"
#include "gui_core/windows.h"
#include "io/memory_stream.h"
#include "io/module.h"
#include "styles/textured_style.h"
#include "support/core/printers.h"
#include "support/fixtures.h"
#include "support/gui_controls/controls/frame_fit.h"
#include "support/gui_core/gui_fixture.h"
#include "support/styles/shipped_style_test.h"

namespace {

// Keeps an owner window open for the dialogs. Dialogs that are opened modally create themselves,
// so the tests find them through this owner.
class EditTextDialog : public RGuiTest {
protected:
    EditTextDialog() : Main(MakeWindow<RTestWindow>("Main", RSize{300, 200})) { Main->Show(); }

    /// Runs `Execute` on `text` while `step` plays the user.
    bool Execute(RString& text, std::function<void(REditTextDialog&)> step, const RString& title = "Rename",
                 bool password = false) {
        // Only queued here; it runs inside the modal call below. The step is captured by value, so
        // the script holds its own copy.
        System.Script([this, step] {
            auto* dialog = dynamic_cast<REditTextDialog*>(Main->FindOpenOwnedWindow());
            ASSERT_NE(dialog, nullptr);
            step(*dialog);
        });
        return REditTextDialog::Execute(RContentData::CreateFromText("Enter new name"), text, true, Main.get(), title,
                                        nullptr, password);
    }

    RWindowPtr<RTestWindow> Main;
};

TEST_F(EditTextDialog, OkGivesTheTypedTextAndEverythingElseKeepsTheCallers) {
    RString text = "old";
    EXPECT_TRUE(Execute(text, [this](REditTextDialog& dialog) {
        EXPECT_TRUE(dialog.GetEditor().IsActiveControl());
        // The whole text is selected, so typing replaces it.
        for (const char16_t character : std::u16string_view(u"new")) System.TypeCharacter(character);
        System.PressKey(RKey::Enter);
    }));
    EXPECT_EQ(text, "new");

    using Close = void (*)(ROffscreenWindowSystem&, REditTextDialog&);
    // The ways to dismiss the dialog: the Cancel button, the Escape key and the window's own close
    // request.
    const Close closes[] = {
        [](ROffscreenWindowSystem& system, REditTextDialog& dialog) {
            // The offset of three pixels moves the click from the button's corner to a point
            // inside it.
            system.Click(dialog, dialog.GetCancelButton()->GetWindowPosition() + RPoint{3, 3});
        },
        [](ROffscreenWindowSystem& system, REditTextDialog&) { system.PressKey(RKey::Escape); },
        [](ROffscreenWindowSystem&, REditTextDialog& dialog) { dialog.OnSystemClose(); },
    };
    for (const Close close : closes) {
        EXPECT_FALSE(Execute(text, [&](REditTextDialog& dialog) {
            // Changes the field first; otherwise an unchanged text afterwards would not show that
            // the edit was dropped.
            System.TypeCharacter(u'x');
            close(System, dialog);
        }));
        EXPECT_EQ(text, "new");
    }

    // An emptied field is a text too.
    EXPECT_TRUE(Execute(text, [this](REditTextDialog& dialog) {
        // The whole text is selected on opening, so a single Delete empties the field. OK then
        // returns true with an empty text, which sets it apart from a cancelled dialog.
        System.PressKey(RKey::Delete);
        System.Click(dialog, dialog.GetOkButton().GetWindowPosition() + RPoint{3, 3});
    }));
    EXPECT_EQ(text, "");
}

TEST_F(EditTextDialog, APasswordShowsDotsAndTheKeyboardTypesIntoTheField) {
    RString text;
    EXPECT_TRUE(Execute(
        text,
        [this](REditTextDialog& dialog) {
            RKeyboardControl& keyboard = dialog.GetKeyboard();
            EXPECT_EQ(keyboard.GetTarget(), &dialog.GetEditor());
            // The ids of the keys stay in capitals whatever the keys type. On an empty field the
            // keyboard starts with a capital and then goes on in small letters, so these six
            // clicks give "Secret".
            for (const char* id : {"S", "E", "C", "R", "E", "T"}) {
                RControl* key = keyboard.FindControl(id);
                System.Click(dialog, key->GetWindowPosition() + RPoint{key->GetWidth() / 2, key->GetHeight() / 2});
            }
            // One dot for each of the six characters. This covers the display only, as the text
            // handed back is the real one.
            EXPECT_EQ(dialog.GetEditor().GetDisplayText(), u"\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF"_s);
            System.PressKey(RKey::Enter);
        },
        "Password", true));
    EXPECT_EQ(text, "Secret");
}

TEST_F(EditTextDialog, TheLayoutFollowsTitlePromptAndButtons) {
    // Everything optional is left out here: no prompt text, no Cancel button and no title. The
    // missing title also removes the caption and the dragging by it.
    auto dialog = MakeWindow<REditTextDialog>(Main.get(), RContentData::CreateFromText({}), "text", false, RString(),
                                              &RCharFilter::IntegerFilter, false, false);
    EXPECT_EQ(dialog->GetCaptionType(), RCaptionType::None);
    EXPECT_FALSE(dialog->HasFlag(RControlFlag::CaptionDrag));
    EXPECT_EQ(dialog->GetPrompt(), nullptr);
    EXPECT_EQ(dialog->GetCancelButton(), nullptr);
    EXPECT_TRUE(dialog->GetOkButton().IsDefault());
    EXPECT_EQ(&dialog->GetEditor().GetCharFilter(), &RCharFilter::IntegerFilter);
    // The filter takes integers only, so the keyboard offers no key that switches to letters.
    EXPECT_EQ(dialog->GetKeyboard().FindControl("Letters"), nullptr);
    EXPECT_FALSE(dialog->HasFlag(RControlFlag::SaveSubControlState));

    auto titled = MakeWindow<REditTextDialog>(Main.get(), RContentData::CreateFromText("Prompt"), "text", true, "Title",
                                              nullptr, false, false);
    EXPECT_EQ(titled->GetCaptionType(), RCaptionType::Large);
    ASSERT_NE(titled->GetPrompt(), nullptr);
    titled->Show();
    System.ProcessMessages();
    // A quarter of the screen that holds the owner is the least width.
    EXPECT_GE(titled->GetWidth(), RControl::ComputeScreenRect(Main.get()).GetWidth() / 4);
    // From the bottom up: the buttons, the keyboard, the field, and the prompt above them.
    const int32_t ok = titled->GetOkButton().GetWindowPosition().Y;
    const int32_t keys = titled->GetKeyboard().GetWindowPosition().Y;
    const int32_t field = titled->GetEditor().GetWindowPosition().Y;
    EXPECT_LT(titled->GetPrompt()->GetWindowPosition().Y, field);
    EXPECT_LT(field, keys);
    EXPECT_LT(keys, ok);
    System.SavePicture(*titled, "edit_text_dialog");

    auto lines = MakeWindow<REditTextDialog>(Main.get(), RContentData::CreateFromText("Prompt"), "a\nb", true, "Lines",
                                             nullptr, false, true);
    EXPECT_EQ(lines->GetId(), "EditDialogMultiLine");
    EXPECT_TRUE(lines->GetEditor().IsMultiLine());
    // Nothing is selected at the start, unlike in the single-line field, so typing does not
    // replace the lines already there.
    EXPECT_FALSE(lines->GetEditor().GetSelection());
    EXPECT_EQ(lines->GetEditor().MinimalClientSize, (RSize{200, 200}));
}

// Shows the same dialog object twice: the first round is cancelled and must not reach the handler,
// the second is confirmed.
TEST_F(EditTextDialog, AModelessDialogReportsOnlyAConfirmedText) {
    REditTextDialogService service;
    // Declared before the dialog, because the handler writes to it by reference.
    std::vector<RString> entered;
    RTextEntryOptions options{.Text = "start"};
    RWindowPtr<> dialog = service.CreateEntryDialog(
        Main.get(), options, RHandler<ROnStringParams>(Main.get(), [&entered](const ROnStringParams& params) {
            entered.push_back(params.Text);
        }));
    dialog->ShowModeless(Main.get());
    System.ProcessMessages();
    System.PressKey(RKey::Escape);
    EXPECT_TRUE(entered.empty());

    dialog->ShowModeless(Main.get());
    System.ProcessMessages();
    System.TypeCharacter(u'z');
    System.PressKey(RKey::Enter);
    // The result is "z" and not "startz", so the field was selected again when the dialog
    // reopened. The single entry also shows that the cancelled round reported nothing.
    EXPECT_EQ(entered, std::vector<RString>{"z"});
}

}  // namespace

namespace {

class EditTextDialogPicture : public RShippedStyleTest {};

TEST_P(EditTextDialogPicture, PromptFieldKeyboardAndButtons) {
    auto dialog = MakeWindow<REditTextDialog>(nullptr, RContentData::CreateFromText("Enter name of the new preset"),
                                              "Preset 1", true, "New preset", nullptr, false, false);
    dialog->Show();
    System->ProcessMessages();
    System->SavePicture(*dialog, PictureName("edit_text_dialog"));
    ExpectControlsInsideFrames(*dialog, PictureName("edit_text_dialog"));
    // The right edge of the keyboard is in the dialog's coordinates, so it can be compared with
    // the width directly.
    EXPECT_LT(dialog->GetKeyboard().GetRectInParent().Right, dialog->GetWidth());
}

/// The dialog measures itself when it first opens. Without that pass it would keep the size it was made with, a
/// quarter of the screen wide and one pixel high: the prompt, the field, the keyboard and the buttons would all lie
/// outside it. The keyboard alone is wider than a quarter of the screen. The unmeasured dialog opens first, while no
/// state of an earlier dialog gives it a size.
TEST_P(EditTextDialogPicture, TheDialogGrowsToHoldEverythingItShows) {
    for (const bool measured : {false, true}) {
        SCOPED_TRACE(measured ? "measured" : "not measured");
        auto dialog = MakeWindow<REditTextDialog>(nullptr, RContentData::CreateFromText("Enter name of the new preset"),
                                                  "Preset 1", true, "New preset", nullptr, false, false);
        // Has to be set before Show(), since the dialog measures itself on its first opening.
        dialog->SetFlag(RControlFlag::AutoDetectMinimalSize, measured);
        dialog->Show();
        System->ProcessMessages();
        const RRect inside = RRect::FromSize({0, 0}, dialog->GetSize());
        // Counts the parts that lie wholly inside the dialog. The prompt and the Cancel button
        // exist because the dialog was made with a prompt text and with Cancel.
        int32_t whole = 0;
        for (const RControl* part :
             std::initializer_list<const RControl*>{dialog->GetPrompt(), &dialog->GetEditor(), &dialog->GetKeyboard(),
                                                    &dialog->GetOkButton(), dialog->GetCancelButton()}) {
            const RRect rect = part->GetRectInParent();
            // Adds 1 or 0. The test for an empty rectangle keeps a part without any size from
            // counting as one that fits.
            whole += !rect.IsEmpty() && inside.Contains(rect);
        }
        EXPECT_EQ(whole, measured ? 5 : 0);
        // Checks both directions: the measured dialog must be wider than a quarter of the screen,
        // and the unmeasured one must not be.
        EXPECT_EQ(dialog->GetWidth() > RControl::ComputeScreenRect(nullptr).GetWidth() / 4, measured);
        System->SavePicture(*dialog,
                            PictureName(measured ? "edit_text_dialog_measured" : "edit_text_dialog_unmeasured"));
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedStyles, EditTextDialogPicture, R_SHIPPED_STYLES);

}  // namespace

namespace {

struct Screen {
    RSize Size;
    double Factor;
};

/// The dialog in the shipped default style at a size factor, on a screen of its own.
class EditTextDialogOnScreen : public testing::TestWithParam<Screen> {
protected:
    // `WorkArea` already has its value here, because member initialisers run before the
    // constructor's body.
    EditTextDialogOnScreen() {
        auto style = std::make_unique<RTexturedStyle>();
        const std::vector<uint8_t> bytes = ReadFixture("styles/Default.rrf");
        RMemoryStream stream(bytes);
        style->LoadResources(stream);
        // The style takes its size factor from its definition when it starts.
        style->GetResources().SetAttribute("ResizeX"_s, GetParam().Factor);
        style->GetResources().SetAttribute("ResizeY"_s, GetParam().Factor);
        auto system = std::make_unique<ROffscreenWindowSystem>(WorkArea);
        System = system.get();
        RWindows::Start(*RModule::EnsureGlobalResources(), std::move(style), std::move(system));
    }
    ~EditTextDialogOnScreen() override { RWindows::Stop(); }

    RRect WorkArea = RRect::FromSize({0, 0}, GetParam().Size);
    // Not owned: RWindows::Start() takes the system over, and the pointer is good until
    // RWindows::Stop().
    ROffscreenWindowSystem* System = nullptr;
};

// The keyboard of the dialog is wider than a small screen at 200 %: the dialog stays inside the work area, and
// every key, the field and the buttons can be reached there, the keys by scrolling them sideways.
TEST_P(EditTextDialogOnScreen, EveryKeyAndButtonCanBeReached) {
    // Builds the name for pictures and messages. A 1366 by 768 screen at factor 1.5 gives
    // "edit_text_dialog-1366x768-150".
    const std::string name = "edit_text_dialog-" + std::to_string(GetParam().Size.Width) + "x" +
                             std::to_string(GetParam().Size.Height) + "-" +
                             std::to_string(static_cast<int>(GetParam().Factor * 100));
    auto main = MakeWindow<RTestWindow>("Main", RSize{420, 300});
    main->Show();
    for (const bool lines : {false, true}) {
        SCOPED_TRACE(lines ? "multi-line" : "single line");
        auto dialog = MakeWindow<REditTextDialog>(main.get(), RContentData::CreateFromText("Enter new name"),
                                                  "Preset 1", true, "New preset", nullptr, false, lines);
        dialog->Show();
        System->ProcessMessages();
        // Both rounds share one name, so a second picture would replace the first.
        if (!lines) System->SavePicture(*dialog, name);
        ExpectControlsInsideFrames(*dialog, name);
        EXPECT_TRUE(WorkArea.Contains(System->GetWindowRect(*dialog))) << name;
        EXPECT_LE(dialog->GetWidth(), WorkArea.GetWidth()) << name;
        // Starts at the origin, as the positions of the controls are relative to the window and
        // not to the screen.
        const RRect window = RRect::FromSize(dialog->GetSize());
        for (const RControl* control :
             {static_cast<const RControl*>(&dialog->GetEditor()), static_cast<const RControl*>(&dialog->GetOkButton()),
              static_cast<const RControl*>(dialog->GetCancelButton())}) {
            EXPECT_TRUE(window.Contains(RRect::FromSize(control->GetWindowPosition(), control->GetSize())))
                << name << ": " << control->GetId().ToUtf8();
        }

        auto& keys = dynamic_cast<RScroller&>(*dialog->FindControl("Keys"_s));
        // The part of the keyboard that can be seen, moved from the scroller's own coordinates
        // into those of the dialog, in which the keys are compared with it.
        const RRect visible = keys.GetClientRect().Moved(keys.GetWindowPosition());
        EXPECT_TRUE(window.Contains(visible)) << name;
        RScrollBar& bar = keys.GetHorizontalBar();
        // At 100 % the keyboard fits the screen whole.
        if (GetParam().Factor < 1.5) {
            EXPECT_FALSE(bar.IsVisible()) << name;
        }
        // Walks the keyboard's tree with a stack instead of recursion. The children are pushed
        // before anything that is no button is skipped, so keys inside plain containers are found
        // too.
        std::vector<RControl*> pending{&dialog->GetKeyboard()};
        int32_t checked = 0;
        while (!pending.empty()) {
            RControl* control = pending.back();
            pending.pop_back();
            for (RControl* child : control->GetChildren()) pending.push_back(child);
            if (!dynamic_cast<RButton*>(control)) continue;
            // Scrolled as far as the key's left edge lies in view, or as far as the bar goes.
            const int32_t left = control->GetWindowPosition().X - keys.GetContainer().GetWindowPosition().X;
            // The bar goes no further than its maximum less one page. With a maximum of 800 and a
            // page of 300 it stops at 500, so a key at 650 then lies 150 from the left of the
            // view.
            if (bar.IsVisible()) bar.SetPosition(std::min(left, bar.GetMaximum() - bar.GetPage()), true);
            dialog->Repaint();
            // Read only now, because scrolling has moved the key within the window.
            const RRect shown = RRect::FromSize(control->GetWindowPosition(), control->GetSize());
            EXPECT_TRUE(visible.Contains(shown)) << name << ": " << control->GetId().ToUtf8() << " at " << shown;
            ++checked;
        }
        // Keeps the test from passing when the walk finds few keys or none, as the checks in the
        // loop would then hardly run.
        EXPECT_GT(checked, 40) << name;
    }
}

// The cases at 0.8 and 1.0 also require that no scroll bar shows. Those at 1.5 and 2.0 allow one
// but do not demand it.
INSTANTIATE_TEST_SUITE_P(Screens, EditTextDialogOnScreen,
                         testing::Values(Screen{{1366, 768}, 0.8}, Screen{{1366, 768}, 1.0}, Screen{{1366, 768}, 1.5},
                                         Screen{{1366, 768}, 2.0}, Screen{{1024, 768}, 1.0}, Screen{{1024, 768}, 2.0}));

}  // namespace
