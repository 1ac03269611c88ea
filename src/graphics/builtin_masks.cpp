/*
 * Maps each built-in mask to its byte array, which the include places in the unnamed namespace and
 * so keeps private to this unit.
 */
#include "graphics/builtin_masks.h"

namespace {

#include "graphics/builtin_masks.inc"

}  // namespace

std::span<const uint8_t> GetBuiltinMaskFile(RBuiltinMask mask) {
    switch (mask) {
        case RBuiltinMask::Key: return kKeyMask;
        case RBuiltinMask::Enter: return kEnterMask;
        case RBuiltinMask::Backspace: return kBackspaceMask;
        case RBuiltinMask::ShapeWord: return kShapeWordMask;
        case RBuiltinMask::HarmonicsWord: return kHarmonicsWordMask;
    }
    // Reached only by a value outside the enumeration.
    return {};
}
