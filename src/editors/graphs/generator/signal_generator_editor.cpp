/*
 * Lets the user edit a signal generator through plain copies of its settings, which the controls
 * change in place. A user's edit goes from the copy to the generator under the settings lock, then
 * the cycle is recomputed, the editor repainted and the owner notified. A change made elsewhere
 * comes back through InvalidateOnChange, which rereads the copies before it refreshes the
 * controls. The handlers release the lock before they repaint or notify. The value objects, the
 * graphs and the harmonics axis are members that child controls point to, so the destructor takes
 * the children down first.
 */
#include "editors/graphs/generator/signal_generator_editor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/exception.h"
#include "core/translation.h"
#include "editors/graphs/generator/signal_generator_presets.h"
#include "editors/graphs/generator/signal_generator_viewer.h"
#include "editors/graphs/graph_editor.h"
#include "graphics/builtin_masks.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/value_control.h"
#include "gui_controls/lists/menu.h"
#include "gui_core/caption_button.h"
#include "gui_core/layout_corner.h"
#include "gui_core/layout_grid.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "gui_core/system_event.h"
#include "io/xml_item.h"
#include "preset_windows/preset_buttons.h"
#include "preset_windows/preset_view.h"

namespace {

/// The shape position, snapped to hundredths, shown as the mix of the two shapes it lies between.
class ShapeMixValue : public RValueStepDouble {
public:
    // Whole positions are pure base shapes and fractions are mixes, so 2.5 is half of shape 2 and
    // half of shape 3; the top of the range is the last shape's index.
    explicit ShapeMixValue(double* position) : RValueStepDouble(position, 0, RSignalGenerator::kBaseShapeCount - 1) {
        Default = 5.0;
        IncrementSize = 0.01;
        MaxIncrementSize = 0.1;
    }

protected:
    RString FormatNumber(double number) const override { return RSignalGenerator::FormatShapeMix(number); }
};

std::unique_ptr<RValue> MakeDepthValue(double* depth) {
    auto value = std::make_unique<RValuePercents>(depth);
    // Not the depth that the editor found: resetting a tracker takes its source out of the mix.
    value->Default = 0;
    // Both increments are a tenth of those of the shape position. Smoothness uses this value too,
    // not just the two depths.
    value->IncrementSize = 0.001;
    value->MaxIncrementSize = 0.01;
    return value;
}

// Id names the control, while Label is the untranslated text that AddTrackerRow passes to
// RTranslate.
struct RowText {
    const char* Id;
    const char* Label;
};
// Indexed by Row, so the entries must stay in the order of that enum; otherwise a row would get
// another setting's name and label.
constexpr RowText kRows[RSignalGeneratorEditor::kRowCount] = {
    {"Shape", "Main shape"},
    {"EnvelopeDepth", "Custom shape"},
    {"StepDepth", "Step sequencer"},
    {"Smoothness", "Smoothness"},
};

// Rounds to the nearest whole percent, halves away from zero: 0.456 reads "46%" and 0.125 reads
// "13%".
RString WholePercentText(const RGraphEditor& /*editor*/, double value) {
    return RString::Number(static_cast<int32_t>(std::lround(value * 100))) + "%"_s;
}

/// Half of each base shape and half of the next: the longest texts of the shape value, whose digits take the same
/// room at every percentage in the styles' fonts.
std::vector<RString> ShapeMixSamples() {
    std::vector<RString> samples;
    // The last shape has no next one to mix with, so the loop stops one short: 16 shapes give 15
    // samples, at positions 0.5 to 14.5.
    for (int32_t k = 0; k + 1 < RSignalGenerator::kBaseShapeCount; ++k) {
        samples.push_back(RSignalGenerator::FormatShapeMix(k + 0.5));
    }
    return samples;
}

// Lower bound of both the count tracker and the axis labels, so the axis spans at least one
// harmonic.
constexpr int32_t kHarmonicsMinimum = 1;
constexpr int32_t kHarmonicsDefault = 32;

}  // namespace

// The order of the steps matters. The edited generator is settled before its values are read, the
// value objects exist before the rows that take raw pointers to them, and the pages are built
// before the two updates at the end, which work on their controls.
RSignalGeneratorEditor::RSignalGeneratorEditor(RControl* parent, const RString& id, RSignalGenerator& generator,
                                               int32_t controlKind, int32_t layoutHint)
    : RControl(parent, id), ControlKind(controlKind), Wide(controlKind == 2 ? layoutHint >= 0 : layoutHint > 0) {
    SetControlType(RControlType::Control);
    ClearFlag(RControlFlag::TabStop);
    OwnGenerator.CopySettings = generator.CopySettings;
    // A generator whose DataSource is itself shows its own settings; only then does OwnGenerator
    // keep its own source. GetEditedGenerator goes through this pointer, so it has to be right
    // before ReadValues and the preset manager use it.
    if (generator.DataSource != &generator) {
        OwnGenerator.DataSource = generator.DataSource;
    } else if (generator.CopySettings) {
        OwnGenerator.Assign(generator);
    }
    ReadValues();

    // The values point at the editor's members, so moving a tracker changes only the copy until
    // OnTrackersChanged writes it to the generator.
    Values[kShapeRow] = std::make_unique<ShapeMixValue>(&ShapePosition);
    Values[kEnvelopeDepthRow] = MakeDepthValue(&EnvelopeDepth);
    Values[kStepDepthRow] = MakeDepthValue(&StepDepth);
    Values[kSmoothnessRow] = MakeDepthValue(&Smoothness);
    CountValue =
        std::make_unique<RValueNumber<int32_t>>(&HarmonicsCount, kHarmonicsMinimum, RSignalGenerator::kMaxHarmonics);
    CountValue->Default = kHarmonicsDefault;
    CountValue->IncrementSize = 1;
    CountValue->MaxIncrementSize = 10;
    // Each graph has its own array, but both point to the same HarmonicsCount, so one change of
    // the count reaches both.
    for (int32_t k = 0; k < 2; ++k) {
        RHarmonicsBarGraph& graph = HarmonicsGraphs[k];
        graph.Values = k == 0 ? Magnitudes.data() : Phases.data();
        graph.Count = &HarmonicsCount;
    }
    // Listed in the order that Index gives the modes: 0 for the shape word, 1 for the harmonics
    // word.
    const RBuiltinMask masks[2] = {RBuiltinMask::ShapeWord, RBuiltinMask::HarmonicsWord};
    for (int32_t k = 0; k < 2; ++k) {
        const auto file = GetBuiltinMaskFile(masks[k]);
        ModePictures[k].LoadFromMemory(file.data(), file.size());
    }

    // The manager is looked up for the edited generator, not for the constructor's argument, so
    // that presets act on the settings that the controls show.
    PresetManager = &RSignalGeneratorPresetManager::Of(GetEditedGenerator());
    PresetManager->RefreshControl = this;
    PresetManager->OnChange.Connect(this, &RSignalGeneratorEditor::OnPresetChanged);
    CreateRandomButton(*PresetManager, *this);
    CreatePresetButtons(*PresetManager, *this, true, false, RPresetView::ByName());
    // A small caption bar carries those buttons, also where the owner gives the editor no text.
    SetCaptionType(RCaptionType::Small);

    BuildModeColumn();
    RLayout& pages = AddLayout<RLayoutSwitch>();
    BuildNormalPage(pages);
    BuildHarmonicsPage(pages);
    UpdateHarmonicsAxis();
    UpdateModeControls();
}

RSignalGeneratorEditor::~RSignalGeneratorEditor() {
    // The manager belongs to the generator, which may outlive the editor.
    if (PresetManager->RefreshControl == this) PresetManager->RefreshControl = nullptr;
    // Both graph editors borrow HarmonicsAxis, so they let go of it before they are deleted.
    for (RGraphEditor* editor : HarmonicsEditors) {
        if (editor) editor->XRenderer = nullptr;
    }
    // The windows and the menu go while the editor that they call is whole.
    SignalTypeMenu.reset();
    HarmonicsWindow.reset();
    StepSequencerWindow.reset();
    AdvancedWindow.reset();
    // Deleting the children here, rather than leaving them to the base class, matters because they
    // point to members such as Values, CountValue and HarmonicsGraphs. C++ destroys those members
    // before the base destructor runs.
    DeleteChildren();
}

// Building

void RSignalGeneratorEditor::BuildModeColumn() {
    RLayout& column = AddLayout<RLayoutLeft>();
    // Makes one of the two mode buttons and records it under its mode's index, where
    // UpdateModeControls finds it.
    const auto addModeButton = [&](RSignalGeneratorMode mode, const char* help) -> RButton& {
        auto& button = column.Add<RButton>("ModeNormal"_s,
                                           RContentData::CreateFromMask(ModePictures[Index(mode)], RStdColor::Text));
        // As narrow as the turned word, not as wide as a default button, so that the word does not look lost.
        button.SetFlag(RControlFlag::ExactSize);
        button.SetSwitchable(true);
        // The two buttons are a choice of one, so clicking the one that is already on leaves it
        // on.
        button.SetSwitchOffByClick(false);
        button.SetHelp(RTranslate(help));
        // The handler copies the mode, since it runs long after this parameter is gone.
        button.OnClick.Connect(this, [this, mode] { OnModeButton(mode); });
        ModeButtons[Index(mode)] = &button;
        return button;
    };
    addModeButton(RSignalGeneratorMode::Normal,
                  "<name>Shape button</name> lets you edit shape of the oscillator. This is especially advantageous "
                  "for low-frequency oscillators, where the shape matters despite it doesn't have any physical "
                  "meaning.");
    ConvertButton = &column.Add<RButton>("ModeNormal"_s, RContentData::CreateFromIcon(RStdIcon::Down));
    ConvertButton->SetFlag(RControlFlag::ExactSize);
    ConvertButton->Placement.Ratio.Y = 0;
    ConvertButton->SetHelp(
        RTranslate("<name><img icon=down> button</name> converts current shape into harmonic-based representation. "
                   "Note that since the number of harmonics is limited, the result will not perfectly resemble the "
                   "original shape."));
    ConvertButton->OnClick.Connect(this, &RSignalGeneratorEditor::OnConvertToHarmonics);
    addModeButton(RSignalGeneratorMode::Harmonics,
                  "<name>Harmonics button</name> lets you edit levels and phases of individual harmonics. This is "
                  "especially advantageous for high-frequency oscillators, hence sound generators.");
}

// Puts the tracker rows and the "Advanced" button above the waveform, which takes the page's
// client area.
void RSignalGeneratorEditor::BuildNormalPage(RLayout& pages) {
    RContainer& page = pages.Add<RContainer>("ModeNormal"_s);
    page.ClearFlag(RControlFlag::TabStop);
    page.SetControlType(RControlType::Empty);
    Pages[0] = &page;

    RContainer& trackers = page.AddLayout<RLayoutTop>().Add<RContainer>("Trackers"_s);
    // Added before the grid on purpose: AddTrackerRow and AddEditButton work on the container's
    // last layout, which has to be the grid.
    RLayout& right = trackers.AddLayout<RLayoutRight>();
    // A row takes a cell for its label, one for its control and, for the two rows with an editor
    // of their own, one for "Edit". Five columns thus hold a plain row and an editable one side by
    // side (2 + 3), and three columns hold one row per line.
    trackers.AddLayout<RLayoutGrid>(Wide ? 5 : 3);
    // Here Smoothness comes before the step sequencer, so that each line pairs a plain row with an
    // editable one.
    if (Wide) {
        AddTrackerRow(trackers, kShapeRow, false);
        AddTrackerRow(trackers, kEnvelopeDepthRow, false);
        AddTrackerRow(trackers, kSmoothnessRow, false);
        AddTrackerRow(trackers, kStepDepthRow, false);
    } else {
        // The plain rows have no "Edit" button, so their controls span the cell it would take and
        // the line still fills three columns.
        AddTrackerRow(trackers, kShapeRow, true);
        AddTrackerRow(trackers, kEnvelopeDepthRow, false);
        AddTrackerRow(trackers, kStepDepthRow, false);
        AddTrackerRow(trackers, kSmoothnessRow, true);
    }
    auto& advanced = right.Add<RButton>("Advanced"_s, RContentData::CreateFromText(RTranslate("Advanced")));
    advanced.Placement.Ratio.Y = 0;
    advanced.OnClick.Connect(this, &RSignalGeneratorEditor::OnAdvanced);

    Viewer = &page.Add<RSignalGeneratorViewer>("Viewer"_s, GetEditedGenerator());
    Viewer->ShowGenerator(GetEditedGenerator());
    // The viewer shares the editor's copy of the phase; OnPhaseMoved carries a change of it to the
    // generator.
    Viewer->Phase = &Phase;
    page.SetClientLayoutControl(Viewer);
    Viewer->OnNotify.Connect(this, &RSignalGeneratorEditor::OnPhaseMoved);
    Viewer->OnRightClick.Connect(this, &RSignalGeneratorEditor::ShowSignalTypeMenu);
    Viewer->OnChange.Forward(OnPhaseChanged);
}

// Builds the row's control over the value of the same index, then adds an "Edit" button for the
// two rows that open an editor. The container's last layout must be the grid, and Values must
// already be filled.
RControlValue& RSignalGeneratorEditor::AddTrackerRow(RControl& container, Row row, bool spanned) {
    RControlValue* control =
        RControlValue::CreateTracker(container, ControlKind, RContentData::CreateFromText(RTranslate(kRows[row].Label)),
                                     RString(kRows[row].Id), Values[row].get());
    // Stops before the pointer is dereferenced or stored in Trackers.
    if (control == nullptr) RThrow(RErrorCode::InvalidArgument, "Invalid control kind ({0}).", ControlKind);
    control->OnNotify.Connect(this, &RSignalGeneratorEditor::OnTrackersChanged);
    control->OnNotify.Forward(OnGeneratorChanged);
    Trackers[row] = control;
    if (row == kShapeRow) {
        // Without a text area the style maps the shape's positions over the whole width, and its text stands over the
        // groove: laid out for the longest mix, it stays whole wherever the user moves it.
        if (auto* tracker = dynamic_cast<RTracker*>(control)) tracker->SetTextArea(false);
        control->SetTextSamples(ShapeMixSamples());
    }
    // The cast gives null if the last layout is no grid; the span is then left out.
    auto* grid = dynamic_cast<RLayoutGrid*>(container.GetLastLayout());
    if (spanned && grid) {
        // The control covers two cells but is placed in one, so the grid has to skip the second,
        // or the next control would land under it.
        control->Placement.Cell.HSpan = 2;
        grid->SkipCells(1);
    }
    if (row == kEnvelopeDepthRow) {
        AddEditButton(container).OnClick.Connect(this, &RSignalGeneratorEditor::OnEditSignalShape);
    } else if (row == kStepDepthRow) {
        AddEditButton(container).OnClick.Connect(this, &RSignalGeneratorEditor::OnEditStepSequence);
    }
    return *control;
}

// Goes into the grid cell after the control just added, so it has to be called straight after that
// control is placed.
RButton& RSignalGeneratorEditor::AddEditButton(RControl& container) {
    auto& button = container.GetLastLayout()->Add<RButton>("edit"_s, RContentData::CreateFromText(RTranslate("Edit")));
    button.Placement.Ratio.X = 0;
    return button;
}

// Lays out the count tracker, the generator buttons and the two bar graphs. Loop index 0 is the
// levels and 1 the phases, as in the constructor and OnHarmonicsEdited.
void RSignalGeneratorEditor::BuildHarmonicsPage(RLayout& pages) {
    RContainer& page = pages.Add<RContainer>("ModeHarmonics"_s);
    page.ClearFlag(RControlFlag::TabStop);
    page.SetControlType(RControlType::Empty);
    Pages[1] = &page;

    // This tracker edits HarmonicsCount, the same member that both graphs point to, so they have
    // the new count before the handler runs.
    CountTracker = &page.Add<RTracker>("Count"_s, CountValue.get());
    CountTracker->Placement.Ratio.Y = 0;
    page.AddLabel(RContentData::CreateFromText(RTranslate("Count")), *CountTracker);
    CountTracker->OnNotify.Connect(this, &RSignalGeneratorEditor::OnHarmonicsCountChanged);

    RLayout& buttons = page.AddLayout<RLayoutLeft>();
    auto& generatorButton = buttons.Add<RButton>("Generator"_s, RContentData::CreateFromIcon(RStdIcon::Process));
    generatorButton.MinimalClientSize.Width = 32;
    generatorButton.Placement.Ratio.Y = 0;
    generatorButton.SetHelp(
        RTranslate("<name><img icon=process> button</name> shows a powerful harmonics generator, which can create "
                   "unlimited number of various timbres and even analyze a sample and extract harmonics from it."));
    generatorButton.OnClick.Connect(this, &RSignalGeneratorEditor::OnHarmonicsGenerator);
    auto& random = buttons.Add<RButton>("Random"_s, RContentData::CreateFromText(RTranslate("Randomize")));
    random.Placement.Ratio.Y = 0;
    random.SetHelp(RTranslate(
        "<name>Randomize button</name> selects random parameters for the harmonics generator, so you can use it to "
        "instantly get a random sound character. Hold <control>Ctrl</ctrl> to slightly modify existing generator "
        "settings instead of completely changing them."));
    // The Ctrl key is read when the click arrives, not when the handler is connected.
    random.OnClick.Connect(this, [this] { OnRandomize(GetMouseButtons().Has(RModifier::Ctrl)); });
    random.OnClick.Forward(OnHarmonicsGeneratorChanged);

    RLayout& graphs = page.AddLayout<RLayoutVertical>();
    // These arrays run in parallel with HarmonicsGraphs, so their entries must keep the same
    // order.
    const char* const ids[2] = {"Magnitudes", "Phases"};
    const char* const helps[2] = {
        "<name>Magnitudes graph</name> contains levels of the individual harmonics.",
        "<name>Phases graph</name> contains phases of the individual harmonics.",
    };
    REvent<ROnItemParams<int32_t>>* const events[2] = {&OnHarmonicLevelChanged, &OnHarmonicPhaseChanged};
    for (int32_t k = 0; k < 2; ++k) {
        auto& editor = graphs.Add<RGraphEditor>(RString(ids[k]));
        editor.SetControlType(RControlType::NoBackground);
        editor.SetOption(RGraphEditorOption::ZoomX, false);
        editor.SetOption(RGraphEditorOption::ZoomY, false);
        // Whole percents: "100.0%" is wider than the margin beside the plot and would be cut.
        editor.SetYValueText(WholePercentText);
        editor.SetHelp(RTranslate(helps[k]));
        editor.AddGraph(HarmonicsGraphs[k], true);
        // The graph's index is captured by value, as the loop variable is gone when the user
        // edits; it tells OnHarmonicsEdited which array changed.
        HarmonicsGraphs[k].OnChange.Connect(
            this, [this, k](const ROnItemParams<int32_t>& params) { OnHarmonicsEdited(k, params.Item); });
        HarmonicsGraphs[k].OnChange.Forward(*events[k]);
        HarmonicsEditors[k] = &editor;
    }
}

// Definition, state and help

void RSignalGeneratorEditor::ReadDefinition(const RXmlItem& item) {
    RControl::ReadDefinition(item);
    const RString* type = item.FindAttribute("type");
    // Without the attribute the generator keeps its present shape.
    if (type == nullptr) return;
    for (int32_t k = 0; k < RSignalGenerator::kBaseShapeCount; ++k) {
        if (type->EqualsNoCase(RSignalGenerator::GetBaseShapeName(k))) {
            // The generator and the editor's copy change together; otherwise the next tracker
            // change would write the old position back. The index is itself the position, so the
            // third name gives 2.0, a pure shape.
            const auto locked = LockSettings();
            GetEditedGenerator().ShapePosition = k;
            ShapePosition = k;
            return;
        }
    }
    RThrow("Invalid caption type identifier to parse ({0}).", *type);
}

RExpandFlags RSignalGeneratorEditor::GetExpandFlags() const {
    return RExpand::Both;
}

void RSignalGeneratorEditor::UpdateClientArea() {
    RControl::UpdateClientArea();
    InvalidateOnChange();
}

bool RSignalGeneratorEditor::SaveState(RXmlItem& item) {
    RControl::SaveState(item);
    // Held for the whole write, so that the settings saved belong to one moment.
    const auto locked = LockSettings();
    return GetEditedGenerator().SaveToXml(item.GetOrCreateSubItem("value"));
}

void RSignalGeneratorEditor::LoadState(const RXmlItem& item) {
    RControl::LoadState(item);
    // A state without this sub-item leaves the generator as it is.
    if (const RXmlItem* value = item.FindSubItem("value")) {
        {
            // The block ends before InvalidateOnChange, which takes the same lock itself.
            const auto locked = LockSettings();
            // Reading from a const item: the generator's reader takes a mutable one but changes nothing in it.
            GetEditedGenerator().LoadFromXml(const_cast<RXmlItem&>(*value));
        }
        InvalidateOnChange();
    }
}

void RSignalGeneratorEditor::BuildHelp(RXmlItem& item) {
    const auto lock = LockShared();
    RControl::BuildHelp(item);
    item.SetAttribute("controlname", RTranslate("Signal-generator editor"));
    item.SetAttribute(
        "control",
        RTranslate("Signal-generator is an incredible way to select a custom shape. It has several predefined signal "
                   "shapes you can select directly by clicking on it and selecting requested shape in menu displayed "
                   "afterwards. Or you can use the main shape tracker to select a combination of adjacent signals "
                   "what provides you inexhaustible number of resulting shapes. Then you can use the custom shapes to "
                   "combine selected signal with anything you can draw using envelopes. You can also combine the "
                   "results with a fully featured step sequencer. Smoothing may diminish abrupt edges generate from "
                   "the step sequencer for example. Finally you can use advanced features to perform more "
                   "complicated transformations, add harmonics and much more."));
}

// Refresh

void RSignalGeneratorEditor::SetSettingsLock(RSynchronizer* lock) {
    // The preset manager gets the same lock, so that it and the editor guard the settings alike.
    SettingsLock = lock;
    PresetManager->SettingsLock = lock;
}

// Brings the editor in line with a generator that something else has changed. It does not notify,
// so callers that must tell the owner do so themselves, as OnPresetChanged does.
void RSignalGeneratorEditor::InvalidateOnChange() {
    Invalidate();
    {
        // Reading and recomputing share one hold of the lock, so the copies and the computed cycle
        // come from the same settings.
        const auto locked = LockSettings();
        ReadValues();
        GetEditedGenerator().Compute();
    }
    // The trackers read the copies through their values, so they refresh only after ReadValues.
    // The pointers are null until the pages are built.
    for (RControlValue* tracker : Trackers) {
        if (tracker) tracker->InvalidateOnChange();
    }
    if (CountTracker) CountTracker->InvalidateOnChange();
    // A preset, a stored state or another editor may have changed the count that the labels were made for.
    if (HarmonicsAxis.GetMarks().size() != size_t(LabelledHarmonicsCount()) + 1) UpdateHarmonicsAxis();
    Invalidate();
    UpdateModeControls();
}

void RSignalGeneratorEditor::RefreshView(RSignalGeneratorView view) {
    InvalidateOnChange();
    // A window that is not open is null and needs no repaint.
    const auto repaint = [](RControl* window) {
        if (window) window->Invalidate();
    };
    switch (view) {
        case RSignalGeneratorView::Waveform: repaint(AdvancedWindow.get()); break;
        case RSignalGeneratorView::StepSequencer: repaint(StepSequencerWindow.get()); break;
        case RSignalGeneratorView::Harmonics: repaint(HarmonicsWindow.get()); break;
    }
}

void RSignalGeneratorEditor::UpdateModeControls() {
    // Works from the editor's copy, not the generator, so callers must have set or reread Mode
    // first.
    const RSignalGeneratorMode mode = Mode;
    for (int32_t i = 0; i < 2; ++i) {
        const bool current = Index(mode) == i;
        if (ModeButtons[i]) ModeButtons[i]->SetSwitched(current);
        if (Pages[i]) Pages[i]->SetVisible(current);
    }
    if (ConvertButton) ConvertButton->SetEnabled(mode == RSignalGeneratorMode::Normal);
}

int32_t RSignalGeneratorEditor::LabelledHarmonicsCount() const {
    // Keeps the axis valid whatever count the generator holds: a count of 0 is labelled as 1.
    return std::clamp(HarmonicsCount, kHarmonicsMinimum, RSignalGenerator::kMaxHarmonics);
}

void RSignalGeneratorEditor::UpdateHarmonicsAxis() {
    // Neither editor refers to the shared axis while its range changes; both get it back below.
    for (RGraphEditor* editor : HarmonicsEditors) {
        if (editor) editor->XRenderer = nullptr;
    }
    // Steps of 1 from 0 give one mark more than the count, 33 for 32 harmonics. InvalidateOnChange
    // compares against that number to tell whether the labels are out of date.
    HarmonicsAxis.SetRange(0, LabelledHarmonicsCount(), 1);
    for (RGraphEditor* editor : HarmonicsEditors) {
        if (editor) {
            editor->XRenderer = &HarmonicsAxis;
            editor->Invalidate();
        }
    }
    Invalidate();
}

// Handlers

void RSignalGeneratorEditor::OnTrackersChanged() {
    {
        const auto locked = LockSettings();
        RSignalGenerator& generator = GetEditedGenerator();
        // All four copies are written, whichever tracker moved, so they must be current;
        // InvalidateOnChange brings them up to date after a change from elsewhere.
        generator.ShapePosition = ShapePosition;
        generator.EnvelopeDepth = EnvelopeDepth;
        generator.StepDepth = StepDepth;
        generator.Smoothness = Smoothness;
        // The phase is the advanced settings' too: the waveform's copy follows the generator.
        Phase = generator.Phase;
    }
    Changed();
}

void RSignalGeneratorEditor::OnPhaseMoved() {
    {
        const auto locked = LockSettings();
        // Only the phase is written, which leaves the other settings as the generator has them.
        GetEditedGenerator().Phase = Phase;
    }
    Changed();
}

void RSignalGeneratorEditor::OnHarmonicsEdited(int32_t graph, int32_t index) {
    // The index comes from an event and is used on fixed-size arrays, so it is checked first.
    // Harmonics above the present count but within the arrays are accepted.
    if (index < 0 || index >= RSignalGenerator::kMaxHarmonics) return;
    {
        const auto locked = LockSettings();
        RSignalGenerator& generator = GetEditedGenerator();
        // Writes just the edited harmonic, so values that changed in the generator meanwhile are
        // not overwritten by the other copies.
        if (graph == 0) {
            generator.Magnitudes[index] = Magnitudes[index];
        } else {
            generator.Phases[index] = Phases[index];
        }
    }
    Changed();
}

void RSignalGeneratorEditor::OnRandomize(bool slightly) {
    {
        const auto locked = LockSettings();
        RSignalGenerator& generator = GetEditedGenerator();
        // The argument is the strength of the change: 0.1 with Ctrl held nudges the settings, 1.0
        // is the full range.
        generator.RandomizeHarmonicsGenerator(slightly ? 0.1 : 1.0);
        generator.AnalyzeSamplePitch();
        generator.Compute();
        // Comes last, so that the copies the graphs draw from receive the newly made harmonics.
        ReadValues();
    }
    Invalidate();
    PostNotify();
}

void RSignalGeneratorEditor::OnModeButton(RSignalGeneratorMode mode) {
    {
        const auto locked = LockSettings();
        GetEditedGenerator().Mode = mode;
        // UpdateModeControls reads this copy, so it has to change along with the generator's mode.
        Mode = mode;
    }
    Changed();
    UpdateModeControls();
}

void RSignalGeneratorEditor::OnConvertToHarmonics() {
    {
        const auto locked = LockSettings();
        RSignalGenerator& generator = GetEditedGenerator();
        // The input is the generator's own table, the cycle as it was last computed.
        generator.SetHarmonicsFromCycle(generator.Table.data());
        ReadValues();
    }
    // Relies on ReadValues having just fetched the mode, which the conversion may have changed;
    // called earlier, it would show the old page.
    UpdateModeControls();
    Invalidate();
    PostNotify();
}

void RSignalGeneratorEditor::OnHarmonicsCountChanged() {
    {
        const auto locked = LockSettings();
        RSignalGenerator& generator = GetEditedGenerator();
        generator.HarmonicsCount = HarmonicsCount;
        generator.Compute();
    }
    // The labels depend on the count, so the axis is rebuilt from the copy that the tracker
    // changed: going from 32 to 8 leaves labels from 0 to 8.
    UpdateHarmonicsAxis();
    Invalidate();
    PostNotify();
}

void RSignalGeneratorEditor::OnPresetChanged() {
    // A preset changed the generator only: the copies of the trackers and the mode controls follow it first, so that
    // the next tracker change cannot write the old settings back.
    InvalidateOnChange();
    // Changed is not needed here, because InvalidateOnChange has already recomputed and repainted.
    PostNotify();
}

// Takes the lock itself, so a handler calls it after its own locked block has ended. Recomputing
// comes before the notification, so that listeners find a cycle that matches the new settings.
void RSignalGeneratorEditor::Changed() {
    {
        const auto locked = LockSettings();
        GetEditedGenerator().Compute();
    }
    Invalidate();
    PostNotify();
}

// The one place where the copies are filled from the generator; a setting that gets a copy must be
// added here too, or its control would go on showing the old value.
void RSignalGeneratorEditor::ReadValues() {
    const RSignalGenerator& generator = GetEditedGenerator();
    ShapePosition = generator.ShapePosition;
    EnvelopeDepth = generator.EnvelopeDepth;
    StepDepth = generator.StepDepth;
    Smoothness = generator.Smoothness;
    Phase = generator.Phase;
    Mode = generator.Mode;
    HarmonicsCount = generator.HarmonicsCount;
    // Assigning the arrays copies the elements into the same storage, so the data pointers that
    // the constructor gave the graphs stay valid.
    Magnitudes = generator.Magnitudes;
    Phases = generator.Phases;
}
