#include "gui_core/keyboard_shortcut.h"

void ROnKeyboardShortcut::Connect(const RKeyboardShortcut& shortcut, RHandler<ROnKeyboardShortcutParams> handler) {
    AddHandler(std::move(handler), [shortcut](const ROnKeyboardShortcutParams& params) {
        return shortcut.Matches(params.Key, params.Modifiers, params.Stage);
    });
}

bool ROnKeyboardShortcut::Post(ROnKeyboardShortcutParams params) {
    params.Modifiers.Clear(kMouseButtons);
    return REvent::Post(params);
}

bool ROnKeyboardShortcut::HasShortcut(RKey key, RModifiers held, RShortcutStage stage) const {
    return HasHandlerFor({nullptr, {.Modifiers = held, .Key = key}, stage});
}
