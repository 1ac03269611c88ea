// The packaged library aligns sessions as users record them, in both formats: the host plays the tracks as the session
// has it, clicks the editor's "Analyse" as the demo does, closes what the analysis shows and reads what each instance
// found. A picture of every message box lands in "pictures/analysis".

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "hosts/win32/packaged_library.h"
#include "plugin_host.h"
#include "scenario.h"
#include "support/syncor/rate_and_block.h"

using namespace TestHost;

namespace {

constexpr double kSeconds = 4.0;
constexpr const char* kButton = "analyse_button.bmp";
const std::filesystem::path kPictures = "pictures/analysis";
/// The capture takes about three seconds of audio; on a busy machine the host plays it slower.
constexpr auto kPatience = std::chrono::seconds(90);

struct Case {
    Format Kind;
    const char* Scenario;
};

using AnalysisScenariosDesktop = PackagedLibraryTest<testing::TestWithParam<Case>>;

TEST_P(AnalysisScenariosDesktop, AppliesOnlyWhatTheAudioSupports) {
    const Scenario* scenario = FindScenario(GetParam().Scenario);
    ASSERT_NE(scenario, nullptr);
    const std::vector<Channels> tracks = MakeTracks(*scenario, kRate, kSeconds);
    std::vector<std::unique_ptr<Instance>> instances;
    std::vector<Instance*> playing;
    for (size_t track = 0; track < tracks.size(); ++track) {
        instances.push_back(Create(GetParam().Kind, kRate, kBlock));
        ASSERT_NE(instances.back(), nullptr);
        playing.push_back(instances.back().get());
        if (const std::vector<uint8_t> state = StartingState(*scenario, track); !state.empty()) {
            ASSERT_TRUE(playing.back()->LoadState(state)) << track;
        }
    }

    Instance& first = *playing[0];
    const auto [width, height] = first.GetEditorSize();
    ASSERT_GT(width, 0);
    HostWindow window("Syncor, track 1", width, height);
    ASSERT_TRUE(first.OpenEditor(window.GetHandle()));
    const auto idle = [&] { first.IdleEditor(); };
    window.Pump(1500, idle);
    const auto button = window.Find(kButton);
    ASSERT_TRUE(button) << "no \"Analyse\" on the screen";

    std::vector<ShownBox> boxes;
    {
        const Player player(playing, tracks, kRate, kBlock, scenario->Song);
        window.Pump(1000, idle);
        std::filesystem::create_directories(kPictures);
        const std::string pictures =
            (kPictures / ((GetParam().Kind == Format::Vst2 ? "vst2-" : "vst3-") + scenario->Name + "-box")).string();
        const AnalysisWatch watch(window.GetHandle(), pictures);
        window.Click(button->first, button->second);
        const auto end = std::chrono::steady_clock::now() + kPatience;
        while (!watch.IsOver() && std::chrono::steady_clock::now() < end) window.Pump(200, idle);
        ASSERT_TRUE(watch.IsOver()) << "the analysis did not end";
        boxes = watch.GetBoxes();
    }
    first.CloseEditor();

    const std::vector<Outcome> expected = ExpectedOutcomes(*scenario);
    for (size_t track = 0; track < playing.size(); ++track) {
        const Outcome found = FoundOutcome(*playing[track]);
        EXPECT_EQ(found.Delay, expected[track].Delay) << "track " << track + 1;
        EXPECT_EQ(found.Inverted, expected[track].Inverted) << "track " << track + 1;
    }
    // One box names each track that was left out, with its reason; an exact analysis says nothing.
    const bool leftOut = std::any_of(scenario->Tracks.begin(), scenario->Tracks.end(),
                                     [](const ScenarioTrack& track) { return !track.Measured; });
    ASSERT_EQ(boxes.size(), leftOut ? 1u : 0u);
    for (const ShownBox& box : boxes) EXPECT_EQ(box.Title, "Information");
    const std::string text = leftOut ? boxes[0].Text : "";
    const std::vector<Verdict> verdicts = ReadVerdicts(boxes, playing.size(), true);
    for (size_t track = 0; track < playing.size(); ++track) {
        EXPECT_EQ(verdicts[track].Measured, scenario->Tracks[track].Measured) << "track " << track + 1 << ": " << text;
        EXPECT_EQ(verdicts[track].Reason.empty(), verdicts[track].Measured) << "track " << track + 1 << ": " << text;
    }
}

std::string Name(const testing::TestParamInfo<Case>& info) {
    return std::string(info.param.Kind == Format::Vst2 ? "Vst2" : "Vst3") + info.param.Scenario;
}

/// Every session of the host, in both formats.
std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const Format kind : {Format::Vst2, Format::Vst3}) {
        for (const Scenario& scenario : Scenarios()) cases.push_back({kind, scenario.Name.c_str()});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sessions, AnalysisScenariosDesktop, testing::ValuesIn(AllCases()), Name);

}  // namespace
