/*
 * Creates, rebuilds, sizes and tears down the plug-in's single editor. `OwnedEditor` owns it and
 * `Editor` is a plain pointer to the same object; both change under `EditorLock`. A failed
 * creation and a normal destruction share `ForgetEditor`, while a rebuild keeps the object and
 * replaces only its contents.
 */
#include "core/entry_guard.h"
#include "core/thread_checks.h"
#include "plugin/audio_plugin.h"
#include "plugin/automation/update_request_thread.h"
#include "plugin/plugin_shell.h"

// With this null result `CreateEditor` returns false and leaves `Editor` unset.
std::unique_ptr<RPluginEditor> RAudioPlugin::NewEditor() {
    return nullptr;
}

bool RAudioPlugin::CreateEditor() {
    R_ASSERT_GUI_THREAD();
    return RGuardEntry("RAudioPlugin::CreateEditor", [&] {
        RPluginShell* shell = RPluginShell::Get();
        if (!shell) return false;
        if (const std::optional<bool> tablet = GetTabletMode()) shell->SetTabletMode(*tablet);

        const RSynchronizer::Locker lock(EditorLock);
        if (OwnedEditor) return false;
        if (!shell->HasWindowSystem() && !shell->InitializeRWindows()) return false;
        OwnedEditor = NewEditor();
        if (!OwnedEditor) return false;
        // Set before the contents are built, so that code running during `CreateContents` can
        // already reach the editor.
        Editor = OwnedEditor.get();
        try {
            OwnedEditor->CreateContents();
            OnEditorChanged();
            AutomationUpdateThread->SetPriority(RThread::Priority::Lowest);
            AutomationUpdateThread->Start();
        } catch (...) {
            // A half-built editor would keep every later request from making one, and the host from showing any.
            ForgetEditor();
            throw;
        }
        return true;
    });
}

// The caller holds `EditorLock` and has checked that `OwnedEditor` is set. Both members are
// cleared before `OnEditorChanged` and `DestroyContents`, so nothing called from there finds the
// dying editor. The local pointer deletes it on return, after its contents are gone.
void RAudioPlugin::ForgetEditor() {
    EditorPrepared = EditorOpen = false;
    const std::unique_ptr<RPluginEditor> editor = std::move(OwnedEditor);
    Editor = nullptr;
    OnEditorChanged();
    editor->DestroyContents();
}

bool RAudioPlugin::RebuildEditor() {
    R_ASSERT_GUI_THREAD();
    return RGuardEntry("RAudioPlugin::RebuildEditor", [&] {
        const RSynchronizer::Locker lock(EditorLock);
        // `CreateEditor` locks `EditorLock` again, as does `ResizeEditorToDefault` below, so the
        // lock has to be recursive.
        if (!OwnedEditor) return CreateEditor();
        OwnedEditor->DestroyContents();
        OwnedEditor->CreateContents();
        OwnedEditor->ShrinkToContents();
        ResizeEditorToDefault();
        return true;
    });
}

void RAudioPlugin::DestroyEditor() {
    RGuardEntry("RAudioPlugin::DestroyEditor", [&] {
        const RSynchronizer::Locker lock(EditorLock);
        if (OwnedEditor) ForgetEditor();
    });
}

void RAudioPlugin::ResizeEditorToDefault() {
    R_ASSERT_GUI_THREAD();
    const RSynchronizer::Locker lock(EditorLock);
    if (!OwnedEditor) return;
    EditorPrepared = true;
    OwnedEditor->Prepare(EditorMinimalClientSize, GetDefaultSize());
}

// Part of the documented interface of `RAudioPlugin`; the product does not call it.
bool RAudioPlugin::ResizeEditor(RSize size) {
    R_ASSERT_GUI_THREAD();
    RPluginEditor* editor = GetEditor();
    if (!editor || !HostAdapter || !HostAdapter->ChangeEditorSize(size)) return false;
    // Reached only after the host agreed, so a refusal leaves the editor at its old size.
    editor->SetSize(size);
    return true;
}

void RAudioPlugin::SetEditorOpen(bool open) {
    R_ASSERT_GUI_THREAD();
    // The flag is kept even when there is no editor; `ForgetEditor` clears it.
    EditorOpen = open;
    if (RPluginEditor* editor = GetEditor()) editor->SetOpen(open);
}

void RAudioPlugin::RepaintEditor() {
    if (RPluginEditor* editor = GetEditor()) editor->Repaint();
}
