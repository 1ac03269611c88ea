// Plays tracks through several instances of the plug-in, as a host would, and mixes them.
//
//   syncor_host [--vst2|--vst3] [--library PATH] [--tracks N] [--rate HZ] [--block N] [--seconds S]
//               [--delay VALUE] [--align] [--save-state FILE] [--load-state FILE] [--out FILE.wav] [TRACK.wav ...]
//
// Without files it generates noise tracks, each 37 samples later than the one before. --align restores in each
// instance the delay that an analysis would have measured for its track, and shows how the outputs line up.
// --delay sets the parameter "Delay" (0 to 1) in every instance.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "plugin_host.h"

using namespace TestHost;

namespace {

constexpr int32_t kTrackOffset = 37;

struct Options {
    Format Kind = Format::Vst3;
    std::wstring LibraryPath = L"Syncor.dll";
    int32_t Tracks = 4;
    double Rate = 48000.0;
    int32_t Block = 512;
    double Seconds = 2.0;
    double Delay = -1.0;
    bool Align = false;
    std::string SaveState, LoadState, Output;
    std::vector<std::string> Files;
};

Options Parse(int argc, char** argv) {
    Options options;
    for (int index = 1; index < argc; ++index) {
        const std::string option = argv[index];
        auto next = [&] { return index + 1 < argc ? std::string(argv[++index]) : std::string(); };
        if (option == "--vst2") {
            options.Kind = Format::Vst2;
        } else if (option == "--vst3") {
            options.Kind = Format::Vst3;
        } else if (option == "--library") {
            const std::string path = next();
            options.LibraryPath.assign(path.begin(), path.end());
        } else if (option == "--tracks") {
            options.Tracks = std::atoi(next().c_str());
        } else if (option == "--rate") {
            options.Rate = std::atof(next().c_str());
        } else if (option == "--block") {
            options.Block = std::max(1, std::atoi(next().c_str()));
        } else if (option == "--seconds") {
            options.Seconds = std::atof(next().c_str());
        } else if (option == "--delay") {
            options.Delay = std::atof(next().c_str());
        } else if (option == "--align") {
            options.Align = true;
        } else if (option == "--save-state") {
            options.SaveState = next();
        } else if (option == "--load-state") {
            options.LoadState = next();
        } else if (option == "--out") {
            options.Output = next();
        } else {
            options.Files.push_back(option);
        }
    }
    return options;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    Library library;
    if (const std::string error = library.Load(options.LibraryPath); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    std::vector<Channels> tracks;
    double rate = options.Rate;
    for (const std::string& path : options.Files) tracks.push_back(ReadWav(path, rate));
    if (tracks.empty()) {
        const std::vector<float> source = Noise(static_cast<int32_t>(options.Seconds * rate), 1);
        for (int32_t track = 0; track < options.Tracks; ++track) tracks.push_back(Track(source, track * kTrackOffset));
        std::printf("%d noise tracks, each %d samples after the one before\n", options.Tracks, kTrackOffset);
    }

    std::vector<std::unique_ptr<Instance>> instances;
    std::vector<Instance*> playing;
    for (size_t track = 0; track < tracks.size(); ++track) {
        std::string error;
        instances.push_back(library.Create(options.Kind, error));
        Instance* instance = instances.back().get();
        if (!instance) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        playing.push_back(instance);
        if (track == 0) {
            std::printf("%s by %s, %s\n", instance->GetName().c_str(), instance->GetVendor().c_str(),
                        options.Kind == Format::Vst2 ? "VST 2.4" : "VST 3");
            std::printf("%zu parameters; \"Delay\" is number %lld\n", instance->GetParameters().size(),
                        static_cast<long long>(instance->FindParameter("Delay")));
        }
        instance->Prepare(rate, options.Block);
        if (options.Align && options.Files.empty() &&
            !instance->LoadState(DelayState((options.Tracks - 1 - static_cast<int32_t>(track)) * kTrackOffset))) {
            std::fprintf(stderr, "The delay does not load\n");
            return 1;
        }
        if (!options.LoadState.empty() && !instance->LoadState(ReadFile(options.LoadState))) {
            std::fprintf(stderr, "The state does not load\n");
            return 1;
        }
        if (const int64_t delay = instance->FindParameter("Delay"); delay >= 0 && options.Delay >= 0) {
            instance->SetParameter(static_cast<uint32_t>(delay), options.Delay);
        }
    }

    const std::vector<Channels> outputs = RenderAll(playing, tracks, rate, options.Block);
    Channels mix(2, std::vector<float>(outputs.empty() ? 0 : outputs[0][0].size()));
    for (size_t track = 0; track < outputs.size(); ++track) {
        Instance& instance = *playing[track];
        if (const int64_t delay = instance.FindParameter("Delay"); delay >= 0) {
            const int64_t tail = instance.GetTail();
            std::printf("Track %zu: Delay %s, %s, %d samples after the first track\n", track + 1,
                        instance.GetParameterText(static_cast<uint32_t>(delay)).c_str(),
                        tail < 0 ? "no tail reported" : ("tail " + std::to_string(tail) + " samples").c_str(),
                        Lag(outputs[0][0], outputs[track][0], 400));
        }
        for (size_t channel = 0; channel < 2; ++channel) {
            for (size_t frame = 0; frame < mix[channel].size(); ++frame)
                mix[channel][frame] += outputs[track][channel][frame];
        }
    }
    if (!options.SaveState.empty() && !playing.empty()) {
        const std::vector<uint8_t> state = playing[0]->SaveState();
        std::ofstream(options.SaveState, std::ios::binary)
            .write(reinterpret_cast<const char*>(state.data()), static_cast<std::streamsize>(state.size()));
    }
    if (!options.Output.empty()) WriteWav(options.Output, mix, rate);
    return 0;
}
