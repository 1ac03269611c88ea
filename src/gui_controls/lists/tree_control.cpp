/*
 * Instantiates the tree template for RTreeControlItem and fills such a tree from a window
 * definition, recursing through nested "item" elements.
 */
#include "gui_controls/lists/tree_control.h"

template class RTreeControlT<RTreeControlItem>;

RTreeControlItem::RTreeControlItem() : Content(RContentData::CreateFromText({}, kCaptionTextFlags)) {
    Content.MakeUnique().Alignment = RAlignment::Left;
}

void RTreeControl::ReadDefinition(const RXmlItem& item) {
    RTreeControlT::ReadDefinition(item);
    RemoveAllItems();
    const RXmlItem empty("item"_s);
    const RXmlItem* rootElement = item.FindSubItem("item");
    // Without an "item" element the root is read from an empty one, so the tree still has a root.
    RTreeControlItem* selected = ReadItem(*GetRoot(), rootElement ? *rootElement : empty);
    // Comes before the selection: it makes the first item current when there is none, and the
    // marked item then replaces that.
    InvalidateOnChange();
    // As the definition says, without telling anyone: nobody listens yet.
    if (selected) SetCurrentItem(selected, false);
}

RTreeControlItem* RTreeControl::ReadItem(RTreeControlItem& target, const RXmlItem& element) {
    target.Content.MakeUnique().LoadXml(element);
    int32_t value = 0;
    // Keeps the low two bits: 5 is stored as 1, and 4 as 0.
    if (ReadIntegerAttribute(element, "check", value)) target.CheckState = static_cast<uint8_t>(value & 3);
    if (ReadIntegerAttribute(element, "hascheckbox", value)) target.HasCheckBox = value != 0;
    if (ReadIntegerAttribute(element, "enabled", value)) target.Enabled = value != 0;
    if (ReadIntegerAttribute(element, "open", value)) target.Open = value != 0;
    RTreeControlItem* selected = GetIntegerAttribute(element, "selected", 0) != 0 ? &target : nullptr;
    for (const RXmlItem& sub : element.SubItems()) {
        if (!sub.GetName().EqualsNoCase("item")) continue;
        RTreeControlItem& child = target.AppendChild(std::make_unique<RTreeControlItem>());
        // A marked descendant replaces a marked ancestor, and a later sibling an earlier one.
        if (RTreeControlItem* found = ReadItem(child, sub)) selected = found;
    }
    return selected;
}
