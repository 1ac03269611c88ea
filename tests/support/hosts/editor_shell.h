#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "gui_core/window.h"
#include "plugin/plugin_shell.h"
#include "support/gui_core/gui_fixture.h"

/// Takes the focus and records the keys that reach it; it takes letters, digits and their characters.
class RKeyRecorder : public RControl {
public:
    struct Key {
        RSystemEvent::EventKind Kind;
        int32_t Code;  ///< The key, or the character's code unit.
        bool operator==(const Key&) const = default;
    };

    RKeyRecorder(RControl* parent, RRect rect);
    bool ProcessEvent(const RSystemEvent& event) override;

    std::vector<Key> Keys;
};

/// An editor window of a fixed default size with a key recorder in it.
class RTestPluginEditor : public RPluginEditor {
public:
    explicit RTestPluginEditor(RSize defaultSize);

    RControl& GetWindow() override { return *Window; }
    void CreateContents() override;
    void DestroyContents() override;
    void ShrinkToContents() override {}
    void Prepare(RSize minimalClientSize, RSize defaultSize) override;
    RSize GetSize() const override { return Window->GetSize(); }
    void SetSize(RSize size) override { Window->SetSize(size); }
    void SetOpen(bool open) override { Open = open; }
    void Repaint() override { ++Repaints; }

    RKeyRecorder* Recorder = nullptr;
    bool Open = false;
    std::atomic<int32_t> Repaints = 0;

private:
    RSize DefaultSize;
    RWindowPtr<RTestWindow> Window;
};

/// The GUI of the plug-ins, on the off-screen window system of an `RGuiTest`, with test editors.
class RTestPluginShell : public RPluginShell {
public:
    RTestPluginShell() { Install(this); }
    ~RTestPluginShell() { Install(nullptr); }

    bool HasWindowSystem() const override;
    bool InitializeRWindows() override { return HasWindowSystem(); }
    void WakeEventQueue() override {}
    RRect GetWorkArea() const override { return {0, 0, 1279, 1023}; }
    void SetTabletMode(bool) override {}
    std::unique_ptr<RPluginEditor> NewEditor(RKorvaneAudioEffectPlugin& plugin) override;

    /// The size that new editors take by default.
    RSize EditorSize{320, 240};
    std::atomic<int32_t> EditorsMade = 0;
    RTestPluginEditor* LastEditor = nullptr;
};

#include "hosts/plugin_object.h"
#include "support/plugin/test_effect.h"
#include "support/scratch_folder.h"

/// Host tests with a GUI: plug-ins around a `TestEffect` whose editors are test editors. Each test must let its
/// instances go before the GUI stops with the fixture.
class EditorHostTest : public RGuiTest {
protected:
    EditorHostTest() { RSetProductEffect(&TestEffect::Interface); }
    ~EditorHostTest() override { RSetProductEffect(nullptr); }

    ScratchFolder Scratch;
    RTestPluginShell Shell;
};
