// The soak in its short form: the test host plays the packaged library for half a minute while a user chosen by a
// fixed seed does random things in it. The long form is `./dev soak`.
//
// It clicks wherever it likes and installs the shipped data in place of the user's, so it runs alone.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

namespace {

constexpr const char* kSeconds = "25";
constexpr const char* kSeed = "20261229";
/// Longer than the run with its warm-up and its end, on a busy machine; the host's own watchdog ends a hang sooner.
constexpr DWORD kPatience = 300000;

/// Runs the command, and gives its exit code and everything that it printed.
std::pair<DWORD, std::string> RunHost(const std::string& arguments) {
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
    const ULONGLONG end = GetTickCount64() + kPatience;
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

/// No crash, hang, sample that is not finite or growth in memory, handles or threads; the library unloads and loads
/// again. A failure prints the seed with which `./dev soak` repeats the run.
TEST(Soak, TheHostsRandomUseLeavesNothingWrong) {
    const auto [code, output] = RunHost(std::string("--soak ") + kSeconds + " --seed " + kSeed);
    EXPECT_EQ(code, 0u) << output << "\nRepeat it with: ./dev soak " << kSeconds << " " << kSeed;
    EXPECT_NE(output.find("The soak passed."), std::string::npos) << output;
    EXPECT_NE(output.find("The library unloaded, loaded again"), std::string::npos) << output;
}

/// The first file dialog of a process, which the preset window's "Export" opens, has the system make its image lists
/// of file icons, which it keeps for the process: some 50 GDI objects and 10 MB. The warm-up makes them, so that a
/// run whose only step opens that dialog shows no growth. The soak fails itself when the dialog does not open.
TEST(Soak, TheFirstFileDialogAfterTheWarmUpIsNoGrowth) {
    const auto [code, output] = RunHost("--soak 0 --export-once");
    EXPECT_EQ(code, 0u) << output;
    EXPECT_NE(output.find("The soak passed."), std::string::npos) << output;
}

}  // namespace
