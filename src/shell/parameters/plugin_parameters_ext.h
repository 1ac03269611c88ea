#pragma once

#include "shell/parameters/plugin_parameters.h"

class RAudioEffectPluginToAudioPluginAdapter;

/// The parameter panel of the plug-in's default editor: what the user changes in it, the plug-in reports to the host
/// as automation. While it lives, the plug-in refreshes it when the host changes a parameter.
class PluginParametersExt : public RPluginParameters {
public:
    PluginParametersExt(RControl* parent, const RString& id, RAudioEffectPluginToAudioPluginAdapter& plugin,
                        Look look = Plain, bool scrolling = true);
    /// Detaches first, so that the plug-in no longer sees the panel while its controls go.
    ~PluginParametersExt() override;

protected:
    void OnParameterEdited(int32_t index) override;

private:
    RAudioEffectPluginToAudioPluginAdapter& Plugin;
};
