#pragma once

// Sessions as users record them, for an analysis in the host: tracks of one source at known offsets, a track that
// shares nothing with them, and hosts that ramp the tempo, loop, round their positions, give no musical time or move
// one track alone.

#include <cstdint>
#include <string>
#include <vector>

#include "plugin_host.h"

namespace TestHost {

struct ScenarioTrack {
    /// How many samples later than the source it plays.
    int32_t Offset = 0;
    bool Inverted = false;
    /// It plays noise of its own.
    bool Unrelated = false;
    /// What the analysis must do with it: measure it, or leave it as it was and say why.
    bool Measured = true;
};

struct Scenario {
    std::string Name;
    std::vector<ScenarioTrack> Tracks;
    Timeline Song;
};

/// A track that the analysis leaves out starts with this delay and inverted, and must keep both.
constexpr int32_t kKeptDelay = 17;

/// The first track of each is the group's main track, so that the polarity found is that of the tracks themselves.
const std::vector<Scenario>& Scenarios();
/// Null when there is none of that name.
const Scenario* FindScenario(const std::string& name);
/// Tracks in general, as the default session plays them: `count` of them at the offsets of the demo, the third
/// inverted.
Scenario GeneralScenario(int32_t count);

/// The stereo tracks of the scenario, `seconds` long.
std::vector<Channels> MakeTracks(const Scenario& scenario, double rate, double seconds);
/// What each instance must hold after the analysis, as its state tells it: the delay, and whether it is inverted.
struct Outcome {
    int32_t Delay = 0;
    bool Inverted = false;
    bool operator==(const Outcome&) const = default;
};
std::vector<Outcome> ExpectedOutcomes(const Scenario& scenario);
/// The state that each instance starts from: the main track, or the delay that a left-out track keeps.
std::vector<uint8_t> StartingState(const Scenario& scenario, size_t track);
/// What the instance's state holds.
Outcome FoundOutcome(Instance& instance);

/// What the analysis told of a track: measured, or left out with the reason that a box gave, empty where none did.
struct Verdict {
    bool Measured = true;
    std::string Reason;
};
/// Read from the text of the boxes that an analysis of `tracks` tracks showed, the tracks numbered from 1 in the order
/// in which the host made their instances. An analysis that ended without a box measured every track. A box that
/// counts the tracks measured ("2 of 5 tracks ...") names on a line of its own each track that it left out ("Track 3:
/// reason."), and those that it does not name were measured. After any other box, or none where the analysis did not
/// end, every track kept its delay.
std::vector<Verdict> ReadVerdicts(const std::vector<ShownBox>& boxes, size_t tracks, bool ended);
/// Without their line ends, "\r\n" or "\n".
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace TestHost
