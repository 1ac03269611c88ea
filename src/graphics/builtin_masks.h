#pragma once

#include <cstdint>
#include <span>

/// The small pictures that controls draw without a style.
enum class RBuiltinMask {
    Key,        ///< 19 by 11, for the button of a key field.
    Enter,      ///< 24 by 12, for the on-screen keyboard.
    Backspace,  ///< 20 by 5, for the on-screen keyboard.
    ShapeWord,  ///< "Shape" written from the top down, 11 by 50.
    HarmonicsWord,
};

/// The mask in the alpha-mask file format, for `RAlphaMask::LoadFromMemory`. The bytes live as long as the program.
std::span<const uint8_t> GetBuiltinMaskFile(RBuiltinMask mask);
