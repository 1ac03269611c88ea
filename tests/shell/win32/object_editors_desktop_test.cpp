// The editors of the test effect's generator, envelope and ADSR, each in a real window of the Windows window system, in
// each shipped style, under the test display. Every window and menu that a user reaches from them is opened, checked
// for a tidy layout and photographed from the screen into pictures/ of the build folder.

// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/exception.h"
#include "editors/graphs/envelope/envelope_graph_menu.h"
#include "editors/graphs/envelope_editors/adsr_editor.h"
#include "editors/graphs/envelope_editors/envelope_editor.h"
#include "editors/graphs/envelope_editors/envelope_editor_control.h"
#include "editors/graphs/generator/signal_generator_editor.h"
#include "editors/graphs/generator/signal_generator_viewer.h"
#include "editors/graphs/graph_editor.h"
#include "editors/graphs/step_sequencer/step_sequencer_editor.h"
#include "graphics/bitmap.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/value_control.h"
#include "gui_controls/lists/menu.h"
#include "gui_core/win32/window_system_ms_windows.h"
#include "gui_core/windows.h"
#include "io/file.h"
#include "io/memory_stream.h"
#include "io/module.h"
#include "io/xml_item.h"
#include "preset_windows/preset_buttons.h"
#include "preset_windows/preset_window.h"
#include "presets/preset_manager_base.h"
#include "styles/textured_style.h"
#include "support/fixtures.h"
#include "support/graphics/pictures.h"
#include "support/gui_core/win32/desktop_input.h"
#include "support/shell/object_test_effect.h"
#include "support/shell/panel_layout_checks.h"

namespace {

/// Runs steps from a thread timer, so that they run inside whichever message loop is open, modal ones included. A step
/// returns false to be tried again at the next tick. A step that opens a modal loop returns when the loop ends; the
/// steps after it run inside that loop meanwhile. A step still waiting after ten seconds fails the test and ends every
/// modal loop, so that a window that never opened cannot hold the test.
class Script {
public:
    Script() {
        Current = this;
        Timer = SetTimer(nullptr, 0, 40, &Script::Tick);
    }
    ~Script() {
        KillTimer(nullptr, Timer);
        Current = nullptr;
    }

    void Then(std::function<bool()> step) { Steps.push_back(std::move(step)); }
    bool IsDone() const { return Steps.empty() && Running == 0; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        Script* script = Current;
        if (!script || script->Steps.empty()) return;
        std::function<bool()> step = std::move(script->Steps.front());
        script->Steps.pop_front();
        ++script->Running;
        const uint64_t started = GetTickCount64();
        if (step()) {
            script->Waiting = 0;
        } else if (script->Waiting == 0 || started - script->Waiting < kHangMilliseconds) {
            if (script->Waiting == 0) script->Waiting = started;
            script->Steps.push_front(std::move(step));
        } else {
            ADD_FAILURE() << "a window that the script waits for did not open";
            script->Steps.clear();
            for (RControl* window : RWindows::Get().GetTopWindows()) {
                if (window->GetWindowState().IsInModalLoop()) window->EndModal(RModalValue::Cancel);
            }
        }
        --script->Running;
    }

    static inline Script* Current = nullptr;
    std::deque<std::function<bool()>> Steps;
    int32_t Running = 0;
    /// When the first step began to wait, or 0.
    uint64_t Waiting = 0;
    UINT_PTR Timer = 0;
};

/// The open top window of type `T`, or null.
template <typename T>
T* FindShown() {
    for (RControl* window : RWindows::Get().GetTopWindows()) {
        if (auto* typed = dynamic_cast<T*>(window); typed && typed->IsShown()) return typed;
    }
    return nullptr;
}

HWND HandleOf(const RControl& window) {
    return static_cast<HWND>(RWindows::Get().GetWindowSystem().GetNativeHandle(window));
}

/// The point of a control's client area on the screen.
POINT OnScreen(const RControl& control, RPoint point) {
    const RPoint inWindow = control.GetWindowPosition() + point;
    POINT result{inWindow.X, inWindow.Y};
    ClientToScreen(HandleOf(control.GetTopWindow()), &result);
    return result;
}

class ObjectEditorsDesktop : public testing::TestWithParam<const char*> {
protected:
    ObjectEditorsDesktop() {
        auto style = std::make_unique<RTexturedStyle>();
        const std::vector<uint8_t> bytes = ReadFixture(std::string("styles/") + GetParam() + ".rrf");
        RMemoryStream stream(bytes);
        style->LoadResources(stream);
        RWindows::Start(*RModule::EnsureGlobalResources(), std::move(style),
                        std::make_unique<RWindowSystemMSWindows>());
        InstallEnvelopeStepSequencer();
        Host = std::make_unique<ObjectTestHost>();
        StatesBefore = ListWindowStates();
    }
    ~ObjectEditorsDesktop() override {
        Host.reset();
        // Other tests of the same program open windows of these ids: they must not find where these stood.
        for (const std::filesystem::path& state : ListWindowStates()) {
            if (!StatesBefore.contains(state)) std::filesystem::remove(state);
        }
        if (RWindows::Find()) RWindows::Stop();
    }

    /// The saved window states in the program's data folder.
    static std::set<std::filesystem::path> ListWindowStates() {
        std::set<std::filesystem::path> states;
        const std::string utf8 = RWindows::Get().GetModule().GetDataPath().ToUtf8();
        const std::filesystem::path folder(std::u8string(utf8.begin(), utf8.end()));
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.path().extension() == ".winstate") states.insert(entry.path());
        }
        return states;
    }

    ObjectTestEffect& Effect() const { return Host->GetEffect(); }

    /// Brings the window to the front, checks its layout and saves what the screen shows of it.
    void Photograph(RControl& window, const std::string& what) {
        SCOPED_TRACE(what);
        HWND handle = HandleOf(window);
        ASSERT_NE(handle, nullptr);
        SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        PumpUntilQuiet();
        RECT client{};
        GetClientRect(handle, &client);
        EXPECT_EQ(RSize(client.right, client.bottom), window.GetSize());
        EXPECT_GE(window.GetWidth(), window.GetMinimalSize().Width);
        EXPECT_GE(window.GetHeight(), window.GetMinimalSize().Height);
        // A window wholly on the screen, or the user cannot reach all of it.
        RECT rect{};
        GetWindowRect(handle, &rect);
        EXPECT_GE(rect.left, 0);
        EXPECT_GE(rect.top, 0);
        EXPECT_LE(rect.right, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_LE(rect.bottom, GetSystemMetrics(SM_CYSCREEN));
        ExpectTidyWindow(window);
        SavePicture(ReadScreen(handle, true), what + "-" + (GetParam()[0] == 'D' ? "default" : "silver"));
    }

    std::unique_ptr<ObjectTestHost> Host;
    std::set<std::filesystem::path> StatesBefore;
};

TEST_P(ObjectEditorsDesktop, TheGeneratorEditorAndItsWindows) {
    ObjectTestEffect& effect = Effect();
    RSignalGenerator& generator = effect.Generator;
    generator.ShapePosition = 6.4;
    generator.StepDepth = 0.3;
    generator.StepItemCount = 8;
    for (int32_t i = 0; i < 8; ++i) {
        generator.StepValues[i] = float(i % 3) * 0.4f - 0.4f;
        generator.StepTypes[i] = int8_t(i * 4);
    }
    generator.HarmonicsCount = 12;
    for (int32_t i = 0; i < 12; ++i) {
        generator.Magnitudes[i] = 1.0f / float(i + 1);
        generator.Phases[i] = float(i % 4) / 4;
    }
    generator.Compute();
    effect.OpenEditor(ObjectTestEffect::kGenerator);
    RWindow& window = *effect.GetEditorWindow(ObjectTestEffect::kGenerator);
    auto& editor = dynamic_cast<RSignalGeneratorEditor&>(*effect.GetEditor(ObjectTestEffect::kGenerator));
    PumpUntilQuiet();
    Photograph(window, "generator_editor");

    // The longest mix of two shapes, as the user drags the shape tracker there in the window as it opened.
    const double shape = editor.ShapePosition;
    editor.ShapePosition = 8.5;
    editor.OnTrackersChanged();
    editor.GetTracker(RSignalGeneratorEditor::kShapeRow).InvalidateOnChange();
    Photograph(window, "generator_editor_long_shape");
    editor.ShapePosition = shape;
    editor.OnTrackersChanged();
    editor.GetTracker(RSignalGeneratorEditor::kShapeRow).InvalidateOnChange();

    editor.OnModeButton(RSignalGeneratorMode::Harmonics);
    Photograph(window, "generator_editor_harmonics");
    editor.OnModeButton(RSignalGeneratorMode::Normal);

    // The signal type menu opens where the user right-clicks the waveform.
    const POINT inViewer = OnScreen(editor.GetViewer(), {40, 30});
    RunInputTool(L"mousemove " + std::to_wstring(inViewer.x) + L" " + std::to_wstring(inViewer.y) + L" click 3");
    ASSERT_TRUE(PumpUntil([&] { return editor.GetSignalTypeMenu() && editor.GetSignalTypeMenu()->IsShown(); }));
    Photograph(*editor.GetSignalTypeMenu(), "generator_signal_type_menu");
    editor.GetSignalTypeMenu()->Cancel();
    PumpUntilQuiet();

    editor.OnAdvanced();
    ASSERT_NE(editor.GetAdvancedWindow(), nullptr);
    Photograph(*editor.GetAdvancedWindow(), "generator_advanced_settings");

    editor.OnHarmonicsGenerator();
    ASSERT_NE(editor.GetHarmonicsWindow(), nullptr);
    Photograph(*editor.GetHarmonicsWindow(), "generator_harmonics_generator");

    editor.OnEditStepSequence();
    ASSERT_NE(editor.GetStepSequencerWindow(), nullptr);
    Photograph(*editor.GetStepSequencerWindow(), "generator_step_sequencer");

    // The custom shape editor runs modally; Cancel ends it.
    Script script;
    script.Then([&] {
        auto* shape = FindShown<REnvelopeEditor>();
        if (!shape) return false;
        Photograph(*shape, "generator_custom_shape");
        shape->GetButtonRow().Second->Press({});
        return true;
    });
    editor.OnEditSignalShape();
    EXPECT_TRUE(script.IsDone());
    effect.CloseEditor(ObjectTestEffect::kGenerator);
}

TEST_P(ObjectEditorsDesktop, TheEnvelopeEditorItsMenuAndPresets) {
    ObjectTestEffect& effect = Effect();
    effect.Envelope.Points = {REnvelopePoint{.X = 0, .Y = 0.2, .Flags = kEnvelopeFixedX},
                              REnvelopePoint{.X = 0.25, .Y = 0.9, .Curvature = 0.5, .SmoothX1 = 0.4},
                              REnvelopePoint{.X = 0.6, .Y = 0.35, .Flags = kEnvelopeSelected | kEnvelopeLocked},
                              REnvelopePoint{.X = 1, .Y = 0.3, .Flags = kEnvelopeFixedX}};
    effect.OpenEditor(ObjectTestEffect::kEnvelope);
    RWindow& window = *effect.GetEditorWindow(ObjectTestEffect::kEnvelope);
    auto& editor = dynamic_cast<REnvelopeEditorControl&>(*effect.GetEditor(ObjectTestEffect::kEnvelope));
    PumpUntilQuiet();
    Photograph(window, "envelope_editor");

    // A right click on a point opens its menu; its "Step sequencer" opens the step window over it.
    editor.GetGraphEditor().GridX = {0.25, 0.5, 0.75};
    editor.GetGraphEditor().GridY = {0.5};
    REnvelopeGraph& graph = editor.GetGraph();
    const POINT atPoint = OnScreen(editor.GetGraphEditor(), {REnvelopeGraph::RoundPixel(graph.XToPixel(0.25)),
                                                             REnvelopeGraph::RoundPixel(graph.YToPixel(0.9))});
    Script script;
    script.Then([&] {
        auto* menu = FindShown<REnvelopeGraphMenu>();
        if (!menu) return false;
        Photograph(*menu, "envelope_menu");
        auto& steps = dynamic_cast<RButton&>(*menu->FindControl("StepSequencer"_s));
        steps.Press(steps.GetWindowPosition());
        return true;
    });
    script.Then([&] {
        auto* steps = FindShown<RStepSequencerEditor>();
        if (!steps) return false;
        Photograph(*steps, "envelope_step_sequencer");
        steps->RequestClose();
        return true;
    });
    script.Then([&] {
        if (FindShown<RStepSequencerEditor>()) return false;
        FindShown<REnvelopeGraphMenu>()->RequestClose();
        return true;
    });
    RunInputTool(L"mousemove " + std::to_wstring(atPoint.x) + L" " + std::to_wstring(atPoint.y) + L" click 3");
    EXPECT_TRUE(PumpUntil([&] { return script.IsDone(); }));

    // The presets, with their pictures, in the menu and in the preset window. A kind word of the test's own keeps the
    // user's envelope presets out of it.
    REnvelopeGraphPresetManager& manager = editor.GetPresetManager();
    manager.KindWord = "EnvelopeDesktopPicture"_s;
    RXmlItem root(manager.GetDocumentTag());
    const auto add = [&](const char* name, REnvelopePoints points) {
        REnvelope shape;
        shape.Points = std::move(points);
        REnvelopeGraph source;
        source.SetEnvelope(&shape, nullptr);
        RXmlItem& preset = root.AddSubItem("preset"_s);
        source.SavePresetData(preset);
        preset.SetAttribute("name"_s, RString(name));
    };
    add("Ramp", {REnvelopePoint{.X = 0, .Y = 0}, REnvelopePoint{.X = 1, .Y = 1}});
    add("Dip", {REnvelopePoint{.X = 0, .Y = 0.9}, REnvelopePoint{.X = 0.5, .Y = 0.1, .Curvature = 0.6},
                REnvelopePoint{.X = 1, .Y = 0.9}});
    add("Saw", {REnvelopePoint{.X = 0, .Y = 1}, REnvelopePoint{.X = 0.5, .Y = 0}, REnvelopePoint{.X = 0.5, .Y = 1},
                REnvelopePoint{.X = 1, .Y = 0}});
    RPresetManagerBase::WritePresetFile(manager.GetPresetsFilePath(), root);
    script.Then([&] {
        auto* menu = FindShown<RMenu>();
        if (!menu) return false;
        Photograph(*menu, "envelope_preset_menu");
        menu->Cancel();
        return true;
    });
    // The preset window keeps the view: it lives as long as the editor.
    const REnvelopePresetView view(graph);
    OnPresetsButtonMenu(manager, editor, view);
    EXPECT_TRUE(script.IsDone());
    RControl* presets = ShowPresetWindow(manager, editor, view);
    ASSERT_NE(presets, nullptr);
    PumpUntilQuiet();
    Photograph(*presets, "envelope_preset_window");
    effect.CloseEditor(ObjectTestEffect::kEnvelope);
    RFile::Delete(manager.GetPresetsFilePath());
}

TEST_P(ObjectEditorsDesktop, TheADSREditor) {
    ObjectTestEffect& effect = Effect();
    effect.OpenEditor(ObjectTestEffect::kADSR);
    PumpUntilQuiet();
    Photograph(*effect.GetEditorWindow(ObjectTestEffect::kADSR), "adsr_editor");
}

INSTANTIATE_TEST_SUITE_P(Styles, ObjectEditorsDesktop, testing::Values("Default", "Silver (standard sliders)"));

}  // namespace
