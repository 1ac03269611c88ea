#pragma once

#include <memory>
#include <vector>

#include "plugin/effect/automation_description.h"
#include "plugin/parameters/automation_adapter.h"

class RPlugin;

/// What the framework needs for automated signal generators, ADSRs and envelopes. Their parameters know the editors
/// of these objects, so a higher layer supplies them. Until it does, their records are skipped.
class RObjectParameterKinds {
public:
    using Adapters = std::vector<std::unique_ptr<RAudioPlugin::AutomationAdapter>>;

    /// At start-up. Null uninstalls.
    static void Install(RObjectParameterKinds* kinds);
    static RObjectParameterKinds* GetInstalled();

    /// The adapters of the record's object, in order. The factory gives them their identity and raises their tags to
    /// the record's; a kind that must come later sets a positive tag of its own.
    virtual Adapters CreateAdapters(const RPluginAutomationDescription& record, RPlugin& effect) = 0;
    /// Has the preset manager of the record's signal generator cross its stored presets into a new one
    /// (`RPresetManagerBase::RandomizePreset`).
    virtual void RandomizePreset(const RPluginAutomationDescription& record) = 0;

protected:
    ~RObjectParameterKinds() = default;
};
