#pragma once

#include "core/event.h"
#include "core/weak_ptr.h"

class RCaptionButton;
class RControl;
class RKorvaneAudioEffectPlugin;
class PluginParametersExt;

/// What every plug-in's editor shows by default: its name, the preset buttons, "Bypass" and "Panic" in the caption
/// bar, and below it a container for the effect's own controls and the panel of all its parameters. GUI thread only.
class RDefaultEditorContents : public REventTarget {
public:
    /// The caption goes to `editor`, the containers into `body`, which lies below it.
    RDefaultEditorContents(RKorvaneAudioEffectPlugin& plugin, RControl& editor, RControl& body);
    /// Detaches the parameter panel first, so that the effect lets go of its controls while they still exist.
    ~RDefaultEditorContents() override;

    void Build();

    RCaptionButton* GetBypassButton() const { return BypassButton; }

    /// Tells the host the new bypass state.
    void OnBypassClicked();
    /// Sets processing up anew, so that the host hears the latency again and stuck filters are cleared.
    void OnPanicClicked();

    /// Brings the bypass button up to the plug-in's flag.
    void SyncWithPlugin();

private:
    void BuildCaption();
    void BuildPresetButtons();
    void BuildContainers();

    RKorvaneAudioEffectPlugin& Plugin;
    RControl& Editor;
    RControl& Body;
    RCaptionButton* BypassButton = nullptr;
    RWeakPtr<PluginParametersExt> Panel;
};
