/*
 * Edits a row of steps in place: the window holds pointers to the caller's count and values, and
 * with a generator also changes its step shapes and base setting, so each edit takes effect at
 * once. Snapshots taken on opening let Cancel write the old steps back. Changes made in bulk, by
 * Cancel or by a preset, go through StepsChanged, which clamps the data before labels, tracker and
 * graph are refreshed and listeners are notified. The generator is optional; without one there are
 * no shape or random buttons, bars are drawn plainly, and SetValueRange can adapt the vertical
 * scale.
 */
#include "editors/graphs/step_sequencer/step_sequencer_editor.h"

#include <algorithm>
#include <cmath>

#include "core/library.h"
#include "core/translation.h"
#include "dsp/generator/signal_generator.h"
#include "editors/graphs/envelope_editors/percent_axes.h"
#include "editors/graphs/generator/signal_generator_editor.h"
#include "editors/graphs/graph_editor.h"
#include "graphics/bitmap_drawer.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/value_control.h"
#include "gui_core/caption_button.h"
#include "gui_core/content_data.h"
#include "gui_core/layout_grid.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "io/xml_exchange.h"
#include "io/xml_item.h"
#include "preset_windows/preset_buttons.h"
#include "preset_windows/preset_view.h"

namespace {

constexpr int32_t kShapeColumns = 4;
constexpr int32_t kPercentStep = 20;
constexpr RSize kMinimumGraphSize{300, 200};
/// Room for the title beside the caption buttons, which the layout does not measure: those of the presets, and with a
/// generator "Base on 0%" too.
constexpr int32_t kMinimumWidth = 600;
constexpr int32_t kMinimumWidthWithGenerator = 470;

// The window sizes its arrays after the generator's.
static_assert(RStepSequencerEditor::kMaximumSteps == RSignalGenerator::kMaxSteps);
static_assert(RStepSequencerEditor::kShapeCount == RSignalGenerator::kStepShapeCount);
// DrawSteps lets the generator fill RenderBuffer, so both lengths must agree.
static_assert(RStepSequencerEditor::kRenderLength == RSignalGenerator::kTableLength);

int32_t ClampCount(int32_t count) {
    return std::clamp(count, RStepSequencerEditor::kMinimumSteps, RStepSequencerEditor::kMaximumSteps);
}

}  // namespace

// `stepCount` and `stepValues` are kept by address and must outlive the window. `stepValues` must
// hold kMaximumSteps floats whatever the count is, because the snapshot, Cancel and the presets
// copy the whole array. `generator` and `owner` may be null.
RStepSequencerEditor::RStepSequencerEditor(const RString& id, const RString& title, int32_t& stepCount,
                                           float* stepValues, RSignalGenerator* generator,
                                           RSignalGeneratorEditor* owner)
    : RWindow(id, nullptr, title), Count(&stepCount), Generator(generator), Owner(owner) {
    ClearFlag(RControlFlag::SaveSubControlState);
    SetCaptionButtons(GetCaptionButtons() | RCaptionOption::Help);

    *Count = ClampCount(*Count);
    Steps.MinimumValue = -1.0;
    Steps.MaximumValue = 1.0;
    Steps.BaseValue = 0.0;
    Steps.Values = stepValues;
    Steps.Count = Count;
    Steps.Generator = Generator;
    Steps.CurrentStepShape = -1;
    // Taken after the clamp above, so Cancel gives back a count within the limits even if the
    // caller passed one outside them.
    SavedCount = *Count;
    std::copy_n(stepValues, kMaximumSteps, SavedValues.begin());
    if (Generator != nullptr) SavedShapes = Generator->StepTypes;

    if (Owner != nullptr) {
        Steps.Owner = Owner;
        Steps.OnStepShape = &Owner->OnStepShapeChanged;
        // The owner's handler is hooked up ahead of the window's own notification.
        Steps.OnChange.Forward(Owner->OnStepValueChanged);
    }
    Steps.OnChange.Connect(this, [this] { PostNotify(); });

    BuildCountRow();
    if (Generator != nullptr) BuildBaseSwitch();
    BuildGraphEditor();
    Buttons.CreateOkCancel(*this);
    Buttons.Second->OnClick.Connect(this, &RStepSequencerEditor::OnCancel);

    PresetManager.KindWord = RString(kPresetKind);
    PresetManager.Owner = this;
    CreateRandomButton(PresetManager, *this);
    CreatePresetButtons(PresetManager, *this, true, false, RPresetView::ByName());

    if (Generator != nullptr) {
        BuildShapePanel();
        BuildRandomButtons();
    }
    // Both calls use GraphEditor and therefore have to follow BuildGraphEditor; they give the axes
    // their first marks and range.
    RebuildStepLabels();
    ApplyBaseMode();
    MinimalClientSize.Width = Generator != nullptr ? kMinimumWidthWithGenerator : kMinimumWidth;
}

RStepSequencerEditor::~RStepSequencerEditor() = default;

// Building

void RStepSequencerEditor::BuildCountRow() {
    AddLayout<RLayoutTop>();
    // The tracker is bound to the caller's count itself, so no handler has to copy the value over.
    // Its default is the count at opening, not a fixed number.
    auto value = std::make_unique<RValueNumber<int32_t>>(RValueStorage<int32_t>(Count), kMinimumSteps, kMaximumSteps);
    value->Default = *Count;
    value->IncrementSize = 1;
    value->MaxIncrementSize = 10;
    value->Format = "{0}"_s;
    RControlValue* control = RControlValue::CreateTracker(
        *this, 0, RContentData::CreateFromText(RTranslate("Number of steps"_s)), "Count"_s, std::move(value));
    // The cast is unchecked: it relies on CreateTracker returning an RTracker behind the base
    // pointer.
    CountTracker = static_cast<RTracker*>(control);
    CountTracker->OnNotify.Connect(this, &RStepSequencerEditor::OnStepCountChanged);
}

// Needs a generator, since the button is bound to the address of its StepBaseLowest.
void RStepSequencerEditor::BuildBaseSwitch() {
    auto button =
        std::make_unique<RCaptionButton>("StepBaseLowest"_s, RContentData::CreateFromText(RTranslate("Base on 0%"_s)),
                                         true, RValueStorage<bool>(&Generator->StepBaseLowest));
    // The switch shows the generator's setting: opening the window must not overwrite it with a saved state.
    button->EnableSaveState = false;
    button->OnClick.Connect(this, &RStepSequencerEditor::OnBaseModeChanged);
    AddCaptionButton(std::move(button));
}

void RStepSequencerEditor::BuildGraphEditor() {
    GraphEditor = &Add<RGraphEditor>("graph"_s);
    Teardown.Attach(*GraphEditor);
    SetClientLayoutControl(GraphEditor);
    GraphEditor->AddGraph(Steps, true);
    GraphEditor->MinimalClientSize = kMinimumGraphSize;
    GraphEditor->SetOption(RGraphEditorOption::ZoomX, false);
    GraphEditor->SetOption(RGraphEditorOption::ZoomY, false);
}

void RStepSequencerEditor::BuildShapePanel() {
    auto& panel = AddLayout<RLayoutLeft>().Add<RPanel>("Types"_s);
    // The number in the button's name, its place in ShapeButtons and its preview all come from the
    // same shape index, so they stay in step.
    const auto addButton = [&](RLayout& layout, int32_t shape) {
        auto& button = layout.Add<RButton>("Type"_s + RString::Number(shape),
                                           RContentData::CreateFromBitmap(GetShapePreview(shape)));
        ShapeButtons[static_cast<size_t>(shape)] = &button;
        button.SetSwitchable(true);
        button.SetHelp(RSignalGenerator::GetStepShapeName(shape));
        // Makes the buttons exclusive while still allowing none. With shape 1 on, pressing 3 sets
        // CurrentStepShape to 3 and the sync releases 1; pressing 3 again sets -1 and leaves every
        // button up.
        button.OnClick.Connect(this, [this, shape, &button] {
            Steps.CurrentStepShape = button.IsSwitched() ? shape : -1;
            SyncShapeButtons();
            Repaint();
        });
    };
    // Shape 0 gets a row of its own above the grid, which is why the loop below starts at 1.
    addButton(panel.AddLayout<RLayoutTop>(), 0);
    RLayout& grid = panel.AddLayout<RLayoutGrid>(kShapeColumns);
    for (int32_t shape = 1; shape < kShapeCount; ++shape) addButton(grid, shape);
}

// Needs every entry of ShapeButtons filled, so it may run only once BuildShapePanel has finished.
void RStepSequencerEditor::SyncShapeButtons() {
    for (int32_t shape = 0; shape < kShapeCount; ++shape)
        ShapeButtons[static_cast<size_t>(shape)]->SetSwitched(shape == Steps.CurrentStepShape);
}

void RStepSequencerEditor::BuildRandomButtons() {
    RLayout& row = AddLayout<RLayoutTop>();
    row.Add<RButton>("RandomValues"_s, RContentData::CreateFromText(RTranslate("Random values"_s)))
        .OnClick.Connect(this, &RStepSequencerEditor::OnRandomValues);
    row.Add<RButton>("RandomShapes"_s, RContentData::CreateFromText(RTranslate("Random shapes"_s)))
        .OnClick.Connect(this, &RStepSequencerEditor::OnRandomShapes);
}

// Draws each picture on first request and keeps it, so later calls return the same bitmap. An
// index outside ShapePreviews throws from `at`.
const RBitmap& RStepSequencerEditor::GetShapePreview(int32_t shape) {
    std::unique_ptr<RBitmap>& preview = ShapePreviews.at(static_cast<size_t>(shape));
    if (preview) return *preview;
    preview = std::make_unique<RBitmap>();
    preview->Create({kPreviewSize, kPreviewSize});
    const RColor color = GetColor(RStdColor::Shape).WithAlpha(255);
    // Starts from the shape colour at zero alpha, so the area above the curve stays transparent.
    preview->Fill(color.WithAlpha(0));
    RDrawerToRBitmap drawer(*preview);
    const float* table = RSignalGenerator::GetStepShape(shape);
    constexpr int32_t kBottom = kPreviewSize - 1;
    const RColor inverted = color.Inverted();
    std::array<RPoint, kPreviewSize> line{};
    for (int32_t i = 0; i < kPreviewSize; ++i) {
        // Takes every kPreviewSize-th table entry, one per column. Value 0 lands on the bottom row
        // kBottom; value 1 gives kBottom - kPreviewSize, which is -1.
        const double y = kBottom - static_cast<double>(kPreviewSize) * table[kPreviewSize * i];
        const int32_t row = std::min(static_cast<int32_t>(y), kBottom);
        drawer.FillRectangle({i, row, i, kBottom}, inverted, RColorOp::Overlay);
        // A value of 1 maps just above the picture; its line stays on the top row, so that the flat shape shows one.
        line[static_cast<size_t>(i)] = {i, std::max(row, 0)};
    }
    drawer.MoveTo(line[0]);
    for (const RPoint& point : line) drawer.LineTo(point, color, RColorOp::Overlay);
    return *preview;
}

// The axes and the base

void RStepSequencerEditor::RebuildStepLabels() {
    // The renderer is detached while its marks are deleted and rebuilt, and attached again once
    // they are complete.
    GraphEditor->XRenderer = nullptr;
    XAxis.DeleteAll();
    const int32_t count = std::clamp(*Count, 0, kMaximumSteps);
    // Marks are the borders of the steps, one more than there are steps: a count of 4 gives 0 to 4
    // at 0, 0.25, 0.5, 0.75 and 1. A count of 0 leaves a single mark at 0 and avoids the division.
    for (int32_t i = 0; i <= count; ++i) {
        XAxis.AddMark(RString::Number(i), count > 0 ? static_cast<double>(i) / count : 0.0);
    }
    GraphEditor->XRenderer = &XAxis;
}

void RStepSequencerEditor::OnStepCountChanged() {
    RebuildStepLabels();
    GraphEditor->Invalidate();
    PostNotify();
}

// Moves the base line and relabels the axis; the step values keep their range of -1 to 1. With the
// lowest base a stored -1 therefore reads as 0% and a stored 0 as 50%; otherwise they read as
// -100% and 0%.
void RStepSequencerEditor::ApplyBaseMode() {
    const bool lowest = Generator != nullptr && Generator->StepBaseLowest;
    Steps.BaseValue = lowest ? -1.0 : 0.0;
    GraphEditor->MinimumY = lowest ? 0.0 : -1.0;
    GraphEditor->MaximumY = 1.0;
    GraphEditor->YRenderer = nullptr;
    YAxis.SetRange(lowest ? 0 : -100, 100, kPercentStep);
    GraphEditor->YRenderer = &YAxis;
    GraphEditor->Invalidate();
}

void RStepSequencerEditor::OnBaseModeChanged() {
    ApplyBaseMode();
    GraphEditor->Invalidate();
    PostNotify();
}

// Replaces the scale that the constructor set through ApplyBaseMode, so call it after
// construction. Step values already stored are not clamped to the new range.
void RStepSequencerEditor::SetValueRange(double minimum, double maximum, double base) {
    // A range that maps no pixel keeps the one the window had.
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || !(minimum < maximum)) return;
    Steps.MinimumValue = minimum;
    Steps.MaximumValue = maximum;
    // A base outside the range moves to the nearer limit: base 0 in a range of 0.2 to 1 becomes
    // 0.2. One that is not finite becomes the minimum.
    Steps.BaseValue = std::isfinite(base) ? std::clamp(base, minimum, maximum) : minimum;
    GraphEditor->MinimumY = minimum;
    GraphEditor->MaximumY = maximum;
    GraphEditor->YRenderer = nullptr;
    SetPercentAxis(YAxis, minimum, maximum);
    GraphEditor->YRenderer = &YAxis;
    GraphEditor->Invalidate();
}

// Commands

void RStepSequencerEditor::OnCancel() {
    *Count = SavedCount;
    // Copies back the whole array, so values beyond the current count are restored too.
    std::copy(SavedValues.begin(), SavedValues.end(), Steps.Values);
    if (Generator != nullptr) Generator->StepTypes = SavedShapes;
    // The caller's data has changed again, so listeners must hear of the restore as they heard of
    // the edits.
    StepsChanged();
}

void RStepSequencerEditor::OnRandomValues() {
    const int32_t count = std::clamp(*Count, 0, kMaximumSteps);
    constexpr int32_t kMiddle = 16383;
    constexpr double kScale = 16384.0;
    for (int32_t i = 0; i < count; ++i) {
        // The subtraction is done on int32_t so that it can go below zero. A draw of 0 gives
        // -16383/16384, just above -1, and a draw of 32767 gives exactly 1. Steps past the count
        // keep their values.
        Steps.Values[i] = static_cast<float>((static_cast<int32_t>(RLibrary::NextRandom15()) - kMiddle) / kScale);
    }
    GraphEditor->Invalidate();
    PostNotify();
}

void RStepSequencerEditor::OnRandomShapes() {
    if (Generator == nullptr) return;
    const int32_t count = std::clamp(*Count, 0, kMaximumSteps);
    for (int32_t i = 0; i < count; ++i) {
        // The remainder stays below kShapeCount, the number of shapes there are.
        Generator->StepTypes[static_cast<size_t>(i)] = static_cast<int8_t>(RLibrary::NextRandom() % kShapeCount);
    }
    GraphEditor->Invalidate();
    PostNotify();
}

// Brings data from outside the controls, such as a preset, into range: a shape of -3 becomes 0,
// and one past the end becomes the last shape.
void RStepSequencerEditor::ClampSteps() {
    *Count = ClampCount(*Count);
    if (Generator == nullptr) return;
    for (int8_t& shape : Generator->StepTypes) shape = std::clamp<int8_t>(shape, 0, kShapeCount - 1);
}

void RStepSequencerEditor::StepsChanged() {
    // Must come first, because the labels and the tracker read the count it corrects.
    ClampSteps();
    RebuildStepLabels();
    // The count was written behind the tracker's back, so it has to be told to show the new one.
    if (CountTracker != nullptr) CountTracker->InvalidateOnChange();
    GraphEditor->Invalidate();
    PostNotify();
}

// Drawing

void RStepSequencerEditor::DrawSteps(RGraphEditor& editor, RDrawer& drawer) {
    if (Generator == nullptr) {
        Steps.DrawPlainBars(editor, drawer);
        return;
    }
    Generator->RenderStepSequence(RenderBuffer.data(), 1.0);
    const RRect& plot = editor.GetPlotRect();
    const double z0 = editor.WindowStartY;
    const double z1 = editor.WindowEndY;
    // An empty plot or window draws nothing; the test on z1 and z0 also keeps rowOf from dividing
    // by zero.
    if (plot.Right < plot.Left || plot.Bottom < plot.Top || !(z1 > z0)) return;
    const RClipRectSaver clip(drawer, plot);
    // Only columns inside the clip are drawn, so a partial repaint costs only its own width.
    const RRect area = drawer.GetClipRect();
    if (area.Right < area.Left) return;

    const RColor line = Steps.GetColor(drawer);
    // Scales the line's alpha by 100/256: an opaque 255 becomes 100, and 0 stays 0.
    const RColor fill = line.WithAlpha(static_cast<uint8_t>((line.Alpha + 1) * 100 / 256));
    // Maps -1..1 to 0..1, then to the visible part z0..z1, with larger values higher up. With Top
    // 0, Bottom 100 and the full window 0..1, v = 0 gives row 50; zoomed to 0.5..1 it gives row
    // 100.
    const auto rowOf = [&](double v) {
        return RGraph::RoundPixel(plot.Bottom - (plot.Bottom - plot.Top) * ((v + 1) / 2 - z0) / (z1 - z0));
    };
    const int32_t baseRow = rowOf(Steps.BaseValue);
    const int64_t width = plot.Right - plot.Left + 1;
    int32_t previous = 0;
    for (int32_t x = area.Left; x <= area.Right; ++x) {
        // Spreads the rendered table over the full plot width, not the clip, so a partial repaint
        // picks the same samples as a full one. The product is formed in 64 bits to rule out
        // overflow.
        const int64_t index =
            std::clamp<int64_t>((x - plot.Left) * int64_t{kRenderLength} / width, 0, kRenderLength - 1);
        const float sample = RenderBuffer[static_cast<size_t>(index)];
        // A sample that is not finite is drawn as 0, since clamp would let a NaN through to the
        // pixel conversion.
        const double v = std::isfinite(sample) ? std::clamp(static_cast<double>(sample), -1.0, 1.0) : 0.0;
        const int32_t row = rowOf(v);
        drawer.FillRectangle({x, std::min(row, baseRow), x, std::max(row, baseRow)}, fill, RColorOp::Alphablend);
        // The first column has no left neighbour, so `previous` is not yet valid there.
        if (x > area.Left) {
            drawer.MoveTo({x - 1, previous});
            drawer.LineTo({x, row}, line, RColorOp::Alphablend);
        }
        previous = row;
    }
}

// Presets

bool RStepSequencerEditor::GetPresetName(const RXmlItem& preset, RString& name) {
    return RPresetManagerBase::GetPresetName(preset, name);
}

bool RStepSequencerEditor::SavePreset(RXmlItem& preset, int32_t index, RControl* parent, bool keepName) {
    // Without a name nothing is written to the preset.
    if (!RPresetManagerBase::AskNewPresetName(preset, index, parent, keepName)) return false;
    SavePresetData(preset);
    return true;
}

void RStepSequencerEditor::SavePresetData(RXmlItem& preset) const {
    const int32_t count = std::clamp(*Count, 0, kMaximumSteps);
    preset.SetAttribute("Count"_s, count);
    const RXmlExchange store{true, preset};
    store.ExchangeFloatArray(std::span(Steps.Values, kMaximumSteps), "Item"_s);
    // Every step's shape, like every step's value: a preset gives back all of them, also those beyond its count.
    if (Generator != nullptr) store.ExchangeBoolArray(std::span(Generator->StepTypes), "Types"_s);
}

bool RStepSequencerEditor::LoadPresetData(const RXmlItem& preset) {
    // A preset without a count keeps the current one. The clamp works on 64 bits before narrowing,
    // so a huge number ends at kMaximumSteps and does not wrap.
    if (const RString* count = preset.FindAttribute("Count"_s))
        *Count = static_cast<int32_t>(std::clamp<int64_t>(count->ToInteger(), kMinimumSteps, kMaximumSteps));
    // The exchange only reads from the item.
    const RXmlExchange load{false, const_cast<RXmlItem&>(preset)};
    // Reads straight into the caller's array; StepsChanged then clamps the shapes and refreshes
    // the window.
    load.ExchangeFloatArray(std::span(Steps.Values, kMaximumSteps), "Item"_s);
    if (Generator != nullptr) load.ExchangeBoolArray(std::span(Generator->StepTypes), "Types"_s);
    StepsChanged();
    return true;
}

// Openers

RStepSequencerEditor& RStepSequencerEditor::OpenForSignalGenerator(RSignalGeneratorEditor& editor) {
    RSignalGenerator& generator = editor.GetEditedGenerator();
    auto window =
        MakeWindow<RStepSequencerEditor>("StepSequencerEditor"_s, RTranslate("Step sequencer"_s),
                                         generator.StepItemCount, generator.StepValues.data(), &generator, &editor);
    // The reference is taken before the move, which hands the window over to the editor and leaves
    // `window` unusable.
    RStepSequencerEditor& opened = *window;
    editor.StepSequencerWindow = std::move(window);
    // Connected only after construction, so notifications posted to listeners during the build do
    // not reach the editor through this connection.
    opened.OnNotify.Connect(&editor, &RSignalGeneratorEditor::OnTrackersChanged);
    opened.ShowModeless(&editor.GetTopWindow());
    return opened;
}
