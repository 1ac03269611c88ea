#pragma once

#include <vector>

#include "gui_controls/controls/edit.h"
#include "gui_controls/lists/menu.h"

/// An edit field with a small "Menu" button at its right end that drops down a list of predefined texts. The user may
/// type any text, as in a plain field, or pick one of the texts, which then replaces the field's text.
///
///     auto& combo = panel.Add<RComboEdit>("Name");
///     combo.SetItems({"Left", "Right", "Both"});
///
/// The list opens at the mouse pointer, on a click of the button or on Up or Down in the field; Escape and a click
/// elsewhere close it without a choice. A chosen text goes in through `SetText`: one that differs from the field's
/// only in case or accents changes nothing, and a choice notifies nobody. Typing notifies as in a plain field.
class RComboEdit : public REdit {
public:
    /// One predefined text. Its caption shows the text; its value is 0, as for every row of the list.
    class MenuItem : public RMenuItem {
    public:
        explicit MenuItem(const RString& text);

        /// The text that a choice puts into the field.
        const RString& GetValueText() const { return ValueText; }

    private:
        RString ValueText;
    };
    using Menu = RMenuT<MenuItem>;

    RComboEdit(RControl* parent, const RString& id = {}, const RString& text = {}, bool keyButton = false);
    ~RComboEdit() override;

    /// Replaces the predefined texts, in this order.
    void SetItems(const std::vector<RString>& texts);
    /// The drop-down list, which lives as long as the field and is shown again on every request.
    Menu& GetMenu() const { return *DropDown; }
    RButton& GetMenuButton() const { return *MenuButton; }
    /// Opens the list at the mouse pointer; the button and Up and Down do this.
    void ShowMenu();

    /// After the edit's attributes, the predefined texts: the "text" of each "item" in "items", in document order.
    /// An "item" without "text" throws.
    void ReadDefinition(const RXmlItem& item) override;
    void BuildHelp(RXmlItem& item) override;
    bool ProcessEvent(const RSystemEvent& event) override;

private:
    /// Puts the chosen text, if any, into the field.
    void OnMenuClosed();

    RWindowPtr<Menu> DropDown;
    RButton* MenuButton = nullptr;
};

extern template class RMenuT<RComboEdit::MenuItem>;
