/*
 * Holds a scroll position within a range and page, and turns keys, wheel and mouse into position
 * changes. The wheel goes through SetPosition, which clamps, then repaints and notifies on a real
 * change only; presses and drags are handed to the style. SetRange resets all values together and
 * notifies whenever asked, changed or not.
 */
#include "gui/controls/scroll_bar.h"

#include <algorithm>
#include <cmath>

#include "gui/core/style.h"
#include "gui/core/xml_attributes.h"
#include "io/xml_item.h"

namespace {

// Saturates instead of wrapping: a sum past INT32_MAX becomes INT32_MAX.
int32_t ToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

RScrollBar::RScrollBar(RControl* parent, const RString& id, RDirection orientation, int32_t minimum, int32_t maximum,
                       int32_t position, int32_t page, int32_t step)
    : RControl(parent, id), Page(page), Minimum(minimum), Maximum(maximum), Step(step) {
    ClearFlag(RControlFlag::TabStop);
    SetOrientation(orientation);
    SetFlag(RControlFlag::Pressable);
    SetFlag(RControlFlag::UseParentHelp);
    InitSizeFromStyle();
    const auto lock = LockExclusive();
    StorePositionClamped(position);
    Invalidate();
}

RDirection RScrollBar::GetOrientation() const {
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
    return ToInt32(Position + delta);
}

/// In 64 bits: a saved state may hold any range.
void RScrollBar::StorePositionClamped(int32_t position) {
    // The page must fit below the maximum: for 0 to 99 with page 10 the last position is 90, so 95
    // (95 + 10 - 1 = 104 > 99) becomes 90.
    int64_t value = position;
    if (value < Minimum) {
        value = Minimum;
    } else if (value + Page - 1 > Maximum) {
        value = static_cast<int64_t>(Maximum) - Page + 1;
    }
    Position = ToInt32(value);
}

void RScrollBar::SetPosition(int32_t position, bool notify) {
    const auto lock = LockExclusive();
    const int32_t before = Position;
    StorePositionClamped(position);
    if (Position == before) return;
    Invalidate();
    if (notify) PostNotify();
}

void RScrollBar::SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t page, bool notify) {
    const auto lock = LockExclusive();
    Minimum = minimum;
    Maximum = maximum;
    const int64_t count = static_cast<int64_t>(maximum) - minimum + 1;
    // A page never exceeds the range: 0 to 9 with page 20 gives page 10, and an empty range,
    // maximum below minimum, gives 0.
    Page = ToInt32(std::max<int64_t>(std::min<int64_t>(count, page), 0));
    // The upper limit is applied first, so the minimum wins if the two conflict.
    Position =
        ToInt32(std::max<int64_t>(std::min<int64_t>(static_cast<int64_t>(maximum) - Page + 1, position), minimum));
    // Disabled when the page fills the range: 0 to 99 with page 100 tests 100 <= 99, while page 99
    // leaves positions 0 and 1 and stays enabled.
    SetEnabled(static_cast<int64_t>(Page) + minimum <= maximum);
    Invalidate();
    if (notify) PostNotify();
}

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
            // Releases of the keys handled above are swallowed too; the test relies on RKey
            // keeping them in one run from PageUp to Down.
            if (event.Key >= RKey::PageUp && event.Key <= RKey::Down) return true;
            break;
        case RSystemEvent::MouseWheel: {
            // Held from reading Position in Shifted until SetPosition, which locks again, has
            // stored the result, so no other change slips in between.
            const auto lock = LockExclusive();
            const int32_t d = event.WheelDelta;
            // A movement below one notch counts as a whole one in its direction. At 1.5 notches a
            // Step of 3 gives floor(4.5 + 0.5) = 5 units.
            const double notches =
                std::abs(d) < RMouseWheel::kNotch ? (d > 0) - (d < 0) : static_cast<double>(d) / RMouseWheel::kNotch;
            const auto units = static_cast<int64_t>(std::floor(Step * notches + 0.5));
            // Turning the wheel up must move a vertical bar towards its minimum, hence the minus
            // sign.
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
    item.SetAttribute("mmin", Minimum);
    item.SetAttribute("mmax", Maximum);
    item.SetAttribute("pos", Position);
    item.SetAttribute("pagesize", Page);
    return true;
}

void RScrollBar::LoadState(const RXmlItem& item) {
    const auto lock = LockExclusive();
    RControl::LoadState(item);
    // Attributes missing from the item keep the present values; SetRange then clamps them
    // together, and loading does not notify.
    SetRange(GetIntegerAttribute(item, "mmin", Minimum), GetIntegerAttribute(item, "mmax", Maximum),
             GetIntegerAttribute(item, "pos", Position), GetIntegerAttribute(item, "pagesize", Page), false);
}
