#pragma once

#include "core/array.h"
#include "core/owned.h"
#include "core/string.h"

#include <array>
#include <variant>

/// Values by text key, kept sorted without regard to case and accents.
template <typename T>
class RStringMap {
public:
    struct Entry {
        RString Key;
        T Value;
    };

    int32_t GetCount() const { return Entries.GetCount(); }
    bool IsEmpty() const { return Entries.IsEmpty(); }
    Entry* begin() { return Entries.begin(); }
    Entry* end() { return Entries.end(); }
    const Entry* begin() const { return Entries.begin(); }
    const Entry* end() const { return Entries.end(); }

    /// Adds an entry, in front of any with an equal key, and returns its index.
    int32_t Insert(const RString& key, T value) {
        const auto isBefore = [&](const Entry& entry) { return RString::CompareNoCase(entry.Key, key) < 0; };
        const auto index = static_cast<int32_t>(std::partition_point(begin(), end(), isBefore) - begin());
        return InsertAt(index, key, std::move(value));
    }
    /// For a caller that knows the key's place. Clamps `index` to 0 … count and returns the index used.
    int32_t InsertAt(int32_t index, const RString& key, T value) {
        return Entries.InsertAt(index, {key, std::move(value)});
    }
    /// Replaces the key's value, or adds the key.
    T& Set(const RString& key, T value) {
        if (T* existing = Find(key)) return *existing = std::move(value);
        return Entries[Insert(key, std::move(value))].Value;
    }

    /// -1 when there is no such key.
    int32_t IndexOf(const RString& key) const {
        return Entries.FindSorted(key,
                                  [](const Entry& a, const RString& b) { return RString::CompareNoCase(a.Key, b); });
    }
    /// Null when there is no such key. Valid until the map changes.
    const T* Find(const RString& key) const {
        const int32_t index = IndexOf(key);
        return index < 0 ? nullptr : &Entries[index].Value;
    }
    T* Find(const RString& key) { return const_cast<T*>(std::as_const(*this).Find(key)); }
    bool Contains(const RString& key) const { return IndexOf(key) >= 0; }

    void RemoveAt(int32_t index) { Entries.RemoveAt(index); }
    bool Remove(const RString& key) {
        const int32_t index = IndexOf(key);
        if (index >= 0) RemoveAt(index);
        return index >= 0;
    }
    void Clear() { Entries.Clear(); }

private:
    RArray<Entry> Entries;
};

/// A fixed table of `RStringMap`s, chosen by `RString::HashNoCase`. That hash does not fold accents, so keys that
/// differ in accents usually count as different here.
template <typename T, uint32_t BucketCount = 32>
class RStringHashMap {
public:
    int32_t GetCount() const { return Count; }
    bool IsEmpty() const { return Count == 0; }

    /// Adds an entry even when the key is there already.
    void Insert(const RString& key, T value) {
        Buckets[BucketOf(key)].Insert(key, std::move(value));
        ++Count;
    }
    /// Replaces the key's value, or adds the key.
    void Set(const RString& key, T value) {
        T* existing = Find(key);
        if (!existing) return Insert(key, std::move(value));
        *existing = std::move(value);
    }

    /// Null when there is no such key. Valid until the map changes.
    const T* Find(const RString& key) const { return Buckets[BucketOf(key)].Find(key); }
    T* Find(const RString& key) { return Buckets[BucketOf(key)].Find(key); }
    bool Contains(const RString& key) const { return Find(key) != nullptr; }

    /// Calls `visit(key, value)` bucket by bucket.
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (const auto& bucket : Buckets) {
            for (const auto& entry : bucket) visit(entry.Key, entry.Value);
        }
    }

    bool Remove(const RString& key) {
        const bool removed = Buckets[BucketOf(key)].Remove(key);
        if (removed) --Count;
        return removed;
    }
    void Clear() {
        for (auto& bucket : Buckets) bucket.Clear();
        Count = 0;
        Attachment.Reset();
    }

    /// An object that lives as long as the entries do, such as the one that they point into.
    void Attach(ROwnedSlot object) { Attachment = std::move(object); }

private:
    static uint32_t BucketOf(const RString& key) { return key.HashNoCase() % BucketCount; }

    ROwnedSlot Attachment;
    std::array<RStringMap<T>, BucketCount> Buckets;
    int32_t Count = 0;
};

template <typename T>
using RSmallHashMap = RStringHashMap<T, 8>;

/// A hashed set of texts.
using RStringListTable = RStringHashMap<std::monostate>;
