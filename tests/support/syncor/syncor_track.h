#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "plugin/adapter/korvane_plugin.h"
#include "support/dsp/signals.h"
#include "syncor/syncor_audio_effect_plugin.h"

class SyncorGroup;

/// One track of a host: a plug-in with the effect, driven as a host adapter drives it. The track plays `Input` along
/// the host's timeline and writes what comes out at the same places of `Output`.
class SyncorTrack {
public:
    static constexpr double kTempo = 120.0;

    SyncorTrack(double sampleRate, std::vector<Signal> input, int32_t group = 0);

    RKorvaneAudioEffectPlugin& GetPlugin() { return *Plugin; }
    SyncorAudioEffectPlugin& GetEffect() { return static_cast<SyncorAudioEffectPlugin&>(Plugin->GetEffect()); }

    /// Processes the host samples from `at` on; a negative `at` is a block of a stopped transport. A host may show
    /// a played block as `shownStopped`.
    void Process(int64_t at, int32_t frames, bool shownStopped = false);
    /// The host position, in quarter notes, of a host sample, and the tempo there.
    double GetPosition(int64_t at) const;
    double GetTempo(int64_t at) const;

    /// How the host reports its position: the tempo may ramp, the transport may loop, and the quarter notes may be
    /// rounded or missing. Hosts always give the samples.
    struct HostClock {
        double Tempo = kTempo;
        /// The tempo moves from `Tempo` to this over `RampSamples`, then stays.
        double RampTo = kTempo;
        int64_t RampSamples = 0;
        /// The transport plays the first `Loop` samples over and over.
        int64_t Loop = 0;
        /// The quarter notes are rounded to this many.
        double Rounding = 0;
        bool GivesQuarters = true;
        /// From the host's sample `JumpAt` on, this track alone plays `JumpBy` samples further on (negative: back),
        /// while the other tracks play on.
        int64_t JumpAt = -1;
        int64_t JumpBy = 0;
        /// Whether the host gives its position in samples as well, as both formats do.
        bool GivesSamples = true;
    } Clock;

    void SetGroup(int32_t group);
    /// Saves the state, lets `change` edit it and loads it back, as a host restores a state.
    void ChangeSettings(const std::function<void(RXmlItem&)>& change);

    /// After a block that handed the captures over, the next waits for the worker, so that the results apply at the
    /// same block in every run. A host does not wait.
    bool WaitsForAnalysis = true;

    double SampleRate;
    std::vector<Signal> Input;
    std::vector<Signal> Output;

private:
    std::unique_ptr<RKorvaneAudioEffectPlugin> Plugin;
    std::vector<float> Stopped;
};

/// "Analyse" on `pressed`, as its button starts it, and the wait until the captures are made: they start with the first
/// block after, so that what a test plays next is captured. The maker's thread makes them; a test that plays on at
/// once from another thread leaves the start to it.
void PressAnalyse(SyncorAudioEffectPlugin& pressed);

/// A press of "Analyse" starts the captures after the present cycle of the track's group in the process, which the
/// tests before may have moved on: a group of a test's own, into which the test plays `pressed`'s blocks by hand,
/// counts on from there, as the process's group would, and never back. Under the group's lock.
void ContinueCycles(SyncorGroup& group, const SyncorAudioEffectPlugin& pressed);

/// `source` delayed by `delay` samples (negative: earlier), times `gain`, plus `noise` times independent noise.
Signal MakeTrack(const Signal& source, int32_t delay, float gain, float noise = 0, uint32_t seed = 0);

/// Syllables of band-limited noise and voiced buzz, about four a second, with pauses: audio that resembles speech.
Signal SpeechLike(size_t length, double sampleRate, uint32_t seed = 7);

/// The level in dB of `a - b` against the level of `a`, over the samples from `from` on.
double NullDepth(const Signal& a, const Signal& b, size_t from);

/// A drum kit played from a pattern that `seed` draws: kick, snare and hi-hat at a tempo of its own, each hit a
/// little early or late and of its own strength.
Signal DrumsLike(size_t length, double sampleRate, uint32_t seed = 3);

/// `signal` through a fourth-order low-pass that delays no frequency.
Signal LowPassed(const Signal& signal, double frequency, double sampleRate);

/// `signal` in a small room that `room` draws: a dense tail of `reflections` a second within 30 ms, the same room at
/// every rate. A denser room holds more of the tail.
Signal Reverberated(const Signal& signal, double sampleRate, uint32_t room = 99, double reflections = 48000);
/// `signal` convolved with `response`, as long as `signal`.
Signal Convolved(const Signal& signal, Signal response);

/// `signal` plus independent noise, `snr` dB below its level.
Signal WithNoise(const Signal& signal, double snr, uint32_t seed);
