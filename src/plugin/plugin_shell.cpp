/*
 * Keeps the process's one shell pointer in an atomic, so that a thread can look it up, check for a
 * window system and wake the GUI thread.
 */
#include "plugin/plugin_shell.h"

#include <atomic>

namespace {

std::atomic<RPluginShell*> InstalledShell = nullptr;

}  // namespace

RPluginShell* RPluginShell::Get() {
    return InstalledShell;
}

void RPluginShell::Install(RPluginShell* shell) {
    InstalledShell = shell;
}

RPluginShell* GetRunningPluginShell() {
    RPluginShell* shell = RPluginShell::Get();
    return shell && shell->HasWindowSystem() ? shell : nullptr;
}

void WakeGuiThread() {
    if (RPluginShell* shell = GetRunningPluginShell()) shell->WakeEventQueue();
}
