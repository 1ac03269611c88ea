#pragma once

#include "gui_controls/controls/axis_renderer.h"
#include "gui_core/control.h"

/// A passive strip that draws the scale of a meter or a graph beside it: the ticks and labels of an axis renderer.
/// Wider than tall it draws a horizontal axis, otherwise a vertical one.
class RStaticAxis : public RControl {
public:
    /// The renderer is borrowed and must outlive the axis; null draws nothing.
    RStaticAxis(RControl* parent, const RString& id, RAxisRenderer* renderer);

    /// Owners change these after construction.
    RAxisStripSettings Settings;

    RAxisRenderer* GetRenderer() const { return Renderer; }

    void DrawContent(RDrawer& drawer) override;

private:
    RAxisRenderer* Renderer;
};
