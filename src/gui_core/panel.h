#pragma once

#include "gui_core/control.h"

/// Groups controls. It takes no focus, and its text is its caption.
class RPanel : public RControl {
public:
    enum Look : bool {
        Plain = false,  ///< Draws nothing.
        Framed = true,
    };

    explicit RPanel(RControl* parent, const RString& id = {}, Look look = Framed);
};

/// A panel whose children's help counts as its own.
class RContainer : public RPanel {
public:
    explicit RContainer(RControl* parent, const RString& id = {}, Look look = Plain);
};
