/*
 * Starts the GUI for the plug-ins and makes their editors. InitializeRWindows collects the window
 * system, the module and the style before it starts RWindows, and reports whether that worked. The
 * queries and the wake-up call afterwards reach that one running instance.
 */
#include "shell/editor_shell.h"

#include "core/exception.h"
#include "core/translation.h"
#include "gui_core/window_system.h"
#include "gui_core/windows.h"
#include "io/module.h"
#include "platform/system.h"
#include "plugin/adapter/korvane_plugin.h"
#include "shell/custom_editor.h"
#include "shell/style_configuration.h"
#include "styles/textured_style.h"

namespace {

constexpr const char* kNotInstalled =
    "Could not load required resources. The software hasn't been installed correctly. Please reinstall the software "
    "and contact our support if it won't help.";

}  // namespace

REditorShell::REditorShell(WindowSystemFactory makeWindowSystem)
    : ReportStartFailure([](const RString& message) { platform::ShowFatalMessage(message.View()); }),
      MakeWindowSystem(std::move(makeWindowSystem)) {}

bool REditorShell::HasWindowSystem() const {
    return RWindows::Find() != nullptr;
}

bool REditorShell::InitializeRWindows() {
    // An empty factory and one that returns null end alike: false, without a message and before
    // the module is touched.
    std::unique_ptr<RWindowSystem> system = MakeWindowSystem ? MakeWindowSystem() : nullptr;
    if (!system) return false;
    RModule* module = RModule::EnsureGlobalResources();
    if (!module) return false;
    try {
        // CreateStyle runs inside the try as well, so a style that throws takes the same way out
        // as a failed start.
        RWindows::Start(*module, RStyleConfiguration::CreateStyle(), std::move(system));
        return true;
    } catch (...) {
        // Whatever stopped the style, the user learns that the editor cannot open and what to do.
        if (ReportStartFailure) ReportStartFailure(RTranslate(kNotInstalled));
        return false;
    }
}

void REditorShell::WakeEventQueue() {
    // Without a running GUI there are no events to flag, so the call does nothing.
    if (RWindows* windows = RWindows::Find()) windows->SetEventsPending();
}

RRect REditorShell::GetWorkArea() const {
    return RWindows::Get().GetWindowSystem().GetWorkArea(std::nullopt);
}

void REditorShell::SetTabletMode(bool tablet) {
    RWindows::TabletMode = tablet;
}

std::unique_ptr<RPluginEditor> REditorShell::NewEditor(RKorvaneAudioEffectPlugin& plugin) {
    return std::make_unique<RCustomEditor>(plugin);
}
