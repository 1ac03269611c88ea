/*
 * Reads the SSE and SSE2 bits from the processor itself; both stay false when it lacks the leaf.
 */
#include <cpuid.h>

#include "platform/system.h"

namespace platform {

ProcessorFeatures QueryProcessorFeatures() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return {};
    return {.Sse = (edx & bit_SSE) != 0, .Sse2 = (edx & bit_SSE2) != 0};
}

}  // namespace platform
