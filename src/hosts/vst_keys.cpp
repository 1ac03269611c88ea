#include "hosts/vst_keys.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "core/thread_checks.h"
#include "gui_core/control.h"

namespace {

/// The VST codes of the keys that the editor takes.
enum VstKey : int32_t {
    VKEY_BACK = 1,
    VKEY_TAB = 2,
    VKEY_RETURN = 4,
    VKEY_ESCAPE = 6,
    VKEY_SPACE = 7,
    VKEY_NEXT = 8,
    VKEY_END = 9,
    VKEY_HOME = 10,
    VKEY_LEFT = 11,
    VKEY_UP = 12,
    VKEY_RIGHT = 13,
    VKEY_DOWN = 14,
    VKEY_PAGEUP = 15,
    VKEY_PAGEDOWN = 16,
    VKEY_PRINT = 18,
    VKEY_ENTER = 19,
    VKEY_INSERT = 21,
    VKEY_DELETE = 22,
    VKEY_HELP = 23,
};

constexpr std::array<std::pair<int32_t, RKey>, 19> kKeys{{
    {VKEY_BACK, RKey::Backspace}, {VKEY_TAB, RKey::Tab},           {VKEY_RETURN, RKey::Enter},
    {VKEY_ENTER, RKey::Enter},    {VKEY_ESCAPE, RKey::Escape},     {VKEY_SPACE, RKey::Space},
    {VKEY_NEXT, RKey::PageDown},  {VKEY_PAGEDOWN, RKey::PageDown}, {VKEY_END, RKey::End},
    {VKEY_HOME, RKey::Home},      {VKEY_LEFT, RKey::Left},         {VKEY_UP, RKey::Up},
    {VKEY_RIGHT, RKey::Right},    {VKEY_DOWN, RKey::Down},         {VKEY_PAGEUP, RKey::PageUp},
    {VKEY_PRINT, RKey::Print},    {VKEY_INSERT, RKey::Insert},     {VKEY_DELETE, RKey::Delete},
    {VKEY_HELP, RKey::Help},
}};

/// What Shift makes of the digits '0' to '9'.
constexpr std::u16string_view kShiftedDigits = u")!@#$%^&*(";

bool IsLower(char16_t c) {
    return c >= u'a' && c <= u'z';
}
bool IsUpper(char16_t c) {
    return c >= u'A' && c <= u'Z';
}
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool Send(RControl& window, RModifiers modifiers, RSystemEvent event) {
    event.Position = window.GetWindowMousePosition();
    event.Modifiers = modifiers;
    return window.DispatchEvent(event);
}

}  // namespace

RKey RVstKeys::MapVirtualKey(int32_t vstKey) {
    const auto found = std::ranges::find(kKeys, vstKey, &std::pair<int32_t, RKey>::first);
    return found == kKeys.end() ? RKey::None : found->second;
}

bool RVstKeys::ProcessKey(char16_t character, int32_t vstKey, RControl* window, bool down) {
    R_ASSERT_GUI_THREAD();
    if (!window) return false;
    const RModifiers modifiers = RControl::GetMouseButtons();
    RKey key = RKey::None;
    // The virtual key counts only for a key without a character: with one, hosts pass codes of their own there.
    if (character == 0) {
        key = MapVirtualKey(vstKey);
        if (key == RKey::Space) character = u' ';
    }
    bool handled = false;
    if (character != 0) {
        if (modifiers.Has(RModifier::Shift)) {
            if (IsLower(character))
                character = static_cast<char16_t>(character - u'a' + u'A');
            else if (IsDigit(character))
                character = kShiftedDigits[character - u'0'];
        }
        if (down) handled = Send(*window, modifiers, {.Kind = RSystemEvent::Character, .CodeUnit = character});
        if (IsLower(character)) {
            key = RKey{character - u'a' + u'A'};
        } else if (IsUpper(character) || IsDigit(character)) {
            key = RKey{character};
        } else {
            return handled;
        }
    }
    if (key != RKey::None) {
        handled = Send(*window, modifiers, {.Kind = down ? RSystemEvent::KeyDown : RSystemEvent::KeyUp, .Key = key}) ||
                  handled;
    }
    return handled;
}
