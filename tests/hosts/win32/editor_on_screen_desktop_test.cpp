// The packaged editor at each size factor of the style window, in a window of the host on the screen that the test
// runs on: it asks for no more than the screen holds with the host's frame around it, and where it is smaller than its
// contents, its scroll bars bring the bottom bar into reach. The full run repeats it on small screens.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

#include "hosts/win32/packaged_library.h"
#include "plugin_host.h"

using namespace TestHost;

namespace {

/// What the editor leaves free of the work area for the host's frame: two borders across, and a caption with a row
/// of the host's own buttons down.
constexpr int32_t kFrameAcross = 16;
constexpr int32_t kFrameDown = 96;
/// More turns of the wheel than any editor needs to scroll from one end to the other.
constexpr int32_t kMostScrollTurns = 60;

RECT GetWorkArea() {
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

bool Contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

using Case = std::tuple<Format, int32_t>;

class EditorOnScreenDesktop : public PackagedLibraryTest<testing::TestWithParam<Case>> {
protected:
    void SetUp() override {
        // The look is read when the first editor opens: the size factor is set before.
        const std::string factor =
            std::to_string(std::get<1>(GetParam()) / 100) + "." + std::to_string(std::get<1>(GetParam()) % 100 / 10);
        const std::filesystem::path folder = Installed.Folder / "Korvane Syncor";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "Style.cfg") << "<StyleConfiguration Style=\"Silver (standard sliders)\" ResizeX=\""
                                            << factor << "\" ResizeY=\"" << factor << "\"/>";
        PackagedLibraryTest::SetUp();
    }

    std::string AGC(Instance& instance) { return StateValue(instance.SaveState(), "AGC"); }
};

TEST_P(EditorOnScreenDesktop, LiesInsideTheWorkAreaAndScrollsToItsBottomBar) {
    std::unique_ptr<Instance> instance = Create(std::get<0>(GetParam()));
    ASSERT_NE(instance, nullptr);
    const RECT area = GetWorkArea();
    const auto [width, height] = instance->GetEditorSize();
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    EXPECT_LE(width, area.right - area.left - kFrameAcross);
    EXPECT_LE(height, area.bottom - area.top - kFrameDown);

    HostWindow window("Host", width, height);
    const HWND host = static_cast<HWND>(window.GetHandle());
    SetWindowPos(host, HWND_TOPMOST, area.left, area.top, 0, 0, SWP_NOSIZE);
    ASSERT_TRUE(instance->OpenEditor(window.GetHandle()));
    const auto idle = [&] { instance->IdleEditor(); };
    window.Pump(1000, idle);
    const HWND editor = GetWindow(host, GW_CHILD);
    ASSERT_NE(editor, nullptr);
    RECT shown{};
    GetWindowRect(editor, &shown);
    EXPECT_TRUE(Contains(area, shown)) << "the editor lies at " << shown.left << ", " << shown.top << ", "
                                       << shown.right << ", " << shown.bottom;
    const std::string name = std::string(std::get<0>(GetParam()) == Format::Vst2 ? "vst2-" : "vst3-") +
                             std::to_string(std::get<1>(GetParam()));
    RECT client{};
    GetClientRect(host, &client);

    // Only an editor that the screen bounds is smaller than its contents. Its vertical bar stands at the right edge:
    // a click there gives it the keyboard, and the wheel over it scrolls down until the picture stays.
    if (height == area.bottom - area.top - kFrameDown) {
        const std::string picture = "editor-on-screen-scroll.bmp";
        const POINT bar{client.right - 4, client.bottom / 2};
        window.Click(bar.x, bar.y);
        std::string before;
        for (int32_t turn = 0; turn < kMostScrollTurns; ++turn) {
            window.Wheel(bar.x, bar.y, 3);
            window.Pump(100, idle);
            window.Capture(picture);
            std::ifstream file(picture, std::ios::binary);
            std::string now{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            if (now == before) break;
            before = std::move(now);
        }
    }
    window.Capture("editor-on-screen-" + name + ".bmp");

    // The bottom bar's first button is "AGC", at the lower left: clicks upwards from the bottom edge find it.
    const std::string agc = AGC(*instance);
    bool switched = false;
    for (int32_t above = 3; above < 120 && !switched; above += 6) {
        window.Click(8, client.bottom - above);
        window.Pump(100, idle);
        switched = AGC(*instance) != agc;
    }
    EXPECT_TRUE(switched) << "no click at the lower left of the editor reached \"AGC\"";
    instance->CloseEditor();
    window.Pump(300);
}

INSTANTIATE_TEST_SUITE_P(Factors, EditorOnScreenDesktop,
                         testing::Combine(testing::Values(Format::Vst2, Format::Vst3), testing::Values(100, 150, 200)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Format::Vst2 ? "Vst2" : "Vst3") +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
