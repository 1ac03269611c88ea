/*
 * Presents an enumeration as a menu in which a member's numeric value is its item index. Indices
 * are cast straight to E and back, so the members must be numbered from 0 without gaps. Names from
 * REnum serve as the text for display, storage and definitions.
 */
#pragma once

#include <cstdint>

#include "io/xml_item.h"
#include "values/enum_names.h"
#include "values/value_choice.h"
#include "values/value_storage.h"

/// Chooses a member of an enumeration for which there is an `REnum`.
template <typename E>
class RValueEnum final : public RValueChoice {
public:
    explicit RValueEnum(RValueStorage<E> storage = E{}) : Storage(storage) {
        // A bound variable may start outside the enumeration. It is corrected first, so that
        // Default is a real member.
        StoreIndex(ClampIndex(GetIndex()));
        Default = GetMember();
    }

    E GetMember() const { return Storage.Get(); }
    int32_t GetIndex() const override { return static_cast<int32_t>(GetMember()); }
    bool IsChanged() const { return Storage.IsChanged(); }

    // Goes through the display text, so with a text callback the callback's text is stored, and
    // SetText hands it back to the callback.
    RString GetText() const override { return GetDisplayText(); }
    void SetText(const RString& text) override { SetFromDisplayText(text); }
    /// A text that names no member selects the first.
    bool ParseText(const RString& text) override { return Storage.Set(REnum<E>::FromName(text)); }
    int32_t GetItemCount() const override { return REnum<E>::GetCount(); }

    void LoadDefinition(const RXmlItem& item) override {
        RValue::LoadDefinition(item);
        const RString* defaultName = item.FindAttribute("default");
        const RString* valueName = item.FindAttribute("value");
        // One attribute alone serves for both: only a default also becomes the current member, and
        // only a value also becomes the default. With neither, both stay as they are.
        if (defaultName || valueName) {
            Default = REnum<E>::FromName(defaultName ? *defaultName : *valueName);
            Storage.Set(valueName ? REnum<E>::FromName(*valueName) : Default);
        }
        Validate();
    }

    /// What `SetDefault` restores; at first the starting member.
    E Default;

private:
    // Does no range check of its own, so callers clamp the index first or validate afterwards.
    bool StoreIndex(int32_t index) override { return Storage.Set(static_cast<E>(index)); }
    int32_t GetDefaultIndex() const override { return static_cast<int32_t>(Default); }
    RString GetItemName(int32_t index) const override { return REnum<E>::GetName(static_cast<E>(index)); }

    RValueStorage<E> Storage;
};
