// Plays tracks through several instances of the plug-in, as a host would, and mixes them.
//
//   syncor_host [--vst2|--vst3] [--library PATH] [--tracks N] [--rate HZ] [--block N] [--seconds S]
//               [--delay VALUE] [--align] [--save-state FILE] [--load-state FILE] [--out FILE.wav]
//               [--analyse] [--scenario NAME] [--button FILE.bmp] [--screenshot FILE.bmp] [--aligned PREFIX]
//               [--press-at SECONDS]
//               [--show WIDTHxHEIGHT [--hold SECONDS]] [--mixed VST3PATH] [TRACK.wav ...]
//   syncor_host --record FILE ADDRESS
//   syncor_host --soak SECONDS [--seed N] [--verbose] [--export-once] [--library PATH]
//
// Without files it generates noise tracks, each later than the one before, and the third inverted. --align restores
// in each instance the delay that an analysis would have measured for its track, and shows how the outputs line up.
// --delay sets the parameter "Delay" (0 to 1) in every instance.
//
// --analyse does what a user does: it opens the first instance's editor in a window, plays all tracks, clicks the
// editor's "Analyse" button (found on the screen by its picture in --button) and shows what each instance found. It
// writes each aligned track to PREFIX<n>.wav and a picture of the editor to the screenshot file, and closes each
// message box that the analysis shows, with its picture beside the screenshot, after printing its text. For generated
// tracks it fails unless every delay and polarity is found exactly; for files it prints for each track the delay and
// polarity that it was given, or the reason that the box gave for leaving it out. With --press-at the song waits at
// that place, or at the first block after it, until "Analyse" has been clicked, so that the captures start there; it
// prints that place.
//
// --scenario plays, in place of the generated tracks, a session of tests/host/host_scenarios.cpp: a track further
// away than "Maximum delay" or one of other noise, which the analysis must leave as they were, or a host that ramps
// its tempo, loops, rounds its positions, gives no musical time or moves one track alone.
//
// --mixed plays a group of both formats from two files, as a host does that loads the VST 2.4 plug-in and the VST 3
// bundle: the first track's instance is VST 2.4, from --library, and the others are VST 3, from VST3PATH.
//
// --record appends ADDRESS as a line to FILE and does nothing else: registered as the program that opens web and
// mail addresses, it shows the tests what the plug-in asked the system to open.
//
// --soak plays 16 instances of both formats in several groups on several threads for about SECONDS, while a user
// chosen by the seed adds and deletes instances, opens and closes editors, clicks and types into them, moves states
// between instances, changes the rate and block size and starts analyses. It fails on a crash, a hang, a sample that
// is not finite, growth in memory, handles or threads, or a library that does not unload and load again; it prints the
// seed, which repeats the run's choices. --verbose prints every step and the private memory after it. --export-once
// opens, after the warm-up, the preset window's "Export" once and cancels its file dialog, before any random step;
// with SECONDS 0 there are none, neither in the warm-up nor after it.
//
// --show opens the editor of the first instance while the tracks play, resizes it to the size given (0x0 keeps its
// own) and writes its picture to the screenshot file. --hold keeps it open and playing for that many seconds more, for
// a person who uses it meanwhile.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <tuple>

#include "plugin_host.h"
#include "scenario.h"
#include "soak.h"

using namespace TestHost;

namespace {

/// The generated tracks without --analyse: how much later each one starts than the one before.
constexpr int32_t kSpacing = 37;
constexpr int32_t kMostTracks = 6;
/// How long the analysis may take on a busy machine, its progress window and boxes included.
constexpr auto kAnalysisPatience = std::chrono::seconds(60);

struct Options {
    Format Kind = Format::Vst3;
    std::wstring LibraryPath = L"Syncor.dll";
    int32_t Tracks = 4;
    double Rate = 48000.0;
    int32_t Block = 512;
    double Seconds = 2.0;
    double Delay = -1.0;
    double Hold = 0.0;
    /// Of --press-at; negative without it.
    double PressAt = -1.0;
    bool Align = false;
    bool Analyse = false;
    /// Of --show; empty without it.
    std::optional<std::pair<int32_t, int32_t>> Show;
    std::string SaveState, LoadState, Output, Button, Screenshot, Aligned, Scenario;
    std::vector<std::string> Files;
    /// Of --mixed; empty without it.
    std::wstring MixedPath;
    /// Of --soak; empty without it.
    std::optional<SoakOptions> Soak;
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
        } else if (option == "--mixed") {
            const std::string path = next();
            options.MixedPath.assign(path.begin(), path.end());
        } else if (option == "--tracks") {
            options.Tracks = std::clamp(std::atoi(next().c_str()), 1, kMostTracks);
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
        } else if (option == "--analyse") {
            options.Analyse = true;
        } else if (option == "--press-at") {
            options.PressAt = std::max(0.0, std::atof(next().c_str()));
        } else if (option == "--scenario") {
            options.Scenario = next();
        } else if (option == "--show") {
            const std::string size = next();
            const size_t by = size.find('x');
            options.Show =
                std::pair(std::atoi(size.c_str()), by == std::string::npos ? 0 : std::atoi(size.c_str() + by + 1));
        } else if (option == "--hold") {
            options.Hold = std::max(0.0, std::atof(next().c_str()));
        } else if (option == "--button") {
            options.Button = next();
        } else if (option == "--screenshot") {
            options.Screenshot = next();
        } else if (option == "--aligned") {
            options.Aligned = next();
        } else if (option == "--save-state") {
            options.SaveState = next();
        } else if (option == "--load-state") {
            options.LoadState = next();
        } else if (option == "--soak") {
            if (!options.Soak) options.Soak.emplace();
            options.Soak->Seconds = std::max(0.0, std::atof(next().c_str()));
        } else if (option == "--seed") {
            if (!options.Soak) options.Soak.emplace();
            options.Soak->Seed = static_cast<uint32_t>(std::strtoul(next().c_str(), nullptr, 10));
        } else if (option == "--verbose") {
            if (!options.Soak) options.Soak.emplace();
            options.Soak->Verbose = true;
        } else if (option == "--export-once") {
            if (!options.Soak) options.Soak.emplace();
            options.Soak->ExportOnce = true;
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

double Power(const Channels& audio) {
    double sum = 0.0;
    size_t count = 0;
    for (const auto& channel : audio) {
        for (float sample : channel) sum += static_cast<double>(sample) * sample;
        count += channel.size();
    }
    return count ? sum / static_cast<double>(count) : 0.0;
}

Channels Mix(const std::vector<Channels>& tracks) {
    Channels mix(2, std::vector<float>(tracks.empty() || tracks[0].empty() ? 0 : tracks[0][0].size()));
    for (const Channels& track : tracks) {
        for (size_t channel = 0; channel < 2 && !track.empty(); ++channel) {
            const auto& source = track[std::min(channel, track.size() - 1)];
            for (size_t frame = 0; frame < mix[channel].size() && frame < source.size(); ++frame) {
                mix[channel][frame] += source[frame];
            }
        }
    }
    return mix;
}

/// What the analysis did with a track of the user's, as a line tells it.
std::string Describe(const Verdict& verdict, const Outcome& found) {
    const std::string samples = std::to_string(found.Delay) + " samples" + (found.Inverted ? ", inverted" : "");
    if (verdict.Measured) return "measured, delayed by " + samples;
    if (verdict.Reason.empty()) return "not measured, kept its delay of " + samples;
    return "not measured: " + verdict.Reason;
}

/// Opens the first instance's editor while the tracks play, and takes its picture. The exit code of the program.
int Show(const Options& options, const std::vector<Instance*>& instances, const std::vector<Channels>& tracks,
         double rate) {
    Instance& first = *instances[0];
    auto [width, height] = first.GetEditorSize();
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "The plug-in shows no editor\n");
        return 1;
    }
    HostWindow window("Syncor", width, height);
    if (!first.OpenEditor(window.GetHandle())) {
        std::fprintf(stderr, "The editor does not open\n");
        return 1;
    }
    const auto idle = [&] { first.IdleEditor(); };
    {
        const Player player(instances, tracks, rate, options.Block);
        window.Pump(1000, idle);
        if (options.Show->first > 0)
            std::tie(width, height) = first.ResizeEditor(options.Show->first, options.Show->second);
        window.Pump(2000 + static_cast<int32_t>(options.Hold * 1000.0), idle);
    }
    std::printf("The editor shows %d by %d pixels\n", width, height);
    const bool captured = !options.Screenshot.empty() && window.Capture(options.Screenshot);
    first.CloseEditor();
    return captured ? 0 : 1;
}

/// Opens the first instance's editor, plays, clicks "Analyse" and reports. Without a scenario the tracks came from
/// files, and there is nothing to compare with. The exit code of the program.
int Analyse(const Options& options, const std::vector<Instance*>& instances, const std::vector<Channels>& tracks,
            double rate, const Scenario* scenario) {
    Instance& first = *instances[0];
    const auto [width, height] = first.GetEditorSize();
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "The plug-in shows no editor\n");
        return 1;
    }
    HostWindow window("Syncor, track 1", width, height);
    if (!first.OpenEditor(window.GetHandle())) {
        std::fprintf(stderr, "The editor does not open\n");
        return 1;
    }
    const auto idle = [&] { first.IdleEditor(); };
    window.Pump(1500, idle);
    std::printf("The editor is open: %d by %d pixels\n", width, height);

    std::vector<ShownBox> boxes;
    bool ended = false;
    std::atomic<bool> pressed = false;
    int64_t heldAt = -1;
    {
        PlayerHold hold;
        if (options.PressAt >= 0) hold = {static_cast<int64_t>(options.PressAt * rate), [&] { return pressed.load(); }};
        const Player player(instances, tracks, rate, options.Block, scenario ? scenario->Song : Timeline{}, hold);
        window.Pump(1000, idle);
        const auto button = window.Find(options.Button);
        if (!button) {
            std::fprintf(stderr, "The button \"Analyse\" is not on the screen\n");
            if (!options.Screenshot.empty()) window.Capture(options.Screenshot);
            first.CloseEditor();
            return 1;
        }
        std::printf("Clicking \"Analyse\" at %d, %d\n", button->first, button->second);
        std::string pictures = options.Screenshot;
        if (const size_t dot = pictures.rfind('.'); dot != std::string::npos) pictures.resize(dot);
        // The press has reached the plug-in once its progress window shows.
        const AnalysisWatch watch(window.GetHandle(), pictures.empty() ? "" : pictures + "-box",
                                  [&] { pressed = true; });
        window.Click(button->first, button->second);
        // The analysis waits for about three seconds of audio, and may then tell what it left out.
        const auto end = std::chrono::steady_clock::now() + kAnalysisPatience;
        while (!watch.IsOver() && std::chrono::steady_clock::now() < end) window.Pump(200, idle);
        ended = watch.IsOver();
        if (!ended) std::fprintf(stderr, "The analysis did not end\n");
        boxes = watch.GetBoxes();
        heldAt = player.GetHeldAt();
    }
    if (heldAt >= 0) std::printf("\"Analyse\" was clicked with the song held at sample %lld\n", (long long)heldAt);
    for (const ShownBox& box : boxes) {
        std::printf("A message box showed: \"%s\"\n", box.Title.c_str());
        for (const std::string& line : SplitLines(box.Text)) std::printf("    %s\n", line.c_str());
    }
    window.Pump(1000, idle);
    if (!options.Screenshot.empty() && !window.Capture(options.Screenshot)) {
        std::fprintf(stderr, "No screenshot\n");
    }
    first.CloseEditor();

    bool exact = true;
    const std::vector<Outcome> expected = scenario ? ExpectedOutcomes(*scenario) : std::vector<Outcome>();
    const std::vector<Verdict> verdicts = ReadVerdicts(boxes, instances.size(), ended);
    for (size_t track = 0; track < instances.size(); ++track) {
        const Outcome found = FoundOutcome(*instances[track]);
        if (scenario) {
            const Outcome& truth = expected[track];
            const bool right = found == truth;
            exact = exact && right;
            std::printf("Track %zu: %s %3d samples%s, found %3d samples%s  %s\n", track + 1,
                        scenario->Tracks[track].Measured ? "true delay" : "kept delay", truth.Delay,
                        truth.Inverted ? ", inverted" : "          ", found.Delay,
                        found.Inverted ? ", inverted" : "          ", right ? "exact" : "WRONG");
        } else {
            std::printf("Track %zu (%s): %s\n", track + 1,
                        std::filesystem::path(options.Files[track]).filename().string().c_str(),
                        Describe(verdicts[track], found).c_str());
        }
    }

    const std::vector<Channels> outputs = RenderAll(instances, tracks, rate, options.Block);
    const double before = Power(Mix(tracks));
    const double after = Power(Mix(outputs));
    if (before > 0.0 && after > 0.0) {
        std::printf("The sum of the tracks gained %.2f dB\n", 10.0 * std::log10(after / before));
    }
    for (size_t track = 0; !options.Aligned.empty() && track < outputs.size(); ++track) {
        WriteWav(options.Aligned + std::to_string(track + 1) + ".wav", outputs[track], rate);
    }
    if (scenario) std::printf("%s\n", exact ? "The analysis is exact." : "The analysis is NOT exact.");
    return scenario && !exact ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Stands in for the web browser and the mail program: the tests register it for addresses, and it only notes them.
    if (argc == 4 && std::string(argv[1]) == "--record") {
        std::ofstream(argv[2], std::ios::app) << argv[3] << '\n';
        return 0;
    }
    ReportFaults();
    Options options = Parse(argc, argv);
    if (options.Soak) {
        options.Soak->LibraryPath = options.LibraryPath;
        return RunSoak(*options.Soak);
    }
    Library library;
    if (const std::string error = library.Load(options.LibraryPath); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    Library mixed;
    if (!options.MixedPath.empty()) {
        if (const std::string error = mixed.Load(options.MixedPath); !error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }

    std::vector<Channels> tracks;
    double rate = options.Rate;
    for (const std::string& path : options.Files) {
        tracks.push_back(ReadWav(path, rate));
        if (tracks.back().empty()) {
            std::fprintf(stderr, "%s is no WAV file that this host reads\n", path.c_str());
            return 1;
        }
    }
    const bool generated = tracks.empty();
    std::optional<Scenario> scenario;
    if (!options.Scenario.empty()) {
        const Scenario* named = FindScenario(options.Scenario);
        if (!named) {
            std::fprintf(stderr, "There is no scenario \"%s\"\n", options.Scenario.c_str());
            return 1;
        }
        scenario = *named;
    } else if (generated && options.Analyse) {
        scenario = GeneralScenario(options.Tracks);
    }
    if (scenario) {
        tracks = MakeTracks(*scenario, rate, std::max(options.Seconds, 2.0));
        std::printf("Scenario %s: %zu tracks, starting after", scenario->Name.c_str(), tracks.size());
        for (const ScenarioTrack& track : scenario->Tracks) {
            std::printf(" %d%s%s", track.Offset, track.Inverted ? " inverted" : "",
                        track.Unrelated ? " unrelated" : "");
        }
        std::printf(" samples\n");
    } else if (generated) {
        const std::vector<float> source = Noise(static_cast<int32_t>(options.Seconds * rate), 1);
        for (int32_t track = 0; track < options.Tracks; ++track) tracks.push_back(Track(source, track * kSpacing));
        std::printf("%d noise tracks, each %d samples after the one before\n", options.Tracks, kSpacing);
    }

    std::vector<std::unique_ptr<Instance>> instances;
    std::vector<Instance*> playing;
    for (size_t track = 0; track < tracks.size(); ++track) {
        std::string error;
        const bool vst3 = options.MixedPath.empty() ? options.Kind == Format::Vst3 : track > 0;
        Library& from = options.MixedPath.empty() || track == 0 ? library : mixed;
        instances.push_back(from.Create(vst3 ? Format::Vst3 : Format::Vst2, error));
        Instance* instance = instances.back().get();
        if (!instance) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        playing.push_back(instance);
        if (track == 0) {
            std::printf("%s by %s, %s\n", instance->GetName().c_str(), instance->GetVendor().c_str(),
                        !options.MixedPath.empty()
                            ? "VST 2.4 for the first track and VST 3 for the others, from two files"
                        : vst3 ? "VST 3"
                               : "VST 2.4");
            std::printf("%zu parameters; \"Delay\" is number %lld\n", instance->GetParameters().size(),
                        static_cast<long long>(instance->FindParameter("Delay")));
        }
        instance->Prepare(rate, options.Block);
        if (options.Align && generated && !scenario &&
            !instance->LoadState(DelayState((options.Tracks - 1 - static_cast<int32_t>(track)) * kSpacing))) {
            std::fprintf(stderr, "The delay does not load\n");
            return 1;
        }
        // The first track is the reference, so that the polarity found is that of the tracks themselves.
        const std::vector<uint8_t> start = scenario                        ? StartingState(*scenario, track)
                                           : options.Analyse && track == 0 ? MainTrackState()
                                                                           : std::vector<uint8_t>();
        if (!start.empty() && !instance->LoadState(start)) {
            std::fprintf(stderr, "The starting state does not load\n");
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
    if (options.Analyse) return Analyse(options, playing, tracks, rate, scenario ? &*scenario : nullptr);
    if (options.Show) return Show(options, playing, tracks, rate);

    const std::vector<Channels> outputs = RenderAll(playing, tracks, rate, options.Block);
    for (size_t track = 0; track < outputs.size(); ++track) {
        Instance& instance = *playing[track];
        if (const int64_t delay = instance.FindParameter("Delay"); delay >= 0) {
            const int64_t tail = instance.GetTail();
            std::printf("Track %zu: Delay %s, %s, %d samples after the first track\n", track + 1,
                        instance.GetParameterText(static_cast<uint32_t>(delay)).c_str(),
                        tail < 0 ? "no tail reported" : ("tail " + std::to_string(tail) + " samples").c_str(),
                        Lag(outputs[0][0], outputs[track][0], 400));
        }
    }
    if (!options.SaveState.empty() && !playing.empty()) {
        const std::vector<uint8_t> state = playing[0]->SaveState();
        std::ofstream(options.SaveState, std::ios::binary)
            .write(reinterpret_cast<const char*>(state.data()), static_cast<std::streamsize>(state.size()));
    }
    if (!options.Output.empty()) WriteWav(options.Output, Mix(outputs), rate);
    return 0;
}
