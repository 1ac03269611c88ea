#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "core/owned.h"
#include "core/string.h"
#include "io/attribute.h"

class RStream;
template <typename Item>
class RXmlSubItems;

/// What a load found. It tests true when there was a document, even one that was cut off.
struct RXmlLoadResult {
    /// False when the input held no markup at all, as an empty file does.
    bool HasDocument = false;
    /// The root element was closed. Missing closing tags are no error, so only this reveals a cut-off file.
    bool IsComplete = false;

    explicit operator bool() const { return HasDocument; }
};

/// One XML element with everything below it: the form of every state, preset, setting and definition.
///
/// Tag and attribute names are compared ignoring case and accents. A tree belongs to one thread at a time; only a
/// tree that nobody changes, and on which nobody calls `HasAttribute`, `HasSubItem` or `FindSubItemByAttribute` (they
/// remember what they found), may be read by several.
class RXmlItem {
public:
    /// How many levels a document may have. Copying, saving and destroying a tree recurse.
    static constexpr int32_t kMaxNesting = 512;

    RXmlItem() = default;
    explicit RXmlItem(RString name);
    /// Sub-items point at their parent, so an item stays where it is. Copy with `Assign`.
    RXmlItem(const RXmlItem&) = delete;
    RXmlItem& operator=(const RXmlItem&) = delete;
    ~RXmlItem();

    const RString& GetName() const { return Name; }
    void SetName(RString name) { Name = std::move(name); }
    const RString& GetText() const { return Text; }
    void SetText(RString text) { Text = std::move(text); }

    /// An object that the item's user hangs on it. It is neither copied nor saved.
    ROwnedSlot& GetAttachedObject() { return AttachedObject; }

    // Attributes

    const RAttributeList& GetAttributes() const { return Attributes; }
    /// Null when there is none; valid until the attributes change.
    const RString* FindAttribute(const RString& name) const;
    RString GetAttribute(const RString& name, const RString& fallback = {}) const;
    /// Throws when there is none.
    RString GetRequiredAttribute(const RString& name) const;
    /// Remembers what it found for `GetCachedAttribute`.
    bool HasAttribute(const RString& name) const;
    /// The value of the attribute that the last `HasAttribute` found. Throws when it found none.
    RString GetCachedAttribute() const;

    void SetAttribute(const RString& name, RString value);
    /// Stores 12 significant digits.
    void SetAttribute(const RString& name, double value);
    /// Stores decimal digits, of unsigned numbers too; a `bool` is 0 or 1.
    template <std::integral T>
    void SetAttribute(const RString& name, T value) {
        SetAttribute(name, RString::Number(value));
    }
    void RemoveAttribute(const RString& name);

    // The tree

    /// Null for a root.
    RXmlItem* GetParent() const { return Parent; }
    /// The neighbours under the same parent; null at the ends.
    RXmlItem* GetNext() const;
    RXmlItem* GetPrevious() const;
    /// The place among the parent's sub-items.
    int32_t GetIndex() const { return Index; }
    /// 0 for a root.
    int32_t GetDepth() const;

    int32_t GetSubItemCount() const { return static_cast<int32_t>(Children.size()); }
    /// Throws for an index out of range.
    RXmlItem& GetSubItem(int32_t index);
    const RXmlItem& GetSubItem(int32_t index) const;
    /// For `for (RXmlItem& child : item.SubItems())`. The loop must not add or remove sub-items of this item.
    RXmlSubItems<RXmlItem> SubItems();
    RXmlSubItems<const RXmlItem> SubItems() const;

    /// The first sub-item of that name, or null.
    RXmlItem* FindSubItem(const RString& name);
    const RXmlItem* FindSubItem(const RString& name) const;
    /// The first sub-item of that name whose attribute has that value (also ignoring case and accents), or null. Each
    /// sub-item of that name on the way remembers its attribute as `HasAttribute` does.
    RXmlItem* FindSubItemByAttribute(const RString& name, const RString& attribute, const RString& value);
    const RXmlItem* FindSubItemByAttribute(const RString& name, const RString& attribute, const RString& value) const;
    /// Throws when there is none.
    RXmlItem& GetRequiredSubItem(const RString& name);
    const RXmlItem& GetRequiredSubItem(const RString& name) const;
    /// Remembers what it found for `GetCachedSubItem`.
    bool HasSubItem(const RString& name) const;
    /// The sub-item that the last `HasSubItem` found. Throws when it found none.
    RXmlItem& GetCachedSubItem();
    const RXmlItem& GetCachedSubItem() const;

    /// Appends a new, empty sub-item.
    RXmlItem& AddSubItem(RString name);
    RXmlItem& GetOrCreateSubItem(const RString& name);
    /// Makes a root the sub-item at `index` (0 to the count). Together with `Detach` it moves a subtree.
    RXmlItem& InsertSubItem(int32_t index, std::unique_ptr<RXmlItem> item);

    /// Takes this sub-item out of its parent and hands it over as a root. Throws for a root.
    std::unique_ptr<RXmlItem> Detach();
    /// Destroys this item. A root must have been made with `new`, and have no other owner.
    void Delete();
    void RemoveSubItems(const RString& name);
    void RemoveAllSubItems();
    /// Removes the attributes, the text and the sub-items. The name stays.
    void Clear();

    /// Becomes a deep copy of `source`, which may be any item of the same tree.
    void Assign(const RXmlItem& source);
    /// Appends deep copies of the sub-items of `source`, which may be any item of the same tree.
    void CopySubItems(const RXmlItem& source);

    // Documents. A load replaces the item's content. Malformed markup throws and leaves the item partly filled, so
    // load into a scratch item where the old content must survive a bad file.

    void Save(RStream& stream, bool compact = false, const RString& encoding = "utf-8"_s) const;
    /// Whatever goes wrong, the old file stays whole.
    void SaveToFile(const RString& fileName, bool compact = false, const RString& encoding = "utf-8"_s) const;
    /// Writes the compact layout as one zlib stream.
    void SaveCompressed(RStream& stream, const RString& encoding = "utf-8"_s) const;
    /// Writes a resource pack with this item as its index and `data` as its data block.
    void SaveCompressedWithData(RStream& stream, std::span<const uint8_t> data) const;
    void SaveToClipboard(uint32_t format) const;

    RXmlLoadResult LoadFromStream(RStream& stream);
    RXmlLoadResult LoadFromFile(const RString& fileName);
    /// Takes a plain document too; for that the stream must be able to seek back.
    RXmlLoadResult LoadFromCompressedStream(RStream& stream);
    RXmlLoadResult LoadFromClipboard(uint32_t format);

    // Bytes as the item's text, in hexadecimal. The item does not record whether they are compressed.

    /// Stores the whole stream, from its start.
    void SetBinaryData(RStream& stream, bool compressed);
    void SetBinaryData(const void* data, int32_t size, bool compressed);
    /// Writes the bytes at the stream's position and seeks back to that position.
    void GetBinaryData(RStream& stream, bool compressed) const;
    /// Fills `size` bytes as `RHexTextToBytes` does.
    void GetBinaryData(void* data, int32_t size, bool compressed) const;
    /// Stores a whole document as bytes; `GetXmlData` reads it back.
    void SetBinaryDataFromItem(const RXmlItem& source, bool compressed);
    RXmlLoadResult GetXmlData(RXmlItem& target, bool compressed) const;

private:
    friend class RXmlParser;
    using ItemList = std::vector<std::unique_ptr<RXmlItem>>;
    static constexpr int32_t kNone = -1;

    /// Where the attribute of that name is, or would be inserted.
    int32_t FindAttributePlace(const RString& name) const;
    bool IsAttributeAt(int32_t index, const RString& name) const;
    ItemList CloneSubItems() const;
    void AppendSubItems(ItemList items);
    /// Gives the sub-items from `first` on their parent and index.
    void LinkSubItems(int32_t first);

    RString Name;
    RString Text;
    RAttributeList Attributes;
    ItemList Children;
    RXmlItem* Parent = nullptr;
    int32_t Index = 0;
    mutable int32_t CachedAttribute = kNone;
    mutable const RXmlItem* CachedSubItem = nullptr;
    ROwnedSlot AttachedObject;
};

/// The range that `RXmlItem::SubItems` returns.
template <typename Item>
class RXmlSubItems {
public:
    struct Iterator {
        const std::unique_ptr<RXmlItem>* Place;

        Item& operator*() const { return **Place; }
        void operator++() { ++Place; }
        bool operator==(const Iterator&) const = default;
    };

    explicit RXmlSubItems(std::span<const std::unique_ptr<RXmlItem>> items) : Items(items) {}

    Iterator begin() const { return {Items.data()}; }
    Iterator end() const { return {Items.data() + Items.size()}; }

private:
    std::span<const std::unique_ptr<RXmlItem>> Items;
};

inline RXmlSubItems<RXmlItem> RXmlItem::SubItems() {
    return RXmlSubItems<RXmlItem>(Children);
}
inline RXmlSubItems<const RXmlItem> RXmlItem::SubItems() const {
    return RXmlSubItems<const RXmlItem>(Children);
}
