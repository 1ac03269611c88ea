#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/shared.h"
#include "gui_core/content_data.h"
#include "gui_core/control_flags.h"

class RDrawer;

/// One mark of an axis: a label at a position of the axis range.
struct RGraphLabel {
    RShared<RContentData> Content;
    double Value = 0;  ///< Where the mark stands in the axis range; set by its maker.
    /// These four are written by the layout.
    double Pixel = 0;  ///< Along the strip, in the strip's coordinates.
    double Fraction = 0;
    int32_t Size = 0;  ///< The label's extent along the strip.
    RRect Rect{0, 0, -1, -1};
    /// Further positions in the axis range that get an unlabelled tick and belong to this mark.
    std::vector<double> MinorValues;
};

/// The marks of an axis that fit a strip, as a renderer lays them out.
struct RAxisLayout {
    struct Tick {
        double Pixel = 0;
        double Value = 0;
    };
    /// The renderer's marks that are shown, from the lowest position up. Borrowed from the renderer.
    std::vector<RGraphLabel*> Labels;
    /// Positions that get a tick but no label.
    std::vector<Tick> Ticks;
    bool CollectTicks = false;
};

/// How a strip of scale draws an axis.
struct RAxisStripSettings {
    int32_t MinimumGap = 10;  ///< Between neighbouring labels, in pixels.
    /// Whether a horizontal strip draws a tick at each label; a vertical strip always does.
    bool DrawTicks = true;
    /// Ticks at the top edge of a horizontal strip or the left edge of a vertical one, instead of the bottom or right.
    bool OppositeEdge = false;
    int32_t TickLength = 2;
};

/// Lays the marks of one axis out along a strip of pixels: which labels fit, where each goes, and which positions get
/// only a tick. The kinds differ only in how their marks are made; graphs and scale strips ask them at each paint.
class RAxisRenderer {
public:
    virtual ~RAxisRenderer() = default;

    /// Fills the empty `layout` for the strip; the marks' values are mapped from [minimum, maximum] onto it.
    virtual void ComputeLayout(RDrawer& drawer, const RRect& strip, RDirection orientation, RAxisLayout& layout,
                               int32_t minimumGap, double minimum, double maximum) = 0;

    /// Draws the labels of the marks (their values are fractions of the strip) with a tick each.
    void DrawStrip(RDrawer& drawer, const RRect& strip, RDirection orientation, const RAxisStripSettings& settings);
    /// The layout that `DrawStrip` draws: on a vertical strip the labels keep clear of the ticks' edge, so that a tick
    /// never runs into a label's first or last character.
    void LayoutStrip(RDrawer& drawer, const RRect& strip, RDirection orientation, const RAxisStripSettings& settings,
                     RAxisLayout& layout);
};
