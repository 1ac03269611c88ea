#pragma once

#include "plugin/effect/parameter_description.h"

/// A host parameter that works like a push button, so that automation can step through the presets.
class RPresetTrigger {
public:
    explicit RPresetTrigger(const RString& name) {
        Record.Type = RParameterType::Float;
        Record.Name = name;
        Record.Randomizable = false;
        Record.Float.Setup(0.0, 1.0, 0.0);
    }

    /// True when the value has risen to the threshold since the last call. Audio thread.
    bool Poll() {
        const double value = Record.Float.Value;
        const bool fired = Record.Float.SnappedValue < kThreshold && value >= kThreshold;
        Record.Float.SnappedValue = value;
        return fired;
    }

    RPluginParameterDescription Record;

private:
    static constexpr double kThreshold = 2.0 / 3.0;
};
