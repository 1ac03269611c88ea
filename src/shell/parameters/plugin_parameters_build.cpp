/*
 * Turns a plug-in's list of parameter records into labelled controls, groups and, where needed, a
 * second window for advanced settings. BuildControls makes the areas, sorts the records for the
 * chosen mode and walks them once, while BuildState carries the current container, band and grid
 * from record to record. A group record changes that state, so the records after it land in its
 * panel. Controls are filed under the record's index in the caller's list, not its place on
 * screen, and the handlers get that same index.
 */
#include <algorithm>
#include <unordered_map>

#include "core/translation.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/controls/static.h"
#include "gui_core/caption_button.h"
#include "gui_core/layout_corner.h"
#include "gui_core/layout_grid.h"
#include "gui_core/layout_side.h"
#include "plugin/effect/plugin_description.h"
#include "plugin/effect/plugin_host.h"
#include "preset_windows/preset_buttons.h"
#include "preset_windows/preset_view.h"
#include "presets/preset_manager_base.h"
#include "shell/parameters/plugin_parameters.h"

namespace {

// Modes run from 0 to 2 and index a record's Placement, which therefore needs an entry for each.
constexpr int32_t kModeCount = 3;
/// The least width of a group's client area, in the style's units.
constexpr int32_t kGroupMinimalWidth = 195;
/// What an unframed group beside another keeps free at its left.
constexpr int32_t kBesideBorder = 8;

bool IsKnownMode(int32_t mode) {
    return mode >= 0 && mode < kModeCount;
}

/// The record's placement in `mode`; nothing moves, and no grid or band starts, in a mode that is not known.
RParameterPlacement GetPlacement(const RPluginParameterDescription& record, int32_t mode) {
    return IsKnownMode(mode) ? record.Placement[static_cast<size_t>(mode)] : RParameterPlacement{};
}

// A record with neither flag, or with both, is shown in both windows. MainPanel alone keeps it out
// of the advanced window, Advanced alone out of the main one, and Hidden overrides the two.
bool IsShownIn(const RPluginParameterDescription& record, bool advancedWindow) {
    if (record.Hidden) return false;
    return advancedWindow ? !(record.MainPanel && !record.Advanced) : !(record.Advanced && !record.MainPanel);
}

/// Moves each record by its `Move` for `mode`, at most once, clamped to the list.
void Reorder(std::vector<RPluginParameterDescription*>& records, int32_t mode) {
    if (!IsKnownMode(mode) || records.empty()) return;
    // Changes in step with the list, so that a record met again further on is not moved twice. If
    // A moves by 2 in A B C D, the list becomes B C A D; B is looked at next, and A is skipped at
    // place 2.
    std::vector<bool> moved(records.size(), false);
    const auto last = static_cast<int64_t>(records.size()) - 1;
    for (size_t i = 0; i < records.size();) {
        const int32_t move = GetPlacement(*records[i], mode).Move;
        if (moved[i] || move == 0) {
            ++i;
            continue;
        }
        const auto from = static_cast<int64_t>(i);
        const auto to = std::clamp<int64_t>(from + move, 0, last);
        RPluginParameterDescription* record = records[i];
        // `to` counts places in the list without the record, so the erase must come first; `last`
        // is then the place at the very end.
        records.erase(records.begin() + from);
        records.insert(records.begin() + to, record);
        moved.erase(moved.begin() + from);
        moved.insert(moved.begin() + to, true);
        // A record moved towards the end leaves its successor at this place, which is looked at next.
        if (move < 0) ++i;
    }
}

RContainer& AddArea(RControl& parent, const RString& id) {
    return parent.Add<RContainer>(id);
}

}  // namespace

// What the walk over the records carries along. It lives for one BuildControls call and owns none
// of the controls and layouts it points to.
struct RPluginParameters::BuildState {
    int32_t Mode = 0;
    RControl* Container = nullptr;
    RLayoutGrid* Grid = nullptr;
    RLayoutTop* Band = nullptr;
    /// The latest framed group, whose caption bar takes the switches marked for it.
    RControl* CaptionGroup = nullptr;
    // Counted in grid cells, two to a column: one for the label, one for its control.
    int32_t DefaultColumns = 2;
    bool HasAdvanced = false;
    // Holds each record's index in the caller's list, noted before Reorder changes the order.
    std::unordered_map<const RPluginParameterDescription*, int32_t> Indices;

    int32_t IndexOf(const RPluginParameterDescription& record) const {
        const auto found = Indices.find(&record);
        return found == Indices.end() ? -1 : found->second;
    }
};

void RPluginParameters::BuildControls(std::vector<RPluginParameterDescription*> records, int32_t mode, bool advanced) {
    const auto lock = LockExclusive();
    // The list is taken over, and left empty whatever happens.
    const std::vector<RPluginParameterDescription*> list = std::move(records);

    ContentParent = &GetContainerInUse();
    BuildAreas(*ContentParent);
    MainControl = StandardContainer;
    EditorContext = {UserArea, UserArea ? UserArea->GetLastLayout() : nullptr};
    if (list.empty()) return;

    BuildState state;
    state.Mode = mode;
    for (size_t i = 0; i < list.size(); ++i) state.Indices.emplace(list[i], static_cast<int32_t>(i));
    std::vector<RPluginParameterDescription*> order = list;
    Reorder(order, mode);

    // A first group that stands beside the records before it needs a container for them.
    state.Container = StandardContainer;
    const auto firstGroup = std::ranges::find_if(order, [advanced](const RPluginParameterDescription* record) {
        return record->Type == RParameterType::Group && IsShownIn(*record, advanced);
    });
    if (firstGroup != order.end() && GetPlacement(**firstGroup, mode).Beside) {
        state.Band = &StandardContainer->AddLayout<RLayoutTop>();
        state.Container = &state.Band->Add<RContainer>("MainContainer"_s);
    }

    // The first record sets the default for the whole panel, even if it is not shown itself. A
    // column count of 2 gives 4 cells; 0 or an unknown mode gives 2.
    const int32_t firstColumns = GetPlacement(*order.front(), mode).Columns;
    state.DefaultColumns = 2 * (IsKnownMode(mode) && firstColumns >= 1 ? firstColumns : 1);
    state.Grid = &state.Container->AddLayout<RLayoutGrid>(std::min(state.DefaultColumns, RLayoutGrid::kMaxColumns));

    ParameterControls.Clear();
    ParameterLabels.Clear();
    ControlFlags.clear();

    for (size_t i = 0; i < order.size(); ++i) {
        RPluginParameterDescription& record = *order[i];
        // Comes before the test below: a record left out of the main panel is the very reason for
        // the advanced window.
        if (record.Advanced) state.HasAdvanced = true;
        if (!IsShownIn(record, advanced)) continue;
        const int32_t columns = GetPlacement(record, mode).Columns;
        // The first record's columns are already in the grid made above, and a group makes its own
        // grid in BuildGroup. Another record with a column count starts a new grid, which the
        // records after it share.
        if (i > 0 && columns > 0 && record.Type != RParameterType::Group) {
            state.Grid = &state.Container->AddLayout<RLayoutGrid>(std::min(2 * columns, RLayoutGrid::kMaxColumns));
        }
        BuildRecord(state, record, static_cast<int32_t>(i));
    }

    // With `advanced` set no further window is built, so the chain ends at the second one.
    if (state.HasAdvanced && !advanced) BuildAdvancedWindow();
}

void RPluginParameters::BuildAreas(RControl& parent) {
    const RPluginDescription& description = EffectHost->GetDescription();
    if (SingleContainer) {
        StandardContainer = &parent.AddLayout<RLayoutLeft>().Add<RContainer>("standard"_s);
        return;
    }
    if (!description.WithAreas) {
        StandardContainer = UserArea = &parent;
        RightArea = nullptr;
        return;
    }
    RControl* standard = nullptr;
    RControl* user = nullptr;
    RControl* right = nullptr;
    if (description.TwoColumns) {
        auto& columns = parent.AddLayout<RLayoutHorizontal>();
        RControl& left = columns.Add<RContainer>("left"_s);
        right = &columns.Add<RContainer>("right"_s);
        auto& stack = left.AddLayout<RLayoutVertical>();
        standard = &stack.Add<RContainer>("standard"_s);
        user = &stack.Add<RContainer>("user"_s);
        if (description.RightDocked) {
            right->Placement.Ratio.X = 0;
        } else {
            // The two columns share the width as their contents need it.
            left.SetFlag(RControlFlag::MinimalSizeAsRatio);
            right->SetFlag(RControlFlag::MinimalSizeAsRatio);
        }
    } else if (description.RightDocked) {
        // The three areas are children of the parent itself, so they are added first and handed to
        // its layouts afterwards, the right one before the stack.
        standard = &AddArea(parent, "standard"_s);
        user = &AddArea(parent, "user"_s);
        right = &AddArea(parent, "right"_s);
        parent.AddLayout<RLayoutRight>().AddControlDefault(*right);
        auto& stack = parent.AddLayout<RLayoutVertical>();
        stack.AddControlDefault(*standard);
        stack.AddControlDefault(*user);
    } else {
        standard = &AddArea(parent, "standard"_s);
        user = &AddArea(parent, "user"_s);
        right = &AddArea(parent, "right"_s);
        auto& stack = parent.AddLayout<RLayoutLeft>();
        stack.AddControlDefault(*standard);
        stack.AddControlDefault(*user);
        // No layout holds the right area here; as the client control it takes the room beside the
        // left stack.
        parent.SetClientLayoutControl(right);
    }
    standard->Placement.Ratio.Y = 0;
    StandardContainer = standard;
    UserArea = user;
    RightArea = right;
}

// `position` is the place in display order and serves for control ids; the index from the caller's
// list serves for the tables and handlers. A type not named here gets no control.
void RPluginParameters::BuildRecord(BuildState& state, RPluginParameterDescription& record, int32_t position) {
    const int32_t index = state.IndexOf(record);
    switch (record.Type) {
        case RParameterType::Group: return BuildGroup(state, record, position);
        case RParameterType::Switch:
            // Without a framed group before it there is no caption bar, and the switch falls
            // through to an ordinary control.
            if (record.Switch.InGroupCaption && state.CaptionGroup) return BuildCaptionSwitch(state, record);
            [[fallthrough]];
        case RParameterType::Float:
        case RParameterType::Int:
        case RParameterType::Enum:
        case RParameterType::Text: {
            RValue* value = nullptr;
            bool needsLabel = true;
            RControl* control = CreateParameterControl(record, *state.Container, &value, needsLabel, state.Mode);
            // A record that no control shows gets no label either.
            if (!control) return;
            ParameterControls.Insert(index, control);
            if (needsLabel) {
                LabelControl(state, record, *control);
            } else {
                PlaceControl(state, *control);
            }
            FinishControl(state, record, *control, value);
            return;
        }
        case RParameterType::Button: {
            auto& button = state.Container->Add<RButton>("Button"_s + RString::Number(position),
                                                         RContentData::CreateFromText(record.Name));
            button.OnClick.Connect(this, [this, index] { OnParameterButton(index); });
            if (!record.Help.IsEmpty()) button.SetHelp(record.Help);
            ParameterControls.Insert(index, &button);
            PlaceControl(state, button);
            FinishControl(state, record, button, nullptr);
            return;
        }
        default: return;
    }
}

// For a control without a label. It spans both cells of one column; SkipCell steps over the
// second, or the next control would be placed on top of it.
void RPluginParameters::PlaceControl(BuildState& state, RControl& control) {
    state.Grid->AddControlDefault(control);
    control.Placement.Cell.HSpan = 2;
    state.Grid->SkipCell();
}

// Fills one column. Default placement takes the cells in order, so the label must be added before
// its control. Mode 0 keeps the plain caption flags, any other centres the text, and mode 1 also
// centres the label in its cell.
void RPluginParameters::LabelControl(BuildState& state, RPluginParameterDescription& record, RControl& control) {
    const RTextFlags flags = state.Mode == 0 ? kCaptionTextFlags : kCaptionTextFlags | RTextFlags::Center;
    auto& label =
        state.Container->Add<RStatic>(record.Key + "Label"_s, RContentData::CreateFromText(record.Name, flags));
    label.Placement.Ratio.X = 0;
    label.Placement.Border.X = 2;
    if (record.BoldLabel) label.SetFont(RStdFont::Bold);
    if (state.Mode == 1) label.Placement.Alignment = RAlignment::Center;
    state.Grid->AddControlDefault(label);
    control.SetCompanion(&label);
    state.Grid->AddControlDefault(control);
}

// The control pointer stored in the record lets the panel refresh its twin in the other window
// after an edit. `value` is null for a button. The handler can hold `control` by reference because
// it is called by that control's own signal.
void RPluginParameters::FinishControl(BuildState& state, RPluginParameterDescription& record, RControl& control,
                                      RValue* value) {
    const int32_t index = state.IndexOf(record);
    InstallDisplayHook(record, value);
    control.OnNotify.Connect(this, [this, index, &control] { OnParameterControlChanged(index, control); });
    control.SetEnabled(record.ControlEnabled);
    (Advanced ? record.AdvancedControl : record.Control) = &control;
}

// The button works directly on the storage of the record's switch, so OnCaptionSwitch need only
// report the edit. It is filed in ParameterLabels, not ParameterControls, and UpdateEnabledStates
// finds it there. CaptionGroup must be set, which BuildRecord checks.
void RPluginParameters::BuildCaptionSwitch(BuildState& state, RPluginParameterDescription& record) {
    const int32_t index = state.IndexOf(record);
    auto button = std::make_unique<RCaptionButton>(record.Key, RContentData::CreateFromText(record.Name), true,
                                                   record.Switch.Value.GetStorage());
    button->SetHelp(record.Help);
    button->Enabled = record.ControlEnabled;
    button->EnableSaveState = false;
    button->OnClick.Connect(this, [this, index] { OnCaptionSwitch(index); });
    RCaptionButton& added = state.CaptionGroup->AddCaptionButton(std::move(button));
    ParameterLabels.Insert(index, {&added, state.CaptionGroup});
}

// Opens a panel that becomes the container for the records after it. Take groups A, B marked
// Beside, and C: A starts a band, B joins it, C starts the next. A first group marked Beside finds
// the band and container that BuildControls made for it.
void RPluginParameters::BuildGroup(BuildState& state, RPluginParameterDescription& record, int32_t position) {
    const int32_t index = state.IndexOf(record);
    const RParameterPlacement placement = GetPlacement(record, state.Mode);
    const RGroupParameter& group = record.Group;
    RControl* const previous = state.Container;
    if (previous == StandardContainer) {
        state.Band = &StandardContainer->AddLayout<RLayoutTop>();
    } else {
        // A group with a neighbour does not collapse, and is measured without its collapse button.
        previous->ClearFlag(RControlFlag::Collapsable);
        previous->ComputeMinimalSize();
        if (!placement.Beside) state.Band = &StandardContainer->AddLayout<RLayoutTop>();
    }

    auto& panel = StandardContainer->Add<RPanel>("Group"_s + RString::Number(position),
                                                 group.Framed ? RPanel::Framed : RPanel::Plain);
    if (group.Framed) state.CaptionGroup = &panel;
    if (placement.Beside) {
        previous->ClearFlag(RControlFlag::Collapsable);
        panel.SetLinkedControl(previous);
    }
    panel.MinimalClientSize.Width = kGroupMinimalWidth;
    (Advanced ? record.AdvancedControl : record.Control) = &panel;
    panel.SetText(record.Name, group.Framed ? RCaptionType::Small : RCaptionType::None);
    panel.SetFlag(RControlFlag::Collapsable, CollapsableGroups || group.Collapsable);
    state.Band->AddControlDefault(panel);
    if (!group.Framed && placement.Beside) panel.AddLayout<RLayoutOccupyBorder>(kBesideBorder, 0, 0, 0);
    if (group.Icon) {
        auto& icon =
            panel.AddLayout<RLayoutRight>().Add<RStatic>("icon"_s, RContentData::CreateFromBitmap(*group.Icon));
        icon.Placement.Ratio.X = 0;
    }

    state.Container = &panel;
    // A column count of 3 asks for 6 cells and 0 takes the panel's default; the grid's limit caps
    // both.
    const int32_t columns = placement.Columns > 0 ? 2 * placement.Columns : state.DefaultColumns;
    state.Grid = &panel.AddLayout<RLayoutGrid>(std::min(columns, RLayoutGrid::kMaxColumns));

    if (RPresetManagerBase* presets = group.Presets.get()) {
        CreateRandomButton(*presets, panel);
        CreatePresetButtons(*presets, panel, false, false, RPresetView::ByName());
    }
    // The button, its handler and ControlFlags all go on using this flag, so it must outlive the
    // panel.
    if (RLiveValue<bool>* enabled = group.Enabled) {
        auto button = std::make_unique<RCaptionButton>("enable"_s, RContentData::CreateFromIcon(RStdIcon::Enable), true,
                                                       enabled->GetStorage());
        button->EnableSaveState = false;
        button->OnClick.Connect(this, [this, index, &panel, enabled] { OnGroupEnableSwitch(index, panel, *enabled); });
        panel.SetFlag(RControlFlag::ChildrenEnabled, enabled->Get());
        panel.AddCaptionButton(std::move(button));
        // Lets UpdateEnabledStates set the group again after a state was loaded, when no click
        // tells of the change.
        ControlFlags.push_back({&panel, enabled});
    }
    if (record.Help.IsEmpty()) {
        panel.SetFlag(RControlFlag::HelpSection);
        panel.SetCaptionButtons({RCaptionOption::Close, RCaptionOption::Maximize, RCaptionOption::Minimize});
    } else {
        panel.SetHelp(record.Help);
    }
    panel.SetEnabled(record.ControlEnabled);
    ParameterControls.Insert(index, &panel);
}

// Makes the window without showing it; OnAdvancedButton does that, and returns at once while
// NextPanel is empty.
void RPluginParameters::BuildAdvancedWindow() {
    NextPanel.reset();
    auto window = MakeWindow<RPluginParameters>(nullptr, EffectHost->GetName() + "Advanced"_s, RPanel::Framed, true);
    // Must be set before any control is built, since it decides whether a record's AdvancedControl
    // or Control is filled.
    window->Advanced = true;
    // ReportEdit in the window goes through this panel, which must therefore outlive it; holding
    // the window in NextPanel sees to that.
    window->MainPanel = this;
    window->SetControlType(RControlType::Window);
    // Its controls show the plug-in's state, which a window state must not bring back.
    window->ClearFlag(RControlFlag::SaveSubControlState);
    window->Create(&GetTopWindow(), RTranslate("Advanced settings"_s));
    window->SetEffectHost(EffectHost, true);
    NextPanel = std::move(window);

    auto& button = StandardContainer->AddLayout<RLayoutTop>().Add<RButton>(
        "AdvancedButton"_s, RContentData::CreateFromText(RTranslate("Advanced settings"_s)));
    button.SetFont(RStdFont::Large3);
    button.OnClick.Connect(this, [this] { OnAdvancedButton(); });
}
