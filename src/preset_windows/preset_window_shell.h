#pragma once

#include "presets/preset_shell.h"

/// The presets' name prompt and repaints, through the text-entry dialog and the controls.
class RPresetWindowShell final : public RPresetShell {
public:
    bool AskText(const RString& prompt, RString& text, RControl* parent) override { return Ask(prompt, text, parent); }
    void Repaint(RControl& control) override;

    /// The single-line prompt for every name of presets and folders: any character, no masking. True on OK.
    static bool Ask(const RString& prompt, RString& text, RControl* parent);
};
