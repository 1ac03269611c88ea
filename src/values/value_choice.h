#pragma once

#include <cstdint>

#include "values/value.h"

/// What lists and enumerations share: the number is the index of one of several named items.
/// The owner of a bound index may set it to anything, so it is clamped wherever it is used.
class RValueChoice : public RValue {
public:
    bool SetDefault() override { return Assign(GetDefaultIndex()); }

    const RCharFilter::Interface* GetCharFilter() const override;
    RString GetValueText() const override { return GetItemText(GetIndex()); }
    RString GetTextAt(double position) const override { return GetItemText(GetIndexAt(position)); }

    void Validate() override;
    bool Increment(int32_t steps, int32_t) override { return Step(steps); }
    bool Step(int32_t steps) override;
    double GetNormalized() const override;
    bool SetNormalized(double position) override { return Assign(GetIndexAt(position)); }

    RString GetItemText(int32_t index) const override;
    bool SelectItem(int32_t index) override { return StoreIndex(ClampIndex(index)); }

    virtual int32_t GetIndex() const = 0;

protected:
    /// Returns whether the index differs from the old one.
    virtual bool StoreIndex(int32_t index) = 0;
    virtual int32_t GetDefaultIndex() const = 0;
    /// `index` is that of an item.
    virtual RString GetItemName(int32_t index) const = 0;

    /// 0 when there are no items.
    int32_t ClampIndex(int64_t index) const;

private:
    int32_t GetIndexAt(double position) const;
    /// Validates, and returns whether `index` itself differed from the old index.
    bool Assign(int32_t index);
};
