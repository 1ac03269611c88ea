#pragma once

// The test host as a program of its own, run as a user runs it.

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

/// Runs the host from the build folder with these arguments, and gives its exit code and everything that it printed
/// on either output. A host still running after `patience` milliseconds is ended, and the output says so.
inline std::pair<DWORD, std::string> RunHost(const std::string& arguments, ULONGLONG patience) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE reading = nullptr, writing = nullptr;
    if (!CreatePipe(&reading, &writing, &inherited, 0)) return {~0u, "no pipe"};
    SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = writing;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    std::string command = "bin\\syncor_host.exe " + arguments;
    const bool started =
        CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(writing);
    if (!started) {
        CloseHandle(reading);
        return {~0u, "the host does not start"};
    }
    // Read while the host runs, not up to the pipe's end: a process that it started, such as Wine's desktop, may
    // hold the pipe open for good.
    std::string output;
    const ULONGLONG end = GetTickCount64() + patience;
    for (bool ended = false;;) {
        DWORD available = 0;
        while (PeekNamedPipe(reading, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
            char buffer[4096];
            DWORD read = 0;
            if (!ReadFile(reading, buffer, std::min<DWORD>(available, sizeof(buffer)), &read, nullptr) || !read) break;
            output.append(buffer, read);
        }
        if (ended) break;
        ended = WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0;
        if (!ended && GetTickCount64() > end) {
            TerminateProcess(process.hProcess, ~0u);
            output += "\nThe host did not end.";
            break;
        }
    }
    CloseHandle(reading);
    DWORD code = ~0u;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {code, output};
}
