#pragma once

#include "core/array.h"
#include "core/owned.h"
#include "core/string.h"

#include <array>
#include <memory>

struct RTranslationEntry {
    RString Text;
    RString Context;
    RString Translation;
};

/// Translations by text and context. Both are matched without regard to the case of A to Z.
class RTranslationDictionary {
public:
    /// Replaces an earlier translation of the same text and context.
    void Add(const RTranslationEntry& entry);
    /// `text` itself when there is no translation for it in that context.
    RString Lookup(const RString& text, const RString& context) const;
    int32_t GetCount() const { return Count; }

    /// An object that lives as long as the entries do.
    void Attach(ROwnedSlot object) { Attachment = std::move(object); }

private:
    ROwnedSlot Attachment;
    /// Each is sorted by text, then by context.
    std::array<RArray<RTranslationEntry>, 256> Buckets;
    int32_t Count = 0;
};

/// Sets the dictionary of `RTranslate`, and destroys the one before it; null means none. Call it only while no other
/// thread can be translating: at start-up or clean-up.
void RSetTranslationDictionary(std::unique_ptr<RTranslationDictionary> dictionary);
