#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

/// The system's description of the calling thread's last error, with its trailing line break. Empty when it has none.
std::u16string LastErrorText();

/// The instruction sets of `cpuid` leaf 1 that the framework records.
struct ProcessorFeatures {
    bool Sse = false;
    bool Sse2 = false;
};

ProcessorFeatures QueryProcessorFeatures();

/// A message box of the system, for the moments at which the framework's own windows cannot run.
void ShowFatalMessage(std::u16string_view text);

/// Starts COM for the calling thread and stops it again, provided that the start succeeded and the object is destroyed
/// on the same thread. Anything else would shut down the host's own use of COM.
class ComScope {
public:
    ComScope();
    ~ComScope();  // NOLINT(performance-trivially-destructible): not on Windows
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

    /// Leaves COM running. Required under the loader lock.
    void Abandon() { Started = false; }

private:
    bool Started = false;
    [[maybe_unused]] uint32_t ThreadId = 0;
};

}  // namespace platform
