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

    /// The look-ups that have reached the stand-in so far.
    static int32_t CountAsked();
};
