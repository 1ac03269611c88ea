#pragma once

#include <array>
#include <cstdint>

#include "core/event.h"
#include "dsp/generator/signal_generator.h"
#include "gui_controls/controls/dialog_button_row.h"
#include "gui_core/window.h"

class RCaptionButton;
class RControlValue;
class RLayout;
class REnvelopeEditorControl;
class RPanel;
class RSignalGeneratorEditor;
class RValue;

/// The "Advanced settings" of a signal generator editor: the custom sample, the shape operations (phase, skews,
/// halve), the seven added harmonics and the two transformation curves. It keeps no copy: every control writes
/// straight into the editor's edited generator, and closing the window undoes nothing.
///
/// The window tells the editor of every change: the constructor connects `OnNotify` to the editor's
/// `OnTrackersChanged` (which recomputes, repaints and notifies), the shape operations also to the editor's
/// `OnTransformationChanged`, and an added harmonic's level or phase to the editor's `OnShapeHarmonicLevelChanged` or
/// `OnShapeHarmonicPhaseChanged` with the harmonic's index 0 to 6. So the editor's "Advanced" button only has to keep
/// the new window (deleting the one it held) and show it modeless:
///
///     AdvancedWindow = MakeWindow<RSignalGeneratorEditorAdvanced>(*this);
///     AdvancedWindow->ShowModeless(this);
///
/// The editor outlives the window, and its settings lock is set before the window is built. GUI thread only.
class RSignalGeneratorEditorAdvanced : public RWindow {
public:
    static constexpr const char* kId = "AdvancedShapeEditor";

    /// Builds the window, still hidden, for `editor`'s edited generator.
    explicit RSignalGeneratorEditorAdvanced(RSignalGeneratorEditor& editor);
    ~RSignalGeneratorEditorAdvanced() override;

    /// Raised by an added harmonic's trackers with their tag: 2k for the level of harmonic index k (harmonic k + 2),
    /// 2k + 1 for its phase. The harmonic was written into the generator already.
    REvent<ROnItemParams<int32_t>> OnShapeHarmonicChanged;

    /// Asks for an audio file and takes its first channel as the generator's custom cycle. A failure is shown in an
    /// error box and changes nothing; a cancelled dialog changes nothing.
    void OnLoadCustomSample();
    /// Shows each transformation graph active exactly while its curve is switched on.
    void UpdateTransformStates();
    /// Takes the file at `path` as the custom cycle, as the "Load" button does after its dialog. Throws an
    /// `RException`, changing nothing, when the file can't be used.
    void LoadCustomSample(const RString& path);

    RPanel& GetCustomSamplePanel() const { return *CustomSamplePanel; }
    REnvelopeEditorControl& GetTransformGraph() const { return *TransformGraph; }
    REnvelopeEditorControl& GetAmplitudeTransformGraph() const { return *AmplitudeTransformGraph; }
    RCaptionButton& GetLoadButton() const { return *LoadButton; }
    RCaptionButton& GetTransformEnableButton() const { return *TransformEnableButton; }
    RCaptionButton& GetAmplitudeTransformEnableButton() const { return *AmplitudeTransformEnableButton; }
    /// The level (2k) and phase (2k + 1) trackers of the added harmonics.
    RControlValue& GetHarmonicControl(int32_t tag) const { return *HarmonicControls.at(tag); }

private:
    void BuildCustomSamplePanel(RControl& container);
    void BuildShapePanel(RControl& container);
    void BuildHarmonicsPanel(RControl& container);
    /// An envelope editor in `layout` on `envelope`, with an "Enabled" switch bound to `enabled` in its caption.
    REnvelopeEditorControl& AddTransformGraph(RLayout& layout, const RString& id, REnvelope& envelope, bool& enabled,
                                              const char* caption, const char* help, RCaptionButton*& button);
    /// A tracker that owns `value`, with its label in the parent's last layout unless `label` is null.
    RControlValue& AddTracker(RControl& parent, const RString& id, const RString* label, std::unique_ptr<RValue> value);
    void OnHarmonicTracker(int32_t tag);

    RSignalGeneratorEditor& Editor;
    RSignalGenerator& Generator;
    RDialogButtonRow ButtonRow;
    REnvelopeEditorControl* TransformGraph = nullptr;
    REnvelopeEditorControl* AmplitudeTransformGraph = nullptr;
    RPanel* CustomSamplePanel = nullptr;
    RCaptionButton* LoadButton = nullptr;
    RCaptionButton* TransformEnableButton = nullptr;
    RCaptionButton* AmplitudeTransformEnableButton = nullptr;
    std::array<RControlValue*, 2 * RSignalGenerator::kAddedHarmonics> HarmonicControls{};
};
