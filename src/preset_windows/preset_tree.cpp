/*
 * Mirrors the folder elements of a preset document as tree items that point back into it, so that
 * a selected row leads to its XML element and an element to its row.
 */
#include "preset_windows/preset_tree.h"

#include "core/translation.h"
#include "io/xml_item.h"
#include "presets/preset_names.h"

template class RTreeControlT<RPresetTree>;

void RPresetTree::ReadDirectoryTree(RPresetTree& item, RXmlItem& element) {
    // Build passes the element that the constructor already stored; for other callers this line
    // sets it.
    item.Element = &element;
    for (RXmlItem& child : element.SubItems()) {
        if (!child.GetName().EqualsNoCase(kDirectoryTag)) continue;
        // A nameless folder is legal, as an empty name is; refusing it would keep the window from ever opening.
        RPresetTree& folder =
            item.AppendChild(std::make_unique<RPresetTree>(child.GetAttribute(kFolderNameAttribute), &child));
        ReadDirectoryTree(folder, child);
    }
}

std::unique_ptr<RPresetTree> RPresetTree::Build(RXmlItem& document) {
    auto root = std::make_unique<RPresetTree>(RString(), &document);
    ReadDirectoryTree(*root, document);
    return root;
}

RPresetTree* RPresetTree::FindByXmlItem(const RXmlItem* element) {
    if (Element == element) return this;
    for (RPresetTree* child : GetChildren()) {
        if (RPresetTree* found = child->FindByXmlItem(element)) return found;
    }
    return nullptr;
}

RShared<RContentData> RPresetTree::GetItemContent() const {
    // The parent decides, not the name: a folder with an empty name is still shown by that name
    // and not as "Default".
    if (GetParent()) return RContentData::CreateFromText(Name);
    RShared<RContentData> content = RContentData::CreateFromText(RTranslate("Default"));
    content.MakeUnique().Font = RStdFont::Italic;
    return content;
}
