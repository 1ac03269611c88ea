#pragma once

#include <atomic>
#include <memory>

#include "gui_core/control.h"
#include "gui_core/window.h"
#include "plugin/plugin_shell.h"
#include "shell/midi_settings_window.h"

class RDefaultEditorContents;
class RHeaderBar;
class RKorvaneAudioEffectPlugin;
class RScroller;

/// The plug-in's editor: one window that the host adapters embed in the host's frame. It is made once, on the host's
/// first request, is shown and hidden as the host opens and closes its frame, can be filled anew in place, and goes
/// only with its plug-in. GUI thread only, except for `Repaint`.
///
/// It never keeps a state file: all instances share its id, and a state file would hand one instance's switches and
/// values to the next editor that opens.
class RCustomEditor : public RControl, public RPluginEditor {
public:
    /// Timer interval of the displays' refresh, in milliseconds.
    static constexpr int32_t kRefreshInterval = 50;
    /// What the editor leaves free of the work area, across and down, for the host's frame around it: two borders,
    /// and a caption with a row of the host's own buttons above the editor.
    static constexpr RSize kHostFrameMargin{16, 96};

    /// Makes the window too, still hidden, as a tool window at 0, 0 that the host adapter later embeds.
    explicit RCustomEditor(RKorvaneAudioEffectPlugin& plugin);
    ~RCustomEditor() override;

    RKorvaneAudioEffectPlugin& GetPlugin() const { return Plugin; }
    /// Null while the window is empty.
    RHeaderBar* GetHeaderBar() const { return Header.get(); }
    RDefaultEditorContents* GetDefaultContents() const { return Defaults.get(); }
    /// Holds everything below the caption, and scrolls it where the work area less the host's frame cannot; null
    /// while the window is empty.
    RScroller* GetBody() const { return Body; }
    /// Measures the body for the screen again and takes the size that it needs there, which the host is asked for.
    /// After the style's size factors changed.
    void FitToScreen();

    /// Shows `window` modeless over the editor in place of the settings window shown before, which goes, and has the
    /// channel-mode button follow the mode whenever the new one closes. `RSettingsWindow::Open` builds it.
    void ShowSettingsWindow(RWindowPtr<> window);
    /// The settings window shown last, open or closed, or null.
    RControl* GetSettingsWindow() const { return SettingsWindow.get(); }

    /// Shows `window` in place of the "MIDI settings" window shown before, which goes. `ShowControllerEditor` builds
    /// it. It goes too when the host closes the editor.
    void ShowMIDISettingsWindow(RMIDISettingsWindowPtr window);
    /// The MIDI settings window shown last, open or closed, or null.
    RMIDISettingsWindow* GetMIDISettingsWindow() const { return MIDISettingsWindow.get(); }

    // The plug-in's view of it. All under the plug-in's editor lock.

    RControl& GetWindow() override { return *this; }
    /// Builds the header bar around the default contents. Whatever throws leaves what was built so far.
    void CreateContents() override;
    /// Forgets every pointer into the window, lets the effect drop its controls, and then deletes them.
    void DestroyContents() override;
    void ShrinkToContents() override;
    void Prepare(RSize minimalClientSize, RSize defaultSize) override;
    RSize GetSize() const override { return RControl::GetSize(); }
    void SetSize(RSize size) override { RControl::SetSize(size); }
    void SetOpen(bool open) override;
    /// Any thread: the controls are brought up to date on the GUI thread at the next tick.
    void Repaint() override;

    // The window

    /// Also starts the refresh timer, once the window has its native window.
    void UpdateClientArea() override;
    /// Lets the effect refresh its displays while the host shows the editor.
    void OnIdle() override;

protected:
    /// Tells the host; a host that refuses leaves the window at its new size all the same.
    void OnSizeChanged(RSize oldSize, RSize newSize) override;

private:
    void RefreshControls();
    /// Shows the body's bars where its contents cannot fit the screen, and lays the window out for it.
    void FitBodyToScreen();
    /// The largest size that the host is asked for.
    RSize GetLargestSize() const;
    /// `wanted`, at least the minimal size, and within the largest where the minimal size allows.
    RSize FitSize(RSize wanted) const;

    RKorvaneAudioEffectPlugin& Plugin;
    std::unique_ptr<RDefaultEditorContents> Defaults;
    std::unique_ptr<RHeaderBar> Header;
    RScroller* Body = nullptr;
    /// Kept until the next one replaces it, or the editor goes with its plug-in.
    RWindowPtr<> SettingsWindow;
    RMIDISettingsWindowPtr MIDISettingsWindow;
    /// Set by any thread, taken by the next tick.
    std::atomic<bool> RefreshRequested = false;
};
