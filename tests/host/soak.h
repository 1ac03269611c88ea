#pragma once

// A long, seeded run of the packaged library in the host: many instances of both formats in several groups play on
// several threads, while instances come and go, editors open, close and take clicks and keys, states travel between
// instances, the rate and block size change and analyses run.

#include <cstdint>
#include <string>

namespace TestHost {

struct SoakOptions {
    double Seconds = 60.0;
    uint32_t Seed = 1;
    std::wstring LibraryPath = L"Syncor.dll";
    /// Prints every step as it starts.
    bool Verbose = false;
    /// After the warm-up, in place of the random steps: one editor opens the preset window, clicks its "Export" and
    /// cancels the file dialog. With `Seconds` 0 the warm-up is only its fixed part, which no random step follows.
    bool ExportOnce = false;
};

/// Runs on the calling thread, which becomes the host's GUI thread. The exit code of the program: 0 when nothing
/// crashed, hung, produced a sample that is not finite or grew, the first analysis lined up its group, and the library
/// unloaded and loaded again.
int RunSoak(const SoakOptions& options);

/// The exit code when a step, the GUI or the audio stopped moving.
constexpr int kHangExitCode = 4;

}  // namespace TestHost
