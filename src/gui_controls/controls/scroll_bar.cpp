/*
 * Holds a position within a range of whole numbers and turns keys, wheel and mouse into changes of
 * it. Keys and wheel are handled here directly, while mouse events pass to the style, for which
 * `ComputeThumb` and `HandleMouse` are the way back. `HandleMouse` compares the pointer with the
 * thumb edges that `ComputeThumb` stored last, so these must match the current range and size. The
 * user's moves end in `SetPosition`, which clamps, repaints and notifies.
 */
#include "gui_controls/controls/scroll_bar.h"

#include <algorithm>
#include <cmath>

#include "gui_controls/controls/range_state.h"
#include "gui_core/style.h"
#include "gui_core/xml_attributes.h"
#include "io/xml_item.h"

RScrollBar::RScrollBar(RControl* parent, const RString& id, RDirection orientation, int32_t minimum, int32_t maximum,
                       int32_t position, int32_t page, int32_t step)
    : RControl(parent, id), Page(page), Minimum(minimum), Maximum(maximum), Step(step) {
    ClearFlag(RControlFlag::TabStop);
    SetOrientation(orientation);
    SetFlag(RControlFlag::Pressable);
    SetFlag(RControlFlag::UseParentHelp);
    InitSizeFromStyle();
    const auto lock = LockExclusive();
    // The clamp reads the range and page that the initialisers stored. Unlike `SetRange`, it
    // leaves the page and the enabled state as they are.
    StorePositionClamped(position);
    Invalidate();
}

RDirection RScrollBar::GetOrientation() const {
    // The control type is the only record of the orientation, and every type but `HScrollBar`
    // reads as vertical.
    return GetControlType() == RControlType::HScrollBar ? RDirection::Horizontal : RDirection::Vertical;
}

void RScrollBar::SetOrientation(RDirection orientation) {
    const bool horizontal = orientation == RDirection::Horizontal;
    {
        const auto lock = LockExclusive();
        SetControlType(horizontal ? RControlType::HScrollBar : RControlType::VScrollBar);
        Invalidate();
    }
    Placement.Ratio = horizontal ? RPoint{100, 0} : RPoint{0, 100};
    InitSizeFromStyle();
}

int32_t RScrollBar::Shifted(int64_t delta) const {
    // `delta` is 64 bits wide, so the sum cannot wrap before it is cut: from 2147483640, a step of
    // 100 ends at 2147483647.
    return RRect::Saturate(Position + delta);
}

/// In 64 bits: a saved state may hold any range.
void RScrollBar::StorePositionClamped(int32_t position) {
    // Callers hold the exclusive lock. With a range of 0 to 100 and a page of 10, position 95
    // would show units up to 104, so it becomes 100 - 10 + 1 = 91.
    int64_t value = position;
    if (value < Minimum) {
        value = Minimum;
    } else if (value + Page - 1 > Maximum) {
        value = static_cast<int64_t>(Maximum) - Page + 1;
    }
    Position = RRect::Saturate(value);
}

void RScrollBar::SetPosition(int32_t position, bool notify) {
    const auto lock = LockExclusive();
    const int32_t before = Position;
    StorePositionClamped(position);
    // Compared after the clamp: a step forward from 91 in that range asks for 92, gets 91 again
    // and stays silent.
    if (Position == before) return;
    Invalidate();
    if (notify) PostNotify();
}

void RScrollBar::SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t page, bool notify) {
    const auto lock = LockExclusive();
    Minimum = minimum;
    Maximum = maximum;
    // Both ends count, so 0 to 100 holds 101 units. A maximum below the minimum gives a count of
    // zero or less, and with it a page of 0.
    const int64_t count = static_cast<int64_t>(maximum) - minimum + 1;
    Page = RRect::Saturate(std::max<int64_t>(std::min<int64_t>(count, page), 0));
    // The upper limit is applied first and the minimum last, so the minimum wins where the two
    // conflict, as in a reversed range.
    Position = RRect::Saturate(
        std::max<int64_t>(std::min<int64_t>(static_cast<int64_t>(maximum) - Page + 1, position), minimum));
    // True only while the page is smaller than the range: on 0 to 100 a page of 100 leaves one
    // unit to scroll, and a page of 101 none.
    SetEnabled(static_cast<int64_t>(Page) + minimum <= maximum);
    Invalidate();
    if (notify) PostNotify();
}

// Geometry

int32_t RScrollBar::GetLength() const {
    return GetOrientation() == RDirection::Vertical ? GetHeight() : GetWidth();
}

// Stores the thumb's first and last pixel, counted from the start of the bar. With length 133 and
// arrows of 16 the track is 101 pixels. For 0 to 100, position 20 and page 10, the shares 20/101
// and 30/101 give 20 and 30 on the track, thus 36 and 46 on the bar.
void RScrollBar::ComputeThumb(int32_t arrow, int32_t minimumThumb) {
    const double count = static_cast<double>(Maximum) - Minimum + 1;
    // These values stand for an empty range, where the thumb covers the whole track and no
    // division by zero takes place.
    double start = 0, end = 1;
    if (count > 0) {
        start = std::clamp((static_cast<double>(Position) - Minimum) / count, 0.0, 1.0);
        end = std::clamp((static_cast<double>(Position) + Page - Minimum) / count, 0.0, 1.0);
    }
    const double track = GetLength() - 2.0 * arrow;
    start *= track;
    end *= track;
    // A thumb too short to take hold of grows around its middle, then moves back onto the track.
    if (minimumThumb > end - start + 1) {
        // For a minimum of 15, a thumb from 20 to 30 has 11 pixels and lacks 4, so it becomes 18
        // to 32. One from 0 to 10 would start at -2 and is moved to 0 to 14.
        const double missing = minimumThumb - (end - start + 1);
        start -= missing / 2;
        end += missing / 2;
        if (start < 0) {
            end -= start;
            start = 0;
        }
        if (end > track) {
            start -= end - track;
            end = track;
        }
        // A minimum longer than the track pushes the start below zero again when the end is cut;
        // the thumb then fills the track.
        start = std::max(start, 0.0);
    }
    ThumbFirst = arrow + static_cast<int32_t>(std::floor(start + 0.5));
    ThumbLast = arrow + static_cast<int32_t>(std::floor(end + 0.5));
}

void RScrollBar::PageTowards(int32_t point) {
    // Without a grab point, later moves page instead of dragging. A point on the thumb itself
    // counts as forward.
    GrabOffset = -1;
    point >= ThumbFirst ? PageForward(true) : PageBack(true);
}

void RScrollBar::HandleMouse(const RSystemEvent& event, int32_t arrow) {
    const RPoint at = FromWindow(event.Position);
    const int32_t length = GetLength();
    // A pointer beyond the bar counts as its nearest end, so a drag can go on outside. The inner
    // `max` keeps the bounds in order for a bar of length 0.
    const int32_t p = std::clamp(GetOrientation() == RDirection::Vertical ? at.Y : at.X, 0, std::max(length - 1, 0));
    // A running drag skips these zones, so it may cross the arrows and its release still reaches
    // the switch.
    if (!Dragging) {
        if (p < arrow) return StepBack(true);
        if (p > length - arrow) return StepForward(true);
        if (p < ThumbFirst || p > ThumbLast) return PageTowards(p);
    }
    switch (event.Kind) {
        case RSystemEvent::LeftButtonDown:
            Dragging = true;
            // Remembers where on the thumb the press fell, so that the thumb does not jump to the
            // pointer: a press at 40 on a thumb from 36 keeps 4.
            GrabOffset = p - ThumbFirst;
            return;
        case RSystemEvent::LeftButtonUp:
            GrabOffset = -1;
            Dragging = false;
            return;
        case RSystemEvent::MouseMove: {
            if (GrabOffset < 0) return PageTowards(p);
            // A bar too short for its arrows has no thumb to drag.
            const int32_t track = length - 2 * arrow;
            if (track <= 0) return;
            const double count = static_cast<double>(Maximum) - Minimum + 1;
            // Turns pixels back into units. With track and count both 101, arrow 16 and grab
            // offset 4, a pointer at 60 gives 60 - 4 - 16 = 40 units above the minimum.
            const double share = std::trunc(count * (p - GrabOffset - arrow) / track);
            // Limited before the cast, because converting a double outside 32 bits is undefined;
            // `SetPosition` then applies the range.
            SetPosition(static_cast<int32_t>(std::clamp(Minimum + share, double{INT32_MIN}, double{INT32_MAX})), true);
            return;
        }
        default: return;
    }
}

// Input

bool RScrollBar::ProcessEvent(const RSystemEvent& event) {
    switch (event.Kind) {
        case RSystemEvent::KeyDown:
            switch (event.Key) {
                case RKey::PageUp: PageBack(true); return true;
                case RKey::PageDown: PageForward(true); return true;
                case RKey::End: ToMaximum(true); return true;
                case RKey::Home: ToMinimum(true); return true;
                case RKey::Left:
                case RKey::Up: StepBack(true); return true;
                case RKey::Right:
                case RKey::Down: StepForward(true); return true;
                default: break;
            }
            break;
        case RSystemEvent::KeyUp:
            // Swallows the releases of the keys handled above. This compares key codes, so those
            // keys must lie between `PageUp` and `Down` in `RKey`.
            if (event.Key >= RKey::PageUp && event.Key <= RKey::Down) return true;
            break;
        case RSystemEvent::MouseWheel: {
            // Held from reading the position to storing it, so no other change comes between.
            // `SetPosition` takes the same lock again inside.
            const auto lock = LockExclusive();
            const int32_t d = event.WheelDelta;
            // A delta below one notch counts as a full notch in its direction, and zero stays
            // zero. Larger ones keep their fraction: one and a half notches at step 16 move 24
            // units.
            const double notches =
                std::abs(d) < RMouseWheel::kNotch ? (d > 0) - (d < 0) : static_cast<double>(d) / RMouseWheel::kNotch;
            const auto units = static_cast<int64_t>(std::floor(Step * notches + 0.5));
            // A positive delta lowers the position of a vertical bar but raises that of a
            // horizontal one.
            SetPosition(Shifted(GetOrientation() == RDirection::Vertical ? -units : units), true);
            return true;
        }
        case RSystemEvent::MouseMove:
            if (!IsButtonDown(RModifier::LeftButton)) break;
            [[fallthrough]];
        case RSystemEvent::LeftButtonDown:
        case RSystemEvent::LeftButtonUp: {
            GetStyle().ProcessScrollBarEvent(*this, event);
            return true;
        }
        case RSystemEvent::MouseLeave:
            // A lost capture ends a thumb drag: no release follows. Without the capture no drag runs anyway.
            Dragging = false;
            GrabOffset = -1;
            break;
        default: break;
    }
    return RControl::ProcessEvent(event);
}

RCursorChoice RScrollBar::GetCursor(RPoint point) {
    const auto lock = LockShared();
    return GetStyle().GetScrollBarCursor(*this, point);
}

void RScrollBar::ReadDefinition(const RXmlItem& item) {
    RControl::ReadDefinition(item);
    int32_t vertical = 1;
    ReadIntegerAttribute(item, "vertical", vertical);
    SetOrientation(vertical != 0 ? RDirection::Vertical : RDirection::Horizontal);
    ReadIntegerAttribute(item, "mmin", Minimum);
    ReadIntegerAttribute(item, "mmax", Maximum);
    ReadIntegerAttribute(item, "pagesize", Page);
    ReadIntegerAttribute(item, "increase", Step);
    ReadIntegerAttribute(item, "position", Position);
}

bool RScrollBar::SaveState(RXmlItem& item) {
    const auto lock = LockShared();
    RControl::SaveState(item);
    SaveRangeState(item, Minimum, Maximum, Position, Page);
    return true;
}

void RScrollBar::LoadState(const RXmlItem& item) {
    const auto lock = LockExclusive();
    RControl::LoadState(item);
    // Goes through `SetRange` so that loaded values get the same cuts and enabled state as values
    // set in code, without a notification.
    SetRange(GetIntegerAttribute(item, "mmin", Minimum), GetIntegerAttribute(item, "mmax", Maximum),
             GetIntegerAttribute(item, "pos", Position), GetIntegerAttribute(item, "pagesize", Page), false);
}
