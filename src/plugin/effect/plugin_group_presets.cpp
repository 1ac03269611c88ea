/*
 * Stores and restores one parameter group as a preset by handing the preset's XML item to the
 * effect, which finds the group's records itself from `FirstIndex`.
 */
#include "plugin/effect/plugin_group_presets.h"

#include "plugin/effect/audio_effect_plugin.h"
#include "plugin/effect/audio_effect_plugin_host.h"

bool RPresetManagerPluginGroupBase::GetPresetName(const RXmlItem& preset, RString& name) {
    return RPresetManagerBase::GetPresetName(preset, name);
}

bool RPresetManagerPluginGroupBase::SavePreset(RXmlItem& preset, int32_t index, RControl* parent, bool keepName) {
    if (!RPresetManagerBase::AskNewPresetName(preset, index, parent, keepName)) return false;
    Host.GetEffect().SaveParameters(FirstIndex, preset);
    return true;
}

bool RPresetManagerPluginGroupBase::LoadPreset(RXmlItem& preset, RControl* /*parent*/) {
    RAudioEffectPlugin& effect = Host.GetEffect();
    effect.LoadParameters(FirstIndex, preset);
    effect.Update();
    // The base `RPlugin::Dispatch` does not pass the -1 on; it just calls `SettingsChanged`.
    Host.SendSettingsChanged(-1);
    return true;
}
