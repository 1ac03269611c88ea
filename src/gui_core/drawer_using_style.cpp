#include "gui_core/drawer_using_style.h"

#include <algorithm>

#include "gui_core/control.h"
#include "gui_core/style.h"

RDrawerUsingStyle::RDrawerUsingStyle(const RControl& control)
    : Style(control.GetStyle()), Control(&control), State(control.GetDrawState()) {
    if (control.HasFlag(RControlFlag::TextShadow)) ShadowStrength = Style.GetKindFlag(control);
}

const RBitmap* RDrawerUsingStyle::GetStdIcon(RStdIcon icon) const {
    return Style.GetIcon(icon, Control, State);
}

const RBitmap* RDrawerUsingStyle::GetStdBitmap(RStdBitmap bitmap) const {
    return Style.GetStdBitmap(bitmap, Control, State);
}

const RFont* RDrawerUsingStyle::GetFont(std::optional<RStdFont> font) const {
    return Style.GetFont(font.value_or(Control ? Control->GetFont() : RStdFont::Normal), Control, State);
}

RColor RDrawerUsingStyle::GetColor(RStdColor color) const {
    return Style.GetColor(color, Control, State);
}

int32_t RDrawerUsingStyle::GetMetric(RStyleMetric metric) const {
    return Style.GetMetric(metric);
}

uint8_t RDrawerUsingStyle::GetStateAlpha() const {
    const auto metric = State.Has(RDrawStateFlag::Enabled) ? RStyleMetric::AlphaEnabled : RStyleMetric::AlphaDisabled;
    return static_cast<uint8_t>(std::clamp<int32_t>(Style.GetMetric(metric), 0, kOpaque));
}

int32_t RDrawerUsingStyle::ScaleX(int32_t length) const {
    return Style.ScaleX(length);
}

int32_t RDrawerUsingStyle::ScaleY(int32_t length) const {
    return Style.ScaleY(length);
}
