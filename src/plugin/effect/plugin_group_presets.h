#pragma once

#include <cstdint>

#include "presets/preset_manager.h"

class RAudioEffectPluginHost;
class RControl;
class RString;
class RXmlItem;

/// A parameter group of an effect as the owner of presets: each preset holds the values of the group's parameters,
/// from its header up to the next one, and a name, asked for at "Add". A group record carries its manager,
/// `RPresetManagerT<RPresetManagerPluginGroupBase>`, in `RGroupParameter::Presets`, and the parameter panel then
/// gives the group its random and preset buttons. GUI thread.
class RPresetManagerPluginGroupBase {
public:
    /// `firstIndex` is the index of the group's header record. Neither is owned.
    RPresetManagerPluginGroupBase(RAudioEffectPluginHost& host, int32_t firstIndex)
        : Host(host), FirstIndex(firstIndex) {}

    static bool GetPresetName(const RXmlItem& preset, RString& name);
    /// Asks for the name, then writes the group's parameters; nothing when the user cancels.
    bool SavePreset(RXmlItem& preset, int32_t index, RControl* parent, bool keepName);
    /// Reads the group's parameters, lets the effect update and tells it that its settings changed.
    bool LoadPreset(RXmlItem& preset, RControl* parent);

private:
    RAudioEffectPluginHost& Host;
    int32_t FirstIndex;
};
