// The editor of the packaged library in a window of the test host: what opening and closing it leaves behind.

#include <gtest/gtest.h>

#include <string>

#include "hosts/win32/packaged_library.h"
#include "plugin_host.h"

using namespace TestHost;

namespace {

constexpr int32_t kRounds = 200;

/// Its windows stand where those of the tests that look at the screen stand, so it shares their lock.
using EditorResourcesDesktop = PackagedLibraryTest<testing::TestWithParam<Format>>;

/// Opening and closing the editor 200 times leaves the threads and the window system's handles where the first round
/// left them; the first round may start what stays, such as the window system.
TEST_P(EditorResourcesDesktop, StayFlatOverManyOpenings) {
    std::unique_ptr<Instance> instance = Create(GetParam());
    ASSERT_NE(instance, nullptr);
    const auto [width, height] = instance->GetEditorSize();
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    HostWindow window("Host", width, height);
    const auto round = [&] {
        ASSERT_TRUE(instance->OpenEditor(window.GetHandle()));
        window.Pump(0, [&] { instance->IdleEditor(); });
        instance->CloseEditor();
        window.Pump(0);
    };
    // What the first openings start stays: the window system, its threads and the plug-in's update thread.
    for (int32_t index = 0; index < 10; ++index) round();
    window.Pump(500);
    FillDeviceContextCache();
    const SystemCounts before = CountSystemObjects();
    EXPECT_GT(before.Threads, 0);
    EXPECT_GT(before.User, 0);
    for (int32_t index = 0; index < kRounds; ++index) round();
    window.Pump(500);
    const SystemCounts after = CountSystemObjects();
    EXPECT_EQ(after.Threads, before.Threads);
    EXPECT_EQ(after.User, before.User);
    EXPECT_EQ(after.Gdi, before.Gdi);
}

INSTANTIATE_TEST_SUITE_P(Both, EditorResourcesDesktop, testing::Values(Format::Vst2, Format::Vst3),
                         [](const auto& info) { return info.param == Format::Vst2 ? "Vst2" : "Vst3"; });

}  // namespace
