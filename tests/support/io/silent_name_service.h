#pragma once

#include <cstdint>

/// Stands in for the name servers while it lives, and answers no look-up: each one waits until the stand-in goes and
/// then finds nothing. So a caller that waits for its answer hangs until then.
class SilentNameService {
public:
    SilentNameService();
    /// Ends every look-up that still waits, and waits until each has left the stand-in.
    ~SilentNameService();
    SilentNameService(const SilentNameService&) = delete;
    SilentNameService& operator=(const SilentNameService&) = delete;

    /// Waits until at least `count` look-ups have reached the stand-in, and gives how many have: a caller that stopped
    /// waiting leaves its look-up to reach the stand-in later, on a thread of its own. Only a hang ends the wait early.
    static int32_t WaitUntilAsked(int32_t count);
};
