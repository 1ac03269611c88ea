/*
 * Runs a plug-in instance over prepared channels block by block, as a host would, and makes the
 * signals to feed it. The constructor sets the instance up and sizes an output for each input;
 * `Process` maps a time through the loop and jump of `Clock`, sets the transport fields and then
 * calls `ProcessAudio`. Settings change by a save and a load of the plug-in's own XML. The signal
 * functions build or degrade material from explicit seeds, and `NullDepth` measures what remains
 * of one signal after subtracting another.
 */
#include "support/syncor/syncor_track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <random>

#include "dsp/filters/biquad.h"
#include "dsp/vector/fft.h"

#include "io/file.h"
#include "io/xml_item.h"
#include "plugin/effect/store_request.h"
#include "support/scratch_folder.h"
#include "support/wait.h"
#include "syncor/syncor_group.h"

namespace {

/// The plug-in keeps its configuration in the user's data folder, which the drive of the tests lacks at first.
void ProvideUserFolders() {
    static const bool provided = [] {
        RFile::CreatePath(ScratchRoot() + "/Users/User/AppData");
        return true;
    }();
    (void)provided;
}

}  // namespace

// The comma expression makes the folders before the plug-in is constructed, provided that `Input`
// is declared ahead of `Plugin`: members are initialised in the order of their declaration. Group
// 0 leaves the group setting as it is.
SyncorTrack::SyncorTrack(double sampleRate, std::vector<Signal> input, int32_t group)
    : SampleRate(sampleRate),
      Input((ProvideUserFolders(), std::move(input))),
      Plugin(std::make_unique<RKorvaneAudioEffectPlugin>()) {
    for (const Signal& channel : Input) Output.emplace_back(channel.size());
    Plugin->Initialize("Syncor", "Korvane", &SyncorAudioEffectPluginInterface, {400, 300});
    Plugin->SetSampleRate(sampleRate);
    const auto channels = static_cast<int32_t>(Input.size());
    Plugin->SetChannelCounts(channels, channels);
    Plugin->InitProcessing();
    Plugin->Tempo = kTempo;
    if (group != 0) SetGroup(group);
}

void SyncorTrack::Process(int64_t at, int32_t frames, bool shownStopped) {
    // Only the block's start is wrapped: with a loop of 96000, time 100000 becomes 4000, while a
    // block that begins just before the loop's end reads on past it. The jump is then tested
    // against the wrapped time. A negative time means a stopped transport and is not wrapped.
    if (Clock.Loop > 0 && at >= 0) at %= Clock.Loop;
    if (Clock.JumpAt >= 0 && at >= Clock.JumpAt) at += Clock.JumpBy;
    std::array<float*, 128> inputs{}, outputs{};
    // The first half is silent input, the second takes unwanted output, and the channels share
    // both. It must grow before the loop below takes pointers into it.
    if (std::ssize(Stopped) < 2 * frames) Stopped.resize(2 * frames);
    for (size_t channel = 0; channel < Input.size(); ++channel) {
        // A block that does not fit whole into the signal is played as silence and its output
        // dropped: 512 frames at 512 would end at 1024, too far for a signal of 1000 samples.
        if (at < 0 || at + frames > std::ssize(Input[channel])) {
            inputs[channel] = Stopped.data();
            outputs[channel] = Stopped.data() + frames;
            std::fill_n(Stopped.data(), frames, 0.0f);
        } else {
            inputs[channel] = Input[channel].data() + at;
            outputs[channel] = Output[channel].data() + at;
        }
    }
    // `shownStopped` changes what the transport reports; the samples at `at` are still processed.
    Plugin->Playing = at >= 0 && !shownStopped;
    if (Clock.GivesQuarters) Plugin->Position = Plugin->Playing ? GetPosition(at) : 0.0;
    Plugin->Tempo = GetTempo(at);
    Plugin->SamplePosition = Plugin->Playing && Clock.GivesSamples ? static_cast<double>(at) : -1.0;
    Plugin->ProcessAudio(inputs.data(), outputs.data(), frames, true);
    SyncorAudioEffectPlugin& effect = GetEffect();
    if (WaitsForAnalysis) WaitUntil([&] { return !effect.IsAnalysing(); });
}

// Linear from `Tempo` to `RampTo`, then constant: a ramp from 120 to 140 over 48000 samples is at
// 130 after 24000. Times before 0 give the starting tempo.
double SyncorTrack::GetTempo(int64_t at) const {
    if (Clock.RampSamples <= 0 || at >= Clock.RampSamples) return Clock.RampSamples > 0 ? Clock.RampTo : Clock.Tempo;
    return Clock.Tempo +
           (Clock.RampTo - Clock.Tempo) * static_cast<double>(std::max<int64_t>(at, 0)) / Clock.RampSamples;
}

// The ramp counts at its mean tempo, the time after it at the final one. For 120 to 140 over 48000
// samples at 48 kHz, time 96000 gives 130 / 60 + 140 / 60 = 4.5 quarters. Within the ramp the
// second part is 0.
double SyncorTrack::GetPosition(int64_t at) const {
    const auto seconds = [&](double samples) { return samples / SampleRate; };
    const double ramp = static_cast<double>(std::min(std::max<int64_t>(at, 0), Clock.RampSamples));
    // The quarter notes of the ramp are the integral of its tempo.
    double quarters = seconds(ramp) * (Clock.Tempo + (GetTempo(static_cast<int64_t>(ramp)) - Clock.Tempo) / 2) / 60.0;
    quarters += seconds(static_cast<double>(at) - ramp) * GetTempo(at) / 60.0;
    return Clock.Rounding > 0 ? std::round(quarters / Clock.Rounding) * Clock.Rounding : quarters;
}

// Groups are stored as letters counted from 0, so 3 is D.
void SyncorTrack::SetGroup(int32_t group) {
    ChangeSettings(
        [&](RXmlItem& item) { item.SetAttribute("parameterGroupEnum", RString(static_cast<char16_t>(u'A' + group))); });
}

// Saving first lets `change` edit the current settings, so that the load does not rest on an item
// with a single attribute.
void SyncorTrack::ChangeSettings(const std::function<void(RXmlItem&)>& change) {
    RXmlItem item("settings");
    Plugin->Store(RStoreRequest::Save(item));
    change(item);
    Plugin->Store(RStoreRequest::Load(item));
}

// A failed ASSERT returns from this function alone; the calling test goes on unless it checks for
// a fatal failure.
void PressAnalyse(SyncorAudioEffectPlugin& pressed) {
    pressed.StartAnalysis();
    ASSERT_TRUE(WaitUntil([] { return !SyncorAudioEffectPlugin::IsMakingCaptures(); })) << "no captures were made";
}

void ContinueCycles(SyncorGroup& group, const SyncorAudioEffectPlugin& pressed) {
    group.Record.Cycle =
        std::max(group.Record.Cycle, SyncorAudioEffectPlugin::GetGroupRecord(pressed.GetGroup()).Cycle);
}

// A positive delay moves the source later, a negative one earlier, and silence fills the gap.
// `gain` does not scale the noise, whose shifted seed keeps it apart from a source made by `Noise`
// with `seed` itself.
Signal MakeTrack(const Signal& source, int32_t delay, float gain, float noise, uint32_t seed) {
    Signal track(source.size());
    const Signal extra = noise > 0 ? Noise(source.size(), seed + 1000) : Signal(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        const auto from = static_cast<int64_t>(i) - delay;
        const float sample = from >= 0 && from < std::ssize(source) ? source[from] : 0.0f;
        track[i] = gain * sample + noise * extra[i];
    }
    return track;
}

Signal SpeechLike(size_t length, double sampleRate, uint32_t seed) {
    const Signal hiss = Noise(length, seed);
    Signal speech(length);
    double low = 0, band = 0, phase = 0;
    for (size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // Syllables at about 4 Hz, with a pause every fourth one.
        const double syllable = std::fmod(t * 4.3, 4.0);
        const double envelope = syllable < 3.0 ? std::pow(std::sin(std::numbers::pi * std::fmod(syllable, 1.0)), 2) : 0;
        const double pitch = 110 + 30 * std::sin(2 * std::numbers::pi * 0.7 * t);
        // The phase is summed, not computed as pitch times t, so that the sawtooth does not jump
        // while the pitch moves.
        phase += pitch / sampleRate;
        const double buzz = 2 * (phase - std::floor(phase)) - 1;
        // A state-variable filter sweeping a formant over the buzz and the hiss.
        const double formant = 500 + 1500 * (0.5 + 0.5 * std::sin(2 * std::numbers::pi * 2.1 * t));
        // The cap matters at low rates: at 8 kHz a formant of 2000 Hz would be 0.25 of the rate
        // and is held at 0.2, which keeps `f` below 1.18.
        const double f = 2 * std::sin(std::numbers::pi * std::min(formant / sampleRate, 0.2));
        const double excitation = std::fmod(t * 4.3, 1.0) < 0.7 ? buzz : hiss[i];
        low += f * band;
        band += f * (excitation - low - 0.5 * band);
        speech[i] = static_cast<float>(0.5 * envelope * band);
    }
    return speech;
}

// In dB relative to `a`, over the shorter length: where b is 0.9 a, the difference has 0.01 of the
// energy and the result is -20. Equal signals give -400 in place of minus infinity; a silent `a`,
// or a `from` past the end, gives 0.
double NullDepth(const Signal& a, const Signal& b, size_t from) {
    double signal = 0, difference = 0;
    for (size_t i = from; i < a.size() && i < b.size(); ++i) {
        signal += double(a[i]) * a[i];
        difference += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    }
    if (signal <= 0) return 0;
    return difference <= 0 ? -400 : 10 * std::log10(difference / signal);
}

namespace {

/// Adds one hit of a drum at `at`.
void AddHit(Signal& out, size_t at, double sampleRate, int32_t drum, float strength, uint64_t& state) {
    const double seconds[] = {0.4, 0.25, 0.08};
    const auto length = static_cast<size_t>(seconds[drum] * sampleRate);
    double phase = 0, previous = 0;
    for (size_t i = 0; i < length && at + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // Relies on unsigned overflow, which wraps by definition. The state belongs to the caller,
        // so the next hit goes on from here instead of repeating this noise.
        state = state * 6364136223846793005u + 1442695040888963407u;
        // The top 24 bits, divided by 2^23 and less 1, lie from -1 up to just below 1.
        const double noise = static_cast<double>(state >> 40) / (1 << 23) - 1;
        double sample = 0;
        if (drum == 0) {
            // The kick's pitch falls from 150 to 50 Hz.
            phase += (50 + 100 * std::exp(-t / 0.03)) / sampleRate;
            sample = std::sin(2 * std::numbers::pi * phase) * std::exp(-t / 0.15);
        } else if (drum == 1) {
            sample = 0.5 * noise * std::exp(-t / 0.08) +
                     0.4 * std::sin(2 * std::numbers::pi * 190 * t) * std::exp(-t / 0.05);
        } else {
            sample = 0.3 * (noise - previous) * std::exp(-t / 0.02);
            previous = noise;
        }
        out[at + i] += static_cast<float>(strength * sample);
    }
}

}  // namespace

Signal DrumsLike(size_t length, double sampleRate, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Signal drums(length);
    uint64_t state = seed;
    const double tempo = 96 + 40 * unit(random);
    const double sixteenth = sampleRate * 60 / tempo / 4;
    const double swing = 0.002 * sampleRate;
    for (int32_t step = 0; step * sixteenth < static_cast<double>(length); ++step) {
        // The time is drawn before the level, in this order on every compiler: the arguments of one call may be
        // evaluated in any order, and the same seed must give the same drums in every build.
        const auto hit = [&](int32_t voice, float lowest, float range) {
            // The shift is at most 1 ms either way, half of `swing`. `std::max` keeps step 0 from
            // a negative time, which size_t cannot hold.
            const auto at = static_cast<size_t>(std::max(0.0, step * sixteenth + swing * (unit(random) - 0.5)));
            const double level = lowest + range * unit(random);
            AddHit(drums, at, sampleRate, voice, static_cast<float>(level), state);
        };
        const int32_t beat = step % 16;
        // No number is drawn where the beat alone decides, so the count of draws depends on the
        // pattern. Reordering the conditions or the voices changes the drums that a seed gives.
        if (beat == 0 || beat == 8 || unit(random) < 0.12) hit(0, 0.7f, 0.3f);
        if (beat == 4 || beat == 12 || unit(random) < 0.05) hit(1, 0.6f, 0.4f);
        if (step % 2 == 0 || unit(random) < 0.3) hit(2, 0.3f, 0.7f);
    }
    return drums;
}

Signal LowPassed(const Signal& signal, double frequency, double sampleRate) {
    RBiquadCascade<2> filter;
    filter.DesignButterworthLowPass(frequency, sampleRate, 1);
    // Forwards and backwards, so that the filter delays nothing.
    Signal out = signal;
    for (int32_t pass = 0; pass < 2; ++pass) {
        // Each pass starts from fresh states, and the second reversal restores the direction of
        // time. Filtering twice doubles the attenuation in dB.
        RBiquadCascade<2>::States states;
        filter.FilterBlock(states, out.data(), out.data(), static_cast<int32_t>(out.size()));
        std::reverse(out.begin(), out.end());
    }
    return out;
}

// `response` is taken by value because it becomes the buffer for its own spectrum. The result is
// cut to the signal's length, so what rings on after it is lost.
Signal Convolved(const Signal& signal, Signal response) {
    // By transform, long enough that the response's end does not wrap around onto the signal's start.
    const auto size = static_cast<int32_t>(std::bit_ceil(signal.size() + response.size()));
    Signal samples(size);
    response.resize(size);
    std::copy(signal.begin(), signal.end(), samples.begin());
    RFFT fft(size);
    fft.Forward(response.data());
    fft.Forward(samples.data());
    RFFT::MultiplySpectra(samples.data(), samples.data(), response.data(), size);
    fft.Inverse(samples.data());
    samples.resize(signal.size());
    return samples;
}

Signal Reverberated(const Signal& signal, double sampleRate, uint32_t room, double reflections) {
    // A dense tail of reflections from 1 to 30 ms that decays by 8.7 dB every 10 ms, convolved by transform. The
    // reflections lie on a grid of their own in time, so that one room sounds the same at every rate.
    const auto first = static_cast<size_t>(0.001 * reflections), last = static_cast<size_t>(0.03 * reflections);
    const auto at = [&](size_t reflection) {
        return static_cast<size_t>(std::lround(static_cast<double>(reflection) * sampleRate / reflections));
    };
    Signal response(at(last) + 1);
    response[0] = 1;
    const Signal tail = Noise(last, room);
    // With 48000 reflections a second, number 480 lies at 10 ms: sample 480 at 48 kHz, 960 at 96
    // kHz. At lower rates several can fall on one sample, hence the addition.
    for (size_t reflection = first; reflection < last; ++reflection) {
        response[at(reflection)] += static_cast<float>(
            0.05 * tail[reflection] * std::exp(-static_cast<double>(reflection) / (0.01 * reflections)));
    }
    return Convolved(signal, std::move(response));
}

// An `snr` of 20 gives the noise a tenth of the signal's RMS level. A silent signal gets no noise,
// and the divisor of at least 1 covers an empty one.
Signal WithNoise(const Signal& signal, double snr, uint32_t seed) {
    double energy = 0;
    for (const float sample : signal) energy += double(sample) * sample;
    const double level = std::sqrt(energy / std::max<size_t>(signal.size(), 1));
    // White noise from -1 to 1 has a level of 1 / sqrt(3).
    const double gain = level * std::pow(10.0, -snr / 20) * std::sqrt(3.0);
    const Signal noise = Noise(signal.size(), seed);
    Signal out(signal.size());
    for (size_t i = 0; i < signal.size(); ++i) out[i] = signal[i] + static_cast<float>(gain) * noise[i];
    return out;
}
