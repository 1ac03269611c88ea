/*
 * Ties a parameter panel to its plug-in for as long as the panel lives, and passes the edits made
 * in it on.
 */
#include "shell/parameters/plugin_parameters_ext.h"

#include "plugin/adapter/effect_adapter.h"

PluginParametersExt::PluginParametersExt(RControl* parent, const RString& id,
                                         RAudioEffectPluginToAudioPluginAdapter& plugin, Look look, bool scrolling)
    : RPluginParameters(parent, id, look, scrolling), Plugin(plugin) {
    Plugin.ParameterPanel = this;
}

PluginParametersExt::~PluginParametersExt() {
    // Another panel may have registered since; its entry must stay.
    if (Plugin.ParameterPanel == this) Plugin.ParameterPanel = nullptr;
    Detach();
}

void PluginParametersExt::OnParameterEdited(int32_t index) {
    Plugin.OnParameterEdited(index);
}
