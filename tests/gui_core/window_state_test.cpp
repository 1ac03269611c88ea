#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "gui_core/panel.h"
#include "io/file.h"
#include "io/file_stream.h"
#include "support/gui_core/gui_fixture.h"
#include "support/io/bytes.h"
#include "support/scratch_folder.h"

namespace {

/// A style whose size factor is `Factor`: it scales every length that it is asked to.
class FactorStyle : public RFlatStyle {
public:
    explicit FactorStyle(int32_t factor) : Factor(factor) {}
    int32_t ScaleX(int32_t length) const override { return length * Factor; }
    int32_t ScaleY(int32_t length) const override { return length * Factor; }

private:
    const int32_t Factor;
};

class WindowStateTest : public RGuiTest {
protected:
    /// Holds the data folder, where the state files go. Where it is the real one, each test has a file of its own and
    /// starts without it.
    ScratchFolder Scratch;
    const RString Id = RString("State") + testing::UnitTest::GetInstance()->current_test_info()->name();

    WindowStateTest() {
        auto probe = MakeWindow<RTestWindow>(Id);
        if (RFile::Exists(probe->GetStateFileName())) RFile::Delete(probe->GetStateFileName());
    }

    RWindowPtr<RTestWindow> Open() {
        auto window = MakeWindow<RTestWindow>(Id, RSize{200, 150});
        window->SetFlag(RControlFlag::AutoSaveState);
        auto& fold = window->Add<RPanel>("fold");
        fold.SetFlag(RControlFlag::Collapsable);
        fold.StoreSize({50, 40});
        window->Show();
        return window;
    }
    static RControl& Fold(RControl& window) { return *window.FindControl("fold"); }
    static void WriteStateFile(RControl& window, std::string_view text) {
        RStdFileStream file(window.GetStateFileName(), RFileMode::Create);
        file.Write(text.data(), static_cast<int32_t>(text.size()));
    }
    /// Restores the window from `state` as its state file would.
    static void Load(RControl& window, std::string_view state) {
        RXmlItem item;
        ASSERT_TRUE(LoadXmlText(item, state));
        window.LoadState(item);
    }
    static RRect ScreenRect(const RControl& window) { return RRect::FromSize(window.GetPosition(), window.GetSize()); }
};

TEST_F(WindowStateTest, SurvivesClosingAndReopening) {
    auto window = Open();
    const RRect built = ScreenRect(*window);
    Fold(*window).SetCollapsed(true);
    window->SetNativeRect({300, 200, 549, 379});
    window.reset();

    window = Open();
    EXPECT_EQ(ScreenRect(*window), (RRect{300, 200, 549, 379}));
    EXPECT_TRUE(Fold(*window).IsCollapsed());

    // Damaged files, or files cut off while written, leave the window as it was built.
    for (const char* damaged : {"<ControlState windowposx=\"1\" <<", "\x01\x02 not xml",
                                "<ControlState windowposx=\"5\" windowposy=\"5\"><fold collapsed=\"1\">"}) {
        window.reset();
        auto probe = MakeWindow<RTestWindow>(Id);
        WriteStateFile(*probe, damaged);
        probe.reset();
        window = Open();
        EXPECT_EQ(ScreenRect(*window), built) << damaged;
        EXPECT_FALSE(Fold(*window).IsCollapsed()) << damaged;
    }
}

TEST_F(WindowStateTest, StoredRectanglesAreKeptOnTheScreen) {
    auto window = Open();
    const RRect work = System.GetWorkArea({});
    struct Case {
        std::string State;
        RRect Expected;
    };
    const RRect built = ScreenRect(*window);
    constexpr RRect kIgnored{-1, -1, -1, -1};
    const std::string right = std::to_string(work.Right - 249 + 50);
    for (const Case& c : {
             Case{R"(<s windowposx=")" + right + R"(" windowposy="10" windowsizex="250" windowsizey="100"/>)",
                  {work.Right - 249, 10, work.Right, 109}},
             Case{R"(<s windowposx="10" windowposy="10" windowsizex="2000" windowsizey="100"/>)",
                  {0, 10, work.Right, 109}},
             Case{R"(<s windowposx="-99999" windowposy="10" windowsizex="250" windowsizey="100"/>)", kIgnored},
             Case{R"(<s windowposx="2147483000" windowposy="10" windowsizex="2000" windowsizey="100"/>)", kIgnored},
             Case{R"(<s windowposx="10" windowposy="10" windowsizex="0" windowsizey="100"/>)", kIgnored},
             Case{R"(<s windowposx="10" windowposy="10" windowsizex="-40" windowsizey="100"/>)", kIgnored},
             // A window that saves its size alone gets it back where it stands.
             Case{R"(<s windowsizex="222" windowsizey="111"/>)", RRect::FromSize({built.Left, built.Top}, {222, 111})},
         }) {
        window->SetNativeRect(built);
        Load(*window, c.State);
        // A rectangle that is ignored leaves the window where it was.
        if (c.Expected == kIgnored)
            EXPECT_EQ(window->GetPosition(), built.GetTopLeft()) << c.State;
        else
            EXPECT_EQ(ScreenRect(*window), c.Expected) << c.State;
    }
}

// A size saved at a smaller size factor, or by a window that held less, must not cut off what the window holds now.
TEST_F(WindowStateTest, StoredSizesAreNoSmallerThanTheWindowNeeds) {
    auto window = MakeWindow<RTestWindow>(Id);
    window->SetFlag(RControlFlag::AutoDetectMinimalSize);
    window->MinimalClientSize = {300, 200};
    window->Show();
    const RSize minimal = window->GetMinimalSize();
    ASSERT_GE(minimal.Width, 300);
    ASSERT_GE(minimal.Height, 200);
    for (const auto& [state, expected] : {
             std::pair{R"(<s windowsizex="100" windowsizey="50"/>)", minimal},
             std::pair{R"(<s windowposx="10" windowposy="10" windowsizex="100" windowsizey="400"/>)",
                       RSize{minimal.Width, std::max(minimal.Height, 400)}},
             std::pair{R"(<s windowsizex="500" windowsizey="400"/>)", RSize{500, 400}},
         }) {
        Load(*window, state);
        EXPECT_EQ(window->GetSize(), expected) << state;
    }
}

// A host run at one size factor and started again at another: the window comes back as large as it was, measured at
// the factor of now, about its centre and inside the work area; a state saved before the factor was kept keeps its
// pixels.
TEST_F(WindowStateTest, StoredSizesFollowTheSizeFactor) {
    FactorStyle doubled(2);
    doubled.SetOwner(&RWindows::Get());
    const auto open = [&](RStyle* style) {
        auto window = MakeWindow<RTestWindow>(Id);
        if (style) window->SetStyle(style);
        window->SetFlag(RControlFlag::AutoDetectMinimalSize);
        window->MinimalClientSize = {150, 100};
        window->Show();
        return window;
    };
    auto large = open(&doubled);
    const RSize minimal = large->GetMinimalSize();
    ASSERT_GE(minimal.Width, 300);
    large->SetNativeRect(RRect::FromSize({100, 60}, {minimal.Width + 200, minimal.Height + 100}));
    RXmlItem saved("ControlState");
    large->SaveState(saved);
    EXPECT_EQ(saved.GetAttribute("windowscalex"), "2000");
    EXPECT_EQ(saved.GetAttribute("windowscaley"), "2000");
    large.reset();

    auto normal = open(nullptr);
    const RSize normalMinimal = normal->GetMinimalSize();
    const RRect work = System.GetWorkArea({});
    const RSize half = RSize{(minimal.Width + 201) / 2, (minimal.Height + 101) / 2}.AtLeast(normalMinimal);
    const int32_t right = work.Right - 10;
    for (const auto& [state, expected] : {
             // The size of twice the factor, halved, with the same centre.
             std::pair{XmlTextOf(saved), RRect::FromSize({100 + (minimal.Width + 200 - half.Width) / 2,
                                                          60 + (minimal.Height + 100 - half.Height) / 2},
                                                         half)},
             // Halved below what the window needs, it needs no less; at the factor of now it keeps its size.
             std::pair{std::string(R"(<s windowposx="10" windowposy="10" windowsizex="20" windowsizey="400" )"
                                   R"(windowscalex="2000" windowscaley="2000"/>)"),
                       RRect::FromSize({std::max(work.Left, 10 + (20 - normalMinimal.Width) / 2), 110},
                                       {normalMinimal.Width, 200})},
             std::pair{std::string(R"(<s windowposx="10" windowposy="10" windowsizex="320" windowsizey="240" )"
                                   R"(windowscalex="1000" windowscaley="1000"/>)"),
                       RRect::FromSize({10, 10}, {320, 240})},
             // Without the factor, or with none that a style has, the size is the one saved.
             std::pair{std::string(R"(<s windowposx="10" windowposy="10" windowsizex="320" windowsizey="240"/>)"),
                       RRect::FromSize({10, 10}, {320, 240})},
             std::pair{std::string(R"(<s windowposx="10" windowposy="10" windowsizex="320" windowsizey="240" )"
                                   R"(windowscalex="0" windowscaley="-3"/>)"),
                       RRect::FromSize({10, 10}, {320, 240})},
             // Scaled up from a smaller factor, it stays inside the work area.
             std::pair{R"(<s windowposx=")" + std::to_string(right - 100) + R"(" windowposy="10" windowsizex=")" +
                           std::to_string(work.GetWidth() / 3) +
                           R"(" windowsizey="300" windowscalex="500" )"
                           R"(windowscaley="1000"/>)",
                       RRect{work.Right - work.GetWidth() / 3 * 2 + 1, 10, work.Right, 309}},
         }) {
        Load(*normal, state);
        EXPECT_EQ(ScreenRect(*normal), expected) << state;
    }
}

TEST_F(WindowStateTest, MaximizedWindowsComeBackMaximized) {
    auto window = Open();
    window->Maximize();
    RXmlItem state("ControlState");
    window->SaveState(state);
    EXPECT_EQ(state.GetAttribute("maximized"), "1");
    EXPECT_FALSE(state.HasAttribute("windowsizex"));
    window.reset();

    window = Open();
    EXPECT_TRUE(window->IsMaximized());
    window->Restore();
    RXmlItem restored("ControlState");
    restored.SetAttribute("maximized", 1);
    window->SaveState(restored);
    EXPECT_FALSE(restored.HasAttribute("maximized"));
    EXPECT_TRUE(restored.HasAttribute("windowsizex"));

    // Without "autosavestate" no file is written.
    window->ClearFlag(RControlFlag::AutoSaveState);
    const RString path = window->GetStateFileName();
    window.reset();
    RStdFileStream file(path, RFileMode::Create);
    file.Close();
    window = MakeWindow<RTestWindow>(Id);
    window->Show();
    window.reset();
    EXPECT_EQ(RStdFileStream(path).GetSize(), 0);
}

TEST_F(WindowStateTest, ChildItemsAreKeptWhenTheyHoldState) {
    auto window = MakeWindow<RTestWindow>("Nested");
    window->ClearFlag(RControlFlag::SaveWindowPos);
    window->ClearFlag(RControlFlag::SaveWindowSize);
    auto& outer = window->Add<RPanel>("outer");
    auto& inner = outer.Add<RPanel>("inner");
    inner.SetFlag(RControlFlag::Collapsable);
    inner.SetCollapsed(true);
    // Two siblings with one id share their item: the second, which writes nothing, must not drop the first's.
    auto& twin = window->Add<RPanel>("twin");
    twin.SetFlag(RControlFlag::Collapsable);
    window->Add<RPanel>("twin");
    window->Add<RPanel>("plain");

    RXmlItem state("ControlState");
    EXPECT_TRUE(window->SaveState(state));
    EXPECT_EQ(XmlTextOf(state),
              R"(<ControlState><outer><inner collapsed="1"/></outer><twin collapsed="0"/></ControlState>)");

    inner.SetCollapsed(false);
    window->LoadState(state);
    EXPECT_TRUE(inner.IsCollapsed());
}

}  // namespace
