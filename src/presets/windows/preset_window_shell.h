#pragma once

#include "presets/preset_shell.h"

/// The presets' name prompt and repaints, through the text-entry dialog and the controls.
class RPresetWindowShell final : public RPresetShell {
public:
    bool AskText(const RString& prompt, RString& text, RControl* parent) override;
    void Repaint(RControl& control) override;
};
