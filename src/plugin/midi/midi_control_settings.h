#pragma once

#include <atomic>
#include <cstdint>

/// The switches of MIDI control. They belong to the plug-in's state, but not to its presets. Any thread.
struct RMIDIControlSettings {
    /// One controller that steps through the presets.
    struct PresetController {
        std::atomic<bool> Enabled = false;
        std::atomic<int32_t> Controller = 0;
        /// 1 to 16, or 0 for all.
        std::atomic<int32_t> Channel = 0;
    };

    std::atomic<bool> ControllersEnabled = false;
    std::atomic<bool> NoteControllersEnabled = false;
    PresetController PreviousNextPreset;
};
