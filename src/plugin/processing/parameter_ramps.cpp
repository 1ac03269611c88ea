/*
 * Smooths parameter changes over a block. `Prepare` reads the host's values as targets and sets
 * the moved parameters back to their old values, `Advance` steps them between sub-blocks, and
 * `Finish` lands them and makes the targets the next starting points. The records hold raw adapter
 * pointers, so the adapters must live until the next `Rebuild`.
 */
#include "plugin/processing/parameter_ramps.h"

#include <cmath>

#include "core/entry_guard.h"
#include "plugin/parameters/automation_adapter.h"

namespace {

/// Smaller moves add up until they exceed this.
constexpr double kLeastRampedMove = 1e-5;

constexpr bool kQuiet = true;

}  // namespace

void RParameterRamps::Rebuild(std::span<RAudioPlugin::AutomationAdapter* const> adapters) {
    Records.clear();
    for (RAudioPlugin::AutomationAdapter* adapter : adapters) {
        for (int32_t sub = 0; sub < adapter->Count; ++sub) {
            if (adapter->CanInterpolate(sub)) Records.push_back({adapter, sub, adapter->GetValue(sub)});
        }
    }
}

bool RParameterRamps::Prepare(int32_t frames) {
    return RGuardEntry("RAudioPlugin::InterpolationPrepare", [&] {
        // The exchange clears the request as it reads it, so one that arrives later holds for the
        // next block. No ramp starts here: the host's values apply at once.
        if (Restart.exchange(false)) {
            for (Record& record : Records) record.Previous = record.Adapter->GetValue(record.Sub);
            return false;
        }
        if (!ReadTargets() || frames < 2) return false;
        Begin(frames);
        return true;
    });
}

void RParameterRamps::Advance(int32_t frames) {
    RGuardEntry("RAudioPlugin::InterpolationProcess", [&] {
        for (Record& record : Records) {
            if (!record.Ramping) continue;
            // From 0.2 to 0.6 over 400 frames the step is 0.001, so a sub-block of 100 frames
            // brings the ramp from 0.2 to 0.3.
            record.Ramp += frames * record.Step;
            record.Adapter->SetValue(record.Sub, record.Ramp, kQuiet);
        }
    });
}

void RParameterRamps::Finish() {
    RGuardEntry("RAudioPlugin::InterpolationFinish", [&] {
        for (Record& record : Records) {
            record.Previous = record.Current;
            if (!record.Ramping) continue;
            record.Adapter->SetInterpolating(record.Sub, false);
            // Sets the target itself, not the summed ramp, so that no rounding error of the steps
            // remains.
            record.Adapter->SetValue(record.Sub, record.Current, kQuiet);
        }
    });
}

bool RParameterRamps::ReadTargets() {
    bool moved = false;
    for (Record& record : Records) {
        record.Current = record.Adapter->GetValue(record.Sub);
        record.Ramping = std::abs(record.Current - record.Previous) > kLeastRampedMove;
        moved |= record.Ramping;
    }
    return moved;
}

// Needs `ReadTargets` first: it overwrites the host's values in the adapters, and `Current` then
// holds the only copy here. `Prepare` lets no `frames` below 2 through, so the division is sound.
void RParameterRamps::Begin(int32_t frames) {
    for (Record& record : Records) {
        if (!record.Ramping) continue;
        record.Step = (record.Current - record.Previous) / frames;
        record.Ramp = record.Previous;
        record.Adapter->SetInterpolating(record.Sub, true);
        record.Adapter->SetValue(record.Sub, record.Ramp, kQuiet);
    }
}
