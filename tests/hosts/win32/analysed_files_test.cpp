// The test host aligns a user's own WAV files as `./dev demo a.wav b.wav ...` runs it, and tells for each file whether
// it was measured, and where not, the reason that the analysis gave in its box.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/win32/host_program.h"
#include "hosts/win32/packaged_library.h"
#include "plugin_host.h"
#include "support/syncor/rate_and_block.h"

using namespace TestHost;

namespace {

constexpr int32_t kFrames = static_cast<int32_t>(4 * kRate);
/// Beyond the default "Maximum delay" of 10 ms at 48 kHz.
constexpr int32_t kFar = 720;
/// The editor, about three seconds of audio at twice real time and the box, on a machine whose every core is busy.
constexpr ULONGLONG kPatience = 600000;

TEST(AnalysedFilesDesktop, EachFileSaysWhetherItWasMeasuredAndWhyNot) {
    const InstalledData installed{kPackagedData, "syncor-analysed-files-backup"};
    const std::vector<float> source = Noise(kFrames, 1);
    Channels inverted = Track(source, 37);
    for (auto& channel : inverted) {
        for (float& sample : channel) sample = -sample;
    }
    // The main track, one that it can measure, one of other noise and one too far away.
    const std::vector<std::pair<std::string, Channels>> files = {{"kit.wav", Track(source, 0)},
                                                                 {"snare.wav", inverted},
                                                                 {"other.wav", Track(Noise(kFrames, 99), 0)},
                                                                 {"room.wav", Track(source, kFar)}};
    std::string arguments = "--vst3 --analyse --button analyse_button.bmp";
    // The temporary folder is this process's own, and goes with it.
    for (const auto& [name, track] : files) {
        const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
        WriteWav(path.string(), track, kRate);
        arguments += " \"" + path.string() + "\"";
    }

    auto [code, output] = RunHost(arguments, kPatience);
    ASSERT_EQ(code, 0u) << output;
    std::erase(output, '\r');
    // The box's own lines, as the host printed them beneath its title.
    std::map<int32_t, std::string> reasons;
    std::istringstream lines(output);
    const std::regex named(R"(^    Track (\d+)[^:]*: (.*)\.$)");
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, named)) reasons[std::stoi(match[1].str())] = match[2].str();
    }
    EXPECT_EQ(reasons.size(), 2u) << output;
    EXPECT_NE(output.find("Track 1 (kit.wav): measured, delayed by 37 samples\n"), std::string::npos) << output;
    EXPECT_NE(output.find("Track 2 (snare.wav): measured, delayed by 0 samples, inverted\n"), std::string::npos)
        << output;
    for (const int32_t track : {3, 4}) {
        ASSERT_TRUE(reasons.contains(track)) << "track " << track << " is not named in the box\n" << output;
        const std::string line = "Track " + std::to_string(track) + " (" + files[track - 1].first +
                                 "): not measured: " + reasons[track] + "\n";
        EXPECT_NE(output.find(line), std::string::npos) << line << output;
    }
}

}  // namespace
