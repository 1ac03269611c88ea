#pragma once

#include <cstdint>

#include "core/string.h"

class RControl;
class RObject;

enum class RAutomationType : int32_t {
    SignalGenerator,
    SignalGeneratorWithHarmonics,
    ADSR,
    Envelope,
    EnvelopeGraph,
    /// An `RAudioPlugin::AutomationAdapter` that the effect made, and keeps owning.
    ReadyMade,
};

/// Describes an object of the effect whose settings the host may automate.
struct RPluginAutomationDescription {
    bool IsModulator() const {
        return Type == RAutomationType::SignalGenerator || Type == RAutomationType::SignalGeneratorWithHarmonics;
    }

    RAutomationType Type = RAutomationType::SignalGenerator;
    RString Name;
    /// The two parts of the identity that the host sees.
    RString Qualifier;
    RString SubQualifier;
    /// Of the class that `Type` names. Borrowed.
    RObject* Object = nullptr;
    /// Where the effect keeps the object's editor, which is null while the editor is closed.
    RControl* const* EditorSlot = nullptr;
    /// The same for an envelope's graph.
    RControl* const* GraphSlot = nullptr;
    /// Host indices are given out in the order of this tag.
    int32_t DescriptionTag = 0;
    /// A full randomization gives a modulator a random preset once in so many times; below 1, never.
    int32_t RandomPresetDivisor = 0;
};
