/*
 * Keeps translations in 256 sorted buckets and answers lookups from the one dictionary that is
 * current. `Add` and `Lookup` choose the bucket and search it with the same two helpers, so both
 * must treat a key alike.
 */
#include "core/translation.h"

#include "core/translation_dictionary.h"

namespace {

/// Owned. A plain pointer stays usable while other static objects are destroyed.
RTranslationDictionary* CurrentDictionary = nullptr;

uint8_t BucketOf(const RTranslationEntry& entry) {
    // The cast keeps the low 8 bits, an index from 0 to 255. Keys that `CompareKeys` finds equal
    // must hash alike, or `Lookup` would search the wrong bucket.
    return static_cast<uint8_t>(entry.Text.HashNoCase() ^ entry.Context.HashNoCase());
}

int32_t CompareKeys(const RTranslationEntry& a, const RTranslationEntry& b) {
    const int32_t order = RString::CompareNoCase(a.Text, b.Text);
    return order != 0 ? order : RString::CompareNoCase(a.Context, b.Context);
}

}  // namespace

void RTranslationDictionary::Add(const RTranslationEntry& entry) {
    auto& bucket = Buckets[BucketOf(entry)];
    if (const int32_t index = bucket.FindSorted(entry, CompareKeys); index >= 0) {
        bucket[index] = entry;
    } else {
        bucket.InsertSorted(entry, CompareKeys);
        ++Count;
    }
}

RString RTranslationDictionary::Lookup(const RString& text, const RString& context) const {
    const RTranslationEntry key{text, context};
    const auto& bucket = Buckets[BucketOf(key)];
    const int32_t index = bucket.FindSorted(key, CompareKeys);
    return index < 0 ? text : bucket[index].Translation;
}

void RSetTranslationDictionary(std::unique_ptr<RTranslationDictionary> dictionary) {
    // The new pointer is in place before the old dictionary is deleted.
    delete std::exchange(CurrentDictionary, dictionary.release());
}

RString RTranslate(const RString& text, const RString& context) {
    return CurrentDictionary ? CurrentDictionary->Lookup(text, context) : text;
}
