/*
 * Closes the guarded window, then deletes its graph editor through whichever owner it has.
 */
#include "graphs/graph_editor_teardown.h"

#include "core/entry_guard.h"
#include "graphs/graph_editor.h"

void RGraphEditorTeardown::Attach(RGraphEditor& editor) {
    Editor = RWeakPtr<RGraphEditor>(&editor);
}

RGraphEditorTeardown::~RGraphEditorTeardown() {
    RGuardEntry("RGraphEditorTeardown", [&] {
        const RWeakPtr<RControl> window(&Window);
        if (Window.IsShown()) Window.CloseWindow();
        // Closing may already have destroyed the window, and then its children are not touched
        // again.
        if (!window) return;
        if (RGraphEditor* editor = Editor.Get()) {
            if (RControl* parent = editor->GetParent()) {
                parent->DeleteChild(*editor);
            } else {
                delete editor;
            }
        }
    });
}
