#pragma once

#include <cstdint>
#include <vector>

#include "io/xml_item.h"

/// Visits the sub-items that bear one tag:
///
///     for (RXmlItemIterator points(item, "Point"); auto* point = points.Next();) ...
///
/// `Item` is `RXmlItem` or `const RXmlItem`, as the parent is. The iterator remembers only an index, so the parent
/// may change between steps.
template <typename Item = RXmlItem>
class RXmlItemIterator {
public:
    RXmlItemIterator() = default;
    RXmlItemIterator(Item& parent, RString name) { Start(parent, std::move(name)); }

    void Start(Item& parent, RString name);
    /// Null at the end.
    Item* Next();
    /// Throws before the first step and after the last.
    Item& Current() const;
    /// An attribute of the current item; empty when it has none.
    RString GetAttribute(const RString& name) const { return Current().GetAttribute(name); }

private:
    Item* Parent = nullptr;
    Item* CurrentItem = nullptr;
    RString Name;
    int32_t NextIndex = 0;
};

/// Walks a whole tree in document order, each item before its sub-items.
class RXmlTreeIterator {
public:
    RXmlTreeIterator() = default;
    explicit RXmlTreeIterator(RXmlItem& root) { Reset(root); }

    /// The root becomes the current item; `Next` does not return it.
    void Reset(RXmlItem& root);
    /// Null at the end.
    RXmlItem* Next();
    /// Throws when the walk stands on no item.
    RXmlItem& Current() const;
    /// `RXmlItem::Delete`s the current item; the walk goes on behind its subtree. Deleting the root ends the walk.
    void DeleteCurrent();

private:
    struct Frame {
        RXmlItem* Item;
        int32_t NextIndex;
    };

    /// The path from the root to the current item.
    std::vector<Frame> Stack;
    RXmlItem* CurrentItem = nullptr;
};
