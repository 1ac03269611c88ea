#pragma once

#include <cstdint>

#include "core/event.h"
#include "dsp/generator/signal_generator.h"
#include "gui/core/control.h"
#include "gui/core/window.h"
#include "plugin/parameters/signal_generator_parameters.h"

/// Edits one signal generator: every change is written straight into the edited generator, which is then recomputed,
/// repainted and announced through `PostNotify` and the events below, to which the host's parameters connect.
///
/// The editor is given a generator G. When G shows itself, the editor edits a generator of its own, a copy of G when
/// G asks for copies (`CopySettings`), else a default one; when G shows another generator, the editor edits that one
/// in place. GUI thread only.
class RSignalGeneratorEditor : public RControl {
public:
    RSignalGeneratorEditor(RControl* parent, const RString& id, RSignalGenerator& generator, int32_t controlKind = 0,
                           int32_t layoutHint = 0);

    /// The generator that every control writes to.
    RSignalGenerator& GetEditedGenerator() { return *OwnGenerator.DataSource; }

    /// Reads the "type" attribute, a base shape name in any case, into the shape position. An unknown name throws
    /// and keeps the position.
    void ReadDefinition(const RXmlItem& item) override;
    /// The whole generator travels in the sub-item "value".
    bool SaveState(RXmlItem& item) override;
    void LoadState(const RXmlItem& item) override;
    /// Re-reads the trackers' values from the generator, recomputes and repaints.
    void InvalidateOnChange() override;
    /// For the host's parameters: refreshes the editor from its generator, then repaints `view`.
    void RefreshView(RSignalGeneratorView view);

    // What the controls of the editor call.

    /// Writes the four tracker values into the generator and recomputes.
    void OnTrackersChanged();
    /// The harmonic levels or phases were edited.
    void OnHarmonicsEdited();
    /// New harmonics generator settings (slightly moved with Ctrl held), the harmonics made from them.
    void OnRandomize(bool slightly);
    /// Switches the generator to mode 0 ("Normal") or 1 ("Harmonics").
    void OnModeButton(RSignalGeneratorMode mode);

    /// The values that the tracker rows edit, copied from the generator on every refresh.
    double ShapePosition = 5;
    double EnvelopeDepth = 0;
    double StepDepth = 0;
    double Smoothness = 0;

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
    /// Recomputes, repaints and tells the owner.
    void Changed();
    void ReadValues();

    RSignalGenerator OwnGenerator;

public:
    /// The open step sequencer window of the edited generator, or none. After the generator, so that it goes first.
    RWindowPtr<> StepSequencerWindow;
};
