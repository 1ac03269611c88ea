#pragma once

#include "gui_core/control.h"

/// An empty control that only keeps room in a layout: it has its minimal size, takes no share of spare room, and
/// neither draws nor handles anything of its own.
class RSpacer : public RControl {
public:
    RSpacer(RControl* parent, const RString& id, RSize size);
};
