#pragma once

#include "core/weak_ptr.h"

class RControl;
class RGraphEditor;

/// Closes a window and deletes its child graph editor while the members that the editor borrows still exist: the
/// graphs it shows, the axis renderers it draws with, the locks it takes. Members die before the window's base, whose
/// destructor would delete the editor only after them.
///
/// Declare it as the window's last member, so that it goes first; `Attach` the editor once it is built:
///
///     RAxisRendererPercents YAxis;
///     RGraphEditorTeardown Teardown{*this};
///
/// A window that is still open is closed as `RControl::CloseWindow` does, saving its state; no close handler runs,
/// since the window is being destroyed. GUI thread only.
class RGraphEditorTeardown {
public:
    explicit RGraphEditorTeardown(RControl& window) : Window(window) {}
    ~RGraphEditorTeardown();
    RGraphEditorTeardown(const RGraphEditorTeardown&) = delete;
    RGraphEditorTeardown& operator=(const RGraphEditorTeardown&) = delete;

    /// The window's child that borrows the members. An editor deleted meanwhile is left alone.
    void Attach(RGraphEditor& editor);

private:
    RControl& Window;
    RWeakPtr<RGraphEditor> Editor;
};
