/*
 * Makes the plug-in's editor on demand, embeds it in a host window and detaches it again. Opening
 * and asking for the size both prepare the editor first, while the minimal size and resizing only
 * use one that is ready.
 */
#include "hosts/hosted_editor.h"

#include "core/thread_checks.h"
#include "gui_core/control.h"
#include "plugin/audio_plugin.h"
#include "plugin/plugin_shell.h"

namespace {

/// Hosts take a side this small for no editor at all.
constexpr int32_t kLeastReportedSide = 5;
/// A window narrower than this has not been laid out yet.
constexpr int32_t kLeastLaidOutWidth = 4;

// A side of 4 reads as 0, a side of 5 stays 5.
int32_t Reported(int32_t side) {
    return side < kLeastReportedSide ? 0 : side;
}

}  // namespace

RControl* RHostedEditor::GetWindow() const {
    RPluginEditor* editor = Plugin.GetEditor();
    return editor ? &editor->GetWindow() : nullptr;
}

bool RHostedEditor::Prepare() {
    R_ASSERT_GUI_THREAD();
    // Leaving here keeps the size of an existing editor; only a newly made one gets the default.
    if (Plugin.IsEditorPrepared()) return true;
    if (Plugin.CreateEditor()) Plugin.ResizeEditorToDefault();
    // Callers dereference the window without a test of their own, so success includes having one.
    return Plugin.IsEditorPrepared() && GetWindow();
}

bool RHostedEditor::Open(void* parent) {
    R_ASSERT_GUI_THREAD();
    if (!Prepare()) return false;
    RControl& window = *GetWindow();
    // Set before `Show`, so that the window appears inside its parent.
    window.SetHostWindow(parent);
    Shown = true;
    Plugin.SetEditorOpen(true);
    window.Show();
    return true;
}

void RHostedEditor::Close() {
    R_ASSERT_GUI_THREAD();
    if (!Shown) return;
    // Cleared first, so a nested `Close` returns at the test above.
    Shown = false;
    Plugin.SetEditorOpen(false);
    RControl* window = GetWindow();
    if (!window) return;
    const auto lock = window->LockExclusive();
    window->CloseWindow();
    window->SetHostWindow(nullptr);
}

std::optional<RSize> RHostedEditor::GetSize() {
    R_ASSERT_GUI_THREAD();
    if (!Prepare()) return std::nullopt;
    RPluginEditor& editor = *Plugin.GetEditor();
    const auto lock = editor.GetWindow().LockExclusive();
    RSize size = editor.GetSize();
    // Laying out may change the size, so it is read again.
    if (size.Width < kLeastLaidOutWidth) {
        editor.GetWindow().RefreshLayout();
        size = editor.GetSize();
    }
    return RSize{Reported(size.Width), Reported(size.Height)};
}

std::optional<RSize> RHostedEditor::GetMinimalSize() const {
    RControl* window = Plugin.IsEditorPrepared() ? GetWindow() : nullptr;
    if (!window) return std::nullopt;
    return window->GetMinimalSize();
}

bool RHostedEditor::Resize(RSize size) {
    R_ASSERT_GUI_THREAD();
    RPluginEditor* editor = Plugin.IsEditorPrepared() ? Plugin.GetEditor() : nullptr;
    if (!editor) return false;
    editor->SetSize(size);
    editor->GetWindow().Invalidate();
    return true;
}
