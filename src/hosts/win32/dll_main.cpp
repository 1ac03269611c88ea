#include <windows.h>

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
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
