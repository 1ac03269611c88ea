#include <windows.h>

#include "core/library.h"
#include "hosts/win32/serving_module.h"
#include "io/module.h"

extern "C" {

/// Called by the run-time after it has constructed the static objects, and before it destroys them. A detach with
/// `reserved` set ends the process.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) return RLibrary::ProcessAttach(instance);
    if (reason == DLL_PROCESS_DETACH) {
        RLibrary::ProcessDetach();
        RServingModule::Detach(reserved != nullptr);
    }
    return TRUE;
}

/// VST 3 hosts call these two around their use of the library.
bool InitDll() {
    return true;
}

/// After the host released every object of the library, and before it unloads it: the last chance to end what the
/// library runs while threads can still be joined. The detach then finds nothing left to end. Where another copy of
/// the library serves the process, that copy is told, and this one no longer keeps it loaded.
bool ExitDll() {
    if (!RServingModule::ForwardExit()) RModule::ReleaseUnreferenced();
    return true;
}

}  // extern "C"
