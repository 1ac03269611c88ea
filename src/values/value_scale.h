/*
 * Puts a curve between a control and the value it edits. Positions coming in pass through
 * ToInnerPosition and the position going out through FromInnerPosition, while texts, storage,
 * increments and menu items go straight to the inner value. With an inner range of 0 to 100,
 * position 0.5 becomes 0.25 and sets 25. The two conversions must be inverses of each other, or
 * the control would not show the position it has just set.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include "values/value.h"

/// Wraps a value and squares its position, for finer control at the low end. Name, number and texts are those of
/// the inner value: a name or text callback that is given to the scale itself has no effect.
class RValueScaleSqr : public RValue {
public:
    // Takes ownership. The inner value must not be null, as it is used without a check.
    explicit RValueScaleSqr(std::unique_ptr<RValue> inner) : Inner(std::move(inner)) {}

    RValue& GetInner() const { return *Inner; }

    RString GetTextAt(double position) const override { return Inner->GetTextAt(ToInnerPosition(position)); }
    double GetNormalized() const override { return FromInnerPosition(Inner->GetNormalized()); }
    bool SetNormalized(double position) override { return Inner->SetNormalized(ToInnerPosition(position)); }
    // Steps the outer position, so the same step is finer at the low end: from 0.1 to 0.101 the
    // inner position moves by 0.000201, from 0.9 to 0.901 by 0.001801.
    bool Step(int32_t steps) override { return StepPosition(steps); }

    RString GetText() const override { return Inner->GetText(); }
    void SetText(const RString& text) override { Inner->SetText(text); }
    bool SetDefault() override { return Inner->SetDefault(); }
    bool SaveToXml(RXmlItem& item) const override { return Inner->SaveToXml(item); }
    void LoadFromXml(const RXmlItem& item) override { Inner->LoadFromXml(item); }
    void LoadDefinition(const RXmlItem& item) override { Inner->LoadDefinition(item); }
    const RCharFilter::Interface* GetCharFilter() const override { return Inner->GetCharFilter(); }
    RString GetDisplayText() const override { return Inner->GetDisplayText(); }
    bool SetFromDisplayText(const RString& text) override { return Inner->SetFromDisplayText(text); }
    // Uses the inner display text, so that a callback of the inner value is respected. ParseText
    // goes through SetFromDisplayText to match.
    RString GetValueText() const override { return Inner->GetDisplayText(); }
    bool ParseText(const RString& text) override { return Inner->SetFromDisplayText(text); }
    void Validate() override { Inner->Validate(); }
    bool Increment(int32_t steps, int32_t level) override { return Inner->Increment(steps, level); }
    int32_t GetItemCount() const override { return Inner->GetItemCount(); }
    // Not left to the base class, which would send evenly spaced items through the curve: with an
    // inner integer range of 0 to 10, item 1 at 0.1 would become 0.01 and read 0.
    RString GetItemText(int32_t index) const override { return Inner->GetItemText(index); }
    bool SelectItem(int32_t index) override { return Inner->SelectItem(index); }

protected:
    // Override this together with FromInnerPosition.
    virtual double ToInnerPosition(double position) const { return position * position; }
    virtual double FromInnerPosition(double position) const { return std::sqrt(position); }

private:
    std::unique_ptr<RValue> Inner;
};

/// A scale with another exponent than 2.
template <int Exponent>
class RValueScalePower : public RValueScaleSqr {
public:
    using RValueScaleSqr::RValueScaleSqr;

protected:
    // Exponent must be above 0, since a negative one sends position 0 to infinity. With 3,
    // position 0.5 becomes 0.125.
    double ToInnerPosition(double position) const override { return std::pow(position, double{Exponent}); }
    // The 1.0 keeps this a floating-point division; in integers 1 / 3 would be 0.
    double FromInnerPosition(double position) const override { return std::pow(position, 1.0 / Exponent); }
};
