#pragma once

#include <cstdint>

class RControl;
class RXmlItem;

/// The plug-in's own presets, as the preset layer keeps them. The plug-in works without; a higher layer installs one.
class RPluginPresets {
public:
    virtual ~RPluginPresets() = default;

    /// Loads the preset `step` places after the current one, wrapping. GUI thread, or the audio thread before a
    /// block when there is no window system.
    virtual void SwitchPreset(int32_t step) = 0;
    /// Builds a random preset from the stored ones and applies it. Above 0 when it did. The caller holds the
    /// plug-in's locks.
    virtual int32_t RandomizePreset() = 0;
    /// Asks the user for the name of a new preset and puts it into `preset`. False when the user cancelled. GUI
    /// thread.
    virtual bool AskNewPresetName(RXmlItem& /*preset*/, int32_t /*index*/, RControl* /*parent*/) { return true; }
};
