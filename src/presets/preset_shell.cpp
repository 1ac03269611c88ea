/*
 * Holds the installed shell in an atomic pointer that starts null and isn't owned.
 */
#include "presets/preset_shell.h"

#include <atomic>

namespace {

std::atomic<RPresetShell*> InstalledShell = nullptr;

}  // namespace

RPresetShell* RPresetShell::Get() {
    return InstalledShell.load();
}

void RPresetShell::Install(RPresetShell* shell) {
    InstalledShell = shell;
}
