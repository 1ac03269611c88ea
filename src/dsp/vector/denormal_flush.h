#pragma once

#include <pmmintrin.h>
#include <xmmintrin.h>

/// For its scope, the calling thread's arithmetic reads denormal numbers as zero and flushes denormal results to
/// zero: each costs many times an ordinary operation, and beside the numbers that a measurement works with they count
/// for nothing. Only on a thread of our own: a host's thread keeps the floating-point mode that the host gave it.
class [[nodiscard]] RDenormalFlush {
public:
    RDenormalFlush() { _mm_setcsr(Saved | _MM_FLUSH_ZERO_ON | _MM_DENORMALS_ZERO_ON); }
    ~RDenormalFlush() { _mm_setcsr(Saved); }
    RDenormalFlush(const RDenormalFlush&) = delete;
    RDenormalFlush& operator=(const RDenormalFlush&) = delete;

private:
    const unsigned Saved = _mm_getcsr();
};
