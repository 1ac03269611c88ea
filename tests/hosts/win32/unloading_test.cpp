// The packaged library loaded, used and unloaded again and again, as a host does when a project is closed and another
// opened: nothing of it may run on once it is gone.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "hosts/win32/packaged_library.h"
#include "plugin_host.h"

using namespace TestHost;

namespace {

constexpr int32_t kRounds = 4;
constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
/// How much later the second track starts.
constexpr int32_t kOffset = 37;
/// Far longer, in milliseconds, than the busiest machine takes to show the editor: only a hang reaches it. And the
/// steps.
constexpr int32_t kPatience = 60000;
/// How long the analysis may go on; nothing fails when it takes longer.
constexpr int32_t kAnalysisPatience = 15000;
constexpr int32_t kStep = 100;

/// One round: two tracks play, the editor opens, and "Analyse" is clicked. Then the library goes, and none of the
/// threads that it started may be left.
void UseAndUnload(Format format, const std::vector<Channels>& tracks) {
    ModuleImage image;
    {
        TestHost::Library library;
        ASSERT_EQ(library.Load(L"Syncor.dll"), "");
        image = ModuleImage::Of(library.GetModule());
        std::vector<std::unique_ptr<Instance>> instances;
        std::vector<Instance*> playing;
        for (size_t track = 0; track < tracks.size(); ++track) {
            std::string error;
            instances.push_back(library.Create(format, error));
            ASSERT_NE(instances.back(), nullptr) << error;
            instances.back()->Prepare(kRate, kBlock);
            playing.push_back(instances.back().get());
        }
        Instance& first = *playing[0];
        EXPECT_TRUE(first.LoadState(MainTrackState()));

        const auto [width, height] = first.GetEditorSize();
        HostWindow window("Host", width, height);
        // Other tests may show windows meanwhile: the click must reach this one.
        SetWindowPos(static_cast<HWND>(window.GetHandle()), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ASSERT_TRUE(first.OpenEditor(window.GetHandle()));
        const auto idle = [&] { first.IdleEditor(); };
        const auto delayOf = [](Instance& instance) {
            return std::atoi(StateValue(instance.SaveState(), "RequestedDelay").c_str());
        };
        {
            const Player player(playing, tracks, kRate, kBlock);
            std::optional<std::pair<int32_t, int32_t>> button;
            for (int32_t waited = 0; waited < kPatience && !button; waited += kStep) {
                window.Pump(kStep, idle);
                button = window.Find("analyse_button.bmp");
            }
            ASSERT_TRUE(button.has_value()) << "The button \"Analyse\" is not on the screen";
            // The click's handler waits in these pumps until the analysis has run. Its result is the demo's to check:
            // on a busy machine the played audio may not keep up.
            window.Click(button->first, button->second);
            for (int32_t waited = 0; waited < kAnalysisPatience && delayOf(first) != kOffset; waited += kStep) {
                window.Pump(kStep, idle);
            }
            EXPECT_GT(CountThreadsStartedIn(image), 0);
        }
        first.CloseEditor();
        window.Pump(kStep);
    }
    EXPECT_EQ(GetModuleHandleW(L"Syncor.dll"), nullptr);
    EXPECT_EQ(CountThreadsStartedIn(image), 0);
}

class UnloadingDesktop : public testing::TestWithParam<Format> {};

/// A thread left in the unloaded code faults: the fault report ends the process, and the test with it.
TEST_P(UnloadingDesktop, LeavesNothingRunning) {
    ReportFaults();
    const InstalledData installed(kPackagedData, "syncor-unloading-backup");
    const std::vector<float> source = Noise(static_cast<int32_t>(kRate * 2), 7);
    const std::vector<Channels> tracks = {Track(source, 0), Track(source, kOffset)};
    for (int32_t round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        UseAndUnload(GetParam(), tracks);
    }
}

INSTANTIATE_TEST_SUITE_P(Both, UnloadingDesktop, testing::Values(Format::Vst2, Format::Vst3),
                         [](const auto& info) { return info.param == Format::Vst2 ? "Vst2" : "Vst3"; });

}  // namespace
