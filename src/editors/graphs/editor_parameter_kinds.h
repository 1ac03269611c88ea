#pragma once

#include "plugin/parameters/object_parameter_kinds.h"

/// The host's parameters of signal generators, ADSRs and envelopes, which know the editors that show these objects.
/// Installed once at start-up.
class REditorParameterKinds final : public RObjectParameterKinds {
public:
    /// Nothing for a record without an object of the class that its type names.
    Adapters CreateAdapters(const RPluginAutomationDescription& record, RPlugin& effect) override;
    void RandomizePreset(const RPluginAutomationDescription& record) override;
};
