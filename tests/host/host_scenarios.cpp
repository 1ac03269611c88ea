#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <regex>
#include <sstream>

#include "scenario.h"

namespace TestHost {
namespace {

/// The offsets of the demo's tracks, in samples; the third is inverted.
constexpr int32_t kOffsets[] = {0, 37, 113, 260, 181, 72};
constexpr size_t kInvertedTrack = 2;
/// Beyond the default "Maximum delay" of 10 ms at 48 kHz (480 samples), as a room microphone 5 m from the kit.
constexpr int32_t kFar = 720;
constexpr double kRate = 48000.0;

std::vector<ScenarioTrack> GeneralTracks(size_t count) {
    std::vector<ScenarioTrack> tracks;
    for (size_t track = 0; track < count && track < std::size(kOffsets); ++track) {
        tracks.push_back({.Offset = kOffsets[track], .Inverted = track == kInvertedTrack});
    }
    return tracks;
}

std::vector<Scenario> MakeScenarios() {
    std::vector<Scenario> scenarios;
    scenarios.push_back({"Inside", GeneralTracks(4), {}});
    // The main track plays `kFar` late, so that one track lies that far before it and one that far after it.
    scenarios.push_back({"Far",
                         {{.Offset = kFar},
                          {.Offset = kFar + 37},
                          {.Offset = kFar + 113, .Inverted = true},
                          {.Offset = 2 * kFar, .Measured = false},
                          {.Offset = 0, .Measured = false}},
                         {}});
    std::vector<ScenarioTrack> unrelated = GeneralTracks(3);
    unrelated.push_back({.Unrelated = true, .Measured = false});
    scenarios.push_back({"Unrelated", unrelated, {}});
    // From 100 to 140 bpm over 20 seconds: the tempo moves all through the capture.
    scenarios.push_back({"TempoRamp",
                         GeneralTracks(4),
                         {.Tempo = 100.0, .RampSamples = static_cast<int64_t>(20 * kRate), .EndTempo = 140.0}});
    // A loop of one bar at 120 bpm, shorter than a capture.
    scenarios.push_back({"ShortLoop", GeneralTracks(4), {.LoopSamples = static_cast<int64_t>(2 * kRate)}});
    // About two samples at 120 bpm.
    scenarios.push_back({"RoundedPositions", GeneralTracks(4), {.QuarterStep = 1e-4}});
    scenarios.push_back({"NoMusicalTime", GeneralTracks(4), {.Musical = false}});
    // The host moves the third track alone by 0.1 s, early in the capture: what it captured before does not go with
    // what the others did.
    scenarios.push_back(
        {"LoneJump", GeneralTracks(4), {.JumpTrack = 2, .JumpAt = static_cast<int64_t>(2.5 * kRate), .JumpBy = 4800}});
    return scenarios;
}

std::vector<uint8_t> PlainState(const std::string& attributes) {
    const std::string text = R"(<?xml version="1.0" encoding="utf-8"?><settings )" + attributes + "/>";
    return {text.begin(), text.end()};
}

}  // namespace

const std::vector<Scenario>& Scenarios() {
    static const std::vector<Scenario> scenarios = MakeScenarios();
    return scenarios;
}

const Scenario* FindScenario(const std::string& name) {
    const std::vector<Scenario>& all = Scenarios();
    const auto found = std::find_if(all.begin(), all.end(), [&](const Scenario& s) { return s.Name == name; });
    return found == all.end() ? nullptr : &*found;
}

Scenario GeneralScenario(int32_t count) {
    return {"General", GeneralTracks(static_cast<size_t>(std::max(count, 1))), {}};
}

std::vector<Channels> MakeTracks(const Scenario& scenario, double rate, double seconds) {
    const auto frames = static_cast<int32_t>(seconds * rate);
    const std::vector<float> source = Noise(frames, 1);
    std::vector<Channels> tracks;
    uint32_t seed = 1;
    for (const ScenarioTrack& track : scenario.Tracks) {
        tracks.push_back(Track(track.Unrelated ? Noise(frames, ++seed * 7919) : source, track.Offset));
        if (!track.Inverted) continue;
        for (auto& channel : tracks.back()) {
            for (float& sample : channel) sample = -sample;
        }
    }
    return tracks;
}

std::vector<Outcome> ExpectedOutcomes(const Scenario& scenario) {
    int32_t latest = 0;
    for (const ScenarioTrack& track : scenario.Tracks) {
        if (track.Measured) latest = std::max(latest, track.Offset);
    }
    std::vector<Outcome> outcomes;
    for (const ScenarioTrack& track : scenario.Tracks) {
        outcomes.push_back(track.Measured ? Outcome{latest - track.Offset, track.Inverted} : Outcome{kKeptDelay, true});
    }
    return outcomes;
}

std::vector<uint8_t> StartingState(const Scenario& scenario, size_t track) {
    if (track == 0) return MainTrackState();
    if (!scenario.Tracks[track].Measured)
        return PlainState("InvertPhase=\"1\" RequestedDelay=\"" + std::to_string(kKeptDelay) + "\"");
    return {};
}

Outcome FoundOutcome(Instance& instance) {
    const std::vector<uint8_t> state = instance.SaveState();
    return {std::atoi(StateValue(state, "RequestedDelay").c_str()), StateValue(state, "InvertPhase") == "1"};
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<Verdict> ReadVerdicts(const std::vector<ShownBox>& boxes, size_t tracks, bool ended) {
    std::vector<Verdict> verdicts(tracks, Verdict{.Measured = ended && boxes.empty()});
    // The pressed track's line may say so between its number and the colon.
    static const std::regex counted(R"(^\d+ of \d+ )"), named(R"(^Track (\d+)[^:]*: (.*?)\.?$)");
    for (const ShownBox& box : boxes) {
        const std::vector<std::string> lines = SplitLines(box.Text);
        if (std::none_of(lines.begin(), lines.end(), [](const auto& line) { return std::regex_search(line, counted); }))
            continue;
        for (Verdict& verdict : verdicts) verdict = {};
        for (const std::string& line : lines) {
            std::smatch match;
            if (!std::regex_match(line, match, named)) continue;
            const size_t number = std::strtoul(match[1].str().c_str(), nullptr, 10);
            if (number >= 1 && number <= tracks) verdicts[number - 1] = {false, match[2].str()};
        }
    }
    return verdicts;
}

}  // namespace TestHost
