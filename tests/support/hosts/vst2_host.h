#pragma once

#include <cstdint>

#include "hosts/vst2/vst2_interface.h"

/// The callback of a VST 2.4 host that tells its version and answers every other request with 0.
inline Vst2::VstIntPtr Vst2VersionHost(Vst2::AEffect*, int32_t opcode, int32_t, Vst2::VstIntPtr, void*, float) {
    return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}
