#include "io/xml_item.h"

#include <algorithm>
#include <utility>

#include "core/array.h"
#include "core/exception.h"

RXmlItem::RXmlItem(RString name) : Name(std::move(name)) {}

RXmlItem::~RXmlItem() = default;

RXmlItem* RXmlItem::GetNext() const {
    return Parent && Index + 1 < Parent->GetSubItemCount() ? Parent->Children[Index + 1].get() : nullptr;
}

RXmlItem* RXmlItem::GetPrevious() const {
    return Index > 0 ? Parent->Children[Index - 1].get() : nullptr;
}

int32_t RXmlItem::GetDepth() const {
    return Parent ? Parent->GetDepth() + 1 : 0;
}

const RXmlItem& RXmlItem::GetSubItem(int32_t index) const {
    if (index < 0 || index >= GetSubItemCount()) RThrowIndexOutOfRange();
    return *Children[index];
}

const RXmlItem* RXmlItem::FindSubItem(const RString& name) const {
    for (const RXmlItem& child : SubItems()) {
        if (child.Name.EqualsNoCase(name)) return &child;
    }
    return nullptr;
}

const RXmlItem* RXmlItem::FindSubItemByAttribute(const RString& name, const RString& attribute,
                                                 const RString& value) const {
    for (const RXmlItem& child : SubItems()) {
        if (child.Name.EqualsNoCase(name) && child.HasAttribute(attribute) &&
            child.GetCachedAttribute().EqualsNoCase(value)) {
            return &child;
        }
    }
    return nullptr;
}

const RXmlItem& RXmlItem::GetRequiredSubItem(const RString& name) const {
    const RXmlItem* child = FindSubItem(name);
    if (!child) RThrow("Could not find required subitem ({0}).", name);
    return *child;
}

bool RXmlItem::HasSubItem(const RString& name) const {
    CachedSubItem = FindSubItem(name);
    return CachedSubItem != nullptr;
}

const RXmlItem& RXmlItem::GetCachedSubItem() const {
    if (!CachedSubItem) {
        RThrow("There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.");
    }
    return *CachedSubItem;
}

RXmlItem& RXmlItem::GetSubItem(int32_t index) {
    return const_cast<RXmlItem&>(std::as_const(*this).GetSubItem(index));
}

RXmlItem* RXmlItem::FindSubItem(const RString& name) {
    return const_cast<RXmlItem*>(std::as_const(*this).FindSubItem(name));
}

RXmlItem* RXmlItem::FindSubItemByAttribute(const RString& name, const RString& attribute, const RString& value) {
    return const_cast<RXmlItem*>(std::as_const(*this).FindSubItemByAttribute(name, attribute, value));
}

RXmlItem& RXmlItem::GetRequiredSubItem(const RString& name) {
    return const_cast<RXmlItem&>(std::as_const(*this).GetRequiredSubItem(name));
}

RXmlItem& RXmlItem::GetCachedSubItem() {
    return const_cast<RXmlItem&>(std::as_const(*this).GetCachedSubItem());
}

RXmlItem& RXmlItem::AddSubItem(RString name) {
    return InsertSubItem(GetSubItemCount(), std::make_unique<RXmlItem>(std::move(name)));
}

RXmlItem& RXmlItem::GetOrCreateSubItem(const RString& name) {
    RXmlItem* child = FindSubItem(name);
    return child ? *child : AddSubItem(name);
}

RXmlItem& RXmlItem::InsertSubItem(int32_t index, std::unique_ptr<RXmlItem> item) {
    if (index < 0 || index > GetSubItemCount()) RThrowIndexOutOfRange();
    Children.insert(Children.begin() + index, std::move(item));
    LinkSubItems(index);
    return *Children[index];
}

std::unique_ptr<RXmlItem> RXmlItem::Detach() {
    if (!Parent) RThrowIndexOutOfRange();
    RXmlItem& parent = *std::exchange(Parent, nullptr);
    const int32_t index = std::exchange(Index, 0);
    std::unique_ptr<RXmlItem> self = std::move(parent.Children[index]);
    parent.Children.erase(parent.Children.begin() + index);
    parent.LinkSubItems(index);
    if (parent.CachedSubItem == this) parent.CachedSubItem = nullptr;
    return self;
}

void RXmlItem::Delete() {
    if (Parent) {
        Detach().reset();
    } else {
        delete this;
    }
}

void RXmlItem::RemoveSubItems(const RString& name) {
    if (CachedSubItem && CachedSubItem->Name.EqualsNoCase(name)) CachedSubItem = nullptr;
    // The name is copied, since it may be that of a sub-item which goes.
    std::erase_if(Children, [name](const auto& child) { return child->Name.EqualsNoCase(name); });
    LinkSubItems(0);
}

void RXmlItem::RemoveAllSubItems() {
    CachedSubItem = nullptr;
    Children = ItemList();
}

void RXmlItem::Clear() {
    CachedAttribute = kNone;
    Attributes.clear();
    Text.Clear();
    RemoveAllSubItems();
}

void RXmlItem::Assign(const RXmlItem& source) {
    ItemList children = source.CloneSubItems();
    Name = source.Name;
    Text = source.Text;
    Attributes = source.Attributes;
    CachedAttribute = kNone;
    // Last of all, since the source may be among them.
    RemoveAllSubItems();
    AppendSubItems(std::move(children));
}

void RXmlItem::CopySubItems(const RXmlItem& source) {
    AppendSubItems(source.CloneSubItems());
}

RXmlItem::ItemList RXmlItem::CloneSubItems() const {
    ItemList copies;
    copies.reserve(Children.size());
    for (const RXmlItem& child : SubItems()) copies.emplace_back(std::make_unique<RXmlItem>())->Assign(child);
    return copies;
}

void RXmlItem::AppendSubItems(ItemList items) {
    const int32_t first = GetSubItemCount();
    Children.insert(Children.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    LinkSubItems(first);
}

void RXmlItem::LinkSubItems(int32_t first) {
    for (int32_t i = first; i < GetSubItemCount(); ++i) {
        Children[i]->Parent = this;
        Children[i]->Index = i;
    }
}
