#include <algorithm>
#include <utility>

#include "core/library.h"
#include "core/object_slot_table.h"
#include "core/weak_ptr.h"
#include "gui_controls/controls/check_box.h"
#include "gui_controls/controls/edit.h"
#include "gui_controls/controls/scroller.h"
#include "gui_core/caption_button.h"
#include "plugin/effect/plugin_description.h"
#include "plugin/effect/plugin_host.h"
#include "plugin/plugin_shell.h"
#include "shell/parameters/plugin_parameters.h"

namespace {

/// The tag under which a panel registers with its host, so that the host's callbacks find it.
constexpr uint32_t kPanelTag = RMakeTag("EdPt");

template <typename Post>
void PostToPanel(RPluginHost& host, Post post) {
    {
        // The panel leaves the table under the same lock, so it cannot go while the record is posted.
        const RGlobalLocker lock;
        RObject* panel = host.Attachments.Find(kPanelTag);
        if (!panel) return;
        post(static_cast<RPluginParameters&>(*panel));
    }
    WakeGuiThread();
}

}  // namespace

// Any thread: the effect may report from the audio thread.

void RPluginParameters::OnHostStateChanged(RPluginHost& host, int32_t, RPluginArgs&) {
    PostToPanel(host, [](RPluginParameters& panel) {
        // One refresh of every control serves any number of loads before it.
        if (!panel.OnEffectStateChanged.HasPosted()) panel.OnEffectStateChanged.Post({&panel});
    });
}

void RPluginParameters::OnHostParameterChanged(RPluginHost& host, int32_t index, RPluginArgs&) {
    PostToPanel(host, [index](RPluginParameters& panel) {
        // A record that waits for its refresh already needs no second one, however often the effect reports it.
        const bool known = index >= 0 && static_cast<size_t>(index) < panel.RefreshPending.size();
        if (known && std::exchange(panel.RefreshPending[static_cast<size_t>(index)], uint8_t{1}) != 0) return;
        panel.OnEffectParameterChanged.Post({&panel, index});
    });
}

void RPluginParameters::ConnectHost(bool callbacks) {
    {
        const RGlobalLocker lock;
        const RPluginDescription& description = EffectHost->GetDescription();
        RefreshPending.assign(description.Parameters.size() + description.ExtraParameters.size(), uint8_t{0});
        EffectHost->Attachments.Set(kPanelTag, static_cast<RObject*>(this));
    }
    if (!callbacks) return;
    EffectHost->SetHandler(RPluginHostOpcode::StateChanged, &OnHostStateChanged);
    EffectHost->SetHandler(RPluginHostOpcode::ParameterChanged, &OnHostParameterChanged);
}

void RPluginParameters::DisconnectHost() {
    if (!ParametersOnly) {
        EffectHost->SetHandler(RPluginHostOpcode::StateChanged, nullptr);
        EffectHost->SetHandler(RPluginHostOpcode::ParameterChanged, nullptr);
    }
    {
        const RGlobalLocker lock;
        if (EffectHost->Attachments.Find(kPanelTag) == this) EffectHost->Attachments.Remove(kPanelTag);
        OnEffectStateChanged.CancelPosted();
        OnEffectParameterChanged.CancelPosted();
        RefreshPending.clear();
    }
}

// GUI thread, from here on.

void RPluginParameters::OnStateChanged() {
    const auto lock = LockExclusive();
    UpdateEnabledStates();
    if (NextPanel) NextPanel->OnStateChanged();
}

void RPluginParameters::UpdateEnabledStates() {
    if (!EffectHost) return;
    if (UsesScroller()) ScrollContainer->InvalidateOnChange();
    for (const FlaggedControl& flagged : ControlFlags) {
        flagged.Control->SetFlag(RControlFlag::ChildrenEnabled, flagged.Flag->Get());
        flagged.Control->Invalidate();
    }
    // A state was loaded: every control reads its record again.
    ParameterControls.ForEach([this](int32_t index, RControl* control) {
        if (const RPluginParameterDescription* record = GetRecord(index)) control->SetEnabled(record->ControlEnabled);
        control->InvalidateOnChange();
    });
    ParameterLabels.ForEach([this](int32_t index, const CaptionSwitch& captionSwitch) {
        if (const RPluginParameterDescription* record = GetRecord(index)) {
            captionSwitch.Button->Enabled = record->ControlEnabled;
        }
    });
    Invalidate();
}

void RPluginParameters::OnParameterChanged(int32_t index) {
    {
        const RGlobalLocker lock;
        if (index >= 0 && static_cast<size_t>(index) < RefreshPending.size())
            RefreshPending[static_cast<size_t>(index)] = 0;
    }
    const auto lock = LockExclusive();
    if (index < 0) {
        RepaintParameters();
        return;
    }
    RefreshParameter(index);
    // What the effect changed by itself, the host must hear of as well.
    OnParameterEdited(index);
}

void RPluginParameters::OnParameterControlChanged(int32_t index, RControl& control) {
    const auto lock = LockExclusive();
    RPluginParameterDescription* record = GetRecord(index);
    if (!record) return;
    if (record->Type == RParameterType::Text) {
        if (auto* edit = dynamic_cast<REdit*>(&control)) record->Text = edit->GetText();
    } else if (record->Type == RParameterType::Switch) {
        if (auto* box = dynamic_cast<RCheckBox*>(&control))
            record->Switch.Value = box->GetState() != RCheckBoxState::Off;
    }
    // A record shown in both windows has its twin there.
    if (record->Advanced && record->MainPanel) {
        RControl* twin = Advanced ? record->Control : record->AdvancedControl;
        if (twin) twin->InvalidateOnChange();
    }
    ReportEdit(index);
}

void RPluginParameters::OnCaptionSwitch(int32_t index) {
    const auto lock = LockExclusive();
    if (!GetRecord(index)) return;
    ReportEdit(index);
}

void RPluginParameters::OnGroupEnableSwitch(int32_t index, RControl& group, const RLiveValue<bool>& enabled) {
    const auto lock = LockExclusive();
    group.SetFlag(RControlFlag::ChildrenEnabled, enabled.Get());
    group.Invalidate();
    ReportEdit(index);
}

void RPluginParameters::OnParameterButton(int32_t index) {
    const auto lock = LockShared();
    RPluginParameterDescription* record = GetRecord(index);
    // The action may rebuild the panel: it gets its own copy.
    if (record && record->Action) std::function<void(int32_t)>(record->Action)(index);
}

void RPluginParameters::OnAdvancedButton() {
    const auto lock = LockShared();
    if (!NextPanel) return;
    if (NextPanel->IsShown()) return NextPanel->ShowModeless(&GetTopWindow());
    NextPanel->FitWindowToContents();
    const RWeakPtr<RControl> window(NextPanel.get());
    NextPanel->ShowModeless(&GetTopWindow());
    // A size from the window's saved state may be too small for what the effect has now.
    if (window) NextPanel->FitWindowToContents();
}

void RPluginParameters::FitWindowToContents() {
    const auto lock = LockExclusive();
    RecalculateLayout();
    UpdateClientAreas();
    RSize grow;
    if (UsesScroller()) {
        const RSize visible = ScrollContainer->GetClientRect().GetSize();
        const RSize needed = ScrollContainer->GetContainer().GetMinimalSize();
        grow = {std::max(needed.Width - visible.Width, 0), std::max(needed.Height - visible.Height, 0)};
    }
    // What does not fit the screen scrolls.
    const RSize work = GetWorkArea().GetSize();
    const RSize size = GetSize() + grow;
    SetSize(RSize{std::min(size.Width, work.Width), std::min(size.Height, work.Height)}.AtLeast(GetMinimalSize()));
}

void RPluginParameters::ReportEdit(int32_t index) {
    if (EffectHost) EffectHost->SendParameterChanged(index);
    // The advanced settings window reports through the panel that made it, which knows the plug-in.
    RPluginParameters& reporter = MainPanel ? *MainPanel : *this;
    reporter.OnParameterEdited(index);
    OnParameterChange.Post({this, index});
}
