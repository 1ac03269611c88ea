#pragma once

#include <functional>
#include <memory>

#include "gui_core/window_system.h"
#include "plugin/plugin_shell.h"

/// The window system of the machine: that of Windows, or null in the native build, which has no screen.
std::unique_ptr<RWindowSystem> CreateSystemWindowSystem();

/// The GUI as plug-ins reach it: it starts the window system with the user's style and makes their editor windows.
/// Installed once at start-up; tests install one with a window system of their own.
class REditorShell : public RPluginShell {
public:
    using WindowSystemFactory = std::function<std::unique_ptr<RWindowSystem>()>;
    /// Shows why the GUI could not start, when no window of ours can. The default is the system's message box.
    using StartFailureReporter = std::function<void(const RString& message)>;

    explicit REditorShell(WindowSystemFactory makeWindowSystem = &CreateSystemWindowSystem);

    bool HasWindowSystem() const override;
    /// Reads "Style.cfg" and starts the window system with the style that it describes.
    bool InitializeRWindows() override;
    void WakeEventQueue() override;
    RRect GetWorkArea() const override;
    void SetTabletMode(bool tablet) override;
    std::unique_ptr<RPluginEditor> NewEditor(RKorvaneAudioEffectPlugin& plugin) override;

    StartFailureReporter ReportStartFailure;

private:
    WindowSystemFactory MakeWindowSystem;
};
