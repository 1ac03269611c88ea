/*
 * Closes an owner window that is still open, then deletes the attached editor through its parent,
 * or directly when it has none.
 */
#include "editors/graphs/graph_editor_teardown.h"

#include "core/entry_guard.h"
#include "editors/graphs/graph_editor.h"

void RGraphEditorTeardown::Attach(RGraphEditor& editor) {
    Editor = RWeakPtr<RGraphEditor>(&editor);
}

RGraphEditorTeardown::~RGraphEditorTeardown() {
    RGuardEntry("RGraphEditorTeardown", [&] {
        const RWeakPtr<RControl> owner(&Owner);
        if (Owner.IsTopWindow() && Owner.IsShown()) Owner.CloseWindow();
        // Closing may end the owner's life, so `Owner` is not relied on afterwards.
        if (!owner) return;
        if (RGraphEditor* editor = Editor.Get()) {
            if (RControl* parent = editor->GetParent()) {
                parent->DeleteChild(*editor);
            } else {
                delete editor;
            }
        }
    });
}
