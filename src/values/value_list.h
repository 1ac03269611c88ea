#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "core/string_list.h"
#include "values/value_choice.h"
#include "values/value_storage.h"

/// Chooses one of a list of texts. The texts are borrowed and must outlive the value.
class RValueList : public RValueChoice {
public:
    RValueList(RValueStorage<int32_t> storage, std::span<const char* const> items);
    /// Offers the first `count` texts.
    RValueList(RValueStorage<int32_t> storage, const RStringList& items, int32_t count);
    RValueList(RValueStorage<int32_t> storage, RStringList&& items, int32_t count) = delete;

    int32_t GetIndex() const override { return Storage.Get(); }
    bool IsChanged() const { return Storage.IsChanged(); }

    RString GetText() const override { return GetValueText(); }
    void SetText(const RString& text) override { ParseText(text); }
    /// Ignores case and accents. A text that names no item changes nothing.
    bool ParseText(const RString& text) override;
    int32_t GetItemCount() const override { return Count; }

    /// What `SetDefault` restores; at first the starting index.
    int32_t Default = 0;

protected:
    bool StoreIndex(int32_t index) override { return Storage.Set(index); }
    int32_t GetDefaultIndex() const override { return Default; }
    RString GetItemName(int32_t index) const override { return ItemAt(index); }

private:
    using ItemSource = std::function<RString(int32_t index)>;

    RValueList(RValueStorage<int32_t> storage, int32_t count, ItemSource itemAt);

    RValueStorage<int32_t> Storage;
    int32_t Count;
    ItemSource ItemAt;
};
