/*
 * Starts programs with CreateProcessW, opens documents with ShellExecuteExW and loads shell icons.
 * Wherever a start yields a process handle, Finish takes it over, waits if asked, and returns
 * either the exit code or the fallback it was given.
 */
#include "platform/shell.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>

#include "platform/win32/wide.h"

namespace platform {
namespace {

// A null folder lets the child start in ours, while CreateProcessW would reject an empty one.
const wchar_t* NullIfEmpty(const std::wstring& text) {
    return text.empty() ? nullptr : text.c_str();
}

// Closes the handle.
int32_t Finish(HANDLE process, bool wait, DWORD result) {
    if (wait) {
        WaitForSingleObject(process, INFINITE);
        // Replaces the fallback, which is the process id or 0. The cast below turns a code such as
        // 0xC0000005 into -1073741819.
        GetExitCodeProcess(process, &result);
    }
    CloseHandle(process);
    return static_cast<int32_t>(result);
}

class WindowsShell final : public Shell {
public:
    std::optional<int32_t> StartProgram(const ShellRequest& request) override {
        const std::wstring file = ToWide(request.File);
        const std::wstring folder = ToWide(request.WorkingFolder);
        // Some programs read their own name from the command line, and take a "/" in it for a switch.
        std::wstring program = file;
        std::ranges::replace(program, L'/', L'\\');
        // The quotes hold a path with spaces together: C:/my tools/a.exe with -x becomes "C:\my
        // tools\a.exe" -x. CreateProcessW may write to this buffer, so it cannot be a constant.
        std::wstring commandLine = L'"' + program + L"\" " + ToWide(request.Arguments);
        STARTUPINFOW startup = {.cb = sizeof(STARTUPINFOW)};
        PROCESS_INFORMATION process = {};
        if (!CreateProcessW(file.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, NullIfEmpty(folder),
                            &startup, &process)) {
            return std::nullopt;
        }
        // The thread has a handle of its own, which would leak; closing it does not affect the
        // running thread.
        CloseHandle(process.hThread);
        return Finish(process.hProcess, request.Wait, process.dwProcessId);
    }

    std::optional<int32_t> Open(const ShellRequest& request) override {
        const std::wstring file = ToWide(request.File);
        const std::wstring arguments = ToWide(request.Arguments);
        const std::wstring folder = ToWide(request.WorkingFolder);
        // SEE_MASK_NOCLOSEPROCESS asks for the process handle, which Finish then closes.
        // SEE_MASK_FLAG_NO_UI suppresses the system's error boxes, so a failure shows in the
        // result.
        SHELLEXECUTEINFOW info = {.cbSize = sizeof(SHELLEXECUTEINFOW),
                                  .fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI,
                                  .lpVerb = L"open",
                                  .lpFile = file.c_str(),
                                  .lpParameters = arguments.c_str(),
                                  .lpDirectory = NullIfEmpty(folder),
                                  .nShow = SW_SHOWNORMAL};
        if (!ShellExecuteExW(&info)) return std::nullopt;
        // There is no process when a program that already runs took the document.
        return info.hProcess ? Finish(info.hProcess, request.Wait, 0) : 0;
    }
};

}  // namespace

Shell& SystemShell() {
    static WindowsShell shell;
    return shell;
}

void* LoadShellIcon(std::u16string_view path, bool small) {
    SHFILEINFOW info{};
    const UINT flags = SHGFI_ICON | (small ? SHGFI_SMALLICON : SHGFI_LARGEICON);
    if (SHGetFileInfoW(ToWide(path).c_str(), 0, &info, sizeof info, flags) == 0) return nullptr;
    // SHGFI_ICON makes the caller the icon's owner, so it leaks unless it reaches
    // ReleaseShellIcon.
    return info.hIcon;
}

void ReleaseShellIcon(void* icon) {
    if (icon) DestroyIcon(static_cast<HICON>(icon));
}

}  // namespace platform
