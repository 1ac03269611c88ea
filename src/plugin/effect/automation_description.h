#pragma once

#include <cstdint>
#include <variant>

#include "core/string.h"
#include "plugin/audio_plugin.h"

class RADSR;
class RControl;
class REnvelope;
class REnvelopeGraph;
class RSignalGenerator;

enum class RAutomationType : int32_t {
    SignalGenerator,
    SignalGeneratorWithHarmonics,
    ADSR,
    Envelope,
    EnvelopeGraph,
    /// An `RAudioPlugin::AutomationAdapter` that the effect made, and keeps owning.
    ReadyMade,
};

/// The object behind an automation record, borrowed: a signal generator for both generator types, an ADSR, an
/// envelope, the envelope graph that edits an envelope, or a ready-made adapter.
using RAutomationObject = std::variant<std::monostate, RSignalGenerator*, RADSR*, REnvelope*, REnvelopeGraph*,
                                       RAudioPlugin::AutomationAdapter*>;

/// Describes an object of the effect whose settings the host may automate.
struct RPluginAutomationDescription {
    /// The object, when it is of type `T`; null otherwise.
    template <typename T>
    T* GetObject() const {
        T* const* object = std::get_if<T*>(&Object);
        return object ? *object : nullptr;
    }

    bool IsModulator() const {
        return Type == RAutomationType::SignalGenerator || Type == RAutomationType::SignalGeneratorWithHarmonics;
    }

    RAutomationType Type = RAutomationType::SignalGenerator;
    RString Name;
    /// The two parts of the identity that the host sees.
    RString Qualifier;
    RString SubQualifier;
    /// Of the class that `Type` names; a record whose object is of another class, or missing, gives no parameters.
    RAutomationObject Object;
    /// Where the effect keeps the object's editor, which is null while the editor is closed.
    RControl* const* EditorSlot = nullptr;
    /// The same for an envelope's graph.
    RControl* const* GraphSlot = nullptr;
    /// Host indices are given out in the order of this tag.
    int32_t DescriptionTag = 0;
    /// A full randomization gives a modulator a random preset once in so many times; below 1, never.
    int32_t RandomPresetDivisor = 0;
};
