#pragma once

#include "plugin/parameters/parameter_base.h"
#include "plugin/parameters/parameter_view.h"

// The scalar parameter kinds. `Base` is `ParameterBase` or `ParameterBaseCustom`, which differ only in whom they tell
// about a change. The factory creates them; other code should need only the bases.

/// What all kinds share: a value from outside is checked, stored and reported.
template <typename Base>
class ParameterScalarT : public Base {
public:
    using Base::Base;

    void SetValue(int32_t /*sub*/, double value, bool quiet) final {
        if (const auto accepted = Base::AcceptValue(value)) {
            Store(*accepted);
            this->ReportChange(quiet);
        }
    }

    RString GetValueNameFrom01(int32_t sub, double value) const final {
        const auto accepted = Base::AcceptValue(value);
        return accepted ? Describe(*accepted) : this->GetValueName(sub);
    }

private:
    /// Both get a value from 0 to 1.
    virtual void Store(double normalized) = 0;
    virtual RString Describe(double normalized) const = 0;
};

/// What the two number kinds share. `kNumber` is the record's member that holds the value.
template <typename Base, auto kNumber>
class ParameterNumberT : public ParameterScalarT<Base> {
public:
    using ParameterScalarT<Base>::ParameterScalarT;

    double GetValue(int32_t /*sub*/) const override { return Number().Normalize(Number().Value); }
    double GetDefaultValue(int32_t /*sub*/) const override { return Number().Normalize(Number().DefaultValue); }

    bool CanInterpolate(int32_t /*sub*/) const override { return this->Record.Interpolatable; }
    /// During a ramp the value keeps the host's target, and `SetValue` moves only what the effect processes.
    void SetInterpolating(int32_t /*sub*/, bool on) override {
        Number().RampValue = Number().Value;
        this->Record.Ramping = on;
    }

protected:
    auto& Number() const { return this->Record.*kNumber; }

private:
    void Store(double normalized) override {
        (this->Record.Ramping ? Number().RampValue : Number().Value) = Number().Denormalize(normalized);
    }
};

template <typename Base>
class ParameterFloatT : public ParameterNumberT<Base, &RPluginParameterDescription::Float> {
public:
    using ParameterFloatT::ParameterNumberT::ParameterNumberT;

    RParameterType GetType(int32_t /*sub*/) const override { return RParameterType::Float; }
    RString GetValueName(int32_t /*sub*/) const override { return this->Record.FormatFloat(this->Number().Value); }
    double ParseValueName(int32_t /*sub*/, const RString& text) const override {
        return this->Number().Normalize(this->Record.ParseFloat(text));
    }

private:
    RString Describe(double normalized) const override {
        return this->Record.FormatFloat(this->Number().Denormalize(normalized));
    }
};

template <typename Base>
class ParameterIntT : public ParameterNumberT<Base, &RPluginParameterDescription::Int> {
public:
    using ParameterIntT::ParameterNumberT::ParameterNumberT;

    RParameterType GetType(int32_t /*sub*/) const override { return RParameterType::Int; }
    RString GetValueName(int32_t /*sub*/) const override { return this->Record.FormatInt(this->Number().Value); }
    double ParseValueName(int32_t /*sub*/, const RString& text) const override {
        return this->Number().Normalize(this->Record.ParseInt(text));
    }

private:
    RString Describe(double normalized) const override {
        return this->Record.FormatInt(this->Number().Denormalize(normalized));
    }
};

template <typename Base>
class ParameterEnumT : public ParameterScalarT<Base> {
public:
    using ParameterScalarT<Base>::ParameterScalarT;

    RParameterType GetType(int32_t /*sub*/) const override { return RParameterType::Enum; }
    double GetValue(int32_t /*sub*/) const override { return List().Normalize(List().Value); }
    double GetDefaultValue(int32_t /*sub*/) const override { return List().Normalize(List().DefaultValue); }
    RString GetValueName(int32_t /*sub*/) const override { return this->Record.FormatEnum(List().Value); }
    double ParseValueName(int32_t /*sub*/, const RString& text) const override {
        return List().Normalize(this->Record.ParseEnum(text));
    }

private:
    REnumParameter& List() const { return this->Record.Enum; }

    void Store(double normalized) override { List().Value = List().Denormalize(normalized); }
    RString Describe(double normalized) const override {
        return this->Record.FormatEnum(List().Denormalize(normalized));
    }
};

/// Hosts are told a default of 0.5, whatever the record says.
template <typename Base>
class ParameterBoolT : public ParameterScalarT<Base> {
public:
    using ParameterScalarT<Base>::ParameterScalarT;

    RParameterType GetType(int32_t /*sub*/) const override { return RParameterType::Switch; }
    double GetValue(int32_t /*sub*/) const override { return State() ? 1 : 0; }
    RString GetValueName(int32_t sub) const override { return Describe(GetValue(sub)); }
    double ParseValueName(int32_t sub, const RString& text) const override {
        for (const double value : {0.0, 1.0}) {
            if (text.EqualsNoCase(Describe(value))) return value;
        }
        return Base::ParseValueName(sub, text);
    }

private:
    virtual RLiveValue<bool>& State() const { return this->Record.Switch.Value; }

    void Store(double normalized) override { State() = normalized >= 0.5; }
    RString Describe(double normalized) const override { return normalized >= 0.5 ? "On"_s : "Off"_s; }
};

/// The on/off switch of a group header, which must have one. Exists over `ParameterBase` only.
template <typename Base>
class ParameterGroupT : public ParameterBoolT<Base> {
public:
    using ParameterBoolT<Base>::ParameterBoolT;

    /// The switch enables and disables every control of the group.
    void UpdateEditor() override {
        if (RParameterView* view = this->GetView()) view->RepaintParameters();
    }

private:
    RLiveValue<bool>& State() const override { return *this->Record.Group.Enabled; }
};
