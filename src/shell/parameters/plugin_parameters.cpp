#include "shell/parameters/plugin_parameters.h"

#include <algorithm>

#include "gui_controls/controls/scroller.h"
#include "gui_core/layout_corner.h"
#include "plugin/effect/plugin_description.h"
#include "plugin/effect/plugin_host.h"

namespace {

/// The editor mode in which the host's effect wants its panel: 0 sliders, 1 knobs, 2 buttons.
int32_t GetEditorMode(const RPluginHost& host) {
    const RPluginEventQueues* queues = host.GetDescription().EventQueuesInUse;
    return queues && queues->GetEditorMode ? queues->GetEditorMode() : 0;
}

std::vector<RPluginParameterDescription*> CollectRecords(const RPluginDescription& description) {
    std::vector<RPluginParameterDescription*> records;
    records.reserve(description.Parameters.size() + description.ExtraParameters.size());
    for (RPluginParameterDescription& record : description.Parameters) records.push_back(&record);
    if (description.ExtensibleParameters) {
        for (RPluginParameterDescription* record : description.ExtraParameters) records.push_back(record);
    }
    return records;
}

}  // namespace

template <size_t Count, typename T>
void RPluginParameters::IndexMap<Count, T>::Insert(int32_t index, T item) {
    std::vector<Entry>& bucket = Buckets[static_cast<uint32_t>(index) % Count];
    const auto place = std::ranges::lower_bound(bucket, index, {}, &Entry::Index);
    bucket.insert(place, Entry{index, item});
}

template <size_t Count, typename T>
const T* RPluginParameters::IndexMap<Count, T>::Find(int32_t index) const {
    const std::vector<Entry>& bucket = Buckets[static_cast<uint32_t>(index) % Count];
    const auto found = std::ranges::lower_bound(bucket, index, {}, &Entry::Index);
    return found != bucket.end() && found->Index == index ? &found->Item : nullptr;
}

template <size_t Count, typename T>
void RPluginParameters::IndexMap<Count, T>::Clear() {
    for (std::vector<Entry>& bucket : Buckets) std::vector<Entry>().swap(bucket);
}

template class RPluginParameters::IndexMap<32, RControl*>;
template class RPluginParameters::IndexMap<8, RPluginParameters::CaptionSwitch>;

RPluginParameters::RPluginParameters(RControl* parent, const RString& id, Look look, bool scrolling)
    : RPanel(parent, id, look) {
    if (scrolling) ScrollContainer = &Add<RScroller>("container"_s, RScroller::VerticalBar);
    FillContainer = &Add<RContainer>("fillcontainer"_s);
    auto& containerSwitch = AddLayout<RLayoutSwitch>();
    if (ScrollContainer) containerSwitch.AddControlDefault(*ScrollContainer);
    containerSwitch.AddControlDefault(*FillContainer);
    OnEffectStateChanged.Connect(this, &RPluginParameters::OnStateChanged);
    OnEffectParameterChanged.Connect(this,
                                     [this](const ROnItemParams<int32_t>& params) { OnParameterChanged(params.Item); });
}

RPluginParameters::~RPluginParameters() {
    Detach();
}

void RPluginParameters::SetEffectHost(RPluginHost* host, bool parametersOnly) {
    const auto lock = LockExclusive();
    if (host == EffectHost) return;
    const bool focusLost = Detach();
    EffectHost = host;
    ParametersOnly = parametersOnly;
    if (host) {
        BuildControls(CollectRecords(host->GetDescription()), GetEditorMode(*host), Advanced);
        // The advanced settings window is reached through the main panel, which forwards every notification.
        if (!Advanced) ConnectHost(!parametersOnly);
        if (!parametersOnly) host->SendCreateEditor(EditorContext);
    }
    GetTopWindow().RebuildTraversalChain();
    if (focusLost) {
        if (RControl* next = GetContainerInUse().FindNextFocusable()) next->Activate();
    }
    ShowContainerInUse();
}

bool RPluginParameters::Detach() {
    const auto lock = LockExclusive();
    NextPanel.reset();
    ParameterControls.Clear();
    ParameterLabels.Clear();
    ControlFlags.clear();
    if (!EffectHost) return false;

    // No notification may arrive for controls that are about to go.
    if (!Advanced) DisconnectHost();
    // The effect forgets its controls before they are deleted.
    if (!ParametersOnly) EffectHost->SendEditorClosed(EditorContext);
    for (RPluginParameterDescription* record : CollectRecords(EffectHost->GetDescription())) {
        (Advanced ? record->AdvancedControl : record->Control) = nullptr;
    }
    const bool focusLost = (ContentParent ? *ContentParent : GetContainerInUse()).DeleteChildren();
    ContentParent = nullptr;
    EffectHost = nullptr;
    StandardContainer = UserArea = RightArea = MainControl = nullptr;
    EditorContext = {};
    return focusLost;
}

void RPluginParameters::RefreshParameter(int32_t index) {
    const auto lock = LockExclusive();
    if (RControl* const* control = ParameterControls.Find(index)) {
        (*control)->InvalidateOnChange();
    } else if (ParameterLabels.Find(index)) {
        // A caption switch is drawn by its group's caption bar.
        Invalidate();
    }
    if (NextPanel) NextPanel->RefreshParameter(index);
}

void RPluginParameters::RepaintParameters() {
    const auto lock = LockExclusive();
    ParameterControls.ForEach([](int32_t, RControl* control) { control->InvalidateOnChange(); });
    if (MainControl) MainControl->Repaint();
    Invalidate();
    if (NextPanel) NextPanel->RepaintParameters();
}

void RPluginParameters::UpdateClientArea() {
    const auto lock = LockExclusive();
    RPanel::UpdateClientArea();
    for (const FlaggedControl& flagged : ControlFlags) {
        flagged.Control->SetFlag(RControlFlag::ChildrenEnabled, flagged.Flag->Get());
    }
}

RControl* RPluginParameters::FindParameterControl(int32_t index) const {
    const auto lock = LockShared();
    if (RControl* const* control = ParameterControls.Find(index)) return *control;
    if (const CaptionSwitch* captionSwitch = ParameterLabels.Find(index)) return captionSwitch->Group;
    return nullptr;
}

RCaptionButton* RPluginParameters::FindCaptionSwitch(int32_t index) const {
    const auto lock = LockShared();
    const CaptionSwitch* captionSwitch = ParameterLabels.Find(index);
    return captionSwitch ? captionSwitch->Button : nullptr;
}

RPluginParameterDescription* RPluginParameters::GetRecord(int32_t index) const {
    if (!EffectHost || index < 0) return nullptr;
    const RPluginDescription& description = EffectHost->GetDescription();
    const auto count = static_cast<int32_t>(description.Parameters.size());
    if (index < count) return &description.Parameters[static_cast<size_t>(index)];
    const auto extra = static_cast<size_t>(index - count);
    if (!description.ExtensibleParameters || extra >= description.ExtraParameters.size()) return nullptr;
    return description.ExtraParameters[extra];
}

bool RPluginParameters::UsesScroller() const {
    return ScrollContainer && !(EffectHost && EffectHost->GetDescription().NoScroll);
}

RControl& RPluginParameters::GetContainerInUse() const {
    if (UsesScroller()) return ScrollContainer->GetContainer();
    return *FillContainer;
}

void RPluginParameters::ShowContainerInUse() {
    const bool scroll = UsesScroller();
    if (ScrollContainer) ScrollContainer->SetVisible(scroll);
    FillContainer->SetVisible(!scroll);
    if (scroll) {
        ScrollContainer->InvalidateOnChange();
    } else {
        FillContainer->Repaint();
    }
    Repaint();
}
