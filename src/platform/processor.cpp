#include <cpuid.h>

#include "platform/system.h"

namespace platform {

ProcessorFeatures QueryProcessorFeatures() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return {};
    return {.Sse = (edx & bit_SSE) != 0,
            .Sse2 = (edx & bit_SSE2) != 0,
            .Sse3 = (ecx & bit_SSE3) != 0,
            .Ssse3 = (ecx & bit_SSSE3) != 0,
            .Sse41 = (ecx & bit_SSE4_1) != 0,
            .Sse42 = (ecx & bit_SSE4_2) != 0};
}

}  // namespace platform
