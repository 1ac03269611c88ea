/*
 * Checks an edit field with a button that opens a list of predefined texts. Most tests open the
 * list by button or key, choose or cancel, and then compare the text, the focus and the number of
 * notifications. Typed text is filtered and notifies, while a text from code or from the list does
 * neither. Opening and event delivery run through the message queue, so messages must be processed
 * before the result is read. The fixture's helpers go through Combo, so a test can point them at
 * another field.
 */
#include "gui_controls/controls/combo_edit.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/exception.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/controls_fixture.h"
#include "io/xml_item.h"
#include "support/core/printers.h"

namespace {

class ComboEdit : public RControlsTest {
protected:
    ComboEdit() {
        Combo = &Place<RComboEdit>(RRect{10, 10, 209, 29}, "Combo", "start");
        Combo->SetItems({"Left", "Right", "Both"});
        // The test style gives icons no size.
        Combo->GetMenuButton().MinimalClientSize = {12, 12};
        // The new minimal size takes effect with a new layout, which gives the button an area that
        // ClickButton can hit.
        Combo->RecalculateLayout();
        Notified = &Count(Combo->OnNotify);
        Show();
        // Key presses go to the focused control, so the field needs the focus before a test sends
        // any.
        Combo->Activate();
    }

    std::string Text() const { return Combo->GetText().ToUtf8(); }
    RComboEdit::Menu& Menu() const { return Combo->GetMenu(); }
    bool IsOpen() const { return Menu().IsNativeVisible(); }

    /// Puts the pointer at a point of the screen.
    void PointAt(RPoint screen) { System.MoveMouse(*Window, screen - Window->GetPosition()); }

    /// A click on the menu button; its handler runs after the click.
    void ClickButton() {
        // The click goes to the middle of the button, wherever the layout put it.
        RButton& button = Combo->GetMenuButton();
        System.Click(*Window, At(button, {button.GetWidth() / 2, button.GetHeight() / 2}));
        System.ProcessMessages();
    }

    /// A left click on a row of the open list.
    void ClickRow(int32_t index) {
        // Rows and clicks both use the list's own coordinates, not those of the window. The list
        // must be open.
        const RRect row = Menu().GetItemRect(index);
        const RPoint center{(row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2};
        System.MoveMouse(Menu(), center);
        System.Click(Menu(), center);
    }

    std::vector<RString> RowTexts() const {
        std::vector<RString> texts;
        for (int32_t i = 0; i < Menu().GetCount(); ++i) texts.push_back(Menu().GetItem(i)->GetValueText());
        return texts;
    }

    RComboEdit* Combo = nullptr;
    int32_t* Notified = nullptr;
};

TEST_F(ComboEdit, TheButtonOpensTheListAtThePointerAndAClickedRowBecomesTheText) {
    ClickButton();
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(Menu().GetPosition(), RControl::GetScreenMousePosition());
    EXPECT_TRUE(Menu().HasInputFocus());
    // The value does not number the rows: the second row has 0 as well, so a choice has to be told
    // by its text.
    EXPECT_EQ(Menu().GetItem(1)->GetValue(), 0);
    ClickRow(1);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Text(), "Right");
    // A choice goes in as text from code does: nobody hears of it.
    EXPECT_EQ(*Notified, 0);
    EXPECT_TRUE(Window->HasInputFocus());
    // The focus must return to the field, or the next key would go nowhere useful.
    EXPECT_EQ(Window->GetFocusedControl(), Combo);

    // The list opens again, and a text equal apart from case changes nothing.
    Combo->SetText("BOTH");
    ClickButton();
    ClickRow(2);
    EXPECT_EQ(Text(), "BOTH");
}

TEST_F(ComboEdit, UpAndDownOpenTheListWithoutMovingTheCaretAndKeysChoose) {
    Combo->SetCursorPos(2);
    for (const RKey key : {RKey::Up, RKey::Down}) {
        SCOPED_TRACE(static_cast<int32_t>(key));
        // The list opens at the pointer, so the pointer is first put at a known place.
        PointAt({400, 300});
        System.PressKey(key);
        ASSERT_TRUE(IsOpen());
        EXPECT_EQ(Menu().GetPosition(), (RPoint{400, 300}));
        EXPECT_EQ(Combo->GetCursorPos(), 2);
        System.PressKey(RKey::Escape);
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(Text(), "start");
    }
    // Keys in the open list move and choose; Space chooses there, but types a blank in the field.
    Menu().SetCurrentItem(0, false);
    System.PressKey(RKey::Down);
    ASSERT_TRUE(IsOpen());
    // The first Down just opened the list at row 0; this one moves to row 1, and Space then
    // chooses it.
    System.PressKey(RKey::Down);
    System.PressKey(RKey::Space);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Text(), "Right");
    Combo->SetCursorPos(5);
    // The key and its character are separate inputs: the key alone must not open the list, and the
    // character adds the blank at the end.
    System.PressKey(RKey::Space);
    System.TypeCharacter(u' ');
    EXPECT_EQ(Text(), "Right ");
    // The one notification is for the typed blank; choosing Right added none.
    EXPECT_EQ(*Notified, 1);
}

TEST_F(ComboEdit, EscapeAndAnotherWindowTakingTheFocusLeaveTheTextAsItWas) {
    const auto escape = [this] { System.PressKey(RKey::Escape); };
    const auto otherWindow = [this] {
        auto other = MakeWindow<RTestWindow>("Other", RSize{50, 50});
        other->Show();
        System.ProcessMessages();
    };
    // The counter is connected once and set back to 0 in each round, so a second OnClose in the
    // same round would show.
    int32_t& closed = Count(Menu().OnClose);
    for (const auto& end : {std::function<void()>(escape), std::function<void()>(otherWindow)}) {
        closed = 0;
        Combo->SetText("typed");
        ClickButton();
        ASSERT_TRUE(IsOpen());
        // Moving the selection makes sure there is a row that could be taken by mistake; leaving
        // the list must still keep the typed text.
        System.PressKey(RKey::Down);
        end();
        System.ProcessMessages();
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(Menu().GetResult(), RComboEdit::Menu::kNoResult);
        EXPECT_EQ(Text(), "typed");
    }
    EXPECT_EQ(*Notified, 0);
}

TEST_F(ComboEdit, TypingFilteringAndTheWheelAreThoseOfAPlainField) {
    Combo->SetText({});
    Combo->SetCharFilter(RCharFilter::IntegerFilter);
    for (const char16_t character : std::u16string_view(u"1a2.3")) System.TypeCharacter(character);
    EXPECT_EQ(Text(), "123");
    // The filter drops the letter and the point, and a dropped character does not notify, so five
    // characters give three notifications.
    EXPECT_EQ(*Notified, 3);
    System.PressKey(RKey::Home);
    System.PressKey(RKey::Delete);
    EXPECT_EQ(Text(), "23");
    EXPECT_EQ(Combo->GetCursorPos(), 0);
    // The wheel scrolls neither the single-line field nor the open list.
    System.Wheel(*Window, At(*Combo), -120);
    EXPECT_EQ(Text(), "23");
    ClickButton();
    const int32_t current = Menu().GetCurrentIndex();
    System.Wheel(Menu(), {5, 5}, -120);
    EXPECT_EQ(Menu().GetCurrentIndex(), current);
    // The list has to be closed first, so that the next click on the button opens it anew.
    Menu().Cancel();
    // A predefined text is not filtered: it goes in as text from code does.
    ClickButton();
    ClickRow(0);
    EXPECT_EQ(Text(), "Left");
}

TEST_F(ComboEdit, ADisabledFieldOpensNoList) {
    Combo->SetEnabled(false);
    // Button and key are separate ways to the list, and a disabled field has to block both.
    ClickButton();
    EXPECT_FALSE(IsOpen());
    System.PressKey(RKey::Down);
    EXPECT_FALSE(IsOpen());
}

TEST_F(ComboEdit, DefinitionsListTheTextsInDocumentOrder) {
    RXmlItem definition("comboedit");
    definition.SetAttribute("text", "first");
    // The name is written Items here and items further down; both are found, so its case does not
    // matter.
    RXmlItem& items = definition.AddSubItem("Items");
    for (const char* text : {"one", "two", "three"}) items.AddSubItem("item").SetAttribute("text", text);
    // Entries with another name are passed over without an error.
    items.AddSubItem("other").SetAttribute("text", "skipped");
    auto* defined = &Window->Add<RComboEdit>(RString(), RString(), true);
    defined->ReadDefinition(definition);
    EXPECT_EQ(defined->GetText(), "first");
    EXPECT_NE(defined->GetKeyButton(), nullptr);
    EXPECT_EQ(defined->GetMenu().GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(defined->GetMenu().GetItem(i)->GetText(), defined->GetMenu().GetItem(i)->GetValueText());
    }
    // IsOpen and RowTexts look at Combo, so from here on they describe the field built from the
    // definition.
    Combo = defined;
    EXPECT_EQ(RowTexts(), (std::vector<RString>{"one", "two", "three"}));

    // Without "items" the list is empty; the button still opens it, and it chooses nothing.
    RXmlItem bare("comboedit");
    // Reading a definition replaces the list but keeps the text when no text is given: the count
    // drops to 0 and first stays.
    defined->ReadDefinition(bare);
    EXPECT_EQ(defined->GetMenu().GetCount(), 0);
    EXPECT_EQ(defined->GetText(), "first");
    Show();
    // Press runs the button's action without a pointer position; the list is open after the
    // messages have run.
    defined->GetMenuButton().Press({});
    System.ProcessMessages();
    EXPECT_TRUE(IsOpen());
    System.PressKey(RKey::Enter);
    EXPECT_EQ(defined->GetText(), "first");

    // An item without its text stops the definition.
    RXmlItem broken("comboedit");
    broken.AddSubItem("items").AddSubItem("item").SetAttribute("value", "1");
    try {
        defined->ReadDefinition(broken);
        // Without this line the test would also pass if nothing were thrown.
        ADD_FAILURE() << "no exception";
    } catch (const RException& error) {
        EXPECT_EQ(error.Message, "Could not find required attribute (text).");
    }
}

TEST_F(ComboEdit, HelpAddsTheListToTheFieldsAndTheButtonUsesIt) {
    RXmlItem help("help");
    Combo->BuildHelp(help);
    EXPECT_EQ(help.GetAttribute("controlname"), "Combo-edit");
    EXPECT_TRUE(help.GetAttribute("control").StartsWith("Combo-edit control is editable"_s));
    EXPECT_TRUE(help.GetAttribute("control").EndsWith("predefined values "_s));
    RXmlItem plain("help");
    // The qualified call skips the combo's own version and gives the help of a plain field. The
    // combo's help must hold the same entries plus one, which stands at the index equal to the
    // plain count.
    Combo->REdit::BuildHelp(plain);
    ASSERT_EQ(help.GetSubItemCount(), plain.GetSubItemCount() + 1);
    EXPECT_EQ(help.GetSubItem(0).GetText(), plain.GetSubItem(0).GetText());
    EXPECT_EQ(help.GetSubItem(plain.GetSubItemCount()).GetText(),
              "<control>Up, Down or Space key</control> or a click on the button shows the menu.");
    EXPECT_TRUE(Combo->GetMenuButton().HasFlag(RControlFlag::UseParentHelp));
}

TEST_F(ComboEdit, StateKeepsTheTextAndTheListNeitherSelectionNorChecks) {
    Combo->SetText("chosen");
    RXmlItem state("Combo");
    ASSERT_TRUE(Combo->SaveState(state));
    Combo->SetText("other");
    Combo->LoadState(state);
    EXPECT_EQ(Text(), "chosen");

    // The list's own state holds no rows, and loading one leaves every row unchecked and unselected.
    RListItemFlags flags = Menu().GetItem(1)->GetFlags();
    // Row 1 is checked, selected and made current, so that anything saved or kept by mistake would
    // show.
    flags.SetCheck(1);
    flags.Set(RListItemFlag::Selected);
    Menu().GetItem(1)->SetFlags(flags);
    Menu().SetCurrentItem(1, false);
    RXmlItem listState("List");
    Menu().SaveState(listState);
    EXPECT_FALSE(listState.HasAttribute("selected"));
    EXPECT_FALSE(listState.HasSubItem("item"));
    // This state names a selection and a row, as if the list did save them; loading must take up
    // neither. The flags are compared as a whole, so the check and the selection set above have to
    // be gone too.
    listState.SetAttribute("selected", "Right");
    listState.AddSubItem("item").SetAttribute("text", "Right");
    Menu().LoadState(listState);
    for (int32_t i = 0; i < Menu().GetCount(); ++i) {
        EXPECT_EQ(Menu().GetItem(i)->GetFlags(), RListItemFlags(RListItemFlag::Enabled | RListItemFlag::HasCheckBox));
    }

    // Damaged numbers and a missing text leave a usable field.
    Combo->SetCursorPos(3);
    RXmlItem damaged("Combo");
    for (const char* name : {"x", "y", "width", "height", "cursorpos", "selectionstart", "selectionend"}) {
        // The text is not a valid number, and read up to the x it would be too large for a double.
        damaged.SetAttribute(name, "1e999x");
    }
    Combo->LoadState(damaged);
    EXPECT_EQ(Text(), "chosen");
    // The caret may move, but it has to stay within the six characters of the text.
    EXPECT_LE(Combo->GetCursorPos(), Combo->GetText().GetLength());
    ClickButton();
    ClickRow(0);
    EXPECT_EQ(Text(), "Left");
}

TEST_F(ComboEdit, TheFieldMayGoWhileItsListIsOpen) {
    ClickButton();
    ASSERT_TRUE(IsOpen());
    // A weak pointer watches the list without keeping it alive.
    const RWeakPtr<RControl> list(&Menu());
    Window->DeleteChild(*Combo);
    // The field is gone, so the helpers must not be used after this.
    Combo = nullptr;
    System.ProcessMessages();
    EXPECT_FALSE(list);
    // Replaced items take their queued events along.
    auto& again = Place<RComboEdit>(RRect{10, 10, 209, 29}, "Again");
    again.SetItems({"a"});
    std::vector<RString> checked;
    again.GetMenu().OnItemCheckChange.Connect([&checked](const ROnItemParams<RComboEdit::MenuItem*>& params) {
        checked.push_back(params.Item->GetValueText());
    });
    // The check change is queued and not yet delivered when SetItems removes its row. If the event
    // outlived the row, the handler would read a deleted item.
    again.GetMenu().SetItemCheck(0, 1, true);
    again.SetItems({"b", "c"});
    System.ProcessMessages();
    EXPECT_TRUE(checked.empty());
    EXPECT_EQ(again.GetMenu().GetCount(), 2);
}

}  // namespace
