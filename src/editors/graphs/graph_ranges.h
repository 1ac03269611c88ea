#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "editors/graphs/graph.h"
#include "editors/graphs/graph_editor.h"

/// A graph whose data range is fixed at compile time, from `MinX` to `MaxX` and from `MinY` to `MaxY`.
template <int MinX, int MaxX, int MinY, int MaxY>
class RGraphWithRangesBase : public RGraph {
public:
    static_assert(MinX < MaxX && MinY < MaxY, "a range needs a minimum below its maximum");

    void GetRange(double& minimumX, double& maximumX, double& minimumY, double& maximumY) const override {
        minimumX = MinX;
        maximumX = MaxX;
        minimumY = MinY;
        maximumY = MaxY;
    }
};

/// Adds to a graph of fixed range the mapping between its values and the editor's pixels, recomputed at every change
/// of the view. Larger Y values lie higher.
template <typename Base>
class RGraphWithRanges : public Base {
public:
    void OnViewChanged(RGraphEditor& editor) override {
        Base::GetRange(MinimumX, MaximumX, MinimumY, MaximumY);
        const RRect& plot = editor.GetPlotRect();
        const double startX = editor.WindowStartX * (MaximumX - MinimumX) + MinimumX;
        const double spanX = editor.WindowEndX * (MaximumX - MinimumX) + MinimumX - startX;
        OffsetX = -startX;
        OriginX = plot.Left;
        ScaleX = (plot.Right - plot.Left) / spanX;
        InverseScaleX = spanX / (plot.Right - plot.Left);
        const double startY = editor.WindowStartY * (MaximumY - MinimumY) + MinimumY;
        const double spanY = editor.WindowEndY * (MaximumY - MinimumY) + MinimumY - startY;
        OffsetY = -startY;
        OriginY = plot.Bottom;
        ScaleY = (plot.Top - plot.Bottom) / spanY;
        InverseScaleY = -spanY / (plot.Bottom - plot.Top);
        ReciprocalSpanX = 1.0 / (MaximumX - MinimumX);
        ReciprocalSpanY = 1.0 / (MaximumY - MinimumY);
    }

    double XToPixel(double x) const { return (x + OffsetX) * ScaleX + OriginX; }
    double YToPixel(double y) const { return (y + OffsetY) * ScaleY + OriginY; }
    double PixelToX(double column) const { return (column - OriginX) * InverseScaleX - OffsetX; }
    double PixelToY(double row) const { return (row - OriginY) * InverseScaleY - OffsetY; }

    double OffsetX = 0.0, ScaleX = 1.0, InverseScaleX = 1.0, OriginX = 0.0;
    double OffsetY = 0.0, ScaleY = 1.0, InverseScaleY = 1.0, OriginY = 0.0;
    double ReciprocalSpanX = 1.0, ReciprocalSpanY = 1.0;
    double MinimumX = 0.0, MaximumX = 1.0, MinimumY = 0.0, MaximumY = 1.0;
};
