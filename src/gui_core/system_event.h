#pragma once

#include <cstdint>

#include "core/flags.h"
#include "core/geometry.h"
#include "gui_core/gui_enumerations.h"

class RControl;

/// A mouse button or modifier key that is held down.
enum class RModifier : uint8_t { LeftButton = 1, MiddleButton = 2, RightButton = 4, Ctrl = 16, Alt = 32, Shift = 64 };
using RModifiers = RFlags<RModifier>;
R_FLAG_OPERATORS(RModifier)

inline constexpr RModifiers kMouseButtons = RModifier::LeftButton | RModifier::MiddleButton | RModifier::RightButton;

/// Virtual-key codes. Letters and digits are their upper-case ASCII codes: `RKey{'S'}`.
enum class RKey : int32_t {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Enter = 13,
    Shift = 16,
    Ctrl = 17,
    Alt = 18,
    Escape = 27,
    Space = 32,
    PageUp = 33,
    PageDown = 34,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Print = 42,
    Insert = 45,
    Delete = 46,
    Help = 47,
    NumpadMultiply = 106,
    NumpadAdd = 107,
    NumpadSubtract = 109,
    NumpadDivide = 111,
    F1 = 112,
    F2 = 113,
};

/// One piece of input on its way through a window. Only the fields of its kind mean anything.
struct RSystemEvent {
    enum EventKind : int32_t {
        // Routed by position.
        LeftButtonDown,
        RightButtonDown,
        MiddleButtonDown,
        LeftButtonUp,
        RightButtonUp,
        MiddleButtonUp,
        LeftDoubleClick,
        RightDoubleClick,
        MiddleDoubleClick,
        MouseMove,
        MouseWheel,
        MouseEnter,
        MouseLeave,
        // Routed along the focus chain.
        KeyDown,
        KeyUp,
        Character,
        // Sent to one control.
        GotFocus,
        LostFocus,
        Focus,  ///< The native window gained or lost the input focus.
        CollapsedChanged,
        Hidden,
        SubmenuEnded,
    };

    EventKind Kind = MouseMove;
    /// The mouse, in the top window's coordinates at every level; see `RControl::FromWindow`.
    RPoint Position{};
    RModifiers Modifiers{};
    RKey Key = RKey::None;
    /// The UTF-16 code unit of a `Character`.
    char16_t CodeUnit = 0;
    /// 120 for each notch away from the user.
    int32_t WheelDelta = 0;
    /// `Focus`: whether the window gained it.
    bool Gained = false;
    /// `Focus`: the window of ours that takes the focus over, if any. `SubmenuEnded`: the menu.
    RControl* Other = nullptr;
    /// `SubmenuEnded`: how the menu ended.
    RModalValue Result = RModalValue::None;

    constexpr bool IsPositional() const { return Kind <= MouseLeave; }
    constexpr bool IsKeyboard() const { return Kind >= KeyDown && Kind <= Character; }
    constexpr bool IsButtonDown() const { return Kind <= MiddleButtonDown; }
    constexpr bool IsButtonUp() const { return Kind >= LeftButtonUp && Kind <= MiddleButtonUp; }
    constexpr bool IsDoubleClick() const { return Kind >= LeftDoubleClick && Kind <= MiddleDoubleClick; }

    /// The button of a press, release or double click.
    constexpr RModifier GetButton() const {
        constexpr RModifier kButtons[] = {RModifier::LeftButton, RModifier::RightButton, RModifier::MiddleButton};
        return kButtons[Kind % 3];
    }
};

struct RMouseWheel {
    static constexpr int32_t kNotch = 120;

    /// Whole notches; the small movements of a fine wheel count as one.
    static constexpr int32_t Steps(int32_t delta) {
        const int32_t notches = delta / kNotch;
        return notches != 0 ? notches : (delta > 0) - (delta < 0);
    }
};
