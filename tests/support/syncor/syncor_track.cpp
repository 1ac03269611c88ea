#include "support/syncor/syncor_track.h"

#include <cmath>
#include <numbers>

#include "io/file.h"
#include "io/xml_item.h"
#include "plugin/effect/store_request.h"
#include "support/scratch_folder.h"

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
    std::array<float*, 128> inputs{}, outputs{};
    if (std::ssize(Stopped) < 2 * frames) Stopped.resize(2 * frames);
    for (size_t channel = 0; channel < Input.size(); ++channel) {
        if (at < 0 || at + frames > std::ssize(Input[channel])) {
            inputs[channel] = Stopped.data();
            outputs[channel] = Stopped.data() + frames;
            std::fill_n(Stopped.data(), frames, 0.0f);
        } else {
            inputs[channel] = Input[channel].data() + at;
            outputs[channel] = Output[channel].data() + at;
        }
    }
    Plugin->Playing = at >= 0 && !shownStopped;
    Plugin->Position = Plugin->Playing ? GetPosition(at) : 0.0;
    Plugin->ProcessAudio(inputs.data(), outputs.data(), frames, true);
}

void SyncorTrack::SetGroup(int32_t group) {
    ChangeSettings(
        [&](RXmlItem& item) { item.SetAttribute("parameterGroupEnum", RString(static_cast<char16_t>(u'A' + group))); });
}

void SyncorTrack::ChangeSettings(const std::function<void(RXmlItem&)>& change) {
    RXmlItem item("settings");
    Plugin->Store(RStoreRequest::Save(item));
    change(item);
    Plugin->Store(RStoreRequest::Load(item));
}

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
        phase += pitch / sampleRate;
        const double buzz = 2 * (phase - std::floor(phase)) - 1;
        // A state-variable filter sweeping a formant over the buzz and the hiss.
        const double formant = 500 + 1500 * (0.5 + 0.5 * std::sin(2 * std::numbers::pi * 2.1 * t));
        const double f = 2 * std::sin(std::numbers::pi * std::min(formant / sampleRate, 0.2));
        const double excitation = std::fmod(t * 4.3, 1.0) < 0.7 ? buzz : hiss[i];
        low += f * band;
        band += f * (excitation - low - 0.5 * band);
        speech[i] = static_cast<float>(0.5 * envelope * band);
    }
    return speech;
}

double NullDepth(const Signal& a, const Signal& b, size_t from) {
    double signal = 0, difference = 0;
    for (size_t i = from; i < a.size() && i < b.size(); ++i) {
        signal += double(a[i]) * a[i];
        difference += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    }
    if (signal <= 0) return 0;
    return difference <= 0 ? -400 : 10 * std::log10(difference / signal);
}
