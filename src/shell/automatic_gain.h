#pragma once

#include <cstdint>
#include <functional>

#include "gui_core/system_event.h"

class RControl;
class RKorvaneAudioEffectPlugin;

// The "Set" button of the automatic gain: the running compensation, which matches the output's loudness to the input's,
// becomes a fixed change of the effect's output gain. Both operations block the GUI thread while the host's audio
// plays through the plug-in on its own thread, and both survive the editor, or the plug-in, going meanwhile.

/// Waits while the host plays. Tests pass one that plays blocks itself instead of sleeping.
using RAudioWait = std::function<void(int32_t milliseconds)>;

/// With the automatic gain on, its present gain is added to the output gain at once, and it stays on. Otherwise it is
/// switched on for about four seconds under a progress window and the wait cursor, its gain is added, and it is
/// switched off again.
void RComputeAutomaticGain(RKorvaneAudioEffectPlugin& plugin, RControl& owner, const RAudioWait& wait);

/// Levels the whole preset file: each preset in turn is loaded, played for five seconds with the automatic gain on,
/// given the gain that it measured, and stored again. A preset that cannot be loaded is skipped. Cancel stops after
/// the preset in hand; an error stops the pass with a message, and what was stored stays. Afterwards the automatic
/// gain stays on, with a three-second window, and the last preset is loaded.
void RProcessPresetGains(RKorvaneAudioEffectPlugin& plugin, RControl& owner, const RAudioWait& wait);

/// The button's click: Ctrl, Alt and Shift held together run the pass over the presets, anything else computes the
/// gain of the live settings.
void RSetAutomaticGain(RKorvaneAudioEffectPlugin& plugin, RControl& owner, RModifiers held, const RAudioWait& wait);
