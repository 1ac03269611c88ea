#include "shell/custom_editor.h"

#include <algorithm>

#include "core/entry_guard.h"
#include "gui_controls/controls/scroll_bar.h"
#include "gui_controls/controls/scroller.h"
#include "gui_core/content_data.h"
#include "gui_core/panel.h"
#include "io/module.h"
#include "plugin/adapter/korvane_plugin.h"
#include "shell/default_editor_contents.h"
#include "shell/header_bar.h"

namespace {

RString EditorId() {
    const RModule* module = RModule::Get();
    return module ? module->GetName() : RString();
}

/// Has every control show what its values hold now.
void InvalidateTree(RControl& control) {
    control.InvalidateOnChange();
    for (size_t i = 0; i < control.GetChildren().size(); ++i) InvalidateTree(*control.GetChildren()[i]);
}

}  // namespace

RCustomEditor::RCustomEditor(RKorvaneAudioEffectPlugin& plugin) : RControl(nullptr, EditorId()), Plugin(plugin) {
    SetFlag(RControlFlag::EditorWindow);
    // The host's frame places the window; all instances share its id, so a state file would mix them up.
    ClearFlag(RControlFlag::MoveToScreenCenter);
    ClearFlag(RControlFlag::AutoSaveState);
    Create(nullptr, {}, {.TaskBarButton = false, .Position = {0, 0}, .Size = {1, 1}});
}

RCustomEditor::~RCustomEditor() {
    MIDISettingsWindow.reset();
    // Its closing updates the header bar.
    SettingsWindow.reset();
    // The contents refer to controls of this window, which the control part deletes after this body.
    Header.reset();
    Defaults.reset();
}

void RCustomEditor::CreateContents() {
    RGuardEntry("Main CreateEditorContents", [&] {
        // Both bars stay hidden until the body is measured for the screen.
        auto& body = Add<RScroller>("body"_s, RScroller::HorizontalBar | RScroller::VerticalBar);
        body.WorkAreaMargin = kHostFrameMargin;
        body.GetHorizontalBar().SetVisible(false);
        body.GetVerticalBar().SetVisible(false);
        Body = &body;
        SetClientLayoutControl(&body);
        Defaults = std::make_unique<RDefaultEditorContents>(Plugin, *this, body.GetContainer());
        Defaults->Build();
        Header = std::make_unique<RHeaderBar>(*this);
        Header->Build();
    });
}

void RCustomEditor::DestroyContents() {
    // First the pointers into the window, then the effect's hold on its controls, and only then the controls.
    Header.reset();
    Defaults.reset();
    Body = nullptr;
    const auto lock = LockExclusive();
    // The style's controls for the caption buttons lie among the children, so the buttons go first.
    ClearCaptionButtons();
    DeleteChildren();
    SetCaptionContent({});
    SetHelp({});
    RebuildTraversalChain();
}

void RCustomEditor::ShowSettingsWindow(RWindowPtr<> window) {
    SettingsWindow = std::move(window);
    SettingsWindow->OnClose.Connect(this, [this] {
        if (Header) Header->UpdateChannelModeButton();
    });
    SettingsWindow->ShowModeless(this);
}

void RCustomEditor::ShowMIDISettingsWindow(RMIDISettingsWindowPtr window) {
    MIDISettingsWindow = std::move(window);
    MIDISettingsWindow->Show();
}

void RCustomEditor::ShrinkToContents() {
    const auto lock = LockExclusive();
    MinimalClientSize = {};
    RControl::SetSize({});
    // The next layout measures the new contents as a fresh editor's first one does; measuring here would keep sizes
    // taken before the style has set its own and without the minimal client size that `Prepare` gives.
    MeasureAnewAtNextLayout();
}

void RCustomEditor::Prepare(RSize minimalClientSize, RSize defaultSize) {
    const auto lock = LockExclusive();
    // A borderless child of the host's frame: no centring, no state file, and Escape belongs to the host.
    ClearFlag(RControlFlag::CloseOnEscape);
    ClearFlag(RControlFlag::MoveToScreenCenter);
    ClearFlag(RControlFlag::AutoSaveState);
    SetCaptionButtons(RCaptionOption::Help);
    MinimalClientSize = minimalClientSize;
    // The first layout measures everything once; the size set below then stays.
    RefreshLayout();
    FitBodyToScreen();
    if (defaultSize.Width > 0) {
        RecalculateLayout();
        RControl::SetSize(FitSize(defaultSize));
    }
    RebuildTraversalChain();
    RControl::Repaint();
}

void RCustomEditor::FitBodyToScreen() {
    if (!Body) return;
    const auto lock = LockExclusive();
    Body->FitBarsToWorkArea();
    // The window keeps its size where it can, but needs at least what the body now asks for: all of its contents, or
    // as much as the screen holds, which also bounds it. The body reckons the room from the window as it was last
    // laid out, so a second pass counts the bars that it now shows.
    for (int32_t pass = 0; pass < 2; ++pass) {
        RecalculateLayout();
        RControl::SetSize(FitSize(RControl::GetSize()));
        UpdateClientAreas();
    }
}

RSize RCustomEditor::FitSize(RSize wanted) const {
    const RSize minimal = GetMinimalSize();
    const RSize largest = GetLargestSize();
    const RSize size = wanted.AtLeast(minimal);
    return RSize{std::min(size.Width, largest.Width), std::min(size.Height, largest.Height)}.AtLeast(minimal);
}

void RCustomEditor::FitToScreen() {
    FitBodyToScreen();
    RControl::Repaint();
}

RSize RCustomEditor::GetLargestSize() const {
    const RRect area = ComputeScreenRect(this);
    return {std::max(area.GetWidth() - kHostFrameMargin.Width, 1),
            std::max(area.GetHeight() - kHostFrameMargin.Height, 1)};
}

void RCustomEditor::SetOpen(bool open) {
    if (!open) {
        MIDISettingsWindow.reset();
        return;
    }
    // What changed while the frame was closed shows at once, not only at the next tick.
    RefreshControls();
    Plugin.ProcessUpdate();
}

void RCustomEditor::Repaint() {
    // The next tick refreshes once for every request before it: a thread that loads states without pause must not
    // keep the GUI thread busy with refreshes, nor its queue of posted events from ever running dry.
    RefreshRequested = true;
}

void RCustomEditor::RefreshControls() {
    RefreshRequested = false;
    if (Defaults) Defaults->SyncWithPlugin();
    if (Header) Header->SyncWithPlugin();
    // A state or preset load may have changed the MIDI records, which that window shows in place.
    if (MIDISettingsWindow && MIDISettingsWindow->IsShown()) {
        MIDISettingsWindow->InvalidateOnChange();
        MIDISettingsWindow->Repaint();
    }
    const auto lock = LockExclusive();
    InvalidateTree(*this);
    RControl::Repaint();
}

void RCustomEditor::UpdateClientArea() {
    RControl::UpdateClientArea();
    if (!IsTimerRunning() && HasNativeWindow()) {
        const auto lock = LockExclusive();
        StartTimer(kRefreshInterval);
    }
}

void RCustomEditor::OnIdle() {
    if (!Plugin.IsEditorOpen()) return;
    if (RefreshRequested) {
        RefreshControls();
    } else {
        if (Defaults) Defaults->SyncWithPlugin();
        if (Header) Header->SyncWithPlugin();
    }
    Plugin.ProcessUpdate();
}

void RCustomEditor::OnSizeChanged(RSize /*oldSize*/, RSize newSize) {
    if (RAudioPluginAdapter* host = Plugin.HostAdapter) host->ChangeEditorSize(newSize);
}
