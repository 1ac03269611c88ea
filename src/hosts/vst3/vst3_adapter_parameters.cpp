/*
 * Keeps the table of parameters that the host sees and carries values both ways between the host's
 * controller calls and the plug-in. `BuildParameters` fills `Parameters` and sizes `GivenValues`
 * to the same indices, and lookups by identifier go through that table. A value from
 * `setParamNormalized` does not reach the plug-in here: it is remembered and answered again until
 * the plug-in's own value moves. An edit made by the plug-in drops the remembered value first and
 * then goes to the component handler, if the host has set one.
 */
#include <algorithm>
#include <cmath>

#include "core/entry_guard.h"
#include "hosts/vst3/vst3_adapter.h"
#include "hosts/vst3/vst3_text.h"
#include "plugin/audio_plugin.h"
#include "plugin/effect/parameter_description.h"

using namespace Vst3;

namespace {

ParameterInfo MakeParameter(ParamID id, const RString& title, int32_t steps, double defaultValue, int32_t flags) {
    ParameterInfo info{};
    info.id = id;
    ToString128(title, info.title);
    info.stepCount = steps;
    info.defaultNormalizedValue = defaultValue;
    info.flags = flags;
    return info;
}

}  // namespace

void RAudioPluginVST3Adapter::BuildParameters() {
    RAudioPlugin& plugin = *Plugin;
    Parameters.clear();
    const int32_t count = plugin.GetParameterCount();
    for (int32_t index = 0; index < count; ++index) {
        // One step makes a switch with two states; zero steps tell the host that the parameter is
        // continuous.
        const int32_t steps = plugin.GetParameterType(index) == RParameterType::Switch ? 1 : 0;
        const double defaultValue = static_cast<float>(plugin.GetParameterDefaultValue(index));
        // The index doubles as the identifier, so these entries must come first and in order:
        // `FindParameter` reads them by position.
        Parameters.push_back(
            MakeParameter(index, plugin.GetParameterID(index), steps, defaultValue, ParameterInfo::kCanAutomate));
    }
    Parameters.push_back(
        MakeParameter(kBypassID, "Bypass", 1, 0.0, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass));
    // VST 3 delivers MIDI controllers as parameter changes, so each needs an entry: identifiers
    // 10000 to 10129, titled "Controller 1" to "Controller 130".
    for (int32_t controller = 0; controller < kControllerCount; ++controller) {
        Parameters.push_back(MakeParameter(kControllerID + controller, "Controller " + RString::Number(controller + 1),
                                           0, 0.0, ParameterInfo::kNoFlags));
    }
    // Built anew rather than resized, because the atomic in `GivenValue` can be neither copied nor
    // moved. Pointers from an earlier `FindGivenValue` are invalid afterwards.
    GivenValues = std::vector<GivenValue>(Parameters.size());
    PendingChanges.clear();
    // `CollectParameterChanges` adds only within the capacity, so without this room it would drop
    // the changes.
    PendingChanges.reserve(Parameters.size());
}

const ParameterInfo* RAudioPluginVST3Adapter::FindParameter(ParamID id) const {
    // Plug-in parameters stand at their own index; the rest follow in the order of their identifiers.
    const int32_t count = Plugin->GetParameterCount();
    // The second test covers a table that is not built yet or is shorter than the plug-in's count.
    if (id < static_cast<ParamID>(count) && id < Parameters.size()) return &Parameters[id];
    const auto found = std::find_if(Parameters.begin() + std::min<size_t>(count, Parameters.size()), Parameters.end(),
                                    [&](const ParameterInfo& info) { return info.id == id; });
    return found == Parameters.end() ? nullptr : &*found;
}

TResult RAudioPluginVST3Adapter::getParameterInfo(int32_t index, ParameterInfo& info) {
    if (index < 0 || index >= static_cast<int32_t>(Parameters.size())) return kInvalidArgument;
    info = Parameters[index];
    return kResultOk;
}

TResult RAudioPluginVST3Adapter::getParamStringByValue(ParamID id, ParamValue value, String128 text) {
    if (!text) return kInvalidArgument;
    const RString name = RGuardEntry("RAudioPluginVST3Adapter::getParamStringByValue", [&] {
        return Plugin->GetParameterValueNameFrom01(static_cast<int32_t>(id), value);
    });
    ToString128(name, text);
    return kResultOk;
}

TResult RAudioPluginVST3Adapter::getParamValueByString(ParamID id, TChar* text, ParamValue& value) {
    if (!text) return kInvalidArgument;
    value = RGuardEntry("RAudioPluginVST3Adapter::getParamValueByString",
                        [&] { return Plugin->ParseParameterValueName(static_cast<int32_t>(id), RString(text)); });
    return kResultOk;
}

ParamValue RAudioPluginVST3Adapter::normalizedParamToPlain(ParamID id, ParamValue value) {
    const ParameterInfo* info = FindParameter(id);
    if (!info || info->stepCount <= 0) return value;
    // Splits 0 to 1 into equal ranges, one per state. With one step, 0.49 gives 0 and 0.5 gives 1;
    // 1.0 would give 2, which the minimum brings back to 1.
    return std::min<double>(info->stepCount, std::floor(value * (info->stepCount + 1)));
}

ParamValue RAudioPluginVST3Adapter::plainParamToNormalized(ParamID id, ParamValue plain) {
    const ParameterInfo* info = FindParameter(id);
    if (!info || info->stepCount <= 0) return plain;
    return plain / info->stepCount;
}

double RAudioPluginVST3Adapter::GetPluginValue(ParamID id) const {
    // Bypass must be tested first: 32767 also lies above `kControllerID` and would otherwise read
    // as a controller, which has no stored value and answers 0.
    if (id == kBypassID) return Plugin->BypassFlag ? 1.0 : 0.0;
    if (id >= kControllerID) return 0.0;
    return Plugin->GetParameter(static_cast<int32_t>(id));
}

RAudioPluginVST3Adapter::GivenValue* RAudioPluginVST3Adapter::FindGivenValue(ParamID id) {
    const ParameterInfo* info = FindParameter(id);
    // An entry's position in `Parameters` is also its index in `GivenValues`, so the two must stay
    // equally long.
    return info ? &GivenValues[info - Parameters.data()] : nullptr;
}

ParamValue RAudioPluginVST3Adapter::getParamNormalized(ParamID id) {
    const double own = GetPluginValue(id);
    GivenValue* given = FindGivenValue(id);
    if (!given || !given->Set) return own;
    // If the plug-in stands at 0.2 and the host gives 0.7, this answers 0.7 while the plug-in
    // still says 0.2. Once it says 0.5, the given value is dropped and 0.5 is answered.
    if (own == given->Over) return given->Value;
    given->Set = false;
    return own;
}

TResult RAudioPluginVST3Adapter::setParamNormalized(ParamID id, ParamValue value) {
    GivenValue* given = FindGivenValue(id);
    if (!given) return kResultFalse;
    given->Value = value;
    given->Over = GetPluginValue(id);
    given->Set = true;
    return kResultOk;
}

void RAudioPluginVST3Adapter::ForgetGivenValues() {
    for (GivenValue& given : GivenValues) given.Set = false;
}

TResult RAudioPluginVST3Adapter::setComponentHandler(IComponentHandler* handler) {
    ComponentHandler = handler;
    return kResultOk;
}

TResult RAudioPluginVST3Adapter::getMidiControllerAssignment(int32_t, int16_t, int16_t controller, ParamID& id) {
    // Controller 7 becomes 10007 on every bus and channel; `ApplyParameterChange` subtracts the
    // base again.
    id = kControllerID + static_cast<ParamID>(controller);
    return kResultOk;
}

void RAudioPluginVST3Adapter::PerformEdit(ParamID id, double value) {
    // The host may hand the change back in a process call meanwhile; the plug-in has it already.
    struct Sending {
        // The destructor resets the flag even if `performEdit` throws; left set, it would make
        // `ApplyParameterChange` ignore the host's changes to the plug-in's own parameters.
        explicit Sending(std::atomic<int32_t>& flag) : Flag(flag) { Flag = 1; }
        ~Sending() { Flag = 0; }
        std::atomic<int32_t>& Flag;
    } sending(SendingEdit);
    ComponentHandler->performEdit(id, value);
}

void RAudioPluginVST3Adapter::SendAutomation(int32_t index, double value) {
    RGuardEntry("RAudioPluginVSTAdapter::SendAutomation", [&] {
        // Keeps a stray index from being taken for the identifier of the bypass or a controller.
        if (index < 0 || index >= Plugin->GetParameterCount()) return;
        // The plug-in's own change is newer than what the host gave.
        if (GivenValue* given = FindGivenValue(static_cast<ParamID>(index))) given->Set = false;
        if (ComponentHandler) PerformEdit(static_cast<ParamID>(index), value);
    });
}

void RAudioPluginVST3Adapter::SendBypassAutomation(bool bypassed) {
    RGuardEntry("RAudioPluginVSTAdapter::SendBypassAutomation", [&] {
        if (GivenValue* given = FindGivenValue(kBypassID)) given->Set = false;
        if (ComponentHandler) PerformEdit(kBypassID, bypassed ? 1.0 : 0.0);
    });
}
