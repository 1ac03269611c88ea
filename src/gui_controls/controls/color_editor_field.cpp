#include "gui_controls/controls/color_editor_field.h"

#include <algorithm>

#include "gui_core/renderer.h"
#include "gui_core/style.h"

namespace {

constexpr int32_t kLast = RColorEditorField::kPlaneSize - 1;
constexpr int32_t kMarkerRadius = 4;
constexpr int32_t kTickLength = 8;
/// Below it a pixel counts as dark, and the marker over it is drawn white.
constexpr uint8_t kMidLuminance = 128;

uint8_t ToByte(int32_t value) {
    return static_cast<uint8_t>(std::clamp(value, 0, kLast));
}

/// The weights 0.299, 0.587 and 0.114 of red, green and blue, in units of 2^-16.
uint8_t Luminance(RColor color) {
    return static_cast<uint8_t>((color.Red * 0x4C8B + color.Green * 0x9645 + color.Blue * 0x1D2F) >> 16);
}

}  // namespace

RColorEditorField::RColorEditorField(RControl* parent, const RString& id)
    : RControl(parent, id), Plane(RSize{kPlaneSize, kPlaneSize}), Bar(RSize{kBarWidth, kPlaneSize}) {
    SetControlType(RControlType::NoBackground);
    ClearFlag(RControlFlag::TabStop);
    RenderPlane();
    RenderBar();
}

RColorEditorField::~RColorEditorField() = default;

RColor& RColorEditorField::GetColor(RColor& color) const {
    const auto lock = LockShared();
    color = RColor::FromHSV(Hsv, color.Alpha);
    return color;
}

RHsv RColorEditorField::GetHsv() const {
    const auto lock = LockShared();
    return Hsv;
}

void RColorEditorField::SetHsv(RHsv hsv) {
    const auto lock = LockExclusive();
    Hsv = hsv;
}

void RColorEditorField::SetColor(RColor color) {
    const auto lock = LockExclusive();
    const RHsv converted = color.ToHSV();
    Hsv.Value = converted.Value;
    if (converted.Value != 0) Hsv.Saturation = converted.Saturation;
    if (converted.Saturation != 0) Hsv.Hue = converted.Hue;
    RenderBar();
    RenderPlane();
    Invalidate();
}

void RColorEditorField::SetMode(Mode mode) {
    const auto lock = LockExclusive();
    CurrentMode = mode;
    RenderBar();
    RenderPlane();
    Invalidate();
}

RColor RColorEditorField::GetPlaneColor(Mode mode, RHsv hsv, int32_t x, int32_t y) {
    const uint8_t across = ToByte(x);
    const uint8_t up = ToByte(kLast - y);
    switch (mode) {
        case Mode::Hue: return RColor::FromHSV({hsv.Hue, across, up});
        case Mode::Saturation: return RColor::FromHSV({across, hsv.Saturation, up});
        case Mode::Value: return RColor::FromHSV({across, up, hsv.Value});
    }
    return {};
}

RColor RColorEditorField::GetBarColor(Mode mode, RHsv hsv, int32_t y) {
    const uint8_t level = ToByte(kLast - y);
    switch (mode) {
        case Mode::Hue: return RColor::FromHSV({level, 255, 255});
        case Mode::Saturation: return RColor::FromHSV({hsv.Hue, level, hsv.Value});
        case Mode::Value: return RColor::FromHSV({hsv.Hue, hsv.Saturation, level});
    }
    return {};
}

void RColorEditorField::RenderBar() {
    const auto lock = LockShared();
    const RRect clip = Bar.GetClipRect();
    const int32_t left = std::max(clip.Left, 0);
    const int32_t right = std::min(clip.Right, kBarWidth - 1);
    for (int32_t y = std::max(clip.Top, 0); y <= std::min(clip.Bottom, kLast); ++y) {
        RColor* row = Bar.GetRow(y);
        std::fill(row + left, row + right + 1, GetBarColor(CurrentMode, Hsv, y));
    }
    UpdateRenderer(Bar);
}

void RColorEditorField::RenderPlane() {
    const auto lock = LockShared();
    for (int32_t y = 0; y < kPlaneSize; ++y) {
        RColor* row = Plane.GetRow(y);
        for (int32_t x = 0; x < kPlaneSize; ++x) row[x] = GetPlaneColor(CurrentMode, Hsv, x, y);
    }
    UpdateRenderer(Plane);
}

void RColorEditorField::UpdateRenderer(const RBitmap& bitmap) const {
    if (RRenderer* renderer = GetStyle().GetRenderer(*this)) renderer->UpdateBitmap(bitmap);
}

RPoint RColorEditorField::GetPlanePosition() const {
    switch (CurrentMode) {
        case Mode::Hue: return {Hsv.Saturation, kLast - Hsv.Value};
        case Mode::Saturation: return {Hsv.Hue, kLast - Hsv.Value};
        case Mode::Value: return {Hsv.Hue, kLast - Hsv.Saturation};
    }
    return {};
}

uint8_t RColorEditorField::GetBarComponent() const {
    switch (CurrentMode) {
        case Mode::Hue: return Hsv.Hue;
        case Mode::Saturation: return Hsv.Saturation;
        case Mode::Value: return Hsv.Value;
    }
    return 0;
}

void RColorEditorField::DrawContent(RDrawer& drawer) {
    const auto lock = LockShared();
    const RRect client = GetClientRect();
    const RPoint origin{client.Left, client.Top};
    drawer.BitBlt(RRect::FromSize(origin, Plane.GetSize()), Plane, {}, kOpaque, RColorOp::Copy);

    const RPoint marker = GetPlanePosition();
    const bool dark = Luminance(Plane.GetPixel(marker.X, marker.Y)) < kMidLuminance;
    drawer.Circle(origin + marker, kMarkerRadius, dark ? kWhite : kBlack, RColorOp::Alphablend);

    const int32_t barLeft = origin.X + kBarLeft;
    drawer.BitBlt(RRect::FromSize(RPoint{barLeft, origin.Y}, Bar.GetSize()), Bar, {}, kOpaque, RColorOp::Copy);
    const int32_t tick = origin.Y + kLast - GetBarComponent();
    const RColor shape = GetColor(RStdColor::Shape);
    drawer.MoveTo({barLeft - kTickLength, tick});
    drawer.LineTo({barLeft - 1, tick}, shape, RColorOp::Alphablend);
    drawer.MoveTo({barLeft + kBarWidth, tick});
    drawer.LineTo({barLeft + kBarWidth + kTickLength, tick}, shape, RColorOp::Alphablend);
}

bool RColorEditorField::ProcessEvent(const RSystemEvent& event) {
    const bool press = event.Kind == RSystemEvent::LeftButtonDown;
    const bool drag = event.Kind == RSystemEvent::MouseMove && IsButtonDown(RModifier::LeftButton);
    if (!press && !drag) return RControl::ProcessEvent(event);
    const auto lock = LockExclusive();
    const RRect client = GetClientRect();
    EditAt(FromWindow(event.Position) - RPoint{client.Left, client.Top});
    Invalidate();
    PostNotify();
    return true;
}

void RColorEditorField::EditAt(RPoint point) {
    const uint8_t up = ToByte(kLast - point.Y);
    if (point.X >= kBarSide) {
        switch (CurrentMode) {
            case Mode::Hue: Hsv.Hue = up; break;
            case Mode::Saturation: Hsv.Saturation = up; break;
            case Mode::Value: Hsv.Value = up; break;
        }
        RenderPlane();
        return;
    }
    const uint8_t across = ToByte(point.X);
    switch (CurrentMode) {
        case Mode::Hue: Hsv = {Hsv.Hue, across, up}; break;
        case Mode::Saturation: Hsv = {across, Hsv.Saturation, up}; break;
        case Mode::Value: Hsv = {across, up, Hsv.Value}; break;
    }
    RenderBar();
}
