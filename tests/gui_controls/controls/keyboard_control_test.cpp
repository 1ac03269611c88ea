/*
 * Clicks the keys of an on-screen keyboard with simulated mouse clicks and checks the text that
 * arrives in an edit. The fixture puts an edit and a keyboard bound to it into one window, and a
 * helper turns key ids into clicks, so the tests name keys and not pixels. Keyboards built without
 * a parent serve to check which blocks and keys a character filter leaves. The last test has an
 * edit open a keyboard window of its own and follows the text into a copy there and back to the
 * edit.
 */
#include "gui_controls/controls/keyboard_control.h"

#include <string>
#include <vector>

#include "gui_controls/controls/button.h"
#include "gui_controls/controls/check_box.h"
#include "gui_controls/controls/controls_fixture.h"
#include "gui_controls/controls/edit.h"
#include "gui_controls/controls/spacer.h"
#include "support/core/printers.h"

namespace {

class Keyboard : public RControlsTest {
protected:
    Keyboard() {
        // The field comes first because the keyboard is created for it. AddKeyboard also shows the
        // window and processes its messages, so the field is activated in a window that is already
        // up.
        Field = &Window->AddLayout<RLayoutTop>().Add<REdit>("Field");
        Keys = &AddKeyboard(*Window, *Field);
        System.SavePicture(*Window, "keyboard");
        Field->Activate();
    }

    /// Puts a keyboard for `edit` under it, and shows the window at the size that they need.
    RKeyboardControl& AddKeyboard(RControl& window, REdit& edit) {
        window.SetFlag(RControlFlag::AutoDetectMinimalSize);
        RKeyboardControl& keyboard = RKeyboardControl::CreateForEdit(edit, window);
        window.AddLayout<RLayoutClient>(0).AddControlDefault(keyboard);
        window.Show();
        System.ProcessMessages();
        return keyboard;
    }

    /// Clicks the key with this id.
    void Click(const RString& id, RControl* keyboard = nullptr) {
        // Any control can be the root of the search; one test passes an edit to reach its "Key"
        // button. A failed ASSERT_NE leaves this helper alone, and the calling test runs on.
        RControl* key = (keyboard ? keyboard : Keys)->FindControl(id);
        ASSERT_NE(key, nullptr) << id;
        // The key may sit in another window than the fixture's, so the click goes to the top
        // window that holds it, at the middle of the key.
        RControl& window = key->GetTopWindow();
        System.Click(window, key->GetWindowPosition() + RPoint{key->GetWidth() / 2, key->GetHeight() / 2});
    }
    void ClickAll(const std::u16string& ids) {
        // A character is the id of its own key, in upper case for letters whatever case gets
        // typed. The space bar has a word for its id and needs the mapping.
        for (const char16_t id : ids) Click(id == u' ' ? "Spacebar"_s : RString(id));
    }

    /// The ids of the keyboard's blocks, in their order.
    static std::vector<std::string> Blocks(const RKeyboardControl& keyboard) {
        std::vector<std::string> ids;
        for (const RControl* child : keyboard.GetChildren()) ids.push_back(child->GetId().ToUtf8());
        return ids;
    }

    // Both point to controls that the fixture's window holds; nothing here deletes them.
    REdit* Field = nullptr;
    RKeyboardControl* Keys = nullptr;
};

TEST_F(Keyboard, TheFilterChoosesTheBlocksAndDisablesTheKeysItRefuses) {
    const std::vector<std::string> all = {"SpecKeys1", "Letters",   "spacer", "Numbers",
                                          "spacer",    "SpecKeys2", "spacer", "SpecChar"};
    EXPECT_EQ(Blocks(*Keys), all);

    // Blocks without an accepted key, such as the letters, are left out. Inside a block that
    // stays, a refused key is still found but disabled: "." is there for integers and cannot be
    // used, while "-" can.
    RKeyboardControl numbers(nullptr, "Numbers", &RCharFilter::IntegerFilter, false);
    EXPECT_EQ(Blocks(numbers), (std::vector<std::string>{"Numbers", "spacer", "SpecKeys2"}));
    EXPECT_EQ(numbers.FindControl("Numbers")->MinimalClientSize.Width, 150);
    EXPECT_FALSE(numbers.FindControl(".")->IsEnabledItself());
    EXPECT_TRUE(numbers.FindControl("0")->IsEnabledItself());
    EXPECT_TRUE(numbers.FindControl("-")->IsEnabledItself());
    EXPECT_EQ(numbers.FindControl("Tab"), nullptr);

    // The letters stay as a whole block for the sake of A to F, with G disabled.
    RKeyboardControl hex(nullptr, "Hex", &RCharFilter::IntegerHexaFilter, true);
    EXPECT_EQ(Blocks(hex),
              (std::vector<std::string>{"SpecKeys1", "Letters", "spacer", "Numbers", "spacer", "SpecKeys2"}));
    EXPECT_TRUE(hex.FindControl("F")->IsEnabledItself());
    EXPECT_FALSE(hex.FindControl("G")->IsEnabledItself());
    EXPECT_TRUE(hex.FindControl("Spacebar")->IsEnabledItself());
    EXPECT_NE(hex.FindControl("Tab"), nullptr);
    EXPECT_NE(hex.FindControl("Enter"), nullptr);

    // The gaps are spacers that take no spare room.
    const auto* spacer = dynamic_cast<const RSpacer*>(hex.FindControl("spacer"));
    ASSERT_NE(spacer, nullptr);
    EXPECT_EQ(spacer->MinimalClientSize, (RSize{8, 8}));
    EXPECT_EQ(spacer->Placement.Ratio, (RPoint{0, 0}));
    EXPECT_EQ(spacer->GetControlType(), RControlType::Empty);
}

TEST_F(Keyboard, AutoCapsCapitalisesAtTheStartAndAfterASentence) {
    // The ids are all capitals, so the lower case in the result comes from the keyboard: H starts
    // the text, W follows a full stop and a space.
    ClickAll(u"HELLO. WORLD");
    EXPECT_EQ(Field->GetText(), "Hello. World");
    // A letter typed before existing text is the first of the text.
    Field->SetCursorPos(0);
    Click("A");
    EXPECT_EQ(Field->GetText(), "AHello. World");
    // What a selection replaces does not count.
    Field->SetSelection(8, 13);
    // In "AHello. World" the selection from 8 to 13 is "World", the end not included. The text
    // left before it ends in a full stop and a space, so X stays a capital.
    Click("X");

    EXPECT_EQ(Field->GetText(), "AHello. X");

    // Caps lock switches the automatic capitals off, and releasing it does not bring them back:
    // the C after the next full stop arrives as "c".
    Click("CapsLock");
    EXPECT_TRUE(Keys->IsCapsLock());
    EXPECT_FALSE(Keys->IsAutoCaps());
    ClickAll(u"AB");
    Click("NoCapsLock");
    EXPECT_FALSE(Keys->IsCapsLock());
    ClickAll(u". C1");
    EXPECT_EQ(Field->GetText(), "AHello. XAB. c1");
}

TEST_F(Keyboard, SpecialKeysPressTheirKeys) {
    Field->SetText("abc");
    Field->SetCursorPos(1);
    // With the cursor behind the "a", BackSpace takes the "a" and Delete the "b", which leaves
    // "c".
    Click("BackSpace");
    Click("Delete");
    EXPECT_EQ(Field->GetText(), "c");

    auto window = MakeWindow<RTestWindow>("Lines");
    auto& lines = window->AddLayout<RLayoutTop>().Add<RMultiLineEdit>("Lines");
    RKeyboardControl& keyboard = AddKeyboard(*window, lines);
    EXPECT_TRUE(keyboard.IsAutoCaps());
    lines.Activate();
    Click("Tab", &keyboard);
    Click("Enter", &keyboard);
    EXPECT_EQ(lines.GetText(), "\t\n");

    // Without a target nothing is typed and nothing breaks.
    keyboard.SetTarget(nullptr);
    // Enter and Q stand for the two kinds of key, special and character; both have to cope with a
    // null target.
    Click("Enter", &keyboard);
    Click("Q", &keyboard);
    EXPECT_EQ(lines.GetText(), "\t\n");
}

TEST_F(Keyboard, TheKeyButtonOpensAWindowOverTheFieldThatHandsTheTextBack) {
    auto window = MakeWindow<RTestWindow>("Keyed", RSize{200, 60});
    auto& field = window->AddLayout<RLayoutTop>().Add<REdit>("Keyed", "Name", true);
    window->SetFlag(RControlFlag::AutoDetectMinimalSize);
    window->Show();
    System.ProcessMessages();
    int32_t& notified = Count(field.OnNotify);
    // The cursor is put behind the last letter so that the copy can be seen to take over the
    // position along with the text.
    field.SetCursorPos(4);
    ASSERT_NE(field.GetKeyButton(), nullptr);
    Click("Key", &field);
    RKeyboardControl* keyboard = field.GetKeyboardWindow();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_TRUE(keyboard->IsShown());
    EXPECT_EQ(keyboard->GetWindowState().GetOwner(), window.get());
    // Typing goes into this copy, and the field keeps its text until the window is closed or left.
    // The copy has no key button, so it cannot open a further keyboard.
    auto* copy = dynamic_cast<REdit*>(keyboard->FindControl("Edit"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetText(), "Name");
    EXPECT_EQ(copy->GetCursorPos(), 4);
    EXPECT_EQ(copy->GetKeyButton(), nullptr);
    EXPECT_TRUE(copy->IsActiveControl());

    // Centred on the field, its top at the field's top, inside the work area.
    const RPoint fieldAt = field.GetScreenPosition();
    const RRect work = RControl::ComputeScreenRect(window.get());
    const RPoint at = keyboard->GetPosition();
    const int32_t centred = fieldAt.X + field.GetWidth() / 2 - keyboard->GetWidth() / 2;
    // Right is the last pixel inside, hence the plus one: in a work area ending at 799, a window
    // 300 wide may start at 500 at most. std::clamp needs its lower bound not above the upper one,
    // so the keyboard must fit the width of the work area.
    EXPECT_EQ(at.X, std::clamp(centred, work.Left, work.Right - keyboard->GetWidth() + 1));
    EXPECT_EQ(at.Y, std::min(fieldAt.Y, work.Bottom - keyboard->GetHeight() + 1));

    // A change of case alone comes back too.
    for (int32_t i = 0; i < 3; ++i) Click("BackSpace", keyboard);
    // Three BackSpaces have left "N". "NAME" then differs from "Name" in case alone, which a
    // comparison that ignores case would take for no change.
    Click("CapsLock", keyboard);
    for (const char* key : {"A", "M", "E"}) Click(key, keyboard);
    EXPECT_EQ(copy->GetText(), "NAME");
    Click("Close", keyboard);
    EXPECT_EQ(field.GetText(), "NAME");
    EXPECT_EQ(field.GetCursorPos(), 4);
    // Seven clicks changed the copy or its caps lock, yet the field notifies once, when the text
    // comes back.
    EXPECT_EQ(notified, 1);

    // Leaving the window for another hands the text back too.
    Click("Key", &field);
    // Each opening makes a new window, so the pointer has to be fetched again. The caps lock of
    // the earlier window is not carried over, as the lower-case "q" shows.
    keyboard = field.GetKeyboardWindow();
    ASSERT_NE(keyboard, nullptr);
    Click("Q", keyboard);
    // The loss of focus is sent by hand. The window is hidden by it and not yet destroyed, so the
    // pointer can still be asked whether it is shown.
    keyboard->DispatchEvent({.Kind = RSystemEvent::Focus, .Gained = false});
    System.ProcessMessages();
    EXPECT_FALSE(keyboard->IsShown());
    EXPECT_EQ(field.GetText(), "NAMEq");
    EXPECT_EQ(notified, 2);

    // Opening it again replaces the window; deleting the field with it open is safe.
    Click("Key", &field);
    EXPECT_NE(field.GetKeyboardWindow(), nullptr);
    // The reference to the field must not be used from here on; processing the messages shows that
    // nothing still waiting depends on it.
    window->DeleteChild(field);
    System.ProcessMessages();
}

}  // namespace
