// clang-format off
#include <windows.h>
// clang-format on

#include "support/process_folders.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

// The test prefix reads the user's and the common folders through these two variables (see tools/wine.sh).
constexpr const wchar_t* kUserVariable = L"SYNCOR_TEST_USER";
constexpr const wchar_t* kCommonVariable = L"SYNCOR_TEST_COMMON";

fs::path& ProcessRoot() {
    static fs::path root;
    return root;
}

void RemoveProcessRoot() {
    std::error_code ignored;
    fs::remove_all(ProcessRoot(), ignored);
}

void Use(const wchar_t* variable, const fs::path& folder) {
    fs::create_directories(folder);
    if (!SetEnvironmentVariableW(variable, folder.wstring().c_str())) throw std::runtime_error("No environment");
}

}  // namespace

void UseFoldersOfThisProcess() {
    wchar_t temporary[MAX_PATH + 1] = {};
    if (!GetTempPathW(MAX_PATH + 1, temporary)) throw std::runtime_error("No temporary folder");
    // The process number alone may come again while a killed process's folder is still there.
    const std::wstring name =
        L"syncor-process-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64());
    ProcessRoot() = fs::path(temporary) / name;
    std::atexit(RemoveProcessRoot);
    const fs::path user = ProcessRoot() / "User";
    Use(kUserVariable, user);
    for (const char* folder : {"AppData/Roaming", "AppData/Local", "Documents"}) fs::create_directories(user / folder);
    Use(kCommonVariable, ProcessRoot() / "Common");
    Use(L"TEMP", ProcessRoot() / "Temp");
    Use(L"TMP", ProcessRoot() / "Temp");
}

SharedPlaceLock::SharedPlaceLock(const std::string& name) {
    const std::wstring wide = L"Local\\SyncorTests-" + std::wstring(name.begin(), name.end());
    Handle = CreateMutexW(nullptr, FALSE, wide.c_str());
    if (!Handle) throw std::runtime_error("No lock for " + name);
    // An abandoned lock is taken over: its owner ended without letting it go.
    WaitForSingleObject(Handle, INFINITE);
}

SharedPlaceLock::~SharedPlaceLock() {
    ReleaseMutex(Handle);
    CloseHandle(Handle);
}
