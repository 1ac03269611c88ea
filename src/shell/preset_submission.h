#pragma once

class RControl;
class RKorvaneAudioEffectPlugin;

/// Sends the plug-in's current settings to the maker as a proposed preset, with the author's details that the user
/// enters. `owner` owns the windows and any error box. GUI thread; it blocks while it posts.
void RSendPreset(RKorvaneAudioEffectPlugin& plugin, RControl& owner);
