/*
 * Shows items side by side in equal cells and keeps the index of the selected one. The items come
 * from an `RValue` or from `AddItem`, and the index can live in the selector or in storage bound
 * by `AttachValue`. Drawing and hit testing both use `GetItemRect`, so a click meets the cell that
 * is painted. Presses and arrow keys call `Select` with notification; loading a state or following
 * the value calls it without.
 */
#include "gui_controls/controls/selector.h"

#include <algorithm>
#include <cmath>

#include "gui_core/renderer.h"
#include "gui_core/style.h"
#include "gui_core/xml_attributes.h"
#include "io/xml_item.h"
#include "values/value.h"

namespace {

RColor WithScaledAlpha(RColor color, int32_t factor) {
    // The added 1 lets a full alpha of 255 yield exactly the factor: 256 * 90 / 256 = 90. An alpha
    // of 127 gives 128 * 90 / 256 = 45.
    return color.WithAlpha(static_cast<uint8_t>((color.Alpha + 1) * factor / 256));
}

/// The second colour of the gradient: 40 lighter where the colour is dark, 40 darker where it is light.
RColor GradientPartner(RColor color) {
    // All channels are scaled by the same ratio, which keeps the hue: 100, 50, 0 has target 140
    // and becomes 140, 70, 0, while 200, 100, 50 becomes 160, 80, 40.
    const int32_t brightest = std::max({color.Red, color.Green, color.Blue});
    const int32_t target = brightest < 128 ? brightest + 40 : brightest - 40;
    // Black has no channel to scale and would divide by zero, so its partner is a grey of 40.
    if (brightest == 0) return RColor::FromRGB(uint8_t(target), uint8_t(target), uint8_t(target), color.Alpha);
    const auto scale = [&](uint8_t channel) { return static_cast<uint8_t>(channel * target / brightest); };
    return RColor::FromRGB(scale(color.Red), scale(color.Green), scale(color.Blue), color.Alpha);
}

}  // namespace

RSelector::RSelector(RControl* parent, const RString& id, ROwnedPtr<RValue> value) : RControl(parent, id) {
    SetControlType(RControlType::NoBackground);
    SetFlag(RControlFlag::Pressable);
    SetValue(std::move(value));
}

void RSelector::SetValue(ROwnedPtr<RValue> value) {
    const auto lock = LockExclusive();
    Items.clear();
    Value = std::move(value);
    // Without a value the list stays empty until `AddItem` fills it, and the selected index is
    // left alone.
    if (Value) {
        for (int32_t i = 0; i < Value->GetItemCount(); ++i)
            AddItem(RContentData::CreateFromText(Value->GetItemText(i)));
        Selected.Set(IndexOfValue());
    }
    Repaint();
}

// Needs a value. Spreads its normalized position over the gaps between items and rounds to the
// nearest: with 5 items, 0.6 * 4 = 2.4 selects index 2.
int32_t RSelector::IndexOfValue() const {
    const int32_t count = Value->GetItemCount();
    if (count <= 1) return 0;
    const double position = Value->GetNormalized() * (count - 1);
    // Values that are not finite select the first item, and the limit of 1e9 keeps the cast within
    // 32 bits.
    return std::isfinite(position) ? static_cast<int32_t>(std::floor(std::clamp(position, 0.0, 1e9) + 0.5)) : 0;
}

void RSelector::AddItem(const RShared<RContentData>& content) {
    const auto lock = LockExclusive();
    RShared<RContentData>& item = Items.emplace_back(content);
    // `MakeUnique` comes before the write, so that centring the item here does not realign content
    // the caller still shares.
    item.MakeUnique().Alignment = RAlignment::Center;
}

int32_t RSelector::GetSelected() const {
    const auto lock = LockShared();
    return Selected.Get();
}

// Kept for the documented gradient style; the product sets it nowhere.
void RSelector::SetGradient(bool gradient) {
    const auto lock = LockExclusive();
    Gradient = gradient;
    Invalidate();
}

// Handles three cases: bound storage replaces the selector's own, unbound but changed storage only
// supplies a new index, and anything else ends a binding. Where nothing changes it returns early,
// without a repaint or notification.
void RSelector::AttachValue(RValueStorage<int32_t> storage, bool notify) {
    const auto lock = LockExclusive();
    if (storage.IsBound()) {
        if (storage.GetBound() == Selected.GetBound()) return;
        // Saved only when leaving the selector's own index. Going from one bound storage to
        // another must not overwrite it, since the last branch restores it.
        if (!Selected.IsBound()) OwnIndex = Selected.Get();
        Selected = storage;
    } else if (storage.IsChanged()) {
        if (!Selected.Set(storage.Get())) return;
    } else {
        if (!Selected.IsBound()) return;
        Selected = RValueStorage<int32_t>(OwnIndex);
    }
    // The new index may not fit this list: with 5 items, 9 becomes 4. For an empty list the inner
    // `max` keeps the upper bound at 0, as `std::clamp` needs it not below the lower.
    Selected.SetUnmarked(std::clamp(Selected.Get(), 0, std::max(GetItemCount() - 1, 0)));
    // After the clamp, so that the value is given the index the selector holds.
    if (Value) Value->SelectItem(Selected.Get());
    Invalidate();
    if (notify) PostNotify();
}

RRect RSelector::GetItemRect(int32_t index) const {
    const auto lock = LockShared();
    const int32_t count = GetItemCount();
    // The right edge lies before the left, so this rectangle holds no point.
    if (index < 0 || index >= count) return {0, 0, -1, -1};
    const RRect client = GetClientRect();
    int32_t left = client.Left;
    int32_t rest = client.GetWidth();
    for (int32_t k = 0;; ++k) {
        // Dividing what is left by the items left spreads the remainder and leaves no gap at the
        // end: a width of 10 for 3 items gives 3, 3 and 4. The check above ensures that the loop
        // returns before the divisor reaches 0.
        const int32_t share = rest / (count - k);
        if (k == index) return {left, client.Top, left + share - 1, client.Bottom};
        left += share;
        rest -= share;
    }
}

int32_t RSelector::ItemAtPoint(RPoint point) const {
    const auto lock = LockShared();
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        if (GetItemRect(i).Contains(point)) return i;
    }
    return -1;
}

void RSelector::InvalidateOnChange() {
    const auto lock = LockExclusive();
    Invalidate();
    // The value leads here: its index is taken over without a notification, as the change did not
    // come from the user.
    if (Value) Select(IndexOfValue(), false);
}

void RSelector::UpdateClientArea() {
    InvalidateOnChange();
    RControl::UpdateClientArea();
}

RSize RSelector::ComputeContentSize() {
    const std::unique_ptr<RDrawer> drawer = CreateMeasuringDrawer();
    RSize cell;
    for (const RShared<RContentData>& item : Items) cell = cell.AtLeast(item->ComputeSize(*drawer));
    // Every cell gets the size of the largest item, because the width is later split evenly. With
    // 3 items of at most 40 by 12 this asks for 126 by 14.
    return {(cell.Width + 2) * GetItemCount(), cell.Height + 2};
}

void RSelector::DrawContent(RDrawer& drawer) {
    const RColor shape = GetColor(RStdColor::Shape);
    if (IsActiveControl()) drawer.FillRectangle(GetClientRect(), WithScaledAlpha(shape, 15), RColorOp::Alphablend);
    const int32_t selected = Selected.Get();
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        const RRect rect = GetItemRect(i);
        if (!Gradient) {
            // Selection comes before hover, so a selected item under the pointer keeps the
            // stronger fill. The gradient style has no hover fill.
            if (i == selected) {
                drawer.FillRectangle(rect, WithScaledAlpha(shape, 90), RColorOp::Alphablend);
            } else if (i == HotItem) {
                drawer.FillRectangle(rect, WithScaledAlpha(shape, 30), RColorOp::Alphablend);
            }
        } else if (i == selected) {
            const RColor partner = GradientPartner(shape);
            // The two halves run from the shape colour to its partner and back. The lower starts
            // one row after the middle, so no row is blended twice: rows 0 to 19 split into 0 to 9
            // and 10 to 19.
            const int32_t middle = (rect.Top + rect.Bottom) / 2;
            drawer.FillRectangleGradient({rect.Left, rect.Top, rect.Right, middle}, shape, partner,
                                         RGradientDirection::Vertical, RColorOp::Alphablend);
            drawer.FillRectangleGradient({rect.Left, middle + 1, rect.Right, rect.Bottom}, partner, shape,
                                         RGradientDirection::Vertical, RColorOp::Alphablend);
        }
        Items[static_cast<size_t>(i)]->Draw(drawer, rect);
    }
}

void RSelector::SetHotItem(int32_t item) {
    const auto lock = LockExclusive();
    // Mouse moves within one item end here, without a repaint for each.
    if (item == HotItem) return;
    HotItem = item;
    Invalidate();
}

bool RSelector::ProcessEvent(const RSystemEvent& event) {
    switch (event.Kind) {
        case RSystemEvent::LeftButtonDown: {
            const RPoint point = FromWindow(event.Position);
            const int32_t item = ItemAtPoint(point);
            if (item >= 0 && GetClientRect().Contains(point)) Select(item, true);
            SetHotItem(item);
            return true;
        }
        case RSystemEvent::MouseMove: SetHotItem(ItemAtPoint(FromWindow(event.Position))); return true;
        case RSystemEvent::MouseLeave: SetHotItem(-1); return true;
        case RSystemEvent::KeyDown:
            if (event.Key == RKey::Left) {
                // The selection stops at the ends instead of wrapping, yet the key still counts as
                // handled there.
                if (GetSelected() > 0) Select(GetSelected() - 1, true);
                return true;
            }
            if (event.Key == RKey::Right) {
                if (GetSelected() < GetItemCount() - 1) Select(GetSelected() + 1, true);
                return true;
            }
            break;
        case RSystemEvent::KeyUp:
            if (event.Key == RKey::Left || event.Key == RKey::Right) return true;
            break;
        default: break;
    }
    return RControl::ProcessEvent(event);
}

bool RSelector::SaveState(RXmlItem& item) {
    const auto lock = LockShared();
    RControl::SaveState(item);
    item.SetAttribute("selected", Selected.Get());
    return true;
}

void RSelector::LoadState(const RXmlItem& item) {
    const auto lock = LockExclusive();
    RControl::LoadState(item);
    const int32_t index = GetIntegerAttribute(item, "selected", Selected.Get());
    // The lower limit is applied last, so an empty list, whose upper limit is -1, still gives
    // index 0.
    Select(std::max(std::min(index, GetItemCount() - 1), 0), false);
}
