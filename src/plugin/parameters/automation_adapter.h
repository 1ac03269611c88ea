#pragma once

#include <cstdint>
#include <optional>

#include "core/event_base.h"
#include "core/string.h"
#include "plugin/audio_plugin.h"
#include "plugin/effect/parameter_description.h"

/// "a - b", or one of them alone when the other is empty.
RString JoinIdentity(const RString& a, const RString& b);

/// Presents something to the host as a run of `Count` consecutive parameters, each with a value from 0 to 1. `sub`
/// is the position in that run. An adapter has no lock, and the host calls it on any thread.
class RAudioPlugin::AutomationAdapter : public REventTarget {
public:
    /// Unless `quiet`, the owner of the value is told and the editor is refreshed later.
    virtual void SetValue(int32_t /*sub*/, double /*value*/, bool /*quiet*/) {}
    virtual void SetValueIfChanged(int32_t sub, double value, bool quiet);
    virtual double GetValue(int32_t /*sub*/) const { return 0; }
    virtual double GetDefaultValue(int32_t /*sub*/) const { return 0.5; }
    /// `Float`, `Int`, `Enum` or `Switch`.
    virtual RParameterType GetType(int32_t /*sub*/) const { return RParameterType::Float; }

    virtual RString GetName(int32_t /*sub*/) const { return {}; }
    virtual RString GetDisplayName(int32_t sub) const { return GetName(sub); }
    /// The host's identifier joins `IdPrefix`, this and the name.
    virtual RString GetID(int32_t /*sub*/) const { return Id; }
    virtual RString GetUnitsName(int32_t /*sub*/) const { return {}; }

    virtual RString GetValueName(int32_t /*sub*/) const { return {}; }
    /// The text that the parameter would have with `value`.
    virtual RString GetValueNameFrom01(int32_t /*sub*/, double /*value*/) const { return {}; }
    /// The value that `text` stands for; it may lie outside 0 to 1.
    virtual double ParseValueName(int32_t sub, const RString& text) const;

    /// Whether the plug-in may ramp the value across a block.
    virtual bool CanInterpolate(int32_t /*sub*/) const { return false; }
    /// On before a ramp, off after it.
    virtual void SetInterpolating(int32_t /*sub*/, bool /*on*/) {}

    /// GUI thread, after the editor's contents or the parameters were built.
    virtual void ConnectEditor() {}
    /// GUI thread, some time after `RAudioPlugin::NeedUpdateEditor`.
    virtual void UpdateEditor() {}

    virtual bool CanRandomize() const { return true; }
    /// Quietly moves each value by up to `amount`; from 1 on, picks any value.
    virtual void Randomize(double amount);

    // These report to the host at once, on the calling thread. They never throw, and do nothing without a plug-in.
    void SendAutomation(int32_t sub);
    void SendAutomationValue(int32_t sub, double value);
    /// Sends a slightly different value first, for hosts that drop a repeated one.
    void SendAutomationValueWithChange(int32_t sub, double value);
    void SendAllAutomation();

    int32_t Count = 1;
    /// The host index of the first value; set when the plug-in numbers its adapters.
    int32_t FirstIndex = 0;
    /// Made from an extensible parameter list: not counted for the host, and removed when that list is rebuilt.
    bool Temporary = false;
    /// Set when the adapter is added to the plug-in.
    RAudioPlugin* Plugin = nullptr;
    RString IdPrefix;
    RString Id;
    /// Host indices are given out in the order of this tag.
    int32_t DescriptionTag = 0;

protected:
    /// What every `SetValue` does first: limits the value to 0..1, or gives nothing for NaN, which is to be ignored.
    static std::optional<double> AcceptValue(double value);
};
