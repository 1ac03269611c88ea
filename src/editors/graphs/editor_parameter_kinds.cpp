/*
 * Turns an automation record into the parameter adapters through which the host reaches a signal
 * generator, an ADSR or an envelope. The record's type selects the adapter classes, and the record
 * itself supplies the object, the name and the editor slots they are built with. For generators,
 * building the adapters also connects the preset manager to the effect's lock, which
 * RandomizePreset later relies on, so CreateAdapters has to run first.
 */
#include "editors/graphs/editor_parameter_kinds.h"

#include <memory>

#include "editors/graphs/envelope/envelope_graph.h"
#include "editors/graphs/envelope_editors/adsr_editor.h"
#include "editors/graphs/envelope_editors/envelope_editor_control.h"
#include "editors/graphs/generator/signal_generator_editor.h"
#include "editors/graphs/generator/signal_generator_presets.h"
#include "editors/graphs/graph_editor.h"
#include "plugin/parameters/adsr_envelope_parameters.h"
#include "plugin/parameters/signal_generator_parameters.h"

namespace {

using Adapters = RObjectParameterKinds::Adapters;
using Editor = RSignalGeneratorEditor;

// Builds one adapter of class Kind at the end of the list. The trailing slots are handed on after
// the editor slot, for kinds whose constructor takes more than the common arguments; the generator
// and ADSR kinds pass none.
template <typename Kind, typename Object, typename... Slots>
void Append(Adapters& adapters, const RPluginAutomationDescription& record, RPlugin& effect, Object& object,
            Slots... slots) {
    adapters.push_back(std::make_unique<Kind>(record.Name, effect, object, record.EditorSlot, slots...));
}

void AddGenerator(Adapters& adapters, const RPluginAutomationDescription& record, RPlugin& effect,
                  RSignalGenerator& generator) {
    // Attached now, before the host's threads read the generator, so that a randomization crosses its stored presets
    // under the lock that guards the generator against the host.
    RSignalGeneratorPresetManager& presets = RSignalGeneratorPresetManager::Of(generator);
    // A lock that is already set stays, so creating adapters again for the same generator does not
    // replace it.
    if (!presets.SettingsLock) presets.SettingsLock = &effect.GetLock();
    Append<ParameterSignalGeneratorT<Editor>>(adapters, record, effect, generator);
    Append<ParameterSignalGeneratorStepSequencerT<Editor>>(adapters, record, effect, generator);
    Append<ParameterSignalGeneratorStepSequencerTypesT<Editor>>(adapters, record, effect, generator);
    Append<ParameterSignalGeneratorTransformationsT<Editor>>(adapters, record, effect, generator);
    Append<ParameterSignalGeneratorShapeHarmonicsT<Editor>>(adapters, record, effect, generator);
    // The harmonics adapter comes last, so both generator types share the same leading adapters in
    // the same order.
    if (record.Type == RAutomationType::SignalGeneratorWithHarmonics)
        Append<ParameterSignalGeneratorHarmonicsT<Editor>>(adapters, record, effect, generator);
}

}  // namespace

// The list is returned empty when GetObject yields null, because each case tests the pointer
// before it appends anything.
Adapters REditorParameterKinds::CreateAdapters(const RPluginAutomationDescription& record, RPlugin& effect) {
    Adapters adapters;
    switch (record.Type) {
        case RAutomationType::SignalGenerator:
        case RAutomationType::SignalGeneratorWithHarmonics:
            if (auto* generator = record.GetObject<RSignalGenerator>())
                AddGenerator(adapters, record, effect, *generator);
            break;
        case RAutomationType::ADSR:
            if (auto* adsr = record.GetObject<RADSR>())
                Append<ParameterADSRT<RADSREditor>>(adapters, record, effect, *adsr);
            break;
        case RAutomationType::Envelope:
            if (auto* envelope = record.GetObject<REnvelope>()) {
                using Kind = ParameterEnvelopeT<ParameterEnvelopeBase_EnvelopeT<REnvelopeEditorControl>>;
                // Envelopes are shown in an editor control and a graph, so this kind takes the
                // graph slot in addition to the editor slot that Append passes.
                Append<Kind>(adapters, record, effect, *envelope, record.GraphSlot);
            }
            break;
        case RAutomationType::EnvelopeGraph:
            if (auto* graph = record.GetObject<REnvelopeGraph>()) {
                using Kind = ParameterEnvelopeT<ParameterEnvelopeBase_GraphT<REnvelopeGraph, RGraphEditor>>;
                Append<Kind>(adapters, record, effect, *graph, record.GraphSlot);
            }
            break;
        // Records of this type get no adapters here.
        case RAutomationType::ReadyMade: break;
    }
    return adapters;
}

void REditorParameterKinds::RandomizePreset(const RPluginAutomationDescription& record) {
    // Records that yield no generator are passed over silently, so the caller need not check the
    // type first.
    if (auto* generator = record.GetObject<RSignalGenerator>())
        RSignalGeneratorPresetManager::Of(*generator).RandomizePreset();
}
