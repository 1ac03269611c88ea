/*
 * Builds labels, multi-line texts and gradient panels, mostly by setting flags, ratios and colours
 * in their constructors. A gradient panel draws its edge lines, fills what they leave with the
 * gradient and puts the content on top. The dark panels change the text colour of their content in
 * `PrepareContent`, and `AddLabel` pairs a control with a label in a layout.
 */
#include "gui_controls/controls/static.h"

#include <algorithm>
#include <variant>

#include "graphics/drawer.h"
#include "gui_core/layout_grid.h"

RStatic::RStatic(RControl* parent, const RString& id, RShared<RContentData> content, bool keepRatio)
    : RControlContent(parent, id, std::move(content)) {
    SetControlType(RControlType::Static);
    ClearFlag(RControlFlag::TabStop);
    SetFlag(RControlFlag::Passive);
    if (!keepRatio) Placement.Ratio.X = 0;
    InitSizeFromStyle();
}

RStaticMultiLine::RStaticMultiLine(RControl* parent, const RString& id, const RString& text, RTextFlags flags)
    : RStatic(parent, id,
              RContentData::CreateFromText(text, RTextFlags(uint8_t(flags) & ~uint8_t(RTextFlags::SingleLine))), true) {
    Placement.Ratio = {100, 100};
}

RPanelGradient::RPanelGradient(RControl* parent, const RString& id, RShared<RContentData> content)
    : RStatic(parent, id, std::move(content)) {
    {
        const auto lock = LockExclusive();
        SetControlType(RControlType::NoBackground);
        Invalidate();
    }
    // Replaces the horizontal ratio of 0 that the base constructor has just set for a static
    // without `keepRatio`.
    Placement.Ratio = {100, 100};
}

RColor ScaleColor(RColor color, float factor) {
    const auto scale = [factor](uint8_t value) {
        // The clamp comes before the cast, since a float beyond 255 does not fit the byte: 200 at
        // factor 1.5 gives 255, 101 at 0.5 gives 50.
        return static_cast<uint8_t>(std::clamp(static_cast<float>(value) * factor, 0.0f, 255.0f));
    };
    return RColor::FromRGB(scale(color.Red), scale(color.Green), scale(color.Blue), color.Alpha);
}

void RPanelGradient::DrawContent(RDrawer& drawer) {
    RRect rect = GetRect();
    // The order decides the corners. In a rectangle from 0, 0 to 9, 9 with all four lines, the
    // left one starts in the top corner, the top one then starts at x 1, the right one at y 1, and
    // the bottom one runs from x 1 to x 8.
    for (const Edge edge : {Left, Top, Right, Bottom}) {
        if (!EdgeColors[edge]) continue;
        const RColor color = ScaleColor(drawer.GetColor(*EdgeColors[edge]), EdgeFactors[edge]);
        const RPoint from = edge == Right    ? RPoint{rect.Right, rect.Top}
                            : edge == Bottom ? RPoint{rect.Left, rect.Bottom}
                                             : RPoint{rect.Left, rect.Top};
        const RPoint to = edge == Top    ? RPoint{rect.Right, rect.Top}
                          : edge == Left ? RPoint{rect.Left, rect.Bottom}
                                         : RPoint{rect.Right, rect.Bottom};
        drawer.MoveTo(from);
        drawer.LineTo(to, color, RColorOp::Alphablend);
        switch (edge) {
            case Left: ++rect.Left; break;
            case Top: ++rect.Top; break;
            case Right: --rect.Right; break;
            case Bottom: --rect.Bottom; break;
        }
    }
    const auto pick = [&](RColor explicitColor, RStdColor index, float factor) {
        // The factor applies to the style colour only; an explicit colour is taken as it is, apart
        // from its alpha.
        return (explicitColor.Alpha != 0 ? explicitColor : ScaleColor(drawer.GetColor(index), factor)).WithAlpha(255);
    };
    drawer.FillRectangleGradient(rect, pick(TopColor, TopColorIndex, TopFactor),
                                 pick(BottomColor, BottomColorIndex, BottomFactor), RGradientDirection::Vertical,
                                 RColorOp::Alphablend);
    RStatic::DrawContent(drawer);
}

bool RPanelGradient::ProcessEvent(const RSystemEvent& event) {
    if (event.Kind == RSystemEvent::LeftButtonDown) {
        OnClick(event);
        return false;
    }
    return RStatic::ProcessEvent(event);
}

RCursorChoice RPanelGradient::GetCursor(RPoint point) {
    // The base constructor sets the passive flag, so the hand appears only once that flag has been
    // cleared.
    if (!HasFlag(RControlFlag::Passive)) return RStdCursor::Link;
    return RStatic::GetCursor(point);
}

void RPanelGradient::OnClick(const RSystemEvent& /*event*/) {
    PostNotify();
}

RPanelGradientDark::RPanelGradientDark(RControl* parent, const RString& id, RShared<RContentData> content, RColor top,
                                       RColor bottom)
    : RPanelGradient(parent, id, std::move(content)) {
    TopColor = top;
    BottomColor = bottom;
    const auto lock = LockExclusive();
    const RSynchronizer::Locker contentLock(ContentLock);
    // While the base constructors run, a virtual call does not reach this class's override, so the
    // content given at construction is prepared here.
    RPanelGradientDark::PrepareContent(GetContentData());
}

void RPanelGradientDark::PrepareContent(RShared<RContentData>& content) {
    const auto* colour = std::get_if<RStdColor>(&content->TextColor);
    // Explicit colours and other style colours stay. The content is shared, hence the write
    // through `MakeUnique`.
    if (colour && *colour == RStdColor::Text) content.MakeUnique().TextColor = RStdColor::Light;
}

RPanelGradientRed::RPanelGradientRed(RControl* parent, const RString& id, RShared<RContentData> content)
    : RPanelGradientDark(parent, id, std::move(content), RColor::FromRGB(0x80, 0x20, 0x20),
                         RColor::FromRGB(0x40, 0, 0)) {}

RPanelGradientBlack::RPanelGradientBlack(RControl* parent, const RString& id, RShared<RContentData> content)
    : RPanelGradientDark(parent, id, std::move(content), RColor::FromRGB(0x40, 0x40, 0x40), RColor::FromRGB(0, 0, 0)) {}

RControl& RControl::AddLabel(const RShared<RContentData>& label, RControl& control) {
    const auto lock = LockExclusive();
    RLayout* layout = GetLastLayout();
    if (!layout) layout = &AddLayout<RLayoutGrid>(2);
    // The label's id derives from the control's: "Gain" gets "GainLabel". The label enters the
    // layout before the control, and with its ratios at 0 against the control's 100 it leaves the
    // spare width to the control.
    RStatic& labelControl = Add<RStatic>(control.GetId() + "Label", label);
    labelControl.StoreMinimalSize({});
    labelControl.Placement.Ratio = {0, 0};
    layout->AddControlDefault(labelControl);
    control.Placement.Ratio.X = 100;
    control.SetCompanion(&labelControl);
    layout->AddControlDefault(control);
    return labelControl;
}
