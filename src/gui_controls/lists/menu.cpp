/*
 * Builds the rows of an `RMenu` in code or from XML, where nested "item" elements become submenus
 * through recursion.
 */
#include "gui_controls/lists/menu.h"

#include "io/xml_item.h"
#include "values/enum_names.h"

namespace {

std::optional<RStdIcon> ReadIcon(const RXmlItem& item) {
    const RString* name = item.FindAttribute("icon");
    if (!name) return std::nullopt;
    return REnum<RStdIcon>::FromName(*name);
}

}  // namespace

// Emits the template's members for `RMenuItem` in this translation unit.
template class RMenuT<RMenuItem>;

void RMenu::AddSeparator() {
    AddItem(RMenuItem::CreateSeparator());
}

void RMenu::ReadDefinition(const RXmlItem& item) {
    RMenuT::ReadDefinition(item);
    for (const RXmlItem& element : item.SubItems()) {
        if (!element.GetName().EqualsNoCase("item")) continue;
        // Without an "id" the item's value is 0, and without an "icon" it has none.
        auto row = std::make_unique<RMenuItem>(element.GetAttribute("text"), ReadIcon(element),
                                               element.GetAttribute("id", "0").ToInteger());
        if (element.HasSubItem("item")) {
            auto submenu = MakeWindow<RMenu>(nullptr, RString());
            // Filled first, because the move below gives the submenu to its row.
            submenu->ReadDefinition(element);
            row->SetSubmenu(std::move(submenu));
        }
        AddItem(std::move(row));
    }
}
