#include <windows.h>

#include "core/library.h"

extern "C" {

/// Called by the run-time after it has constructed the static objects, and before it destroys them.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) return RLibrary::ProcessAttach(instance);
    if (reason == DLL_PROCESS_DETACH) RLibrary::ProcessDetach();
    return TRUE;
}

/// VST 3 hosts call these two around their use of the library.
bool InitDll() {
    return true;
}

bool ExitDll() {
    return true;
}

}  // extern "C"
