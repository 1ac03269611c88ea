#pragma once

#include <cstdint>

#include "syncor/syncor_analysis_types.h"
#include "syncor/syncor_capture.h"
#include "syncor/syncor_source_map.h"

class SyncorGroupTrack;

/// One track's part in a delay analysis: its capture, taken over by a swap, what the worker needs to know of the
/// track, and what it found.
struct SyncorAnalysisSlot {
    /// Null once the track has gone. The worker never reads it.
    SyncorGroupTrack* Track = nullptr;
    SyncorCapture Capture;
    /// Its capture is measured with the others; else `Measured.Why` says why not.
    bool Analysed = false;
    bool Main = false;
    float NoiseFloor = 0;
    /// Where the capture started on the group's timeline, against the first track of the analysis: found by the
    /// closing block (`FindStarts`) for the worker, and kept nowhere else.
    int32_t StartOffset = 0;
    /// How the track plays when the captures are handed over, and the user's "Delay" on top of the analysis'.
    SyncorSourceMap::Shift Played;
    int32_t UserDelay = 0;
    SyncorMeasurement Measured;
};
