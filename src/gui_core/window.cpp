/*
 * Creates windows from within their constructors and, in the deleter, closes a shown window before
 * its derived parts are destroyed.
 */
#include "gui_core/window.h"

#include "core/entry_guard.h"

RWindow::RWindow(const RString& id, RControl* owner, const RString& title, const RWindowOptions& options)
    : RWindow(id) {
    // Runs before the constructor body of a derived class, so virtual calls made in here don't
    // reach that class's overrides.
    Create(owner, title, options);
}

RWindowMenu::RWindowMenu(const RString& id) : RWindow(id, nullptr, {}, {.TaskBarButton = true}) {
    ClearFlag(RControlFlag::MoveToScreenCenter);
    ClearFlag(RControlFlag::AutoSaveState);
    SetFlag(RControlFlag::CloseOnFocusLoss);
    SetFlag(RControlFlag::Popup);
    SetControlType(RControlType::Menu);
    SetCaptionType(RCaptionType::None);
    SetCaptionButtons(RCaptionOption::Close);
}

void RWindowDeleter::operator()(RControl* window) const {
    if (!window) return;
    const RWeakPtr watched(window);
    RGuardEntry("RWindowDeleter", [window] {
        if (window->IsShown()) window->CloseTree();
    });
    delete watched.Get();  // A close handler may have deleted it.
}
