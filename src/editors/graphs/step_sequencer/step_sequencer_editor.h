#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "editors/graphs/axis_renderers.h"
#include "editors/graphs/bar_graph.h"
#include "editors/graphs/graph_editor_teardown.h"
#include "graphics/bitmap.h"
#include "gui_controls/controls/dialog_button_row.h"
#include "gui_core/window.h"
#include "presets/preset_manager.h"
#include "values/value_number.h"

class RButton;
class RGraphEditor;
class RSignalGenerator;
class RSignalGeneratorEditor;
class RTracker;
class RXmlItem;

/// The window in which the user draws a step sequence: 2 to 32 steps, each a value from the bottom to the top of the
/// bar range (−1 to 1 unless the owner sets another) and, when the sequence is a signal generator's, one of 37 step
/// shapes. The step data stays with its owner, which keeps it alive while the window is open; every edit goes straight
/// into it, and Cancel puts back what it held when the window was built (not "Base on 0%"). Escape keeps the edits.
///
/// Two owners use it: the signal generator editor, modeless (`OpenForSignalGenerator`), and the envelope graph's menu,
/// modally, to generate an envelope from the graph's steps (`InstallEnvelopeStepSequencer`). Without a generator the
/// window has neither the shape panel nor "Base on 0%" nor the random buttons, and draws plain bars.
///
/// `OnNotify` is posted after the count, "Base on 0%", Cancel, the random buttons, a preset, and every step that the
/// user sets. GUI thread only.
class RStepSequencerEditor : public RWindow {
public:
    static constexpr int32_t kMinimumSteps = 2;
    static constexpr int32_t kMaximumSteps = RStepSequencerGraphBase::kCapacity;
    static constexpr int32_t kShapeCount = 37;
    static constexpr int32_t kPreviewSize = 32;
    static constexpr int32_t kRenderLength = 8192;
    /// The kind word of the step sequence presets; their file is named after it.
    static constexpr const char* kPresetKind = "RStepSequence";

    /// Edits `*stepCount` steps of `stepValues` (32 entries), and with a `generator` its step shapes and "Base on 0%".
    /// A count outside 2..32 is stored clamped at once. With an `owner`, set steps and shapes are also posted to its
    /// step events.
    RStepSequencerEditor(const RString& id, const RString& title, int32_t& stepCount, float* stepValues,
                         RSignalGenerator* generator = nullptr, RSignalGeneratorEditor* owner = nullptr);
    ~RStepSequencerEditor() override;

    /// Opens the window modeless over `editor`'s window for its edited generator, replacing the one that `editor`
    /// held; the window's notifications recompute the generator.
    static RStepSequencerEditor& OpenForSignalGenerator(RSignalGeneratorEditor& editor);

    /// Sets the bar range and the value a right-button drag resets to; the Y axis reads the range in percent.
    void SetValueRange(double minimum, double maximum, double base);

    // What the window's parts call.

    /// X axis marks "0" … "n" at the step boundaries.
    void RebuildStepLabels();
    void OnStepCountChanged();
    /// The base of the bars, the Y range and the Y axis from "Base on 0%": −1 and 0 % to 100 % when it is on, 0 and
    /// −100 % to 100 % when it is off or there is no generator.
    void ApplyBaseMode();
    void OnBaseModeChanged();
    /// Puts back the count, the values and (with a generator) the shapes of the moment the window was built.
    void OnCancel();
    /// Each used step a value from −16383/16384 to 1; steps beyond the count keep theirs.
    void OnRandomValues();
    /// Each used step a shape from 0 to 36.
    void OnRandomShapes();

    /// The graph's drawing: the rendered sequence with a generator, else plain bars.
    void DrawSteps(RGraphEditor& editor, RDrawer& drawer);

    // Presets: "Count", "Item" and, with a generator, "Types". They carry a name.

    bool GetPresetName(const RXmlItem& preset, RString& name);
    /// Asks for the name unless `keepName`; false, writing nothing, when the user cancels.
    bool SavePreset(RXmlItem& preset, int32_t index, RControl* parent, bool keepName);
    bool LoadPreset(RXmlItem& preset, RControl* /*parent*/) { return LoadPresetData(preset); }
    /// A missing "Count" keeps the count. The count ends within 2..32 and the shapes within 0..36, whatever the
    /// preset held.
    bool LoadPresetData(const RXmlItem& preset);
    /// Writes the steps without asking.
    void SavePresetData(RXmlItem& preset) const;

    RStepSequencerGraph& GetStepGraph() { return Steps; }
    RGraphEditor& GetGraphEditor() const { return *GraphEditor; }
    RTracker& GetCountTracker() const { return *CountTracker; }
    RPresetManagerT<RStepSequencerEditor>& GetPresetManager() { return PresetManager; }
    const RAxisRendererList& GetXAxis() const { return XAxis; }
    const RAxisRendererPercents& GetYAxis() const { return YAxis; }
    int32_t GetStepCount() const { return *Count; }
    /// The picture of a shape button, drawn the first time the panel asks for it.
    const RBitmap& GetShapePreview(int32_t shape);

private:
    /// The bar graph of the steps, drawn by the window.
    class StepGraph : public RStepSequencerGraph {
    public:
        explicit StepGraph(RStepSequencerEditor& window) : Window(window) {}
        void Draw(RGraphEditor& editor, RDrawer& drawer) override { Window.DrawSteps(editor, drawer); }
        void DrawPlainBars(RGraphEditor& editor, RDrawer& drawer) { RStepSequencerGraph::Draw(editor, drawer); }

    private:
        RStepSequencerEditor& Window;
    };

    void BuildCountRow();
    void BuildBaseSwitch();
    void BuildGraphEditor();
    void BuildShapePanel();
    void BuildRandomButtons();
    /// Switches on the button of the current step shape only.
    void SyncShapeButtons();
    /// The count back within 2..32 and the shapes within 0..36, after anything that wrote them unchecked. The values
    /// need no clamp here: the generator and the envelope limit them when they take them.
    void ClampSteps();
    void StepsChanged();

    int32_t* Count;
    RSignalGenerator* Generator;
    RSignalGeneratorEditor* Owner;
    /// Its current step shape is the selected shape button's, −1 for none.
    StepGraph Steps{*this};
    std::array<float, kRenderLength> RenderBuffer{};

    // What Cancel puts back.
    int32_t SavedCount = 0;
    std::array<float, kMaximumSteps> SavedValues{};
    std::array<int8_t, kMaximumSteps> SavedShapes{};

    RDialogButtonRow Buttons;
    RPresetManagerT<RStepSequencerEditor> PresetManager;
    RGraphEditor* GraphEditor = nullptr;
    RTracker* CountTracker = nullptr;
    RAxisRendererList XAxis;
    RAxisRendererPercents YAxis;
    std::array<std::unique_ptr<RBitmap>, kShapeCount> ShapePreviews;
    /// The shape panel's buttons, children of the window; built only with a generator.
    std::array<RButton*, kShapeCount> ShapeButtons{};
    /// Last: it goes first, with the editor that borrows the graph and the axes.
    RGraphEditorTeardown Teardown{*this};
};

/// Lets the envelope graph's menu generate its envelope from the graph's step values through a modal step sequencer.
/// Called once at start-up, with the other installations.
void InstallEnvelopeStepSequencer();
