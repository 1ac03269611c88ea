#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

struct ShellRequest {
    std::u16string File;
    std::u16string Arguments;      ///< One command line, see `JoinArguments`.
    std::u16string WorkingFolder;  ///< Of the child only; empty for ours.
    bool Wait = false;
};

/// Starts things outside the process. A result is the exit code after waiting; no result means failure.
class Shell {
public:
    virtual ~Shell() = default;

    /// Without waiting the result is the new process's number.
    virtual std::optional<int32_t> StartProgram(const ShellRequest& request) = 0;

    /// Opens a document or an address with the program that the user has chosen for it. Without waiting the result is
    /// 0.
    virtual std::optional<int32_t> Open(const ShellRequest& request) = 0;
};

Shell& SystemShell();

/// The system's, unless a test has substituted its own so that no browser opens. Null ends the substitution.
Shell& CurrentShell();
void SubstituteShell(Shell* shell);

/// The icon that the shell shows for a file, folder or drive that exists, as a system icon handle: the small one (16
/// pixels) or the large one. Null when the shell has none, as always in the native build. `ReleaseShellIcon` gives it
/// back.
void* LoadShellIcon(std::u16string_view path, bool small);
void ReleaseShellIcon(void* icon);

/// A command line from which a program's start-up code recovers exactly these arguments.
std::u16string JoinArguments(std::span<const std::u16string> arguments);

}  // namespace platform
