#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "plugin/audio_plugin.h"

/// Moves the parameters that allow it linearly from where the last block left them to where the host has put them.
/// Under the parameter lock. None of the three steps of a block throws.
class RParameterRamps {
public:
    void Rebuild(std::span<RAudioPlugin::AutomationAdapter* const> adapters);

    /// The next `Prepare` only takes note of the values. Any thread.
    void RequestRestart() { Restart = true; }

    /// Sets every parameter that has moved back to the start of its ramp. False when none has.
    bool Prepare(int32_t frames);
    /// After each sub-block but the last.
    void Advance(int32_t frames);
    /// Lands every ramp on its target.
    void Finish();

private:
    /// All values are normalised.
    struct Record {
        RAudioPlugin::AutomationAdapter* Adapter;
        int32_t Sub;
        double Previous;
        double Current = 0;
        double Ramp = 0;
        /// Per frame.
        double Step = 0;
        bool Ramping = false;
    };

    bool ReadTargets();
    void Begin(int32_t frames);

    std::vector<Record> Records;
    std::atomic<bool> Restart = true;
};
