#pragma once

#include "core/string.h"

class RControl;

/// What the presets need of the GUI, which lies above them. Without one nothing is asked and nothing is repainted.
class RPresetShell {
public:
    /// Null until `Install`.
    static RPresetShell* Get();
    /// `shell` must outlive every preset manager, or be replaced by null before it goes.
    static void Install(RPresetShell* shell);

    /// Asks for one line of text in a modal dialog owned by `parent` (none when null), starting with `text`. True on
    /// OK, with the entered text in `text`. GUI thread.
    virtual bool AskText(const RString& prompt, RString& text, RControl* parent) = 0;

    /// Has the control painted anew now.
    virtual void Repaint(RControl& control) = 0;

protected:
    ~RPresetShell() = default;
};
