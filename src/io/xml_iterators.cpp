#include "io/xml_iterators.h"

#include "core/exception.h"

namespace {

template <typename Item>
Item& Required(Item* current) {
    if (!current) RThrow("XML item iterator has not been initialized.");
    return *current;
}

}  // namespace

template <typename Item>
void RXmlItemIterator<Item>::Start(Item& parent, RString name) {
    Parent = &parent;
    CurrentItem = nullptr;
    Name = std::move(name);
    NextIndex = 0;
}

template <typename Item>
Item* RXmlItemIterator<Item>::Next() {
    CurrentItem = nullptr;
    while (!CurrentItem && Parent && NextIndex < Parent->GetSubItemCount()) {
        Item& candidate = Parent->GetSubItem(NextIndex++);
        if (candidate.GetName().EqualsNoCase(Name)) CurrentItem = &candidate;
    }
    return CurrentItem;
}

template <typename Item>
Item& RXmlItemIterator<Item>::Current() const {
    return Required(CurrentItem);
}

template class RXmlItemIterator<RXmlItem>;
template class RXmlItemIterator<const RXmlItem>;

void RXmlTreeIterator::Reset(RXmlItem& root) {
    Stack = {{&root, 0}};
    CurrentItem = &root;
}

RXmlItem* RXmlTreeIterator::Next() {
    while (!Stack.empty() && Stack.back().NextIndex >= Stack.back().Item->GetSubItemCount()) Stack.pop_back();
    if (Stack.empty()) return CurrentItem = nullptr;

    Frame& parent = Stack.back();
    CurrentItem = &parent.Item->GetSubItem(parent.NextIndex++);
    Stack.push_back({CurrentItem, 0});
    return CurrentItem;
}

RXmlItem& RXmlTreeIterator::Current() const {
    return Required(CurrentItem);
}

void RXmlTreeIterator::DeleteCurrent() {
    RXmlItem& item = Current();
    CurrentItem = nullptr;
    Stack.pop_back();
    // The following sibling moves into the item's place.
    if (!Stack.empty()) --Stack.back().NextIndex;
    item.Delete();
}
