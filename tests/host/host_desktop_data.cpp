// What the host puts in place around a test of the desktop: the user's data folder and the handlers of addresses.

#include <shlobj.h>
#include <windows.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "plugin_host.h"

namespace fs = std::filesystem;

namespace TestHost {

// Prepares the machine for a test and puts it back afterwards, pairing each constructor with its
// destructor. The user's data folder is renamed to a backup in the temporary directory and renamed
// back at the end. The registry's handlers for web, mail and page addresses are pointed at a
// recorder program, which is told the file to write to; Take waits for that file, reads it and
// removes it. Set notes each old handler before writing the new one, and the destructor works from
// those notes.
fs::path InstalledData::UserFolder() {
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path);
    return fs::path(path) / "Korvane";
}

InstalledData::InstalledData(const fs::path& shipped, const std::string& backupName)
    : Folder(UserFolder()), Backup(fs::temp_directory_path() / backupName) {
    // A backup that is already there was left by a run that never reached its destructor. It holds
    // the earlier folder, so it goes back before the next line moves the folder away again.
    if (fs::exists(Backup)) Restore();
    if (fs::exists(Folder)) fs::rename(Folder, Backup);
    if (!shipped.empty() && fs::exists(shipped)) {
        fs::copy(shipped, Folder, fs::copy_options::recursive);
    } else {
        fs::create_directories(Folder);
    }
}

InstalledData::~InstalledData() {
    Restore();
}

void InstalledData::Restore() {
    std::error_code ignored;
    // The test's folder goes first, because a folder cannot be renamed onto one that has content.
    // Without a backup there was no folder before the test, and none is left.
    fs::remove_all(Folder, ignored);
    if (fs::exists(Backup)) fs::rename(Backup, Folder);
}

RecordedAddresses::RecordedAddresses(const std::string& name)
    : File(fs::temp_directory_path() / name), Lock(CreateMutexW(nullptr, FALSE, L"Local\\SyncorRecordedAddresses")) {
    // The handlers are the same for every process: one test process at a time replaces them.
    if (Lock) WaitForSingleObject(Lock, INFINITE);
    std::error_code ignored;
    fs::remove(File, ignored);
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    const fs::path recorder = fs::path(program).parent_path() / "syncor_host.exe";
    // The quotes keep paths with spaces whole; the shell puts the opened address in place of %1.
    const std::wstring command = L'"' + recorder.wstring() + L"\" --record \"" + File.wstring() + L"\" \"%1\"";
    for (const wchar_t* kind : {L"http", L"https", L"mailto", L"htmlfile"}) {
        // Set stands before the && so that the remaining handlers are still written after one
        // fails, while a single failure keeps Ready false.
        Ready = Set(std::wstring(kind) + L"\\shell\\open\\command", command) && Ready;
    }
    // A prefix without a browser knows no web pages on the disk.
    Ready = Set(L".htm", L"htmlfile") && Ready;
}

RecordedAddresses::~RecordedAddresses() {
    for (const auto& [key, value] : Previous) {
        HKEY handle = nullptr;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_ALL_ACCESS, &handle) != ERROR_SUCCESS) continue;
        if (value) {
            RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                           static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t)));
        } else {
            RegDeleteValueW(handle, nullptr);
        }
        RegCloseKey(handle);
    }
    std::error_code ignored;
    fs::remove(File, ignored);
    // The lock is given up last, when the old handlers are back and the next process may note them
    // as its own starting point.
    if (Lock) {
        ReleaseMutex(Lock);
        CloseHandle(Lock);
    }
}

std::string RecordedAddresses::Take(int32_t patienceMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    const auto read = [this] {
        std::ifstream file(File, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        std::erase(text, '\r');
        return text;
    };
    // The recorder writes each address with its line end: a text without one is still being written.
    std::string text = read();
    while ((text.empty() || !text.ends_with('\n')) && std::chrono::steady_clock::now() < end) {
        Sleep(20);
        text = read();
    }
    std::error_code ignored;
    // With the file gone, the next Take sees only addresses recorded after this one.
    fs::remove(File, ignored);
    return text;
}

bool RecordedAddresses::Set(const std::wstring& key, const std::wstring& value) {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    wchar_t previous[1024] = {};
    DWORD size = sizeof previous;
    const bool had =
        RegQueryValueExW(handle, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(previous), &size) == ERROR_SUCCESS;
    Previous.emplace_back(key, had ? std::optional<std::wstring>(previous) : std::nullopt);
    RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    return true;
}

}  // namespace TestHost
