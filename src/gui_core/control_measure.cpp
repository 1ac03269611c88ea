#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "core/scope_exit.h"
#include "gui_core/control.h"
#include "gui_core/layout.h"
#include "gui_core/style.h"

namespace {

using enum RControlFlag;

/// The size of a plastic control that adds the least to `room`.
RSize FitPlastic(RControl& control, RSize room) {
    const RSize start = control.GetMinimalSize().AtLeast(room);
    const RSize heightFirst =
        RSize{control.ComputePlasticSizeWithFrame(RDirection::Vertical, start.Height), start.Height}.AtLeast(room);
    const RSize widthFirst =
        RSize{start.Width, control.ComputePlasticSizeWithFrame(RDirection::Horizontal, start.Width)}.AtLeast(room);
    const auto cost = [](RSize size) { return int64_t{size.Width} + size.Height; };
    return cost(heightFirst) < cost(widthFirst) ? heightFirst : widthFirst;
}

/// How far the children reach that no layout places; nothing when there are none.
std::optional<RSize> ComputeFreeExtent(const RControl& control) {
    std::optional<RSize> extent;
    for (const RControl* child : control.GetChildren()) {
        if (!child->IsVisible() || child->HasFlag(ParentRelative) || child->HasFlag(OverlayControl)) continue;
        const RSize reach = RSize{child->GetPosition().X, child->GetPosition().Y} + child->GetSize();
        extent = reach.AtLeast(extent.value_or(reach));
    }
    return extent;
}

/// 1 for a size with the proportions `aspect`, and the more the further it is from them.
double MissOfAspect(RSize size, double aspect) {
    const double ratio = size.Height * aspect / std::max(size.Width, 1);
    return ratio < 1.0 ? 1.0 / ratio : ratio;
}

/// The content wrapped at `width`, and then made as narrow as that height allows.
RSize WrapTightly(RControl& control, int32_t width) {
    const int32_t height = control.ComputePlasticSize(RDirection::Horizontal, width);
    return {control.ComputePlasticSize(RDirection::Vertical, height), height};
}

}  // namespace

RExpandFlags RControl::GetExpandFlags() const {
    RExpandFlags flags;
    if (ClientLayoutControl && ClientLayoutControl->Visible) flags = ClientLayoutControl->GetExpandFlags();
    for (size_t i = 0; i < Layouts.size() && flags != RExpand::Both; ++i) flags |= Layouts[i]->GetExpandFlags();
    return flags;
}

int32_t RControl::ComputePlasticSize(RDirection, int32_t) {
    RThrowNotImplemented("compute plastic control size");
}

int32_t RControl::ComputePlasticSizeWithFrame(RDirection given, int32_t size) {
    const RStyle& style = GetStyle();
    return style.AddFrameSize(*this, Across(given),
                              ComputePlasticSize(given, style.SubtractFrameSize(*this, given, size)));
}

RSize RControl::ComputePlasticAdaptSize(RSize atLeast) {
    constexpr int kRounds = 4;
    const auto lock = LockExclusive();
    SetFlag(Plastic);
    const RScopeExit restore([this] { ClearFlag(Plastic); });

    const RSize screen = GetWorkArea().GetSize();
    const double aspect = static_cast<double>(screen.Width) / screen.Height * PlasticAspectFactor;
    RSize narrow = ComputeContentSize();
    narrow.Height = ComputePlasticSize(RDirection::Horizontal, narrow.Width);
    RSize wide = WrapTightly(*this, GetStyle().SubtractFrameSize(*this, RDirection::Horizontal, screen.Width));

    for (int round = 0; round < kRounds; ++round) {
        const double guess = std::floor((static_cast<double>(narrow.Height) + wide.Height) * aspect + 0.5);
        RSize between = WrapTightly(*this, RRect::Saturate(static_cast<int64_t>(guess) / 2));
        if (between.Width == narrow.Width || between.Width == wide.Width) {
            between = WrapTightly(*this, (narrow.Width + wide.Width) / 2);
        }
        (MissOfAspect(narrow, aspect) > MissOfAspect(wide, aspect) ? narrow : wide) = between;
    }
    return wide.AtLeast(atLeast);
}

RLayoutSizes RControl::MeasureLayouts(SizeSource source) {
    RLayoutSizes sizes;
    for (const auto& layout : Layouts) {
        if (source == SizeSource::Current) {
            layout->ComputeCurrentSizes(sizes);
        } else if (HasFlag(LayoutsReportMinimalSize)) {
            layout->ComputeMinimalSizes(sizes);
        }
    }
    return sizes;
}

/// Grows `client` to hold the children that lie inside the layouts' strips, and returns whether there are any.
bool RControl::MeasureInnerChildren(SizeSource source, RSize& client) {
    RControl* filler = ClientLayoutControl && ClientLayoutControl->Visible ? ClientLayoutControl : nullptr;
    if (filler) {
        const RSize own = source == SizeSource::Current ? filler->GetSize() : filler->GetMinimalSize();
        // The border lies inside the client area, which the strips may already make wider than the filler needs.
        const RSize border{2 * filler->Placement.Border.X, 2 * filler->Placement.Border.Y};
        client = filler->HasFlag(Plastic) ? FitPlastic(*filler, client) + border : client.AtLeast(own + border);
    }
    const std::optional<RSize> extent = HasFlag(CountChildExtents) ? ComputeFreeExtent(*this) : std::nullopt;
    if (extent) client = client.AtLeast(*extent);
    return filler || extent;
}

RSize RControl::ComputeOuterSize(SizeSource source) {
    // What the style adds to a control, such as a caption bar and its buttons, counts in the measure: a control
    // measured before its first layout, or after a change of its caption buttons, would come out too small for them.
    if (!Paint.StyleAttached || Caption.Type != RCaptionType::None) AttachToStyle();
    const RStyle& style = GetStyle();
    const RLayoutSizes sizes = MeasureLayouts(source);
    RSize docked = sizes.Docked;
    RSize client = sizes.Client;
    if (MinimalClientSize.Width != 0) client.Width = std::max(client.Width, style.ScaleX(MinimalClientSize.Width));
    if (MinimalClientSize.Height != 0) client.Height = std::max(client.Height, style.ScaleY(MinimalClientSize.Height));

    if (!MeasureInnerChildren(source, client)) {
        docked = docked - RSize{sizes.SpacingLeft + sizes.SpacingRight, sizes.SpacingTop + sizes.SpacingBottom};
    }
    if (HasFlag(PlasticAdaptSize)) {
        client = ComputePlasticAdaptSize(client);
    } else {
        client = client.AtLeast(source == SizeSource::Current ? ComputeMinimalContentSize() : ComputeContentSize());
    }
    return style.ComputeSizeWithFrame(*this, (docked + client).AtLeast(style.GetClientSizeOffsets(*this)),
                                      RFramePart::Outer);
}

void RControl::ComputeMinimalSize() {
    const RSize needed = ComputeOuterSize(SizeSource::Current);
    SetSize(Geometry.Size.AtLeast(needed));
    Geometry.MinimalSize = needed;
}

void RControl::RecalculateLayout() {
    for (size_t i = 0; i < Children.size(); ++i) Children[i]->RecalculateLayout();

    RSize needed = ComputeOuterSize(SizeSource::Minimal);
    if (HasFlag(AutoDetectMinimalSize)) {
        if (HasFlag(MinimalSizeFrozen)) needed = Geometry.MinimalSize;
        Geometry.MinimalSize = needed;
    }
    if (HasFlag(MinimalSizeAsRatio)) Placement.Ratio = {Geometry.MinimalSize.Width, Geometry.MinimalSize.Height};
    if (HasFlag(AutoSize) && !HasFlag(OverlayControl)) SetSize(ChooseAutoSize(needed));
}

RSize RControl::ChooseAutoSize(RSize needed) const {
    if (HasFlag(ExactSize)) return needed;
    const RSize grown = Geometry.Size.AtLeast(needed);
    if (!IsTopWindow() || HasFlag(KeepSize)) return grown;
    const RExpandFlags expand = GetExpandFlags();
    return {expand.Has(RExpand::Horizontal) ? grown.Width : needed.Width,
            expand.Has(RExpand::Vertical) ? grown.Height : needed.Height};
}

void RControl::AdaptSizes() {
    for (size_t i = 0; i < Children.size(); ++i) Children[i]->AdaptSizes();
    if (HasFlag(AdaptSize)) ComputeMinimalSize();
}

void RControl::ApplyStyleSizes() {
    const auto lock = LockExclusive();
    if (HasFlag(ParentRelative) && HasFlag(AutoSize)) Geometry.Size = GetStyle().GetMinimalSize(*this);
    for (RControl* child : Children) child->ApplyStyleSizes();
}
