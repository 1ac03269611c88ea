#pragma once

#include <array>

#include "gui_core/window.h"
#include "plugin/channel_mode.h"

class RCheckBox;
class RKorvaneAudioEffectPlugin;

/// Chooses which of the plug-in's eight channels the "Surround" channel mode processes: a table of one row for each
/// channel, with its box, its number and its names in the 5.1, 6.1 and 7.1 layouts. Each box changes the plug-in at
/// once, so there is nothing to confirm; no minimum is imposed. The settings window runs it modally. GUI thread only.
class RSurroundSettingsWindow : public RWindow {
public:
    static constexpr const char* kId = "SurroundSettings";

    /// Hidden. The plug-in must outlive it.
    explicit RSurroundSettingsWindow(RKorvaneAudioEffectPlugin& plugin);
    ~RSurroundSettingsWindow() override;

    /// The box of `channel` (0 to 7) changed: the plug-in takes its state and prepares processing anew, whatever its
    /// channel mode.
    void OnChannelEnabled(int32_t channel);

    /// The box of channel 0 to 7.
    RCheckBox& GetChannelBox(int32_t channel) const { return *ChannelBoxes.at(channel); }

private:
    RKorvaneAudioEffectPlugin& Plugin;
    /// Children of the window, which deletes them.
    std::array<RCheckBox*, kGroupStride> ChannelBoxes{};
};
