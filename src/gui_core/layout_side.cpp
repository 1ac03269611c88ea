/*
 * Lines controls up in one strip, as a column or a row, either docked to a side of the area or
 * filling it. Measuring and arranging both total the lengths along the strip for a given
 * thickness, then size the strip or place the controls from those totals. Controls without a ratio
 * keep their length, and weighted ones share the rest. Totalling also stores the fitted size in
 * Plastic controls, so it has to come before placing and use the thickness they will be placed
 * with.
 */
#include "gui_core/layout_side.h"

#include <algorithm>

#include "core/exception.h"
#include "gui_core/style.h"
#include "gui_core/xml_attributes.h"

namespace {

[[noreturn]] void ThrowInvalidSide() {
    RThrow("Invalid side-layout direction.");
}

/// The length that gives a control of `ratio` in `weight` at least `length` of it: rounded down, its share would come
/// out a pixel short, and a text that fits its length exactly would wrap or be cut.
int32_t ShareNeeded(int32_t length, int32_t weight, int32_t ratio) {
    // For a length of 10, a weight of 4 and a ratio of 3 this gives 14, of which the share is 10;
    // 13 would give 9. The ratio must not be 0.
    return static_cast<int32_t>((int64_t{length} * weight + ratio - 1) / ratio);
}

}  // namespace

void RLayoutSideBase::ReadControlAttributes(RControl& control, const RXmlItem& item) {
    ReadIntegerAttribute(item, "space", control.Placement.Cell.Space);
}

// Hidden controls do not count, so a strip with all of them hidden is 0 thick, which `RLayoutSide`
// takes as nothing to lay out.
int32_t RLayoutSideBase::GetThickness(SizeComputer computer, RDirection across) const {
    int32_t thickness = 0;
    for (const RControl* control : GetControls()) {
        if (!control->IsVisible()) continue;
        const RSize size = computer(*control);
        thickness = std::max(thickness, across == RDirection::Horizontal ? size.Width : size.Height);
    }
    return thickness;
}

// Each visible control adds the spacing, the last one too, so controls of 20 and 30 with a spacing
// of 5 give a `Fixed` of 60, not 55. The needed-length and arranging methods correct for that.
// Plastic lengths are totalled apart, because callers differ in whether the weighted ones count as
// fixed.
RLayoutSideBase::Totals RLayoutSideBase::MeasureColumn(int32_t width, SizeComputer computer) {
    const int32_t spacing = GetSpacing();
    Totals totals;
    for (RControl* control : GetControls()) {
        if (!control->IsVisible()) continue;
        ++totals.Count;
        const int32_t ratio = RatioY(*control);
        if (control->HasFlag(RControlFlag::Plastic)) {
            const int32_t height =
                FitPlastic(*control, RDirection::Horizontal, width - 2 * control->Placement.Border.X);
            // `ArrangeColumn` does no fitting of its own and takes an unweighted control's height
            // from the control, so the result is stored here.
            control->StoreSize({control->GetNormalSize().Width, height});
            (ratio != 0 ? totals.PlasticWeighted : totals.PlasticFixed) += height;
            totals.Weight += ratio;
        } else if (ratio != 0 && !control->IsCollapsed()) {
            // A collapsed control goes to the branch below instead and counts by its own height,
            // so that it takes no share of the free height.
            totals.Weight += ratio;
        } else {
            totals.Fixed += computer(*control).Height;
        }
        totals.Fixed += control->Placement.Cell.Space + spacing;
    }
    return totals;
}

// The same along the other axis, except that collapsing makes no difference: a collapsed control
// with a ratio still takes its share of the width.
RLayoutSideBase::Totals RLayoutSideBase::MeasureRow(int32_t height, SizeComputer computer) {
    const int32_t spacing = GetSpacing();
    Totals totals;
    for (RControl* control : GetControls()) {
        if (!control->IsVisible()) continue;
        ++totals.Count;
        const int32_t ratio = RatioX(*control);
        if (control->HasFlag(RControlFlag::Plastic)) {
            const int32_t width = FitPlastic(*control, RDirection::Vertical, height - 2 * control->Placement.Border.Y);
            control->StoreSize({width, control->GetNormalSize().Height});
            (ratio != 0 ? totals.PlasticWeighted : totals.PlasticFixed) += width;
            totals.Weight += ratio;
        } else if (ratio != 0) {
            totals.Weight += ratio;
        } else {
            totals.Fixed += computer(*control).Width;
        }
        totals.Fixed += control->Placement.Cell.Space + spacing;
    }
    return totals;
}

// Adds to the fixed part the free height at which the most demanding weighted control gets what it
// needs. With a total weight of 4, a ratio of 1 needing 20 asks for 80 and a ratio of 3 needing 30
// asks for 40, so 80 is taken. Plastic controls are passed over; their lengths can come in through
// `fixed` alone.
int32_t RLayoutSideBase::ColumnNeededHeight(int32_t fixed, int32_t weight, SizeComputer computer) const {
    const int32_t spacing = GetSpacing();
    if (weight < 1) return std::max(fixed - spacing, 0);
    int32_t most = 0;
    for (const RControl* control : GetControls()) {
        const int32_t ratio = RatioY(*control);
        if (!control->IsVisible() || ratio == 0 || control->HasFlag(RControlFlag::Plastic) || control->IsCollapsed())
            continue;
        most = std::max(most, ShareNeeded(computer(*control).Height, weight, ratio));
    }
    return std::max(fixed + most - spacing, 0);
}

int32_t RLayoutSideBase::RowNeededWidth(int32_t fixed, int32_t weight, SizeComputer computer) const {
    const int32_t spacing = GetSpacing();
    if (weight < 1) return std::max(fixed - spacing, 0);
    int32_t most = 0;
    for (const RControl* control : GetControls()) {
        const int32_t ratio = RatioX(*control);
        if (!control->IsVisible() || ratio == 0 || control->HasFlag(RControlFlag::Plastic)) continue;
        most = std::max(most, ShareNeeded(computer(*control).Width, weight, ratio));
    }
    return std::max(fixed + most - spacing, 0);
}

void RLayoutSideBase::ArrangeColumn(const RRect& column, int32_t fixed, int32_t weight) {
    const int32_t spacing = GetSpacing();
    // Adds back the spacing counted after the last control. With 100 pixels, one control of 20,
    // one weighted and a spacing of 5, `fixed` is 30 and 75 is left: 20 + 5 + 75 fill the column.
    // If the fixed part is too long, the weighted controls get 0.
    int32_t free = std::max(column.Bottom - column.Top + 1 - fixed + spacing, 0);
    int32_t top = column.Top;
    for (RControl* control : GetControls()) {
        if (!control->IsVisible()) continue;
        const int32_t ratio = RatioY(*control);
        int32_t height = control->GetHeight();
        if (ratio != 0 && !control->IsCollapsed() && weight > 0) {
            // Taking the share from the remaining height and weight avoids a rounding gap: the
            // last weighted control holds all the weight that remains and so gets the rest.
            height = static_cast<int32_t>(int64_t{ratio} * free / weight);
            free -= height;
            weight -= ratio;
        }
        control->PlaceInCell({column.Left, top, column.Right, top + height - 1});
        top += height + control->Placement.Cell.Space + spacing;
    }
}

void RLayoutSideBase::ArrangeRow(const RRect& row, int32_t fixed, int32_t weight) {
    const int32_t spacing = GetSpacing();
    int32_t free = std::max(row.Right - row.Left + 1 - fixed + spacing, 0);
    int32_t left = row.Left;
    for (RControl* control : GetControls()) {
        if (!control->IsVisible()) continue;
        const int32_t ratio = RatioX(*control);
        int32_t width = control->GetWidth();
        if (ratio != 0 && weight > 0) {
            width = static_cast<int32_t>(int64_t{ratio} * free / weight);
            free -= width;
            weight -= ratio;
        }
        control->PlaceInCell({left, row.Top, left + width - 1, row.Bottom});
        left += width + control->Placement.Cell.Space + spacing;
    }
}

// Side layouts

RRect RLayoutSide::Arrange(const RRect& area) {
    // An empty layout returns before the side is checked, so a bad direction throws only once
    // there is a control.
    if (GetControls().empty()) return area;
    if (Side < 0 || Side > 3) ThrowInvalidSide();
    RRect rest = area;
    const bool column = Side == 0 || Side == 2;
    if (GetControls().size() == 1) {
        RControl& only = *GetControls().front();
        if (only.HasFlag(RControlFlag::Plastic) && only.IsVisible()) {
            if (column) {
                // A lone Plastic control has the strip to itself, so its minimal thickness can be
                // fitted to the real length. It is stored before `ChooseThickness`, which reads
                // the minimal sizes.
                only.StoreMinimalSize({only.ComputePlasticSizeWithFrame(RDirection::Vertical, area.GetHeight()),
                                       only.GetMinimalSize().Height});
            } else {
                only.StoreMinimalSize({only.GetMinimalSize().Width,
                                       only.ComputePlasticSizeWithFrame(RDirection::Horizontal, area.GetWidth())});
            }
        }
    }
    const int32_t spacing = GetSpacing();
    const int32_t thickness = ChooseThickness(area, column ? RDirection::Horizontal : RDirection::Vertical);
    // Plastic controls are measured for the strip even when it comes out 0 thick.
    if (column) {
        const Totals totals = MeasureColumn(thickness, &CurrentSizeOf);
        if (totals.Count == 0 || thickness <= 0) return rest;
        if (Side == 0) {
            // Weighted Plastic lengths stay out of the fixed part, since `ArrangeColumn` gives
            // those controls a share instead. From 0, a thickness of 50 covers 0 to 49, and with a
            // spacing of 4 the rest starts at 54.
            ArrangeColumn({rest.Left, rest.Top, rest.Left + thickness - 1, rest.Bottom},
                          totals.Fixed + totals.PlasticFixed, totals.Weight);
            rest.Left += thickness + spacing;
        } else {
            ArrangeColumn({rest.Right - thickness + 1, rest.Top, rest.Right, rest.Bottom},
                          totals.Fixed + totals.PlasticFixed, totals.Weight);
            rest.Right -= thickness + spacing;
        }
    } else {
        const Totals totals = MeasureRow(thickness, &CurrentSizeOf);
        if (totals.Count == 0 || thickness <= 0) return rest;
        if (Side == 1) {
            ArrangeRow({rest.Left, rest.Top, rest.Right, rest.Top + thickness - 1}, totals.Fixed + totals.PlasticFixed,
                       totals.Weight);
            rest.Top += thickness + spacing;
        } else {
            ArrangeRow({rest.Left, rest.Bottom - thickness + 1, rest.Right, rest.Bottom},
                       totals.Fixed + totals.PlasticFixed, totals.Weight);
            rest.Bottom -= thickness + spacing;
        }
    }
    return rest;
}

// Lets the strip exceed its minimal thickness only as far as there is spare room. With a minimal
// thickness of 40 and a current one of 100, spare room of 25 gives 65, 80 gives 100 and a negative
// one 40.
int32_t RLayoutSide::ChooseThickness(const RRect& area, RDirection across) {
    const int32_t current = GetThickness(&CurrentSizeOf, across);
    const int32_t minimal = GetThickness(&MinimalSizeOf, across);
    const int32_t room = across == RDirection::Horizontal ? area.GetWidth() : area.GetHeight();
    if (current <= minimal || room <= 0) return current;
    const RSize spare = GetSpareRoom(area);
    return minimal + std::clamp(across == RDirection::Horizontal ? spare.Width : spare.Height, 0, current - minimal);
}

// There is no area to go by here, so a lone Plastic control is fitted to the owner's minimal
// client size, scaled by its style. This comes before the base class's computation so that the new
// minimal size is in place for it. `Arrange` later stores one fitted to the real area.
void RLayoutSide::ComputeMinimalSizes(RLayoutSizes& sizes) {
    if (GetControls().size() == 1) {
        RControl& only = *GetControls().front();
        if (only.HasFlag(RControlFlag::Plastic) && only.IsVisible()) {
            const RStyle& style = GetOwner().GetStyle();
            if (Side == 0 || Side == 2) {
                const int32_t height = style.ScaleY(GetOwner().MinimalClientSize.Height);
                only.StoreMinimalSize(
                    {only.ComputePlasticSizeWithFrame(RDirection::Vertical, height), only.GetMinimalSize().Height});
            } else if (Side == 1 || Side == 3) {
                const int32_t width = style.ScaleX(GetOwner().MinimalClientSize.Width);
                only.StoreMinimalSize(
                    {only.GetMinimalSize().Width, only.ComputePlasticSizeWithFrame(RDirection::Horizontal, width)});
            }
        }
    }
    RLayoutSideBase::ComputeMinimalSizes(sizes);
}

void RLayoutSide::ComputeSizes(RLayoutSizes& sizes, SizeComputer computer) {
    if (GetControls().empty()) return;
    if (Side < 0 || Side > 3) ThrowInvalidSide();
    const bool column = Side == 0 || Side == 2;
    const int32_t thickness = GetThickness(computer, column ? RDirection::Horizontal : RDirection::Vertical);
    const int32_t spacing = GetSpacing();
    if (column) {
        const Totals totals = MeasureColumn(thickness, computer);
        if (totals.Count == 0 || thickness <= 0) return;
        const int32_t length = ColumnNeededHeight(totals.Fixed + totals.PlasticFixed, totals.Weight, computer);
        DockStrip(sizes, Side == 0 ? RSide::Left : RSide::Right, thickness, spacing, length);
    } else {
        const Totals totals = MeasureRow(thickness, computer);
        if (totals.Count == 0 || thickness <= 0) return;
        const int32_t length = RowNeededWidth(totals.Fixed + totals.PlasticFixed, totals.Weight, computer);
        DockStrip(sizes, Side == 1 ? RSide::Top : RSide::Bottom, thickness, spacing, length);
    }
}

// Growing counts only along the strip; across it the thickness comes from the controls. A bad
// direction gives no flags here instead of throwing.
RExpandFlags RLayoutSide::GetExpandFlags() const {
    const bool column = Side == 0 || Side == 2;
    if (!column && Side != 1 && Side != 3) return {};
    const RExpand wanted = column ? RExpand::Vertical : RExpand::Horizontal;
    for (const RControl* control : GetControls()) {
        if (!control->IsVisible() || (column ? RatioY(*control) : RatioX(*control)) <= 0) continue;
        if (control->GetExpandFlags().Has(wanted)) return wanted;
    }
    return {};
}

// Client layouts

RRect RLayoutClient::Arrange(const RRect& area) {
    // The client layout uses up the area, so what it returns is empty even when it has no
    // controls.
    if (GetControls().empty()) return RRect{};
    const int32_t spacing = GetSpacing();
    // Zero makes a row and any other value a column, unlike in `RLayoutSide`, where 0 is a column
    // on the left.
    const bool row = Side == 0;
    Totals totals;
    for (RControl* control : GetControls()) {
        if (!control->IsVisible()) continue;
        ++totals.Count;
        const RPoint border = control->Placement.Border;
        const int32_t ratio = row ? RatioX(*control) : RatioY(*control);
        if (control->HasFlag(RControlFlag::Plastic)) {
            if (row) {
                const int32_t width = FitPlastic(*control, RDirection::Vertical, area.GetHeight() - 2 * border.Y);
                control->StoreSize({width, control->GetNormalSize().Height});
                // A weighted Plastic control's fitted width is left out, as `ArrangeRow` will give
                // it a share of the free width.
                if (ratio == 0) totals.PlasticFixed += width;
            } else {
                const int32_t height = FitPlastic(*control, RDirection::Horizontal, area.GetWidth() - 2 * border.X);
                control->StoreSize({control->GetNormalSize().Width, height});
                if (ratio == 0) totals.PlasticFixed += height;
            }
            totals.Weight += ratio;
        } else if (row) {
            if (ratio == 0)
                totals.Fixed += CurrentSizeOf(*control).Width;
            else
                totals.Weight += ratio;
        } else {
            if (ratio == 0 || control->IsCollapsed())
                totals.Fixed += CurrentSizeOf(*control).Height;
            else
                totals.Weight += ratio;
        }
        totals.Fixed += control->Placement.Cell.Space + spacing;
    }
    if (totals.Count > 0) {
        if (row)
            ArrangeRow(area, totals.Fixed + totals.PlasticFixed, totals.Weight);
        else
            ArrangeColumn(area, totals.Fixed + totals.PlasticFixed, totals.Weight);
    }
    return RRect{};
}

void RLayoutClient::ComputeSizes(RLayoutSizes& sizes, SizeComputer computer) {
    if (GetControls().empty()) return;
    const int32_t spacing = GetSpacing();
    if (Side == 0) {
        const int32_t thickness = GetThickness(computer, RDirection::Vertical);
        const Totals totals = MeasureRow(thickness, computer);
        if (totals.Count > 0) {
            // Weighted Plastic widths are added as fixed here because `RowNeededWidth` passes
            // those controls over; without them the measure would ask for too little.
            const int32_t length =
                RowNeededWidth(totals.Fixed + totals.PlasticWeighted + totals.PlasticFixed, totals.Weight, computer);
            sizes.Docked.Height += thickness + spacing;
            sizes.Client.Height = std::max(sizes.Client.Height - (thickness + spacing), 0);
            sizes.Client.Width = std::max(sizes.Client.Width, length);
        }
    } else {
        const int32_t thickness = GetThickness(computer, RDirection::Horizontal);
        const Totals totals = MeasureColumn(thickness, computer);
        if (totals.Count > 0) {
            const int32_t length = ColumnNeededHeight(totals.Fixed + totals.PlasticWeighted + totals.PlasticFixed,
                                                      totals.Weight, computer);
            sizes.Docked.Width += thickness + spacing;
            sizes.Client.Width = std::max(sizes.Client.Width - (thickness + spacing), 0);
            sizes.Client.Height = std::max(sizes.Client.Height, length);
        }
    }
    // Cleared even when all controls are hidden, but not when there are none, which returns above.
    sizes.SpacingLeft = sizes.SpacingTop = sizes.SpacingRight = sizes.SpacingBottom = 0;
}

// Both directions are reported whatever `Side` is, as the client layout fills the area both ways.
RExpandFlags RLayoutClient::GetExpandFlags() const {
    RExpandFlags flags;
    for (const RControl* control : GetControls()) {
        if (!control->IsVisible()) continue;
        const bool wantsX = RatioX(*control) > 0;
        const bool wantsY = RatioY(*control) > 0;
        if (!wantsX && !wantsY) continue;
        const RExpandFlags own = control->GetExpandFlags();
        if (wantsX && own.Has(RExpand::Horizontal)) flags |= RExpand::Horizontal;
        if (wantsY && own.Has(RExpand::Vertical)) flags |= RExpand::Vertical;
    }
    return flags;
}
