#pragma once

#include <cstdint>

#include "values/value.h"
#include "values/value_storage.h"

/// A number between a minimum and a maximum, with a linear position.
/// `T` is `double`, `float`, `int16_t`, `int32_t` or `int64_t`; the integer kinds offer their range as menu items.
template <typename T>
class RValueNumber : public RValue {
public:
    /// Clamps the number. The increment is a thousandth of the range, and at least 1 for integers.
    explicit RValueNumber(RValueStorage<T> storage = T{0}, T minimum = 0, T maximum = 100);

    T GetNumber() const { return Storage.Get(); }
    /// Validates, and returns whether the number ended up changed.
    bool SetNumber(T number);
    bool IsChanged() const { return Storage.IsChanged(); }

    T GetMinimum() const { return Minimum; }
    T GetMaximum() const { return Maximum; }
    /// Touches neither the number nor the increments.
    void SetRange(T minimum, T maximum);

    RString GetText() const override;
    /// Does not validate.
    void SetText(const RString& text) override;
    bool SetDefault() override;
    bool SaveToXml(RXmlItem& item) const override;
    /// An unreadable attribute leaves the number as it is.
    void LoadFromXml(const RXmlItem& item) override;
    /// Does not validate.
    void LoadDefinition(const RXmlItem& item) override;

    const RCharFilter::Interface* GetCharFilter() const override;
    RString GetValueText() const override;
    /// A text that does not fit the format, or has no number, changes nothing.
    bool ParseText(const RString& text) override;
    RString GetTextAt(double position) const override;

    void Validate() override;
    bool Increment(int32_t steps, int32_t level) override;
    bool Step(int32_t steps) override;
    double GetNormalized() const override;
    bool SetNormalized(double position) override;
    int32_t GetItemCount() const override;

    /// What `SetDefault` restores; at first the starting number.
    T Default;
    /// The size of one step, and of one increment at level 0.
    T IncrementSize;
    /// The size that no increment exceeds, whatever its level.
    T MaxIncrementSize;
    /// The `RFormatter` pattern of the value text.
    RString Format = "{0}"_s;

protected:
    virtual RString FormatNumber(T number) const;
    virtual T GetNumberAt(double position) const;

    RValueStorage<T> Storage;

private:
    /// Validates, and returns whether `number` itself differed from the old number.
    bool Assign(T number);
    void Clamp();

    T Minimum;
    T Maximum;
};

extern template class RValueNumber<double>;
extern template class RValueNumber<float>;
extern template class RValueNumber<int16_t>;
extern template class RValueNumber<int32_t>;
extern template class RValueNumber<int64_t>;
