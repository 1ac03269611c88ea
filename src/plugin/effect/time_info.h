#pragma once

#include <cstdint>

/// Where the host is at the start of a block. While its transport is stopped all but the tempo are -1; for an effect
/// that did not ask for time information the tempo is -1 as well.
struct RTimeInfo {
    /// In beats per minute.
    double Tempo = -1;
    /// In quarter notes.
    double Position = -1;
    /// In samples of the processing rate, counted from the start of the song. Unlike the quarter notes, it runs on
    /// evenly through tempo changes, and hosts give it exactly.
    double SamplePosition = -1;
    /// In quarter notes.
    double BarStart = -1;
    int32_t Numerator = -1;
    int32_t Denominator = -1;
};
