#pragma once

#include "core/weak_ptr.h"

class RControl;
class RGraphEditor;

/// Deletes the child graph editor of a window or control while the members that the editor borrows still exist: the
/// graphs it shows, the axis renderers it draws with, the locks it takes. Members die before the owner's base, whose
/// destructor would delete the editor only after them. An owner that is a window is closed first.
///
/// Declare it as the owner's last member, so that it goes first; `Attach` the editor once it is built:
///
///     RAxisRendererPercents YAxis;
///     RGraphEditorTeardown Teardown{*this};
///
/// A window that is still open is closed as `RControl::CloseWindow` does, saving its state; no close handler runs,
/// since the window is being destroyed. A control inside a window leaves the window alone. GUI thread only.
class RGraphEditorTeardown {
public:
    explicit RGraphEditorTeardown(RControl& owner) : Owner(owner) {}
    ~RGraphEditorTeardown();
    RGraphEditorTeardown(const RGraphEditorTeardown&) = delete;
    RGraphEditorTeardown& operator=(const RGraphEditorTeardown&) = delete;

    /// The owner's child that borrows the members. An editor deleted meanwhile is left alone.
    void Attach(RGraphEditor& editor);

private:
    RControl& Owner;
    RWeakPtr<RGraphEditor> Editor;
};
