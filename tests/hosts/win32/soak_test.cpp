// The soak in its short form: the test host plays the packaged library for half a minute while a user chosen by a
// fixed seed does random things in it. The long form is `./dev soak`.
//
// It clicks wherever it likes and installs the shipped data in place of the user's, so it runs alone.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "hosts/win32/host_program.h"

namespace {

constexpr const char* kSeconds = "25";
constexpr const char* kSeed = "20261229";
/// Longer than the run with its warm-up and its end, on a busy machine; the host's own watchdog ends a hang sooner.
constexpr ULONGLONG kPatience = 300000;

/// No crash, hang, sample that is not finite or growth in memory, handles or threads; the library unloads and loads
/// again. A failure prints the seed with which `./dev soak` repeats the run.
TEST(Soak, TheHostsRandomUseLeavesNothingWrong) {
    const auto [code, output] = RunHost(std::string("--soak ") + kSeconds + " --seed " + kSeed, kPatience);
    EXPECT_EQ(code, 0u) << output << "\nRepeat it with: ./dev soak " << kSeconds << " " << kSeed;
    EXPECT_NE(output.find("The soak passed."), std::string::npos) << output;
    EXPECT_NE(output.find("The library unloaded, loaded again"), std::string::npos) << output;
}

/// The first file dialog of a process, which the preset window's "Export" opens, has the system make its image lists
/// of file icons, which it keeps for the process: some 50 GDI objects and 10 MB. The warm-up makes them, so that a
/// run whose only step opens that dialog shows no growth. The soak fails itself when the dialog does not open.
TEST(Soak, TheFirstFileDialogAfterTheWarmUpIsNoGrowth) {
    const auto [code, output] = RunHost("--soak 0 --export-once", kPatience);
    EXPECT_EQ(code, 0u) << output;
    EXPECT_NE(output.find("The soak passed."), std::string::npos) << output;
}

}  // namespace
