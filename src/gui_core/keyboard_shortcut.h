#pragma once

#include <cstdint>
#include <utility>

#include "core/event.h"
#include "gui_core/system_event.h"

/// When, on its way through the window, a key is tried as a shortcut of a control.
enum class RShortcutStage : uint8_t {
    Normal,  ///< After the focused control and the control itself have left it unhandled.
    Early,   ///< On the way down, before the focused control sees it.
};

struct RKeyboardShortcut {
    RKey Key = RKey::None;
    RModifiers Modifiers{};
    /// Further modifiers may be held too.
    bool SubsetMatch = false;
    RShortcutStage Stage = RShortcutStage::Normal;

    constexpr bool Matches(RKey key, RModifiers held, RShortcutStage stage) const {
        return stage == Stage && key == Key && (SubsetMatch ? held.Has(Modifiers) : held == Modifiers);
    }
};

struct ROnKeyboardShortcutParams : ROnNotifyParams {
    ROnKeyboardShortcutParams(RObject* sender, const RSystemEvent& event, RShortcutStage stage)
        : ROnNotifyParams(sender), Key(event.Key), Modifiers(event.Modifiers), Position(event.Position), Stage(stage) {}

    RKey Key;
    RModifiers Modifiers;
    RPoint Position;  ///< Of the mouse, in the top window's coordinates.
    RShortcutStage Stage;
};

/// An event whose handlers each wait for one key combination:
///
///     window.OnKeyboardShortcut.Connect({RKey{'S'}, RModifier::Ctrl}, this, &Editor::Save);
class ROnKeyboardShortcut : public REvent<ROnKeyboardShortcutParams> {
public:
    template <typename Owner, typename Callable>
    void Connect(const RKeyboardShortcut& shortcut, Owner* target, Callable callable) {
        Connect(shortcut, RHandler<ROnKeyboardShortcutParams>(target, std::move(callable)));
    }
    void Connect(const RKeyboardShortcut& shortcut, RHandler<ROnKeyboardShortcutParams> handler);

    /// Queues one call of all matching handlers; false when there is none. Held mouse buttons do not count.
    bool Post(ROnKeyboardShortcutParams params);
    /// Held mouse buttons do count here.
    bool HasShortcut(RKey key, RModifiers held, RShortcutStage stage = RShortcutStage::Normal) const;
};
