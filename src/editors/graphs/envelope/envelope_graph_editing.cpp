/*
 * Turns mouse positions into changes of the point list: inserting, freehand drawing, deleting and
 * erasing. Each operation holds the envelope lock throughout, converts between pixels and values
 * with the stored mapping, validates the list, reports the change and invalidates the editor.
 * Operations call each other and the hit test while holding the lock, which is why it must be
 * re-entrant. `DragIndex` is shared with the gesture code, so whatever removes or moves points has
 * to correct it or end the drag.
 */
#include <algorithm>
#include <cmath>

#include "editors/graphs/envelope/envelope_graph.h"
#include "editors/graphs/graph_editor.h"

namespace {

constexpr double kSame = 1e-50;

// Decides which points the drawing, erasing and deleting gestures may remove; a single one of
// these flags is enough to keep a point.
bool IsFree(const REnvelopePoint& p) {
    return !p.Has(kEnvelopeFixedX) && !p.Has(kEnvelopeFixedY) && !p.Has(kEnvelopeLocked);
}

/// The row distance of `p` from the straight line through (x1, y1) and (x2, y2), at the column of `p`; pixels.
double DistanceFromLine(double px, double py, double x1, double y1, double x2, double y2) {
    // A vertical line has no single row at a column, so the first end's row stands in and the
    // division by zero is avoided.
    if (std::abs(x2 - x1) < 1e-12) return std::abs(py - y1);
    const double y = y1 + (y2 - y1) * (px - x1) / (x2 - x1);
    return std::abs(py - y);
}

}  // namespace

int32_t REnvelopeGraph::ValidateTracking(int32_t index) {
    REnvelopePoints& points = Envelope->Points;
    if (index < 0 || index >= static_cast<int32_t>(points.size())) {
        Envelope->ValidatePoints();
        return -1;
    }
    // Validation may move or drop points, so the index alone cannot be trusted afterwards. The
    // mark travels with the point, and the scan below runs to the end so that no mark stays behind
    // in the envelope.
    points[index].Flags |= kTracked;
    Envelope->ValidatePoints();
    int32_t found = -1;
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i].Has(kTracked)) {
            points[i].Flags &= ~kTracked;
            found = static_cast<int32_t>(i);
        }
    }
    return found;
}

double REnvelopeGraph::SnappedX(RGraphEditor& editor, double x) const {
    const REnvelope& e = *Envelope;
    if (e.SnapToGridX == 0) return x;
    // Snapping works on fractions of the span. In a range of 2 to 10, x = 5.6 is the fraction
    // 0.45; if the nearest grid position is 0.5, the result is 2 + 8 * 0.5 = 6.
    return e.MinX + (e.MaxX - e.MinX) * SnapX(editor, (x - e.MinX) * ReciprocalSpanX);
}

double REnvelopeGraph::SnappedY(RGraphEditor& editor, double y) const {
    const REnvelope& e = *Envelope;
    if (e.SnapToGridY == 0) return y;
    return e.MinY + (e.MaxY - e.MinY) * SnapY(editor, (y - e.MinY) * ReciprocalSpanY);
}

double REnvelopeGraph::ToValueX(RGraphEditor& editor, int32_t column) const {
    return SnappedX(editor, PixelToX(column));
}

double REnvelopeGraph::ToValueY(RGraphEditor& editor, int32_t row) const {
    return SnappedY(editor, PixelToY(row));
}

void REnvelopeGraph::InsertPoint(RGraphEditor& editor, RPoint point, int32_t direction) {
    const auto lock = LockEnvelope();
    REnvelopePoints& points = Envelope->Points;
    // A full envelope ends the gesture here, leaving the points and `DragIndex` as they are.
    if (static_cast<int64_t>(points.size()) >= MaximumPoints) {
        Dragging = false;
        return;
    }
    REnvelopePoint created;
    created.X = ToValueX(editor, point.X);
    created.Y = ToValueY(editor, point.Y);
    created.Flags = kEnvelopeLockSides | kEnvelopeProportional;
    created.Type = static_cast<int32_t>(REnvelopeControlType::Mode2);
    // The search needs points sorted by X and lands behind equal ones: inserting 3 into 1, 3, 3, 5
    // gives index 3.
    const auto place = std::upper_bound(points.begin(), points.end(), created.X,
                                        [](double x, const REnvelopePoint& p) { return x < p.X; });
    const size_t k = static_cast<size_t>(place - points.begin());
    if (!points.empty()) {
        // The new point splits the segment of the point before it, so it takes over that type and
        // both halves keep their kind. In front of the first point, that first point is the model.
        // The reference must not be used after the insertion, which may reallocate the list.
        const REnvelopePoint& model = points[k >= 1 ? k - 1 : 0];
        created.Type = model.Type;
        created.SmoothingType = model.SmoothingType;
        // Only these two flags are inherited, so the new point does not start out selected, fixed
        // or locked.
        created.Flags = model.Flags & (kEnvelopeLockSides | kEnvelopeProportional);
    }
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(k), created);
    DragIndex = ValidateTracking(static_cast<int32_t>(k));
    if (DragIndex >= 0) RemoveTrailPoint(point, direction);
    editor.Invalidate();
    NotifyChanged(true);
}

// Thins out a freehand trail: the neighbour just drawn goes when it lies within half a pixel of
// the straight line between the next point beyond it and the mouse. With that far point at (0, 10)
// and the mouse at (20, 30), a neighbour at (10, 20.2) is only 0.2 rows off and is removed. Needs
// the lock held and a valid `DragIndex`.
void REnvelopeGraph::RemoveTrailPoint(RPoint point, int32_t direction) {
    REnvelopePoints& points = Envelope->Points;
    const int32_t count = static_cast<int32_t>(points.size());
    const double mouseX = point.X;
    const double mouseY = point.Y;
    if (direction < 0 && DragIndex > 1) {
        const REnvelopePoint& before = points[DragIndex - 1];
        const REnvelopePoint& far = points[DragIndex - 2];
        const double distance =
            DistanceFromLine(XToPixel(before.X), YToPixel(before.Y), XToPixel(far.X), YToPixel(far.Y), mouseX, mouseY);
        if (IsFree(before) && distance < 0.5) {
            points.erase(points.begin() + DragIndex - 1);
            // The erased point stood in front of the dragged one, which moves down by one. Erasing
            // behind it, as in the other branch, leaves the index right.
            --DragIndex;
        }
    } else if (direction > 0 && DragIndex < count - 2) {
        const REnvelopePoint& after = points[DragIndex + 1];
        const REnvelopePoint& far = points[DragIndex + 2];
        const double distance =
            DistanceFromLine(XToPixel(after.X), YToPixel(after.Y), mouseX, mouseY, XToPixel(far.X), YToPixel(far.Y));
        if (IsFree(after) && distance < 0.5) points.erase(points.begin() + DragIndex + 1);
    }
}

void REnvelopeGraph::DrawTo(RGraphEditor& editor, RPoint point, int32_t previousX) {
    const auto lock = LockEnvelope();
    REnvelope& e = *Envelope;
    const int32_t x = point.X;
    // The swept range leaves out the previous column and reaches 3 columns past the new one: from
    // 10 to 20 it is 11 to 23, from 20 to 10 it is 7 to 19, and without movement it is 3 to each
    // side.
    int32_t a = previousX < x ? previousX + 1 : x - 3;
    int32_t b = previousX > x ? previousX - 1 : x + 3;
    const bool snapX = e.SnapToGridX != 0;
    if (snapX) {
        // With snapping, the range has to reach the grid columns where the points really stand;
        // the extra pixel allows for rounding.
        a = ToPixel(XToPixel(ToValueX(editor, a))) - 1;
        b = ToPixel(XToPixel(ToValueX(editor, b))) + 1;
    }
    const int32_t first = RoundPixel(XToPixel(e.MinX));
    const int32_t last = RoundPixel(XToPixel(e.MaxX));
    a = std::clamp(a, std::min(first, last), std::max(first, last));
    b = std::clamp(b, std::min(first, last), std::max(first, last));
    const double y = ToValueY(editor, point.Y);
    bool kept = false;
    bool removed = false;
    for (size_t i = 0; i < e.Points.size();) {
        REnvelopePoint& p = e.Points[i];
        const int32_t column = ToPixel(XToPixel(p.X));
        if (column < a || column > b) {
            ++i;
            continue;
        }
        // Without snapping, free points in the range make way for the new one. With it, points
        // stay on their grid columns and only take the new height.
        if (IsFree(p) && !snapX) {
            e.Points.erase(e.Points.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
            continue;
        }
        if (!p.Has(kEnvelopeFixedY)) p.Y = y;
        // A point that stays, even one with a fixed Y, takes the place of the new point, so none
        // is inserted below.
        kept = true;
        ++i;
    }
    e.ValidatePoints();
    for (size_t i = 1; i < e.Points.size();) {
        const REnvelopePoint& p = e.Points[i];
        const REnvelopePoint& q = e.Points[i - 1];
        // Only neighbours are compared, and the later of two equal points goes. The index stays
        // put after an erase, so a run of equal points shrinks to one.
        if (std::abs(p.X - q.X) < kSame && std::abs(p.Y - q.Y) < kSame) {
            e.Points.erase(e.Points.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        } else {
            ++i;
        }
    }
    if (removed) EndDrag();
    NotifyChanged(true);
    editor.Invalidate();
    // The size test keeps `InsertPoint` from ending the gesture at the maximum. The difference
    // carries the direction it expects: moving from 10 to 20 passes -10, which means drawing to
    // the right.
    if (!kept && static_cast<int64_t>(e.Points.size()) < MaximumPoints) InsertPoint(editor, point, previousX - x);
}

bool REnvelopeGraph::DeletePointAt(RGraphEditor& editor, RPoint point) {
    const auto lock = LockEnvelope();
    REnvelope& e = *Envelope;
    // At the minimum the hit test is skipped too, so `DragIndex` keeps its value.
    if (static_cast<int64_t>(e.Points.size()) <= MinimumPoints) return false;
    const int32_t hit = HitTestPoint(editor, point);
    // A point that stays is the one under the mouse from now on.
    DragIndex = hit;
    if (hit < 0 || !IsFree(e.Points[hit])) return false;
    e.RemovePointAt(hit);
    // `DragIndex` was just set to the removed point, so the drag must not go on with it.
    EndDrag();
    NotifyChanged(true);
    e.ValidatePoints();
    editor.Invalidate();
    return true;
}

void REnvelopeGraph::ErasePointsInColumns(RGraphEditor& editor, int32_t fromX, int32_t toX) {
    const auto lock = LockEnvelope();
    REnvelope& e = *Envelope;
    // The column just reached keeps its point; the one left behind is cleared 3 pixels beyond.
    constexpr int32_t kBehind = 3;
    // Sweeping from 10 to 20 clears columns 7 to 19, from 20 to 10 columns 11 to 23, and staying
    // at 10 clears 10 to 13.
    const int32_t a = toX > fromX ? fromX - kBehind : toX < fromX ? toX + 1 : fromX;
    const int32_t b = toX > fromX ? toX - 1 : fromX + kBehind;
    for (size_t i = 0; i < e.Points.size();) {
        const int32_t column = ToPixel(XToPixel(e.Points[i].X));
        if (column >= a && column <= b && IsFree(e.Points[i])) {
            // The next point slides into this index, so it is advanced only when a point stays.
            e.Points.erase(e.Points.begin() + static_cast<std::ptrdiff_t>(i));
            EndDrag();
            NotifyChanged(true);
        } else {
            ++i;
        }
    }
    // Validation waits until the loop is done, since moving or dropping points would upset the
    // running index.
    e.ValidatePoints();
    editor.Invalidate();
}
