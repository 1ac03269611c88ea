/*
 * Turns mouse and keyboard events on an envelope graph into edits of the envelope's points.
 * ProcessEvent converts the position and routes the event; a left press picks a DragKind and
 * DragIndex by hit testing, the moves that follow apply the matching drag, and the release ends
 * it. LastMouse carries the previous position between events, so relative drags and drawing
 * strokes know where they came from. The drag methods edit under the envelope lock and check
 * DragIndex again at each step, because the points can change between two events.
 */
#include <algorithm>
#include <cmath>

#include "editors/graphs/envelope/envelope_graph.h"
#include "editors/graphs/envelope/envelope_graph_menu.h"
#include "editors/graphs/graph_editor.h"
#include "gui_core/system_event.h"

namespace {

/// The share of the range that one pixel moves in the fine steps.
constexpr double kFineStep = 0.0001;
// Curvature runs from -1 to 1, so crossing the whole range takes 2 / 0.005 = 400 pixels.
constexpr double kCurvaturePerPixel = 0.005;
// Smoothing runs from 0 to 1, so 20 notches lead from none to full.
constexpr double kSmoothingPerNotch = 0.05;
constexpr double kTolerance = 1e-50;

// One fixed axis does not pin a point: it can still be dragged along the other.
bool IsPinned(const REnvelopePoint& p) {
    return (p.Has(kEnvelopeFixedX) && p.Has(kEnvelopeFixedY)) || p.Has(kEnvelopeLocked);
}

/// A new curvature or smoothing value: NaN, from a flat or empty segment, leaves the old one.
void SetClamped(double& target, double value, double low, double high) {
    // A nonzero value divided by zero gives an infinity, which the clamp turns into a bound. NaN
    // would pass through std::clamp unchanged and stay in the point.
    if (!std::isnan(value)) target = std::clamp(value, low, high);
}

}  // namespace

bool REnvelopeGraph::ProcessEvent(RGraphEditor& editor, const RSystemEvent& event) {
    const RPoint point = editor.FromWindow(event.Position);
    switch (event.Kind) {
        case RSystemEvent::LeftButtonDown: return OnLeftDown(editor, event, point);
        case RSystemEvent::RightButtonDown: {
            // Without Ctrl the press is left alone, and the release opens the context menu.
            if (!event.Modifiers.Has(RModifier::Ctrl)) return false;
            const auto lock = editor.LockExclusive();
            // Equal ends erase only the column under the mouse; OnMove then extends the stroke
            // from LastMouse.
            ErasePointsInColumns(editor, point.X, point.X);
            LastMouse = point;
            return true;
        }
        case RSystemEvent::MiddleButtonDown:
            DrawTo(editor, point, point.X);
            LastMouse = point;
            return true;
        case RSystemEvent::LeftButtonUp: return OnLeftUp(editor, event);
        case RSystemEvent::RightButtonUp: return OnContextMenu(editor, event, point);
        case RSystemEvent::MiddleButtonUp:
            if (!ChangePending) return false;
            PostChangeEvents();
            return true;
        case RSystemEvent::LeftDoubleClick: return OnDoubleClick(editor, point);
        case RSystemEvent::MouseMove: return OnMove(editor, event, point);
        case RSystemEvent::MouseWheel: return OnWheel(editor, event, point);
        case RSystemEvent::KeyUp: return OnKeyUp(editor, event);
        default: return false;
    }
}

// Hit tests run in order of precedence: point, curvature handle, smoothing handle, line, and last
// the rubber band. Each test overwrites DragIndex, so a pinned or locked hit falls through to the
// next one.
bool REnvelopeGraph::OnLeftDown(RGraphEditor& editor, const RSystemEvent& event, RPoint point) {
    const auto windowLock = editor.LockExclusive();
    NotifyChanged(false);
    // Cleared before the early returns, since OnMove tests Dragging first and would otherwise
    // continue an old drag instead of drawing.
    Dragging = false;
    if (!editor.GetClientRect().Contains(point)) return false;
    if (event.Modifiers.Has(RModifier::Ctrl) || Envelope->DrawingMode != 0) {
        DrawTo(editor, point, point.X);
        LastMouse = point;
        return true;
    }
    const auto lock = LockEnvelope();
    REnvelopePoints& points = Envelope->Points;
    Dragging = true;
    LastMouse = point;
    DragIndex = HitTestPoint(editor, point);
    if (DragIndex >= 0 && !IsPinned(points[DragIndex])) {
        // An unselected point moves alone even while others are selected.
        const bool selection = points[DragIndex].Has(kEnvelopeSelected) && CountSelected(points) > 1;
        DragKind = selection ? REnvelopeDragKind::MoveSelection : REnvelopeDragKind::MovePoint;
        return true;
    }
    DragIndex = HitTestCurvature(editor, point);
    if (DragIndex >= 0 && !points[DragIndex].Has(kEnvelopeLocked)) {
        DragKind = REnvelopeDragKind::Curvature;
        return true;
    }
    bool leftSide = false;
    DragIndex = HitTestSmoothing(editor, point, leftSide);
    if (DragIndex >= 0 && !points[DragIndex].Has(kEnvelopeLocked)) {
        DragKind = leftSide ? REnvelopeDragKind::SmoothingLeft : REnvelopeDragKind::SmoothingRight;
        return true;
    }
    DragIndex = HitTestLine(editor, point);
    if (DragIndex >= 0) {
        // Fixed Y is not tested here: DragSegment skips such an end and moves the other.
        if (!points[DragIndex].Has(kEnvelopeLocked) && !points[DragIndex + 1].Has(kEnvelopeLocked)) {
            DragKind = REnvelopeDragKind::Segment;
            return true;
        }
    }
    DragIndex = -1;
    DragKind = REnvelopeDragKind::RubberBand;
    // The corners are kept in envelope values, so OnLeftUp can compare them directly with the
    // points.
    BandX1 = BandX2 = PixelToX(point.X);
    BandY1 = BandY2 = PixelToY(point.Y);
    // With Shift the old selection stays and the band adds to it.
    if (!event.Modifiers.Has(RModifier::Shift)) DeselectAll(points);
    editor.Invalidate();
    return true;
}

bool REnvelopeGraph::OnMove(RGraphEditor& editor, const RSystemEvent& event, RPoint point) {
    const auto windowLock = editor.LockExclusive();
    const RModifiers held = event.Modifiers;
    if (Dragging) {
        switch (DragKind) {
            case REnvelopeDragKind::RubberBand:
                BandX2 = PixelToX(point.X);
                BandY2 = PixelToY(point.Y);
                editor.Invalidate();
                break;
            case REnvelopeDragKind::MovePoint:
            case REnvelopeDragKind::MoveSelection: DragPoints(editor, event, point); break;
            case REnvelopeDragKind::Curvature: DragCurvature(point, PixelToX(point.X), PixelToY(point.Y)); break;
            case REnvelopeDragKind::Segment: DragSegment(editor, event, point); break;
            case REnvelopeDragKind::SmoothingLeft:
            case REnvelopeDragKind::SmoothingRight: DragSmoothing(PixelToX(point.X)); break;
        }
        if (DragKind != REnvelopeDragKind::RubberBand) editor.Invalidate();
    } else if (held.Has(RModifier::MiddleButton) ||
               (held.Has(RModifier::LeftButton) && (Envelope->DrawingMode != 0 || held.Has(RModifier::Ctrl)))) {
        DrawTo(editor, point, LastMouse.X);
    } else if (held.Has(RModifier::Ctrl) && held.Has(RModifier::RightButton)) {
        // Starting at the previous X also clears the columns that a fast move jumped over.
        ErasePointsInColumns(editor, LastMouse.X, point.X);
    }
    // Updated last, because the calls above read it as the previous position.
    LastMouse = point;
    return true;
}

// Moves one point, or the whole selection by the anchor's displacement. Normally the target is the
// snapped mouse position; with Shift it is a small step from the anchor. In a range of 0 to 10, 5
// pixels then move X by 5 * 0.0001 * 10 = 0.005.
void REnvelopeGraph::DragPoints(RGraphEditor& editor, const RSystemEvent& event, RPoint point) {
    {
        const auto lock = LockEnvelope();
        REnvelope& e = *Envelope;
        REnvelopePoints& points = e.Points;
        // Another thread or a command may have removed the anchor since the press.
        if (DragIndex < 0 || DragIndex >= static_cast<int32_t>(points.size())) {
            EndDrag();
            return;
        }
        const REnvelopePoint anchor = points[DragIndex];
        if (IsPinned(anchor)) return;
        const bool fine = event.Modifiers.Has(RModifier::Shift);
        const bool selection = DragKind == REnvelopeDragKind::MoveSelection;
        // Judged for each axis: a selected point with a fixed X stays out of the X shift but still
        // follows in Y.
        const auto moves = [&](size_t i, uint32_t fixed) {
            const REnvelopePoint& p = points[i];
            const bool member = selection ? p.Has(kEnvelopeSelected) : static_cast<int32_t>(i) == DragIndex;
            return member && !p.Has(fixed) && !p.Has(kEnvelopeLocked);
        };
        const auto shift = [&](double delta, uint32_t fixed, double REnvelopePoint::*coordinate) {
            for (size_t i = 0; i < points.size(); ++i) {
                if (moves(i, fixed)) points[i].*coordinate += delta;
            }
        };
        // If the anchor's X is fixed, the whole selection keeps its X, as there is no displacement
        // to follow.
        if (!anchor.Has(kEnvelopeFixedX)) {
            const double target = fine ? anchor.X + (point.X - LastMouse.X) * kFineStep * (e.MaxX - e.MinX)
                                       : SnappedX(editor, PixelToX(point.X));
            if (!fine && !selection) {
                points[DragIndex].X = target;
            } else {
                // Clamping the anchor's target instead of each point gives the members one common
                // delta and keeps their spacing. With the anchor at 8, a maximum of 10 and the
                // mouse at 12, they all shift by 2.
                shift(std::clamp(target, e.MinX, e.MaxX) - anchor.X, kEnvelopeFixedX, &REnvelopePoint::X);
            }
        }
        if (!anchor.Has(kEnvelopeFixedY)) {
            // Pixels grow downwards and values upwards, hence the difference is reversed compared
            // with X.
            const double target = fine ? anchor.Y + (LastMouse.Y - point.Y) * kFineStep * (e.MaxY - e.MinY)
                                       : SnappedY(editor, PixelToY(point.Y));
            if (!fine && !selection) {
                points[DragIndex].Y = target;
            } else {
                shift(std::clamp(target, e.MinY, e.MaxY) - anchor.Y, kEnvelopeFixedY, &REnvelopePoint::Y);
            }
        }
        // Validation may reorder or drop points, so the anchor needs its new index, or the next
        // move would drag a neighbour.
        DragIndex = ValidateTracking(DragIndex);
        if (DragIndex < 0) EndDrag();
    }
    NotifyChanged(true);
}

// Maps the mouse between the segment's ends to -1..1: with p.X = 2, q.X = 6 and the mouse at 5, 2
// * 3 / 4 - 1 = 0.5. A falling segment works too, as both differences change sign.
void REnvelopeGraph::DragCurvature(RPoint point, double mouseX, double mouseY) {
    {
        const auto lock = LockEnvelope();
        REnvelopePoints& points = Envelope->Points;
        // The curvature belongs to the segment that starts at DragIndex, so the last point has
        // none to drag.
        if (DragIndex < 0 || DragIndex + 1 >= static_cast<int32_t>(points.size())) {
            EndDrag();
            return;
        }
        REnvelopePoint& p = points[DragIndex];
        const REnvelopePoint& q = points[DragIndex + 1];
        const uint32_t properties = SegmentProperties(p.Type);
        const bool usesX = (properties & REnvelope::kUsesCurvatureX) != 0;
        const bool usesY = (properties & REnvelope::kUsesCurvature) != 0;
        // For these types the mouse position does not give the value directly, so mouse movement
        // is added to it in steps.
        const bool onCurve = !usesX && (properties & REnvelope::kPlacesHandle) != 0;
        if (!onCurve) {
            if (usesX) SetClamped(p.CurvatureX, 2 * (mouseX - p.X) / (q.X - p.X) - 1, -1, 1);
            if (usesY) SetClamped(p.Curvature, 2 * (mouseY - p.Y) / (q.Y - p.Y) - 1, -1, 1);
        } else {
            if (usesX) SetClamped(p.CurvatureX, p.CurvatureX + (LastMouse.X - point.X) * kCurvaturePerPixel, -1, 1);
            if (usesY) {
                // On a rising segment moving down raises the curvature, on a falling or flat one
                // moving up does. 20 pixels change it by 0.1.
                const double d = q.Y > p.Y ? point.Y - LastMouse.Y : LastMouse.Y - point.Y;
                SetClamped(p.Curvature, p.Curvature + d * kCurvaturePerPixel, -1, 1);
            }
        }
    }
    NotifyChanged(true);
}

// Shifts both ends by the same amount to bring the curve under the mouse. The distance is measured
// from the current curve at each move, so errors do not add up.
void REnvelopeGraph::DragSegment(RGraphEditor& editor, const RSystemEvent& event, RPoint point) {
    {
        const auto lock = LockEnvelope();
        REnvelope& e = *Envelope;
        REnvelopePoints& points = e.Points;
        const int32_t count = static_cast<int32_t>(points.size());
        if (DragIndex < 0 || DragIndex + 1 >= count) {
            EndDrag();
            return;
        }
        double dy = 0;
        // Ctrl matters here only when pressed during the drag; held at the press, it starts
        // drawing instead.
        if (event.Modifiers.Has(RModifier::Ctrl)) {
            dy = (e.MaxY - e.MinY) * (LastMouse.Y - point.Y) * kFineStep;
        } else {
            const double x = SnappedX(editor, PixelToX(point.X));
            const double curve = Evaluator.GetItemCount() > 0 ? Evaluator.GetItemAt(x).GetValue(x) : e.GetValueAt(x);
            dy = SnappedY(editor, PixelToY(point.Y)) - curve;
        }
        // A NaN added to Y would stay there and spoil each later difference.
        if (std::isnan(dy)) return;
        for (const int32_t index : {DragIndex, DragIndex + 1}) {
            REnvelopePoint& p = points[index];
            // An end that cannot move stays, so the segment tilts instead of shifting.
            if (p.Has(kEnvelopeFixedY) || p.Has(kEnvelopeLocked)) continue;
            p.Y += dy;
            NotifyChanged(true);
        }
        // Only Y changed, so validation clamps but never reorders: the ends keep their places.
        DragIndex = ValidateTracking(DragIndex);
        if (DragIndex < 0 || DragIndex + 1 >= static_cast<int32_t>(points.size())) EndDrag();
        // Keep the curve that the next move compares with up to date.
        Evaluator.Build(e);
    }
    NotifyChanged(true);
}

// Stores the mouse distance as a share of the smoothing area on the dragged side. With p.X = 4,
// left = 2 and the mouse at 3, the share is -1 / -2 = 0.5. Beyond the point it turns negative and
// is clamped to 0.
void REnvelopeGraph::DragSmoothing(double mouseX) {
    {
        const auto lock = LockEnvelope();
        REnvelopePoints& points = Envelope->Points;
        if (DragIndex < 0 || DragIndex >= static_cast<int32_t>(points.size())) {
            EndDrag();
            return;
        }
        REnvelopePoint& p = points[DragIndex];
        double left = 0, right = 0;
        GetSmoothingArea(points, DragIndex, left, right);
        const bool locked = p.Has(kEnvelopeLockSides);
        if (DragKind == REnvelopeDragKind::SmoothingLeft) {
            SetClamped(p.SmoothX1, (mouseX - p.X) / (left - p.X), 0, 1);
            if (locked) p.SmoothX2 = p.SmoothX1;
        } else {
            SetClamped(p.SmoothX2, (mouseX - p.X) / (right - p.X), 0, 1);
            if (locked) p.SmoothX1 = p.SmoothX2;
        }
    }
    NotifyChanged(true);
}

bool REnvelopeGraph::OnLeftUp(RGraphEditor& editor, const RSystemEvent& event) {
    const auto windowLock = editor.LockExclusive();
    // Kept for the result, as Dragging is cleared below.
    const bool ended = Dragging;
    if (Dragging) {
        Dragging = false;
        if (DragKind == REnvelopeDragKind::RubberBand) {
            const auto lock = LockEnvelope();
            REnvelopePoints& points = Envelope->Points;
            if (!event.Modifiers.Has(RModifier::Shift)) DeselectAll(points);
            // The band can be pulled in any direction, so its corners are put in order first: from
            // 5 to 2 becomes 2..5.
            const double x1 = std::min(BandX1, BandX2), x2 = std::max(BandX1, BandX2);
            const double y1 = std::min(BandY1, BandY2), y2 = std::max(BandY1, BandY2);
            for (REnvelopePoint& p : points) {
                if (x1 <= p.X + kTolerance && p.X <= x2 + kTolerance && y1 <= p.Y + kTolerance &&
                    p.Y <= y2 + kTolerance) {
                    p.Flags |= kEnvelopeSelected;
                }
            }
        }
        editor.Invalidate();
    }
    if (ChangePending) PostChangeEvents();
    return ended || ChangePending;
}

// Over a point it deletes, over an unlocked handle it resets the value, and otherwise it inserts a
// point.
bool REnvelopeGraph::OnDoubleClick(RGraphEditor& editor, RPoint point) {
    const auto windowLock = editor.LockExclusive();
    if (!editor.GetClientRect().Contains(point)) return false;
    if (DeletePointAt(editor, point)) return true;
    const auto lock = LockEnvelope();
    REnvelopePoints& points = Envelope->Points;
    const int32_t handle = HitTestCurvature(editor, point);
    if (handle >= 0 && !points[handle].Has(kEnvelopeLocked)) {
        points[handle].CurvatureX = points[handle].Curvature = 0;
        editor.Invalidate();
        PostChangeEvents();
        return true;
    }
    bool leftSide = false;
    const int32_t smoothing = HitTestSmoothing(editor, point, leftSide);
    if (smoothing >= 0 && !points[smoothing].Has(kEnvelopeLocked)) {
        points[smoothing].SmoothX1 = points[smoothing].SmoothX2 = 0;
        editor.Invalidate();
        PostChangeEvents();
        return true;
    }
    DeselectAll(points);
    // Set up before the insertion, so the new point follows the mouse until the button is
    // released.
    DragKind = REnvelopeDragKind::MovePoint;
    Dragging = true;
    InsertPoint(editor, point, 0);
    // Refused at the maximum, or dropped by validation: there is nothing to drag.
    if (DragIndex < 0) Dragging = false;
    return true;
}

bool REnvelopeGraph::OnContextMenu(RGraphEditor& editor, const RSystemEvent& event, RPoint point) {
    // A release with Ctrl ends an erase stroke: its pending change is posted and no menu opens.
    if (event.Modifiers.Has(RModifier::Shift) || event.Modifiers.Has(RModifier::Ctrl)) {
        if (!ChangePending) return false;
        PostChangeEvents();
        return true;
    }
    std::vector<int32_t> listed;
    bool allowInsert = true;
    {
        // Held for the hit tests only. Keeping it while the modal menu runs would block other
        // users of the envelope until the menu closes.
        const auto lock = LockEnvelope();
        const REnvelopePoints& points = Envelope->Points;
        bool leftSide = false;
        int32_t hit = -1;
        if (Envelope->DrawingMode != 0) {
            listed = GetCommandPoints(points);
        } else if ((hit = HitTestPoint(editor, point)) >= 0) {
            const bool selection = points[hit].Has(kEnvelopeSelected) && CountSelected(points) > 1;
            listed = selection ? GetCommandPoints(points) : std::vector<int32_t>{hit};
            allowInsert = false;
        } else if ((hit = HitTestCurvature(editor, point)) >= 0) {
            listed = {hit};
        } else if ((hit = HitTestSmoothing(editor, point, leftSide)) >= 0) {
            listed = {hit};
        } else if ((hit = HitTestLine(editor, point)) >= 0) {
            listed = {hit, hit + 1};
        } else {
            listed = GetCommandPoints(points);
        }
    }
    REnvelopeGraphMenu menu(editor, *this, point, std::move(listed), allowInsert);
    menu.ExecuteMenu();
    return true;
}

// Acts only over a smoothing handle. If its point is selected, the whole selection changes,
// otherwise that point alone.
bool REnvelopeGraph::OnWheel(RGraphEditor& editor, const RSystemEvent& event, RPoint point) {
    if (Envelope->DrawingMode != 0) return false;
    {
        const auto lock = LockEnvelope();
        REnvelopePoints& points = Envelope->Points;
        bool leftSide = false;
        const int32_t hit = HitTestSmoothing(editor, point, leftSide);
        if (hit < 0) return false;
        const bool selection = points[hit].Has(kEnvelopeSelected);
        const double delta = RMouseWheel::Steps(event.WheelDelta) * kSmoothingPerNotch;
        for (size_t i = 0; i < points.size(); ++i) {
            REnvelopePoint& p = points[i];
            if (selection ? !p.Has(kEnvelopeSelected) : static_cast<int32_t>(i) != hit) continue;
            if (p.Has(kEnvelopeLockSides)) {
                p.SmoothX1 = p.SmoothX2 = std::clamp(p.SmoothX1 + delta, 0.0, 1.0);
            } else {
                // Each side is clamped by itself, so 0.98 and 0.5 become 1 and 0.55 after one
                // notch.
                p.SmoothX1 = std::clamp(p.SmoothX1 + delta, 0.0, 1.0);
                p.SmoothX2 = std::clamp(p.SmoothX2 + delta, 0.0, 1.0);
            }
        }
    }
    PostChangeEvents();
    editor.Invalidate();
    return true;
}

bool REnvelopeGraph::OnKeyUp(RGraphEditor& editor, const RSystemEvent& event) {
    if (event.Key == RKey::Delete) {
        {
            const auto lock = LockEnvelope();
            if (CountSelected(Envelope->Points) == 0) return false;
            DeleteSelected(Envelope->Points);
            // Deleting shifts the indices, so a running drag cannot keep its DragIndex.
            EndDrag();
        }
        PostChangeEvents();
        editor.Invalidate();
        return true;
    }
    if (event.Key == RKey{'A'} && event.Modifiers.Has(RModifier::Ctrl)) {
        {
            const auto lock = LockEnvelope();
            SelectAll(Envelope->Points);
        }
        // Selecting changes no values, so a redraw is enough and no change events are posted.
        editor.Invalidate();
        return true;
    }
    return false;
}
