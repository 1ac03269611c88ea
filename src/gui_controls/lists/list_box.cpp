/*
 * Builds a list box's items from a window definition: `ReadDefinition` creates an item for each
 * "item" element, has `ReadItem` fill it and then hands it to the list.
 */
#include "gui_controls/lists/list_box.h"

#include "gui_core/xml_attributes.h"
#include "io/xml_item.h"

std::unique_ptr<RListBoxItem> RListBoxItem::Create(const RString& text) {
    return std::make_unique<RListBoxItem>(RContentData::CreateFromText(text));
}

void RListBox::ReadDefinition(const RXmlItem& item) {
    // "selected" finds no items yet here; it is applied again below.
    RListBoxT::ReadDefinition(item);
    // The items below are created here and have no other owner; without this option the list's
    // destructor would release them undeleted.
    SetOption(RListBoxOption::OwnsItems);
    for (const RXmlItem& element : item.SubItems()) {
        if (!element.GetName().EqualsNoCase("item")) continue;
        auto entry = std::make_unique<RListBoxItem>();
        RContentData& content = entry->Content.MakeUnique();
        // Set before `ReadItem`, so that the element's own attributes are applied on top of these
        // defaults.
        content.Alignment = RAlignment::Left;
        content.TextFlags = content.TextFlags | RTextFlags::SingleLine;
        ReadItem(*entry, element);
        AddItem(std::move(entry));
    }
    if (int32_t selected = 0; ReadIntegerAttribute(item, "selected", selected)) SetCurrentItem(selected, false);
}

void RListBox::ReadItem(RListBoxItem& item, const RXmlItem& element) {
    item.Content.MakeUnique().LoadXml(element);
    // Works on a copy of the flags and writes it back once; an absent attribute leaves its flag as
    // it was.
    RListItemFlags flags = item.GetFlags();
    if (int32_t check = 0; ReadIntegerAttribute(element, "check", check)) flags.SetCheck(check);
    constexpr struct {
        const char* Name;
        RListItemFlag Flag;
    } kSwitches[] = {{"hascheckbox", RListItemFlag::HasCheckBox},
                     {"enabled", RListItemFlag::Enabled},
                     {"selected", RListItemFlag::Selected}};
    for (const auto& entry : kSwitches) {
        if (int32_t on = 0; ReadIntegerAttribute(element, entry.Name, on)) flags.Set(entry.Flag, on != 0);
    }
    item.SetFlags(flags);
}
