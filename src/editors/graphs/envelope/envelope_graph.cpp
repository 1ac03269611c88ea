/*
 * Connects an envelope to a graph editor: it maps envelope values to pixels, finds what lies under
 * the mouse, chooses the cursor, and saves and loads the points. The graph works either on an
 * envelope of its own or on one lent by an owner together with a lock, and Envelope points at
 * whichever is current. Evaluator holds the computed curve of that envelope and serves the hit
 * tests on lines and on handles that sit on the curve. The pixel mapping must be refreshed through
 * OnViewChanged whenever the window, the plot area or the envelope's limits change, since the hit
 * tests depend on it. The static helpers that take a point list do no locking; their caller must
 * hold the envelope's lock.
 */
#include "editors/graphs/envelope/envelope_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/translation.h"
#include "editors/graphs/graph_editor.h"
#include "io/xml_exchange.h"
#include "io/xml_item.h"

namespace {

// Hit distances in pixels to either side, with the limit included: 5 gives a square of 11 by 11
// pixels around a point.
constexpr int32_t kPointHit = 5;
constexpr int32_t kHandleHit = 4;
constexpr int32_t kLineHit = 2;
constexpr int32_t kSmoothingRowHit = 5;
constexpr int32_t kSmoothingColumnHit = 8;
// Stands for the distance to a neighbour that does not exist; it is so large that std::min picks
// the other side.
constexpr double kNoNeighbour = 1.7e308;

bool Near(int32_t a, int32_t b, int32_t distance) {
    return std::abs(a - b) <= distance;
}

// Returns the grid line nearest to the value, and the upper one when both are equally far. An
// empty grid means no snapping. The grid is changed on first use, so it is passed by reference
// together with its flag.
double Snap(std::vector<double>& grid, bool& completed, double value) {
    if (grid.empty()) return value;
    if (!completed) {
        // The ends 0 and 1 are added once and the grid is sorted, which the binary search needs;
        // they also guarantee the two entries that the clamping below counts on. Code that refills
        // the grid must clear the flag, or the new lines stay unsorted and without ends.
        completed = true;
        grid.push_back(0.0);
        grid.push_back(1.0);
        std::sort(grid.begin(), grid.end());
    }
    // The interval that holds the value, clamped to the first and the last.
    const auto upper = std::upper_bound(grid.begin(), grid.end(), value);
    // With the grid 0, 0.25, 0.5, 1 and the value 0.3, upper points at 0.5, so i is 1; 0.05 is
    // less than 0.2 and the result is 0.25.
    size_t i = upper == grid.begin() ? 0 : static_cast<size_t>(upper - grid.begin()) - 1;
    i = std::min(i, grid.size() - 2);
    return value - grid[i] < grid[i + 1] - value ? grid[i] : grid[i + 1];
}

}  // namespace

REnvelopeGraph::REnvelopeGraph() {
    ColorIndex = RStdColor::Shape;
    Flags = RGraphFlags{RGraphFlag::Input, RGraphFlag::Shown};
    XAxis.SetRange(0, 10, 1);
    YAxis.SetRange(0, 10, 1);
    // Gives the graph an empty envelope from the start, so Envelope is never null.
    DeleteOwnedPointList();
}

REnvelopeGraph::~REnvelopeGraph() = default;

// The envelope

void REnvelopeGraph::SetEnvelope(REnvelope* envelope, RSynchronizer* lock) {
    // Null means going back to an envelope of the graph's own.
    if (envelope == nullptr) {
        DeleteOwnedPointList();
        return;
    }
    // DragIndex refers to the old point list and would be meaningless in the new one.
    EndDrag();
    Envelope = envelope;
    EnvelopeLock = lock;
    OwnEnvelope.reset();
    // The owner's other threads may already be using the points.
    const auto locker = LockEnvelope();
    // The curve has to be rebuilt from the new points, or the hit tests would go on using the
    // previous envelope's curve.
    Evaluator.Build(*Envelope);
}

// Replaces whatever envelope is in use by a fresh empty one that the graph owns. An envelope lent
// by an owner is only let go, not deleted, and its lock is dropped with it.
void REnvelopeGraph::DeleteOwnedPointList() {
    EndDrag();
    OwnEnvelope = std::make_unique<REnvelope>();
    Envelope = OwnEnvelope.get();
    EnvelopeLock = nullptr;
    Evaluator.Build(*Envelope);
}

// Forgets the drag without undoing what it has changed and without posting an event.
void REnvelopeGraph::EndDrag() {
    Dragging = false;
    DragIndex = -1;
}

// Change notification

void REnvelopeGraph::NotifyChanged(bool changed) {
    // False discards a change that is still waiting to be reported. True reports at once or, with
    // NotifyImmediately off, only remembers that there is something to report.
    if (!changed) {
        ChangePending = false;
    } else if (NotifyImmediately) {
        PostChangeEvents();
    } else {
        ChangePending = true;
    }
}

// Listeners of OnChange run before those of OnAfterChange.
void REnvelopeGraph::PostChangeEvents() {
    OnChange.Post({this});
    OnAfterChange.Post({this});
}

void REnvelopeGraph::OnPresetApplied() {
    EndDrag();
    PostChangeEvents();
}

void REnvelopeGraph::InvalidateEditor(RGraphEditor& editor) {
    editor.GetInvalidator().InvalidateAll();
}

// The RGraph operations

void REnvelopeGraph::GetRange(double& minimumX, double& maximumX, double& minimumY, double& maximumY) const {
    minimumX = Envelope->MinX;
    maximumX = Envelope->MaxX;
    minimumY = Envelope->MinY;
    maximumY = Envelope->MaxY;
}

// Derives the factors between envelope values and pixels from the visible window, whose edges are
// fractions of the envelope's span. For limits 0 to 4, a window from 0.25 to 0.75 and a plot from
// pixel 100 to 300, x0 is 1, w is 2 and ScaleX is 100, so the value 2 lies 100 pixels right of the
// plot's left edge. The limits, the window and the plot must all have a size other than zero,
// since each is a divisor.
void REnvelopeGraph::UpdateMapping(RGraphEditor& editor) {
    const REnvelope& envelope = *Envelope;
    const RRect& plot = editor.GetPlotRect();
    const double spanX = envelope.MaxX - envelope.MinX;
    const double x0 = spanX * editor.WindowStartX + envelope.MinX;
    const double w = spanX * editor.WindowEndX + envelope.MinX - x0;
    OffsetX = -x0;
    OriginX = plot.Left;
    ScaleX = (plot.Right - plot.Left) / w;
    InverseScaleX = w / (plot.Right - plot.Left);
    const double spanY = envelope.MaxY - envelope.MinY;
    const double y0 = spanY * editor.WindowStartY + envelope.MinY;
    const double h = spanY * editor.WindowEndY + envelope.MinY - y0;
    OffsetY = -y0;
    // Pixel rows grow downwards, so the origin is the bottom edge and both Y factors are negative.
    OriginY = plot.Bottom;
    ScaleY = (plot.Top - plot.Bottom) / h;
    InverseScaleY = -h / (plot.Bottom - plot.Top);
    ReciprocalSpanX = 1.0 / spanX;
    ReciprocalSpanY = 1.0 / spanY;
}

void REnvelopeGraph::OnViewChanged(RGraphEditor& editor) {
    UpdateMapping(editor);
    // An editor without a lock of its own borrows the graph's, so that there is a lock to take in
    // ApplyUnitOverrides.
    if (editor.DataLock == nullptr) editor.DataLock = &OwnLock;
    ApplyUnitOverrides(editor);
}

void REnvelopeGraph::ResetVisibleRange(RGraphEditor& editor) {
    {
        // The editor's lock is taken before the envelope's. Other code that needs both must keep
        // this order, or two threads could block each other.
        const auto lock = editor.LockExclusive();
        const auto envelopeLock = LockEnvelope();
        GetRange(editor.MinimumX, editor.MaximumX, editor.MinimumY, editor.MaximumY);
        OnViewChanged(editor);
    }
    // The repaint is requested after both locks are released.
    editor.Invalidate();
}

void REnvelopeGraph::ApplyUnitOverrides(RGraphEditor& editor) {
    if (editor.DataLock == nullptr) editor.DataLock = &OwnLock;
    const RSynchronizer::Locker lock(editor.DataLock);
    const auto apply = [](int32_t units, RAxisRendererIntegers& axis, RAxisRenderer*& target) {
        // From 3 to 100 units the axis is labelled with whole numbers, so 12 gives 1 to 12. Any
        // other count clears the pointer, which also removes an override set earlier. The editor
        // keeps the address of the graph's own axis object, not a copy.
        if (units >= 3 && units <= 100) {
            axis.SetRange(1, units, 1);
            target = &axis;
        } else {
            target = nullptr;
        }
    };
    apply(Envelope->OverrideUnitsX, XAxis, editor.OverrideXRenderer);
    apply(Envelope->OverrideUnitsY, YAxis, editor.OverrideYRenderer);
}

bool REnvelopeGraph::SaveState(RXmlItem& item) {
    const auto lock = LockEnvelope();
    // The first field of the exchange record gives the direction: true writes the settings to the
    // item, false reads them from it.
    Envelope->SaveSettings({true, item});
    return true;
}

void REnvelopeGraph::LoadState(const RXmlItem& item) {
    const auto lock = LockEnvelope();
    // Loading can change the number of points, so a drag index must not survive it. Unlike
    // LoadPresetData, this method posts no change events itself.
    EndDrag();
    // Loading reads the item only; the exchange record takes it as writable for both directions.
    Envelope->SaveSettings({false, const_cast<RXmlItem&>(item)});
}

void REnvelopeGraph::BuildHelp(RXmlItem& item) {
    static constexpr const char* kParagraphs[] = {
        "<control>Left mouse button</control> can be used to select points. If there is a <i>point</i>, you can move "
        "it (or the entire selection) by dragging it. If there is a <i>curvature circle</i>, you can setup tension by "
        "dragging it. If there is a <i>line</i>, you can drag both edge points of it. If there is a <i>smoothing "
        "controller</i>, you can drag its size. Hold <control>Shift</control> to drag more accurately. Hold "
        "<control>Ctrl</control> to create a new point and remove any points above or below.",
        "<control>Left mouse button double click</control> can be used to create a new point. If there is a "
        "<i>point</i>, it will be removed instead. If there is a <i>curvature circle</i>, zero tension will be set. "
        "If there is a <i>smoothing controller</i>, zero size will be set.",
        "<control>Right mouse button</control> shows a context menu relevant to object under the cursor or the entire "
        "selection. Hold <control>Ctrl</control> to create or remove any points above or below.",
        "<control>Middle mouse button</control> drag creates a new point and removes any points above or below. It is "
        "equal to holding Ctrl and dragging using left mouse button.",
        "<control>Mouse wheel</control> over a point modifies its smoothing controller. If the point is selected, the "
        "entire selection is modified.",
        "<control>Ctrl+A</control> selects all points. <control>Delete</control> deletes all selected points.",
    };
    // Each paragraph is translated as a whole, so its full English text, tags included, is what
    // gets looked up.
    for (const char* paragraph : kParagraphs) item.AddSubItem("controlitem"_s).SetText(RTranslate(RString(paragraph)));
}

// Picks the cursor for what a press at this position would take hold of. The tests run from the
// smallest target to the widest: points, curvature handles, smoothing controllers, then the line.
std::optional<RCursorChoice> REnvelopeGraph::GetCursor(RGraphEditor& editor, RPoint point) {
    // During a drag the cursor follows the kind of drag, even when the mouse has left the dragged
    // object.
    if (Dragging) {
        switch (DragKind) {
            case REnvelopeDragKind::RubberBand: return RStdCursor::Arrow;
            case REnvelopeDragKind::MovePoint:
            case REnvelopeDragKind::MoveSelection: return RStdCursor::Move;
            case REnvelopeDragKind::Curvature: return RStdCursor::Link;
            case REnvelopeDragKind::Segment: return RStdCursor::ArrowUD;
            default: return RStdCursor::ArrowLR;
        }
    }
    const RModifiers held = RControl::GetMouseButtons();
    // With Alt held the graph makes no choice and leaves the cursor to the caller.
    if (held.Has(RModifier::Alt)) return std::nullopt;
    if (Envelope->DrawingMode != 0) return RStdCursor::Pen;
    {
        const auto lock = LockEnvelope();
        const REnvelopePoints& points = Envelope->Points;
        // The hit tests take the envelope's lock again, so it must allow nested locking by one
        // thread. Holding it here as well keeps the returned indices valid while the points are
        // read.
        const int32_t hit = HitTestPoint(editor, point);
        if (hit >= 0) {
            const REnvelopePoint& p = points[hit];
            const bool fixed = p.Has(kEnvelopeFixedX) && p.Has(kEnvelopeFixedY);
            // A point that is locked, or fixed on both axes, cannot be moved; the search then goes
            // on, and a handle or line beneath it can still set the cursor.
            if (!fixed && !p.Has(kEnvelopeLocked)) return RStdCursor::Move;
        }
        const int32_t handle = HitTestCurvature(editor, point);
        if (handle >= 0 && !points[handle].Has(kEnvelopeLocked)) return RStdCursor::Link;
        bool left = false;
        const int32_t smoothing = HitTestSmoothing(editor, point, left);
        if (smoothing >= 0 && !points[smoothing].Has(kEnvelopeLocked)) return RStdCursor::ArrowLR;
        const int32_t line = HitTestLine(editor, point);
        // A line is dragged by both of its end points, so one locked end is enough to rule it out.
        // Index line + 1 exists because HitTestLine never returns the last point.
        if (line >= 0 && !points[line].Has(kEnvelopeLocked) && !points[line + 1].Has(kEnvelopeLocked))
            return RStdCursor::ArrowUD;
    }
    return held.Has(RModifier::Ctrl) ? RStdCursor::Pen : RStdCursor::Arrow;
}

// Pixels

// Hit tests

uint32_t REnvelopeGraph::SegmentProperties(int32_t type) {
    // A type outside the known range counts as having no properties, which leaves its segment
    // without a handle.
    return type >= 0 && type < REnvelope::kControlTypeCount ? REnvelope::GetControlTypeProperties(type) : 0;
}

// Finds the curvature handle of the segment from point index to the next, in envelope values. The
// index must not be that of the last point. Returns false and leaves x and y alone when the
// segment type has no handle.
bool REnvelopeGraph::GetHandlePosition(const REnvelopePoints& points, int32_t index, double& x, double& y) const {
    const uint32_t properties = SegmentProperties(points[index].Type);
    const REnvelopePoint& p = points[index];
    const REnvelopePoint& q = points[index + 1];
    if ((properties & REnvelope::kUsesCurvatureX) != 0 ||
        ((properties & REnvelope::kUsesCurvature) != 0 && (properties & REnvelope::kPlacesHandle) == 0)) {
        // The curvatures, from -1 to 1, place the handle between the two points: -1 is the first,
        // 0 the middle, 1 the second. From (0, 0) to (1, 1), curvatures of 1 and 0.2 give x = 1
        // and y = (0.8 * 0 + 1.2 * 1) / 2 = 0.6.
        x = ((1 - p.CurvatureX) * p.X + (1 + p.CurvatureX) * q.X) / 2;
        y = ((1 - p.Curvature) * p.Y + (1 + p.Curvature) * q.Y) / 2;
        return true;
    }
    if ((properties & REnvelope::kUsesCurvature) == 0) return false;
    x = (p.X + q.X) / 2;
    // The remaining handles sit on the curve at the segment's middle. For a nearly vertical
    // segment one x does not determine a useful height, and without computed items there is no
    // curve to ask, so the mean of both heights is used.
    if (std::abs(p.X - q.X) < 1e-5 || Evaluator.GetItemCount() == 0) {
        y = (p.Y + q.Y) / 2;
    } else {
        y = Evaluator.GetItemAt(x).GetValue(x);
    }
    return true;
}

int32_t REnvelopeGraph::HitTestPoint(RGraphEditor& /*editor*/, RPoint point) const {
    const auto lock = LockEnvelope();
    const REnvelopePoints& points = Envelope->Points;
    // Where points overlap, the one with the lowest index wins.
    for (size_t i = 0; i < points.size(); ++i) {
        if (Near(ToPixel(XToPixel(points[i].X)), point.X, kPointHit) &&
            Near(ToPixel(YToPixel(points[i].Y)), point.Y, kPointHit)) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t REnvelopeGraph::HitTestCurvature(RGraphEditor& /*editor*/, RPoint point) const {
    const auto lock = LockEnvelope();
    const REnvelopePoints& points = Envelope->Points;
    // A handle belongs to the segment that starts at point i, so the last point is left out and
    // the result is the index of the segment's first point.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        double x = 0, y = 0;
        if (!GetHandlePosition(points, static_cast<int32_t>(i), x, y)) continue;
        if (Near(ToPixel(XToPixel(x)), point.X, kHandleHit) && Near(ToPixel(YToPixel(y)), point.Y, kHandleHit))
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t REnvelopeGraph::HitTestLine(RGraphEditor& /*editor*/, RPoint point) const {
    const auto lock = LockEnvelope();
    const REnvelopePoints& points = Envelope->Points;
    if (points.size() < 2 || Evaluator.GetItemCount() == 0) return -1;
    const double x = PixelToX(point.X);
    // The right end is excluded so that the segment found has a point after it. The negated
    // comparison also turns away an x that is not a number.
    if (!(x >= points.front().X) || x >= points.back().X) return -1;
    const double y = Evaluator.GetItemAt(x).GetValue(x);
    if (!Near(ToPixel(YToPixel(y)), point.Y, kLineHit)) return -1;
    // Needs the points sorted by X. With points at 0, 1, 1, 2 and x = 1 the search stops at index
    // 3 and the result is 2, the later of the two equal points, where the segment to the right
    // begins.
    const auto after = std::upper_bound(points.begin(), points.end(), x,
                                        [](double value, const REnvelopePoint& p) { return value < p.X; });
    return static_cast<int32_t>(after - points.begin()) - 1;
}

int32_t REnvelopeGraph::HitTestSmoothing(RGraphEditor& /*editor*/, RPoint point, bool& leftSide) const {
    const auto lock = LockEnvelope();
    const REnvelopePoints& points = Envelope->Points;
    if (points.size() < 2) return -1;
    for (size_t i = 0; i < points.size(); ++i) {
        const REnvelopePoint& p = points[i];
        if (!Near(ToPixel(YToPixel(p.Y)), point.Y, kSmoothingRowHit)) continue;
        double left = 0, right = 0;
        GetSmoothingArea(points, static_cast<int32_t>(i), left, right);
        const double s1 = p.SmoothX1;
        // With the sides locked together, the left size holds for both and SmoothX2 is ignored.
        const double s2 = p.Has(kEnvelopeLockSides) ? p.SmoothX1 : p.SmoothX2;
        const int32_t column = ToPixel(XToPixel(p.X));
        // The size is the share of the smoothing area that is used: a point at 4 with its left
        // limit at 2 and a size of 0.5 starts at 3.
        const int32_t from = ToPixel(XToPixel((1 - s1) * p.X + s1 * left));
        const int32_t to = ToPixel(XToPixel((1 - s2) * p.X + s2 * right));
        // The columns near the point count as well, so a controller of size zero can still be
        // grabbed and opened.
        if (Near(column, point.X, kSmoothingColumnHit) || (point.X >= from && point.X <= to)) {
            // Written only on a hit; the point's own column counts as the right side.
            leftSide = point.X < column;
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

double REnvelopeGraph::SnapX(RGraphEditor& editor, double fraction) const {
    // The grid runs from 0 to 1, so the position must be given as a fraction of that range, not as
    // an envelope value. The first call may complete the editor's grid.
    return Snap(editor.GridX, editor.GridXCompleted, fraction);
}

double REnvelopeGraph::SnapY(RGraphEditor& editor, double fraction) const {
    return Snap(editor.GridY, editor.GridYCompleted, fraction);
}

// Point-list operations

void REnvelopeGraph::GetSmoothingArea(const REnvelopePoints& points, int32_t index, double& left, double& right) {
    const size_t i = static_cast<size_t>(index);
    const double x = points[i].X;
    const bool hasLeft = i > 0;
    const bool hasRight = i + 1 < points.size();
    // A proportional point reaches equally far to both sides, limited by the nearer neighbour:
    // between points at 0 and 10, a point at 4 gets 2 to 6, where the ordinary rule below gives 2
    // to 7.
    if (points[i].Has(kEnvelopeProportional)) {
        const double toLeft = hasLeft ? (x - points[i - 1].X) / 2 : kNoNeighbour;
        const double toRight = hasRight ? (points[i + 1].X - x) / 2 : kNoNeighbour;
        const double h = std::min(toLeft, toRight);
        left = x - h;
        right = x + h;
        return;
    }
    left = hasLeft ? (points[i - 1].X + x) / 2 : x;
    right = hasRight ? (x + points[i + 1].X) / 2 : x;
    // The first and the last point borrow the width of their only neighbour's side: a first point
    // at 0 with the next at 4 gets -2 to 2. A single point gets an area of no width.
    if (!hasLeft) left = x - (right - x);
    if (!hasRight) right = x + (x - left);
}

int32_t REnvelopeGraph::CountSelected(const REnvelopePoints& points) {
    return static_cast<int32_t>(
        std::count_if(points.begin(), points.end(), [](const REnvelopePoint& p) { return p.Has(kEnvelopeSelected); }));
}

void REnvelopeGraph::SelectAll(REnvelopePoints& points) {
    for (REnvelopePoint& p : points) p.Flags |= kEnvelopeSelected;
}

void REnvelopeGraph::DeselectAll(REnvelopePoints& points) {
    for (REnvelopePoint& p : points) p.Flags &= ~static_cast<uint32_t>(kEnvelopeSelected);
}

void REnvelopeGraph::DeleteSelected(REnvelopePoints& points) {
    std::erase_if(points, [](const REnvelopePoint& p) {
        // Being fixed on one axis is enough to keep a selected point. Removal shifts the indices
        // of later points, so indices taken before are no longer valid.
        return p.Has(kEnvelopeSelected) && !p.Has(kEnvelopeFixedX) && !p.Has(kEnvelopeFixedY);
    });
}

// A command applies to the selection or, when nothing is selected, to all points. The indices come
// in ascending order.
std::vector<int32_t> REnvelopeGraph::GetCommandPoints(const REnvelopePoints& points) {
    std::vector<int32_t> selected;
    const bool any = CountSelected(points) > 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!any || points[i].Has(kEnvelopeSelected)) selected.push_back(static_cast<int32_t>(i));
    }
    return selected;
}

RString REnvelopeGraph::GetSegmentText(const REnvelopePoint& point) {
    const auto half = [](double v) {
        const double floor = std::floor(v);
        // Halves go up for negative values too: -2.5 has the floor -3 and a remainder of 0.5,
        // which gives -2.
        return static_cast<int64_t>(floor) + (v - floor >= 0.5 ? 1 : 0);
    };
    const auto count = [&](const char* one, const char* many) {
        // The number of repetitions grows with the square of the curvature, so its sign does not
        // matter: 0.5 gives 16, and results below 2, including 0, show the singular text.
        const int64_t n = half(point.Curvature * point.Curvature * 64);
        return n < 2 ? RString(one) : RString::Number(n) + RString(many);
    };
    switch (static_cast<REnvelopeControlType>(point.Type)) {
        case REnvelopeControlType::Mode1:
        case REnvelopeControlType::Mode2:
        case REnvelopeControlType::Mode3:
        case REnvelopeControlType::Double1: return RString::Number(half(point.Curvature * 100)) + "%"_s;
        case REnvelopeControlType::Free1:
            return RString::Number(half(point.CurvatureX * 100)) + "% x "_s +
                   RString::Number(half(point.Curvature * 100)) + "%"_s;
        case REnvelopeControlType::Stairs: return count("1 stair", " stairs");
        case REnvelopeControlType::Pulses: return count("1 pulse", " pulses");
        case REnvelopeControlType::Saw: return count("1 tooth", " teeth");
        case REnvelopeControlType::Triangles: return count("1 triangle", " triangles");
        case REnvelopeControlType::Sines: return count("1 wave", " waves");
        // Types without a number to show get an empty text.
        default: return {};
    }
}

// Presets

bool REnvelopeGraph::SavePresetData(RXmlItem& preset) {
    const auto lock = LockEnvelope();
    Envelope->SaveSettings({true, preset});
    // Attribute names ignore case: written after the envelope's own limits, these four are always present.
    preset.SetAttribute("minx"_s, Envelope->MinX);
    preset.SetAttribute("maxx"_s, Envelope->MaxX);
    preset.SetAttribute("miny"_s, Envelope->MinY);
    preset.SetAttribute("maxy"_s, Envelope->MaxY);
    return true;
}

bool REnvelopeGraph::LoadPresetData(const RXmlItem& preset) {
    {
        const auto lock = LockEnvelope();
        // The drag ends under the lock, before the points it refers to are replaced.
        EndDrag();
        Envelope->SaveSettings({false, const_cast<RXmlItem&>(preset)});
    }
    // The events are posted after the lock is released, so listeners do not run while this method
    // holds up other threads.
    OnPresetApplied();
    return true;
}
