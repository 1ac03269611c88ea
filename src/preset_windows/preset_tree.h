#pragma once

#include <memory>

#include "core/string.h"
#include "gui_controls/lists/tree_control.h"

class RXmlItem;

/// A folder of a preset document, as a row of the preset window's folder tree: a "Directory" element, or the
/// document's root, shown as "Default". The item borrows its element; the document must outlive it.
class RPresetTree : public RTreeItemBase<RPresetTree> {
public:
    RPresetTree(RString name, RXmlItem* element) : Name(std::move(name)), Element(element) {}

    /// Appends one item for each "Directory" of `element`, in document order and recursively, and makes `element` the
    /// item's own. A folder without "Name" reads as the empty name. The XML reader bounds the depth.
    static void ReadDirectoryTree(RPresetTree& item, RXmlItem& element);
    /// A new root for the whole document.
    static std::unique_ptr<RPresetTree> Build(RXmlItem& document);

    /// The item whose element is `element`: this one, or the first below it, depth first; null for none.
    RPresetTree* FindByXmlItem(const RXmlItem* element);

    /// The name, by which saved states find the folder again.
    RString GetItemText() const { return Name; }
    /// "Default" in italics for the root, else the name.
    RShared<RContentData> GetItemContent() const;

    RString Name;
    RXmlItem* Element;
};

using RPresetTreeControl = RTreeControlT<RPresetTree>;

extern template class RTreeControlT<RPresetTree>;
