#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/event.h"
#include "core/lock.h"
#include "dsp/generator/signal_generator.h"
#include "editors/graphs/axis_renderers.h"
#include "editors/graphs/bar_graph.h"
#include "graphics/alpha_mask.h"
#include "graphics/bitmap.h"
#include "gui_core/control.h"
#include "gui_core/window.h"
#include "plugin/parameters/signal_generator_parameters.h"
#include "values/value_number.h"
#include "values/value_units.h"

class RButton;
class RContainer;
class RControlValue;
class RGraphEditor;
class RLayout;
class RMenu;
class RSignalGeneratorPresetManager;
class RSignalGeneratorViewer;

/// Edits one signal generator: every change is written straight into the edited generator, which is then recomputed,
/// repainted and announced through `PostNotify` and the events below, to which the host's parameters connect.
///
/// The editor is given a generator G. When G shows itself, the editor edits a generator of its own, a copy of G when
/// G asks for copies (`CopySettings`), else a default one; when G shows another generator, the editor edits that one
/// in place. G itself may go once the editor is built.
///
/// Two pages, chosen by the generator's mode and the buttons "Shape" and "Harmonics" at the left: the normal page
/// holds the tracker rows and the waveform (right-click it for the shapes and presets), the harmonics page the
/// harmonics count and the bar graphs of the harmonics' levels and phases.
///
///     auto& editor = panel.Add<RSignalGeneratorEditor>("Generator", effect.Generator, 0, 0);
///     editor.SetSettingsLock(&effect.GetLock());   // when another thread also writes the generator
///
/// GUI thread only.
class RSignalGeneratorEditor : public RControl {
public:
    /// `controlKind`: 0 or 1 trackers, 2 value buttons. The tracker rows stand in five columns rather than three
    /// when `layoutHint` is above 0, or with value buttons from 0 on.
    RSignalGeneratorEditor(RControl* parent, const RString& id, RSignalGenerator& generator, int32_t controlKind = 0,
                           int32_t layoutHint = 0);
    ~RSignalGeneratorEditor() override;

    /// The generator that every control writes to.
    RSignalGenerator& GetEditedGenerator() { return *OwnGenerator.DataSource; }
    /// The lock under which another thread (the host's automation) writes the edited generator's settings; null for
    /// none. The editor holds it while it reads or writes the settings and recomputes. Not owned.
    void SetSettingsLock(RSynchronizer* lock);
    RSynchronizer* GetSettingsLock() const { return SettingsLock; }
    /// A control's hold on one of the edited generator's settings that holds the settings lock for every read and
    /// write, for the windows whose controls edit the generator directly. Binds to the lock set at the time.
    template <typename T>
    RValueStorage<T> BindSetting(T& setting) const {
        return RValueStorage<T>(&setting, SettingsLock);
    }
    RSignalGeneratorPresetManager& GetPresetManager() const { return *PresetManager; }

    /// Reads the "type" attribute, a base shape name in any case, into the shape position. An unknown name throws
    /// and keeps the position.
    void ReadDefinition(const RXmlItem& item) override;
    RExpandFlags GetExpandFlags() const override;
    /// Every layout pass also refreshes the editor from its generator.
    void UpdateClientArea() override;
    /// Re-reads the trackers' values from the generator, recomputes, repaints and shows the generator's mode.
    void InvalidateOnChange() override;
    void BuildHelp(RXmlItem& item) override;
    /// The whole generator travels in the sub-item "value".
    bool SaveState(RXmlItem& item) override;
    void LoadState(const RXmlItem& item) override;
    /// For the host's parameters: refreshes the editor from its generator, then repaints `view`.
    void RefreshView(RSignalGeneratorView view);

    // What the controls of the editor call.

    /// Writes the four tracker values into the generator and recomputes.
    void OnTrackersChanged();
    /// The waveform moved the phase.
    void OnPhaseMoved();
    /// Harmonic `index` of the levels (`graph` 0) or the phases (1) was edited.
    void OnHarmonicsEdited(int32_t graph, int32_t index);
    /// New harmonics generator settings (slightly moved with Ctrl held), the harmonics made from them.
    void OnRandomize(bool slightly);
    /// Switches the generator to mode 0 ("Normal") or 1 ("Harmonics").
    void OnModeButton(RSignalGeneratorMode mode);
    /// Turns the present cycle into harmonics, which switches to the harmonics page.
    void OnConvertToHarmonics();
    void OnHarmonicsCountChanged();
    /// A preset was applied to the generator.
    void OnPresetChanged();
    /// Buttons and the visible page follow the generator's mode; "convert" works in mode "Normal" only.
    void UpdateModeControls();
    /// Labels "0" to the harmonics count along both harmonic graphs; where they do not all fit, those that keep their
    /// distance.
    void UpdateHarmonicsAxis();

    /// The menu of the 16 base shapes, each with its picture, then "Presets" and "Randomize". Shown modeless.
    void ShowSignalTypeMenu();
    /// The menu's choice: a base shape 0 to 15, `kPresetsItem` or `kRandomizeItem`; below 0 nothing.
    void OnSignalTypeMenu(int64_t choice);
    static constexpr int64_t kPresetsItem = 100;
    static constexpr int64_t kRandomizeItem = 101;
    /// The picture of base shape `k` in the menu, drawn at the first menu and kept; null before.
    const RBitmap* GetShapePreview(int32_t k) const { return ShapePreviews.at(k).get(); }
    RMenu* GetSignalTypeMenu() const { return SignalTypeMenu.get(); }
    /// Draws base shape `k` into a picture of `kPreviewSize` in `color`, on a transparent ground.
    static void DrawShapePreview(RBitmap& bitmap, int32_t k, RColor color);
    static constexpr RSize kPreviewSize{54, 25};

    /// Runs the custom shape's editor modally. Every edit recomputes and notifies at once; after Cancel, which puts
    /// back the shape, the cycle is recomputed and the owner told as well.
    void OnEditSignalShape();
    /// Open the advanced settings, the harmonics generator and the step sequencer, each modeless. Each request
    /// builds a fresh window.
    void OnAdvanced();
    void OnHarmonicsGenerator();
    void OnEditStepSequence();
    RControl* GetAdvancedWindow() const { return AdvancedWindow.get(); }
    RControl* GetHarmonicsWindow() const { return HarmonicsWindow.get(); }
    RControl* GetStepSequencerWindow() const { return StepSequencerWindow.get(); }

    // The children, for owners and tests.

    RButton& GetModeButton(RSignalGeneratorMode mode) const { return *ModeButtons[Index(mode)]; }
    RContainer& GetPage(RSignalGeneratorMode mode) const { return *Pages[Index(mode)]; }
    RButton& GetConvertButton() const { return *ConvertButton; }
    RSignalGeneratorViewer& GetViewer() const { return *Viewer; }
    /// "Shape", "EnvelopeDepth", "StepDepth" and "Smoothness".
    enum Row : int32_t { kShapeRow, kEnvelopeDepthRow, kStepDepthRow, kSmoothnessRow, kRowCount };
    RControlValue& GetTracker(Row row) const { return *Trackers[row]; }
    RControlValue& GetCountTracker() const { return *CountTracker; }
    /// 0 the levels ("Magnitudes"), 1 the phases ("Phases").
    RGraphEditor& GetHarmonicsEditor(int32_t k) const { return *HarmonicsEditors.at(k); }
    RHarmonicsBarGraph& GetHarmonicsGraph(int32_t k) { return HarmonicsGraphs.at(k); }
    const RAxisRendererList& GetHarmonicsAxis() const { return HarmonicsAxis; }

    /// The settings that the editor's own controls show and edit, copied from the generator under the settings lock
    /// on every refresh; a control's edit writes back, under the lock, only what it changed. No control of the
    /// editor reads or writes the generator itself, which the host may be changing meanwhile.
    double ShapePosition = 5;
    double EnvelopeDepth = 0;
    double StepDepth = 0;
    double Smoothness = 0;
    double Phase = 0;
    RSignalGeneratorMode Mode = RSignalGeneratorMode::Normal;
    int32_t HarmonicsCount = 32;
    std::array<float, RSignalGenerator::kMaxHarmonics> Magnitudes{};
    std::array<float, RSignalGenerator::kMaxHarmonics> Phases{};

    /// Kind of the trackers' value controls: 0 or 1 trackers, 2 value buttons.
    const int32_t ControlKind;
    /// Whether the trackers stand in five columns rather than three.
    const bool Wide;

    REvent<> OnGeneratorChanged;           ///< A tracker of the normal page changed.
    REvent<> OnPhaseChanged;               ///< The viewer moved the phase.
    REvent<> OnTransformationChanged;      ///< A shape transformation of the advanced settings changed.
    REvent<> OnCustomShapeChanged;         ///< The custom shape editor changed the envelope.
    REvent<> OnHarmonicsGeneratorChanged;  ///< "Randomize" of the harmonics page.
    REvent<ROnItemParams<int32_t>> OnStepValueChanged, OnStepShapeChanged;                    ///< The step.
    REvent<ROnItemParams<int32_t>> OnShapeHarmonicLevelChanged, OnShapeHarmonicPhaseChanged;  ///< Harmonic 0 to 6.
    REvent<ROnItemParams<int32_t>> OnHarmonicLevelChanged, OnHarmonicPhaseChanged;            ///< Harmonic 0 to 255.

private:
    static int32_t Index(RSignalGeneratorMode mode) { return static_cast<int32_t>(mode) == 0 ? 0 : 1; }
    /// The harmonics count that the axis labels stand for, within the count tracker's range.
    int32_t LabelledHarmonicsCount() const;

    /// Holds the settings lock, when there is one.
    RSynchronizer::Locker LockSettings() const { return RSynchronizer::Locker(SettingsLock); }
    /// Recomputes, repaints and tells the owner.
    void Changed();
    /// Copies the generator's settings into the controls' copies; the caller holds the settings lock.
    void ReadValues();

    void BuildModeColumn();
    void BuildNormalPage(RLayout& pages);
    void BuildHarmonicsPage(RLayout& pages);
    RControlValue& AddTrackerRow(RControl& container, Row row, bool spanned);
    RButton& AddEditButton(RControl& container);

    RSignalGenerator OwnGenerator;
    RSynchronizer* SettingsLock = nullptr;
    RSignalGeneratorPresetManager* PresetManager = nullptr;

    std::array<RAlphaMask, 2> ModePictures;
    std::array<RContainer*, 2> Pages{};
    std::array<RButton*, 2> ModeButtons{};
    RButton* ConvertButton = nullptr;
    RSignalGeneratorViewer* Viewer = nullptr;

    std::array<std::unique_ptr<RValue>, kRowCount> Values;
    std::array<RControlValue*, kRowCount> Trackers{};
    std::unique_ptr<RValueNumber<int32_t>> CountValue;
    RControlValue* CountTracker = nullptr;
    std::array<RHarmonicsBarGraph, 2> HarmonicsGraphs;
    RAxisRendererIntegers HarmonicsAxis;
    std::array<RGraphEditor*, 2> HarmonicsEditors{};

    std::array<std::unique_ptr<RBitmap>, RSignalGenerator::kBaseShapeCount> ShapePreviews;
    RWindowPtr<RMenu> SignalTypeMenu;

public:
    /// The open windows of the advanced settings, the harmonics generator and the step sequencer; whoever opens one
    /// replaces the window held before, which goes.
    RWindowPtr<> AdvancedWindow;
    RWindowPtr<> HarmonicsWindow;
    RWindowPtr<> StepSequencerWindow;
};
