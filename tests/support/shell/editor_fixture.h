#pragma once

#include <memory>
#include <string>
#include <vector>

#include "io/module.h"
#include "plugin/audio_plugin_adapter.h"

#include "shell/custom_editor.h"
#include "shell/editor_shell.h"
#include "support/gui_core/offscreen_window_system.h"
#include "support/io/scratch.h"

class RAudioPlugin;
class RKorvaneAudioEffectPlugin;

/// A screen, and the size factor that the style window gives the editor and its windows, for the tests of what a
/// small screen shows.
struct RTestScreen {
    RSize Size;
    int32_t Percent;
};

/// A host adapter that records what the editor asks of the host.
class EditorHost : public RAudioPluginAdapter {
public:
    void SendAutomation(int32_t, double) override { ++Automations; }
    void SendBypassAutomation(bool bypassed) override { Bypasses.push_back(bypassed); }
    void GenerateMIDIEvent(int32_t, const RMIDIMessage&) override {}
    void ReportLatency() override {}
    bool ChangeEditorSize(RSize size) override {
        SizeRequests.push_back(size);
        return AcceptsSizes;
    }

    bool AcceptsSizes = true;
    std::vector<RSize> SizeRequests;
    std::vector<bool> Bypasses;
    int32_t Automations = 0;
};

/// A test in which plug-ins open their editors as in a host: the editor shell is installed with the off-screen window
/// system, and the shipped styles lie in the folder in which editors look for them. The window system starts with the
/// first editor and stops after the test; plug-ins must be gone by then.
class EditorTest : public ScratchTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Puts a shipped style definition ("Default" or "Silver (standard sliders)") into the common style folder.
    static void InstallStyle(const std::string& name);
    static void RemoveStyles();
    /// Removes the user's style configuration file, or a folder in its place. Under Wine the data folder outlives each
    /// test, so a test that writes the file starts and ends with this.
    static void ForgetStyleFile();

    /// A screen of `screen`'s size for the window system that the first editor starts, and a style configuration of the
    /// silver style at its size factor, which the test's end removes again. Returns "1366x768-150" and the like, for
    /// the names of pictures.
    std::string UseScreen(const RTestScreen& screen);

    /// What a host adapter does when it opens the editor. Null when the editor could not be shown.
    RCustomEditor* OpenEditor(RAudioPlugin& plugin);
    /// What a host adapter does when it closes its frame.
    static void CloseEditor(RAudioPlugin& plugin);

    /// As every plug-in instance, the test keeps the module alive.
    RModule::Reference Module;
    /// Null until the first editor started the window system.
    ROffscreenWindowSystem* System = nullptr;
    /// The screen's, for a window system started after it is set.
    RRect WorkArea{0, 0, 1279, 1023};
    REditorShell Shell{[this] {
        auto system = std::make_unique<ROffscreenWindowSystem>(WorkArea);
        System = system.get();
        return system;
    }};
    /// What the shell reported when the window system could not start.
    RString StartFailure;
    /// Stands for the host's window.
    int HostWindow = 0;

private:
    bool WroteStyleFile = false;
};

/// An `EditorTest` with a plug-in around a `TestEffect`, made before each test and deleted after it.
class TestPluginEditorTest : public EditorTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Opens the plug-in's editor as a host does; throws where it cannot be shown.
    RCustomEditor& Open();

    std::unique_ptr<RKorvaneAudioEffectPlugin> Plugin;
};
