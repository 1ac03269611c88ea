#pragma once

#include <cstdint>

/// Why a track was left out of an analysis.
enum class SyncorAnalysisReason : int32_t {
    None,
    NoCommonSignal,       ///< its capture correlates with no other track's: it shares no sound with them
    BeyondMaximumDelay,   ///< it lies further from the reference than "Maximum delay": the reason's lag says where
    Bypassed,             ///< the host bypassed the track during the capture
    NotPlayed,            ///< the host stopped calling the track during the capture
    OtherSampleRate,      ///< its capture ran at another rate than the others'
    BelowNoiseFloor,      ///< nothing of its capture rose above "Noise floor"
    AddedDuringAnalysis,  ///< it joined the group after "Analyse"
    Inconsistent,         ///< it lines up in two places, on a reflection, or not with every other track
    Alone,                ///< no other track of the group could be measured with it
    Imprecise,            ///< it shares too little with the reference to place its delay to the sample
    Failed,               ///< the analysis itself failed, as when memory ran out; another "Analyse" may succeed
    OwnSourceQuiet,       ///< its own instrument hardly plays in the captured passage
    SeveralSources,       ///< it hears several instruments at several distances, and none stands out
    CombsTheSum,          ///< lining it up would comb the sum with the tracks that were not measured
    // A new reason comes before this line: the log view keeps room for every one up to the last.
};

/// What stopped a group's captures from completing, when something did.
enum class SyncorCaptureTrouble : int32_t {
    None,
    NotPlaying,   ///< the transport never played
    Stopped,      ///< the transport stopped before the captures were complete
    Jumped,       ///< the tracks did not play the same audio together
    FarApart,     ///< the tracks started capturing too far apart to be compared
    RateChanged,  ///< the sample rate changed during the capture
};

/// What the delay analysis found for one track against a reference.
struct SyncorMeasurement {
    bool Found = false;
    SyncorAnalysisReason Why = SyncorAnalysisReason::None;
    int32_t Lag = 0;  ///< samples by which the track lags behind the reference
    bool Inverted = false;
    /// The normalised height of the correlation peak that it was measured by.
    double Height = 0;
    /// Two references measured it alike: no pair check need look at it again.
    bool Verified = false;
};
