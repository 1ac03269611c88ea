// The editor's windows on the test display, whatever its size: each opens inside the work area over the editor that
// opened it, stays in front of the host's window, and shows what the screen holds of it in pictures/. `./dev test`
// runs these again on screens of 1366 by 768 and 1024 by 768 pixels.

// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/edit_text_dialog.h"
#include "dialogs/files/file_dialog.h"
#include "dialogs/message_dialog_window.h"
#include "dialogs/note_window.h"
#include "dsp/generator/signal_generator.h"
#include "editors/graphs/envelope_editors/envelope_editor.h"
#include "editors/graphs/generator/signal_generator_editor.h"
#include "editors/style_windows/color_editor.h"
#include "editors/style_windows/style_configuration_window.h"
#include "editors/style_windows/style_windows.h"
#include "gui_controls/controls/scroll_bar.h"
#include "gui_controls/controls/scroller.h"
#include "gui_core/panel.h"
#include "gui_core/win32/window_system_ms_windows.h"
#include "gui_core/windows.h"
#include "plugin/adapter/korvane_plugin.h"
#include "preset_windows/preset_buttons.h"
#include "preset_windows/preset_view.h"
#include "preset_windows/preset_window.h"
#include "shell/main_menu.h"
#include "shell/settings_window.h"
#include "shell/style_configuration.h"
#include "support/graphics/pictures.h"
#include "support/gui_core/win32/desktop_input.h"
#include "support/plugin/test_plugin.h"
#include "support/shell/editor_fixture.h"

namespace {

HWND HandleOf(const RControl& window) {
    return static_cast<HWND>(RWindows::Get().GetWindowSystem().GetNativeHandle(window));
}

RRect ScreenRectOf(HWND handle) {
    RECT rect{};
    GetWindowRect(handle, &rect);
    return {rect.left, rect.top, rect.right - 1, rect.bottom - 1};
}

RRect SystemWorkArea() {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return {work.left, work.top, work.right - 1, work.bottom - 1};
}

std::string ScreenName() {
    return std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" + std::to_string(GetSystemMetrics(SM_CYSCREEN));
}

/// Whether `front` stands before `behind` in the order in which the screen stacks its windows.
bool StandsInFront(HWND front, HWND behind) {
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
        if (window == front) return true;
        if (window == behind) return false;
    }
    return false;
}

/// The open top window of type `T`, or null.
template <typename T>
T* FindShown() {
    for (RControl* window : RWindows::Get().GetTopWindows()) {
        if (auto* typed = dynamic_cast<T*>(window); typed && typed->IsShown()) return typed;
    }
    return nullptr;
}

/// Steps that a thread timer runs inside whichever loop is open, a modal one above all. A step returns false to be
/// tried again at the next tick; one that waits for ten seconds fails the test and ends the modal loops.
class Steps {
public:
    Steps() {
        Current = this;
        Timer = SetTimer(nullptr, 0, 40, &Steps::Tick);
    }
    ~Steps() {
        KillTimer(nullptr, Timer);
        Current = nullptr;
    }

    void Then(std::function<bool()> step) { Queue.push_back({std::move(step), {}}); }
    /// A step that opens a modal window: the steps after it run inside that window's loop.
    void ThenOpen(std::function<void()> open) { Queue.push_back({{}, std::move(open)}); }
    bool IsDone() const { return Queue.empty(); }

private:
    struct Step {
        std::function<bool()> Check;
        std::function<void()> Open;
    };

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        Steps* steps = Current;
        if (!steps || steps->Queue.empty() || steps->Running) return;
        if (steps->Queue.front().Open) {
            const std::function<void()> open = std::move(steps->Queue.front().Open);
            steps->Queue.pop_front();
            steps->Since = 0;
            open();
            return;
        }
        steps->Running = true;
        if (steps->Queue.front().Check()) {
            steps->Queue.pop_front();
            steps->Since = 0;
        } else if (steps->Since == 0) {
            steps->Since = GetTickCount64();
        } else if (GetTickCount64() - steps->Since > 10000) {
            ADD_FAILURE() << "a window that the test waits for did not open";
            steps->Queue.clear();
            for (RControl* window : RWindows::Get().GetTopWindows()) {
                if (window->GetWindowState().IsInModalLoop()) window->EndModal(RModalValue::Cancel);
            }
        }
        steps->Running = false;
    }

    static inline Steps* Current = nullptr;
    std::deque<Step> Queue;
    bool Running = false;
    uint64_t Since = 0;
    UINT_PTR Timer = 0;
};

class WindowsOnScreenDesktop : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        RPluginShell::Install(&DesktopShell);
        Host = static_cast<HWND>(CreateHostWindow(L"SyncorPlacementHost"));
        Plugin = MakeTestPlugin();
    }
    void TearDown() override {
        Plugin.reset();
        EditorTest::TearDown();
        DestroyHostWindow(Host, L"SyncorPlacementHost");
    }

    /// Opens the editor in the host's window, which stands at `position` on the screen.
    RCustomEditor& OpenInHost(RPoint position) {
        SetWindowPos(Host, nullptr, position.X, position.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        if (Plugin->CreateEditor()) Plugin->ResizeEditorToDefault();
        if (!Plugin->IsEditorPrepared()) throw std::runtime_error("no editor");
        RControl& window = Plugin->GetEditor()->GetWindow();
        window.SetHostWindow(Host);
        window.SetNativeRect(RRect::FromSize({0, 0}, window.GetSize()));
        Plugin->SetEditorOpen(true);
        window.Show();
        PumpUntilQuiet();
        return dynamic_cast<RCustomEditor&>(window);
    }

    /// Checks a window of the editor: wholly inside the work area, owned by the host's window (or by `owner`, a
    /// window of ours that opened it) and floating above no other program; with `centred`, as near to the middle of
    /// the editor as the work area allows; and no larger than its native window. Saves the picture.
    void Check(RControl& window, const RCustomEditor& editor, const std::string& name, bool centred,
               const RControl* owner = nullptr) {
        SCOPED_TRACE(name);
        PumpUntilQuiet();
        HWND handle = HandleOf(window);
        ASSERT_NE(handle, nullptr);
        const RRect rect = ScreenRectOf(handle);
        const RRect work = SystemWorkArea();
        EXPECT_TRUE(work.Contains(rect)) << rect.Left << "," << rect.Top << " to " << rect.Right << "," << rect.Bottom;
        // The window's own measure too, or its edges would lie beyond the native window.
        EXPECT_LE(window.GetWidth(), rect.GetWidth());
        EXPECT_LE(window.GetHeight(), rect.GetHeight());
        EXPECT_EQ(GetWindow(handle, GW_OWNER), owner ? HandleOf(*owner) : Host);
        EXPECT_EQ(GetWindowLongW(handle, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
        EXPECT_TRUE(StandsInFront(handle, Host));
        if (centred) {
            const RRect owner = ScreenRectOf(HandleOf(editor));
            const auto expected = [](int32_t middle, int32_t length, int32_t first, int32_t last) {
                return std::max(std::min(middle - (length - 1) / 2, last - length + 1), first);
            };
            EXPECT_EQ(rect.Left, expected((owner.Left + owner.Right) / 2, rect.GetWidth(), work.Left, work.Right));
            EXPECT_EQ(rect.Top, expected((owner.Top + owner.Bottom) / 2, rect.GetHeight(), work.Top, work.Bottom));
        }
        SavePicture(ReadScreen(handle, true), "on-screen-" + ScreenName() + "-" + name);
    }

    /// A step that waits for a shown window of type `T`, checks it as `name` and cancels it.
    template <typename T>
    void ThenCheckAndCancel(Steps& steps, const RCustomEditor& editor, const std::string& name) {
        steps.Then([this, &editor, name] {
            auto* window = FindShown<T>();
            if (!window) return false;
            Check(*window, editor, name, false);
            window->EndModal(RModalValue::Cancel);
            return true;
        });
    }

    REditorShell DesktopShell{[] { return std::make_unique<RWindowSystemMSWindows>(); }};
    std::unique_ptr<RKorvaneAudioEffectPlugin> Plugin;
    HWND Host = nullptr;
};

TEST_F(WindowsOnScreenDesktop, TheSettingsWindowFitsAndEveryBoxCanBeReached) {
    const RRect work = SystemWorkArea();
    RCustomEditor& editor = OpenInHost({work.Left + 40, work.Top + 40});
    RSettingsWindow::Open(editor);
    RControl& window = *editor.GetSettingsWindow();
    Check(window, editor, "settings", false);

    // Scrolled to its end, the last box lies inside the window.
    auto& scroller = dynamic_cast<RScroller&>(*window.FindControl("scroller"_s));
    RScrollBar& bar = scroller.GetVerticalBar();
    if (bar.IsVisible()) bar.SetPosition(bar.GetMaximum(), true);
    PumpUntilQuiet();
    const RCheckBox& last = dynamic_cast<RSettingsWindow&>(window).GetProtectionBox(4);
    const RRect visible = scroller.GetClientRect().Moved(scroller.GetWindowPosition());
    const RRect shown = RRect::FromSize(last.GetWindowPosition(), last.GetSize());
    EXPECT_TRUE(shown.Top >= visible.Top && shown.Bottom <= visible.Bottom && shown.Left >= visible.Left);
    SavePicture(ReadScreen(HandleOf(window), true), "on-screen-" + ScreenName() + "-settings-end");
}

/// The boxes open over the editor, also where it stands at the screen's far corner, and a click on the editor that a
/// box blocks brings the box to the front instead of hiding it.
TEST_F(WindowsOnScreenDesktop, BoxesOpenOverTheEditorAndStayInFront) {
    const RRect work = SystemWorkArea();
    for (const RPoint at : {RPoint{work.Left + 40, work.Top + 40}, RPoint{work.Right - 300, work.Bottom - 200}}) {
        RCustomEditor& editor = OpenInHost(at);
        const std::string where = at.X < work.Right / 2 ? "" : "-corner";
        Steps steps;
        steps.Then([&] {
            auto* box = FindShown<RMessageDialogWindow>();
            if (!box) return false;
            Check(*box, editor, "message-box" + where, true);
            // A click on the editor, which the box blocks.
            const RRect owner = ScreenRectOf(HandleOf(editor));
            const RPoint point{std::max(owner.Left, work.Left) + 20, std::max(owner.Top, work.Top) + 60};
            RunInputTool(L"mousemove " + std::to_wstring(point.X) + L" " + std::to_wstring(point.Y) + L" click 1");
            return true;
        });
        steps.Then([&] {
            auto* box = FindShown<RMessageDialogWindow>();
            if (!box) return false;
            // The click comes through the display in its own time; the box then has the focus.
            if (GetForegroundWindow() != HandleOf(*box)) return false;
            EXPECT_TRUE(StandsInFront(HandleOf(*box), Host)) << "the box hides behind the editor" << where;
            box->EndModal(RModalValue::Ok);
            return true;
        });
        RMessageDialogWindow::Information(RContentData::CreateFromText("The analysis found every track."_s), &editor);
        EXPECT_TRUE(PumpUntil([&] { return steps.IsDone(); }));

        steps.Then([&] {
            auto* dialog = FindShown<REditTextDialog>();
            if (!dialog) return false;
            Check(*dialog, editor, "text-entry" + where, true);
            dialog->EndModal(RModalValue::Cancel);
            return true;
        });
        RString name = "Bright"_s;
        REditTextDialog::Execute(RContentData::CreateFromText("Enter name of the new preset"_s), name, true, &editor,
                                 {}, nullptr, false);
        EXPECT_TRUE(PumpUntil([&] { return steps.IsDone(); }));

        RPresetWindow* presets = ShowPresetWindow(Plugin->PresetManager, editor, RPresetView::ByName());
        ASSERT_NE(presets, nullptr);
        Check(*presets, editor, "presets" + where, true);
        presets->CloseTree();
        CloseEditor(*Plugin);
        PumpUntilQuiet();
    }
}

/// The contact form at the normal size: whole on the screen, its buttons below the note.
TEST_F(WindowsOnScreenDesktop, TheContactFormFitsAtTheNormalSize) {
    ForgetStyleFile();
    const RRect work = SystemWorkArea();
    RCustomEditor& editor = OpenInHost({work.Left + 40, work.Top + 40});
    Steps steps;
    ThenCheckAndCancel<RNoteWindow>(steps, editor, "contact-normal");
    RMainMenu::RunCommand(editor, static_cast<int64_t>(RMainMenu::Command::ContactSupport));
    EXPECT_TRUE(PumpUntil([&] { return steps.IsDone(); }));
}

/// The other windows of the editor at the largest size factor of the style window, where they are largest: each opens
/// inside the work area, and what does not fit scrolls.
TEST_F(WindowsOnScreenDesktop, TheOtherWindowsFitAtTwiceTheSize) {
    ForgetStyleFile();
    WriteFile(RStyleConfiguration::GetFileName(), R"(<StyleConfiguration Style="Default" ResizeX="2" ResizeY="2"/>)");
    RStyleConfigurationWindows styleWindows;
    RStyleConfigurationService::Install(&styleWindows);
    const RRect work = SystemWorkArea();
    RCustomEditor& editor = OpenInHost({work.Left + 40, work.Top + 40});
    Steps steps;

    // The style window, and the colour window that its first colour button opens.
    steps.Then([&] {
        auto* style = FindShown<RTexturedStyleConfiguration>();
        if (!style) return false;
        Check(*style, editor, "style", false);
        return true;
    });
    steps.ThenOpen([&] {
        RColorSelectButton& button = FindShown<RTexturedStyleConfiguration>()->GetColorButton(0);
        button.Press(button.GetWindowPosition());
    });
    steps.Then([&] {
        auto* colors = FindShown<RColorEditor>();
        if (!colors) return false;
        Check(*colors, editor, "color", false, FindShown<RTexturedStyleConfiguration>());
        colors->EndModal(RModalValue::Cancel);
        return true;
    });
    steps.Then([&] {
        if (FindShown<RColorEditor>()) return false;
        FindShown<RTexturedStyleConfiguration>()->EndModal(RModalValue::Cancel);
        return true;
    });
    RMainMenu::RunCommand(editor, static_cast<int64_t>(RMainMenu::Command::Style));
    EXPECT_TRUE(PumpUntil([&] { return steps.IsDone(); }));

    ThenCheckAndCancel<RFileDialog>(steps, editor, "files");
    {
        auto files = MakeWindow<RFileDialog>("PlacementFiles");
        files->Create(false, "Load preset", {}, nullptr, RFileSelector::kStandardOptions);
        files->ShowModal(&editor);
    }
    EXPECT_TRUE(PumpUntil([&] { return steps.IsDone(); }));

    ThenCheckAndCancel<RNoteWindow>(steps, editor, "contact");
    RMainMenu::RunCommand(editor, static_cast<int64_t>(RMainMenu::Command::ContactSupport));
    EXPECT_TRUE(PumpUntil([&] { return steps.IsDone(); }));

    // The signal generator's windows, and the editor of its custom shape.
    RSignalGenerator::FillShapeNames();
    RSignalGenerator signal;
    {
        auto& generator = editor.Add<RSignalGeneratorEditor>("Generator"_s, signal);
        generator.OnAdvanced();
        ASSERT_NE(generator.GetAdvancedWindow(), nullptr);
        Check(*generator.GetAdvancedWindow(), editor, "generator-advanced", false);
        generator.OnHarmonicsGenerator();
        ASSERT_NE(generator.GetHarmonicsWindow(), nullptr);
        Check(*generator.GetHarmonicsWindow(), editor, "generator-harmonics", false);
        generator.GetAdvancedWindow()->CloseTree();
        generator.GetHarmonicsWindow()->CloseTree();
        ThenCheckAndCancel<REnvelopeEditor>(steps, editor, "envelope");
        generator.OnEditSignalShape();
        EXPECT_TRUE(PumpUntil([&] { return steps.IsDone(); }));
        editor.DeleteChild(generator);
    }
    CloseEditor(*Plugin);
    PumpUntilQuiet();
    RStyleConfigurationService::Install(nullptr);
    ForgetStyleFile();
}

}  // namespace
