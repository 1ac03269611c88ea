#pragma once

#include <cstdint>
#include <functional>

/// How long a wait may take before it counts as a hang: far longer than the busiest machine needs. A test waits for
/// the thing itself and never for a time; this only ends a wait that would never end.
constexpr int32_t kHangMilliseconds = 60000;

/// Sleeps in short steps until `done`, or until a hang is certain; returns `done()`.
bool WaitUntil(const std::function<bool()>& done);
