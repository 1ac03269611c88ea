#pragma once

#include "graphics/bitmap_drawer.h"

class RControl;
class RStyle;

/// A bitmap drawer that takes fonts, colours, icons and metrics from a style.
class RDrawerUsingStyle : public RDrawerToRBitmap {
public:
    /// With the control's style, draw state and text shadow.
    explicit RDrawerUsingStyle(const RControl& control);
    explicit RDrawerUsingStyle(RStyle& style, RDrawState state = RDrawStateFlag::Enabled)
        : Style(style), State(state) {}

    const RBitmap* GetStdIcon(RStdIcon icon) const override;
    const RBitmap* GetStdBitmap(RStdBitmap bitmap) const override;
    const RFont* GetFont(std::optional<RStdFont> font) const override;
    RColor GetColor(RStdColor color) const override;
    int32_t GetMetric(RStyleMetric metric) const override;
    uint8_t GetStateAlpha() const override;
    int32_t ScaleX(int32_t length) const override;
    int32_t ScaleY(int32_t length) const override;
    RDrawState GetState() const override { return State; }
    void SetState(RDrawState state) override { State = state; }

private:
    RStyle& Style;
    const RControl* Control = nullptr;
    RDrawState State;
};
