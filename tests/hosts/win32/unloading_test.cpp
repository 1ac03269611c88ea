// The packaged library loaded, used and unloaded again and again, as a host does when a project is closed and another
// opened: nothing of it may run on once it is gone.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "hosts/win32/analysed_editor.h"
#include "hosts/win32/packaged_library.h"
#include "plugin_host.h"

using namespace TestHost;

namespace {

constexpr int32_t kRounds = 4;
/// How much later the second track starts.
constexpr int32_t kOffset = 37;
/// How long the analysis may go on; nothing fails when it takes longer.
constexpr int32_t kAnalysisPatience = 15000;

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
            instances.push_back(CreatePrepared(library, format, kRate, kBlock));
            ASSERT_NE(instances.back(), nullptr);
            playing.push_back(instances.back().get());
        }
        Instance& first = *playing[0];
        EXPECT_TRUE(first.LoadState(MainTrackState()));

        TopmostEditor editor(first);
        const Player player(playing, tracks, kRate, kBlock);
        // Its result is the demo's to check: on a busy machine the played audio may not keep up.
        ASSERT_TRUE(editor.ClickAnalyse()) << "The button \"Analyse\" is not on the screen";
        editor.PumpUntil([&] { return DelayOf(first) == kOffset; }, kAnalysisPatience);
        EXPECT_GT(CountThreadsStartedIn(image), 0);
    }
    EXPECT_EQ(GetModuleHandleW(L"Syncor.dll"), nullptr);
    EXPECT_EQ(CountThreadsStartedIn(image), 0);
}

/// The handles that loading a library of nothing but the run-time, throwing in it and unloading it leave behind. The
/// thread run-time, linked into every library of ours, keeps a record of each thread that throws or uses thread-local
/// storage, and the lock of its keys: the record goes when the thread ends, but neither goes with the library.
int32_t HandlesThatTheRuntimeKeeps() {
    const auto cycle = [] {
        const HMODULE guest = LoadLibraryW(L"RuntimeGuest.dll");
        EXPECT_NE(guest, nullptr);
        if (!guest) return;
        const auto use =
            reinterpret_cast<bool (*)()>(reinterpret_cast<void*>(GetProcAddress(guest, "RuntimeGuestThrow")));
        EXPECT_TRUE(use && use());
        FreeLibrary(guest);
    };
    // What the system makes on a first load stays.
    cycle();
    const int32_t before = CountHandles();
    cycle();
    return CountHandles() - before;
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

/// A host that loads the library, plays a track of each format and unloads it again, over and over, is left with no
/// more handles than the run-time keeps. The first round may start what the system keeps for the process.
TEST(Unloading, LeavesNoHandleBeyondWhatTheRuntimeKeeps) {
    const InstalledData installed(kPackagedData, "syncor-unloading-backup");
    const int32_t runtime = HandlesThatTheRuntimeKeeps();
    const Channels input = Track(Noise(4096, 3), 0);
    const auto cycle = [&] {
        TestHost::Library library;
        ASSERT_EQ(library.Load(kPackagedLibrary), "");
        for (const Format format : {Format::Vst2, Format::Vst3}) {
            std::unique_ptr<Instance> instance = CreatePrepared(library, format, kRate, kBlock);
            ASSERT_NE(instance, nullptr);
            Render(*instance, input, kRate, kBlock);
        }
    };
    cycle();
    for (int32_t round = 1; round <= kRounds; ++round) {
        const int32_t before = CountHandles();
        cycle();
        EXPECT_LE(CountHandles() - before, runtime) << "round " << round << "; the run-time keeps " << runtime;
    }
}

INSTANTIATE_TEST_SUITE_P(Both, UnloadingDesktop, testing::Values(Format::Vst2, Format::Vst3),
                         [](const auto& info) { return info.param == Format::Vst2 ? "Vst2" : "Vst3"; });

}  // namespace
