// F1 in a real window of the Windows window system, embedded in a host's window, under the test display.

// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include <string>

#include "editors/help/context_help.h"
#include "editors/help/viewer_window.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/controls/static.h"
#include "gui_core/win32/window_system_ms_windows.h"
#include "gui_core/windows.h"
#include "io/module.h"
#include "stml/container.h"
#include "stml/paragraph.h"
#include "stml/stml.h"
#include "support/gui_core/flat_style.h"
#include "support/gui_core/gui_fixture.h"
#include "support/gui_core/test_controls.h"
#include "support/gui_core/win32/desktop_input.h"

namespace {

/// Reads what the help window shows while its modal loop runs, and closes it.
class HelpReader : public RControl {
public:
    explicit HelpReader(RControl* parent) : RControl(parent, "reader") { StoreSize({}); }

    void OnIdle() override {
        for (RControl* window : RWindows::Get().GetTopWindows()) {
            auto* help = dynamic_cast<RViewerWindow*>(window);
            if (!help || !help->IsShown()) continue;
            const auto& shown = dynamic_cast<RStatic&>(*help->GetViewer().FindControl("static"));
            const RShared<RContentData> content = shown.GetShownContent();
            Shown.clear();
            for (const auto& item : content->GetSTML()->GetItems().Children) {
                if (const auto* paragraph = dynamic_cast<const RSTMLParagraph*>(item.get())) {
                    for (const RSTMLRun& run : paragraph->Runs) Shown += run.Text.ToUtf8();
                }
            }
            help->RequestClose();
        }
    }

    std::string Shown;
};

class HelpDesktop : public testing::Test {
protected:
    HelpDesktop() {
        RWindows::Start(*RModule::EnsureGlobalResources(), std::make_unique<RFlatStyle>(),
                        std::make_unique<RWindowSystemMSWindows>());
        RHelpService::Install(&Service);
        Host = static_cast<HWND>(CreateHostWindow(L"SyncorHelpHost"));
    }
    ~HelpDesktop() override {
        RHelpService::Install(nullptr);
        if (RWindows::Find()) RWindows::Stop();
        DestroyHostWindow(Host, L"SyncorHelpHost");
    }

    RHelpWindowService Service;
    HWND Host = nullptr;
};

TEST_F(HelpDesktop, F1ShowsTheHelpOfTheControlUnderThePointer) {
    ASSERT_NE(Host, nullptr);
    auto window = MakeWindow<RTestWindow>("Embedded", RSize{220, 160});
    window->Add<RTestControl>("Gain", RRect{10, 10, 89, 69}).SetHelp("<name>Gain</name> sets the level.");
    window->Add<RTestControl>("Pan", RRect{110, 10, 189, 69}).SetHelp("<name>Pan</name> places the track.");
    auto& reader = window->Add<HelpReader>();
    window->ClearFlag(RControlFlag::MoveToScreenCenter);
    window->SetHostWindow(Host);
    window->SetNativeRect({0, 0, 219, 159});
    window->Show();
    auto* handle = static_cast<HWND>(RWindows::Get().GetWindowSystem().GetNativeHandle(*window));
    ASSERT_NE(handle, nullptr);
    PumpUntilQuiet();
    reader.StartTimer(50);

    for (const char* id : {"Gain", "Pan"}) {
        const RControl& target = *window->FindControl(id);
        POINT point{target.GetWindowPosition().X + target.GetWidth() / 2,
                    target.GetWindowPosition().Y + target.GetHeight() / 2};
        ClientToScreen(handle, &point);
        reader.Shown.clear();
        window->Activate();
        RunInputTool(L"mousemove " + std::to_wstring(point.x) + L" " + std::to_wstring(point.y) + L" key F1");
        EXPECT_TRUE(PumpUntil([&] { return !reader.Shown.empty(); })) << id;
        EXPECT_NE(reader.Shown.find(std::string(id) + " "), std::string::npos) << reader.Shown;
    }
    reader.StopTimer();
}

}  // namespace
