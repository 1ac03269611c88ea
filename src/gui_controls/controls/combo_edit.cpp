#include "gui_controls/controls/combo_edit.h"

#include "core/translation.h"
#include "gui_controls/controls/button.h"
#include "gui_core/layout_side.h"
#include "io/xml_item.h"

template class RMenuT<RComboEdit::MenuItem>;

RComboEdit::MenuItem::MenuItem(const RString& text)
    : RMenuItem(RContentData::CreateFromText(text), 0), ValueText(text) {}

RComboEdit::RComboEdit(RControl* parent, const RString& id, const RString& text, bool keyButton)
    : REdit(parent, id, text, keyButton), DropDown(MakeWindow<Menu>(nullptr, RString())) {
    MenuButton = &AddLayout<RLayoutRight>().Add<RButton>("Menu", RContentData::CreateFromIcon(RStdIcon::Down));
    MenuButton->OnClick.Connect(this, &RComboEdit::ShowMenu);
    MenuButton->SetFlag(RControlFlag::UseParentHelp);
    // Drawn as the key button is, a bare symbol inside the field's frame. The keyboard stays in the field, which
    // opens the list with Up and Down.
    MenuButton->SetControlType(RControlType::NoBackground);
    MenuButton->ClearFlag(RControlFlag::TabStop);
    // Beside the first line, as the key button.
    MenuButton->Placement.Ratio.Y = 0;
    DropDown->OnClose.Connect(this, &RComboEdit::OnMenuClosed);
}

RComboEdit::~RComboEdit() {
    // Closing the list on its way out must not reach a field that is going.
    DropDown->OnClose.RemoveHandlersOf(this);
    DropDown.reset();
}

void RComboEdit::SetItems(const std::vector<RString>& texts) {
    DropDown->RemoveAllItems();
    for (const RString& text : texts) DropDown->AddItem(std::make_unique<MenuItem>(text));
}

void RComboEdit::ShowMenu() {
    // A disabled field may still hold the focus, and so hear keys.
    if (!IsEnabled()) return;
    DropDown->ShowModeless(this);
}

void RComboEdit::OnMenuClosed() {
    const MenuItem* chosen = DropDown->GetChosenItem();
    if (DropDown->GetResult() < 0 || !chosen) return;
    SetText(chosen->GetValueText());
}

void RComboEdit::ReadDefinition(const RXmlItem& item) {
    REdit::ReadDefinition(item);
    std::vector<RString> texts;
    if (const RXmlItem* items = item.FindSubItem("items")) {
        for (const RXmlItem& element : items->SubItems()) {
            if (element.GetName().EqualsNoCase("item")) texts.push_back(element.GetRequiredAttribute("text"));
        }
    }
    SetItems(texts);
}

bool RComboEdit::ProcessEvent(const RSystemEvent& event) {
    const bool arrow = event.Key == RKey::Up || event.Key == RKey::Down;
    if (arrow && event.Kind == RSystemEvent::KeyDown) {
        ShowMenu();
        return true;
    }
    if (arrow && event.Kind == RSystemEvent::KeyUp) return true;
    return REdit::ProcessEvent(event);
}

void RComboEdit::BuildHelp(RXmlItem& item) {
    const auto lock = LockShared();
    REdit::BuildHelp(item);
    item.SetAttribute("controlname", RTranslate("Combo-edit"));
    item.SetAttribute("control", RTranslate("Combo-edit control is editable like normal editor, however you can use "
                                            "button located on the right side to show a menu containing predefined "
                                            "values "));
    item.AddSubItem("controlitem")
        .SetText(RTranslate("<control>Up, Down or Space key</control> or a click on the button shows the menu."));
}
