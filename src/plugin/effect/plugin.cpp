/*
 * Receives the numbered calls that cross the effect interface and turns them into virtual calls on
 * the effect. The interface function template picks or creates the object, then hands opcode and
 * arguments to `Dispatch`; calls in the other direction leave through `CallHost`, using the peer
 * that `SetHostCallback` stored. Parameter changes and randomization end in `Update`, so that
 * derived state follows the new values.
 */
#include "plugin/effect/plugin.h"

#include "core/library.h"
#include "plugin/parameters/object_parameter_kinds.h"
#include "presets/preset_manager_base.h"

// Pointer results travel as integers. The editor, settings and randomize operations dereference
// their first argument, so the sender must fill it.
int64_t RPlugin::Dispatch(RPluginOpcode opcode, RPluginArgs& args) {
    switch (opcode) {
        case RPluginOpcode::SetHostCallback:
            // The host keeps this answer as the context of later calls, so it must be the very
            // `RPlugin` pointer that the interface function casts back.
            return reinterpret_cast<intptr_t>(SetHostCallback(args[0].As<void*>(), args[1].As<RPluginEntry>()));
        case RPluginOpcode::Release: Release(); return 0;
        case RPluginOpcode::GetDescription: return reinterpret_cast<intptr_t>(&Description);
        case RPluginOpcode::SettingsChanged: SettingsChanged(); return 0;
        case RPluginOpcode::ParameterChanged: NotifyParameterChanged(args[0].As<int32_t>()); return 0;
        case RPluginOpcode::CreateEditor: CreateEditor(*args[0].As<RPluginEditorContext*>()); return 0;
        case RPluginOpcode::EditorClosed: EditorClosed(*args[0].As<RPluginEditorContext*>()); return 0;
        case RPluginOpcode::SaveSettings: return SaveSettings(*args[0].As<RXmlItem*>());
        case RPluginOpcode::LoadSettings: return LoadSettings(*args[0].As<RXmlItem*>());
        case RPluginOpcode::CustomCommand: CustomCommand(); return 0;
        case RPluginOpcode::CustomQuery: return CustomQuery(args[0].As<uint64_t>());
        case RPluginOpcode::RandomizeParameters: return RandomizeParameters(*args[0].As<const double*>());
        case RPluginOpcode::CustomCall: return CustomCall(args[0].As<uint64_t>(), args[1].As<uint64_t>());
        default: return kUnknownOpcode;
    }
}

RPlugin* RPlugin::SetHostCallback(void* context, RPluginEntry callback) {
    Host = {callback, context};
    return this;
}

int64_t RPlugin::CallHost(RPluginHostOpcode opcode, RPluginArgs args) const {
    return RCallPluginPeer(Host, opcode, std::move(args));
}

// Taking the lock once waits out a block that holds it. The scope closes before the deletion
// because the lock may be `OwnLock`, a member that dies with the object.
void RPlugin::Release() {
    { const RSynchronizer::Locker waitForBlock(GetLock()); }
    delete this;
}

void RPlugin::NotifyParameterChanged(int32_t index) {
    ParameterChanged(index);
    // With 3 records, index 2 asks its record, while `kObjectChanged` (-1) and an extra
    // parameter's 3 have none and always update.
    const bool isRecord = index >= 0 && index < std::ssize(Description.Parameters);
    if (!isRecord || Description.Parameters[index].UpdateAfterChange) Update();
}

void RPlugin::SnapParameters() {
    for (RPluginParameterDescription& record : Description.Parameters) {
        if (record.Type == RParameterType::Float) record.Float.SnappedValue = record.Float.Value;
    }
}

int32_t RPlugin::RandomizeParameters(double amount) {
    for (RPluginParameterDescription& record : Description.Parameters) RandomizeDescriptionRecord(record, amount);
    if (IsFullRandomization(amount)) RandomizeModulators();
    Update();
    return 0;
}

void RPlugin::RandomizeModulators() {
    RObjectParameterKinds* kinds = RObjectParameterKinds::GetInstalled();
    for (const RPluginAutomationDescription& record : Description.Automations) {
        // Skipping divisors below 1 also keeps the modulo below from dividing by zero. A divisor
        // of 4 picks the record when the random number is a multiple of 4.
        if (!record.IsModulator() || record.RandomPresetDivisor < 1) continue;
        if (RLibrary::NextRandom() % record.RandomPresetDivisor == 0 && kinds) kinds->RandomizePreset(record);
    }
}

void RPlugin::RandomizeGroupPresets() {
    for (const RPluginParameterDescription& record : Description.Parameters) {
        if (record.Group.Presets) record.Group.Presets->RandomizePreset();
    }
}
