/*
 * Draws and handles control parts in the textured style, mostly by choosing one of the style's
 * elements and passing it to DrawElement with a copy of the drawer's state, adjusted for that one
 * item. Tree expanders and tree lines take another path: PixelsOf finds the bitmap behind the
 * drawer, and the shapes are blended straight into it, faded by the state factor. The scroll bar
 * methods both read the arrow size from the style's element, so mouse handling and cursor work
 * with the same arrows.
 */
#include <algorithm>
#include <cmath>

#include "graphics/bitmap_drawer.h"
#include "graphics/raster/shapes.h"
#include "gui_core/control.h"
#include "gui_core/style_reads.h"
#include "styles/textured_style.h"

// The parts that standard controls have the style draw or handle: pressed content, scroll bars, check icons, item
// backgrounds, tree lines, tabs, the menu bar and splitters

void RTexturedStyle::OffsetPressedContent(const RControl& control, RRect& rect) const {
    // Stays null for control types without a content offset, and their rectangle is left as it
    // came.
    const ButtonElement* element = control.GetControlType() == RControlType::Button          ? &Button
                                   : control.GetControlType() == RControlType::CaptionButton ? &CaptionButton
                                                                                             : nullptr;
    if (!element || !control.GetDrawState().Has(RDrawStateFlag::Clicked)) return;
    // Opposite edges move by the same amount, so the content shifts without changing its size.
    rect.Left += element->ContentMoveX;
    rect.Right += element->ContentMoveX;
    rect.Top += element->ContentMoveY;
    rect.Bottom += element->ContentMoveY;
}

void RTexturedStyle::ProcessScrollBarEvent(RControl& control, const RSystemEvent& event) {
    auto* bar = dynamic_cast<RStyledScrollBar*>(&control);
    if (!bar) return;
    const bool vertical = control.GetControlType() == RControlType::VScrollBar;
    bar->HandleMouse(event, (vertical ? VScrollBar : HScrollBar).ArrowSize);
}

RStdCursor RTexturedStyle::GetScrollBarCursor(const RControl& control, RPoint point) const {
    const auto* bar = dynamic_cast<const RStyledScrollBar*>(&control);
    if (!bar) return RStdCursor::Arrow;
    // Tested before the position, so the cursor stays the same during a drag even when the pointer
    // slips off the thumb.
    if (bar->Dragging) return RStdCursor::Move;
    const bool vertical = control.GetControlType() == RControlType::VScrollBar;
    const int32_t arrow = (vertical ? VScrollBar : HScrollBar).ArrowSize;
    const int32_t length = vertical ? control.GetHeight() : control.GetWidth();
    const int32_t p = vertical ? point.Y : point.X;
    // With arrows of 16 and a length of 200, position 10 lies on the first arrow and 190 on the
    // last, as 190 > 184. Both ends of the thumb range count as thumb below.
    if (p < arrow || p > length - arrow) return RStdCursor::Link;
    if (p < bar->ThumbFirst || p > bar->ThumbLast) return RStdCursor::Arrow;
    return RStdCursor::Move;
}

void RTexturedStyle::DrawCheckIcon(const RControl&, RDrawer& drawer, RCheckBoxState state, const RRect& rect) {
    const RBitmap& bitmap = state == RCheckBoxState::Off      ? ControlCheckOff
                            : state == RCheckBoxState::Grayed ? ControlCheckGrayed
                                                              : ControlCheckOn;
    // The product is a float that may leave the range of a byte. It is limited at both ends before
    // the cast, because converting an out-of-range float to uint8_t is undefined.
    const float alpha = ControlCheckAlpha * GetStateFactor(drawer.GetState());
    drawer.StretchBlt(rect, bitmap, RRect::FromSize(bitmap.GetSize()),
                      alpha >= 255 ? uint8_t{255} : static_cast<uint8_t>(std::max(alpha, 0.0f)), RColorOp::Alphablend);
}

void RTexturedStyle::DrawItemBackground(const RControl& control, RDrawer& drawer, const RRect& rect, RItemLook look) {
    RDrawState state = drawer.GetState();
    // The flag is only cleared, never set: an enabled item in a disabled control still looks
    // disabled.
    if (!look.Enabled) state.Clear(RDrawStateFlag::Enabled);
    const bool menu = control.GetControlType() == RControlType::Menu;
    // An item may be both selected and current. The selector is drawn second, so it lies over the
    // selection.
    if (look.Selected) DrawElement(menu ? MenuSelectedItem : ListSelectedItem, drawer, rect, state);
    if (look.Current) DrawElement(menu ? MenuSelector : ListSelector, drawer, rect, state);
}

namespace {

/// The pixels that a drawer paints, for shapes drawn past it.
RBitmap* PixelsOf(const RControl& control, RDrawer& drawer) {
    // A drawer that paints into a bitmap names its own target; otherwise the control's back buffer
    // is used. The result can be null, and the callers then draw nothing.
    if (auto* bitmap = dynamic_cast<RDrawerToRBitmap*>(&drawer); bitmap && bitmap->GetTarget())
        return bitmap->GetTarget();
    return control.GetBackBuffer();
}

// Division in C++ rounds towards zero; this one rounds down. For -7 and 2 the quotient is -3 with
// remainder -1, the signs differ, and the result becomes -4.
int64_t FloorDivide(int64_t value, int64_t divisor) {
    return value / divisor - (value % divisor != 0 && (value < 0) != (divisor < 0));
}

// Scales only the alpha: 200 with a factor of 0.5 gives 100. The clamp keeps the cast within a
// byte for every finite factor.
RColor Faded(RColor color, float factor) {
    return color.WithAlpha(static_cast<uint8_t>(std::clamp(color.Alpha * factor, 0.0f, 255.0f)));
}

}  // namespace

void RTexturedStyle::DrawTreeExpander(const RControl& control, RDrawer& drawer, const RRect& rect, RPoint center,
                                      bool expanded) {
    RBitmap* pixels = PixelsOf(control, drawer);
    if (!pixels) return;
    const float factor = GetStateFactor(drawer.GetState());
    const RColor line = Faded(TreeLineColor, factor), fill = Faded(TreeFillColor, factor);
    // The circle is centred on the rectangle, whereas the strokes run through the centre that the
    // caller passes.
    const RPoint middle{(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2};
    const int32_t radius = rect.GetWidth() / 2 - 2;
    raster::FillCircle(*pixels, middle, radius, fill, RColorOp::Alphablend);
    raster::DrawCircle(*pixels, middle, radius, line, RColorOp::Alphablend);
    // Inset of the strokes from the rectangle's edges: with Left 0, Right 16 and an offset of 4
    // the horizontal one goes from 4 to 11. It is drawn in both states, and the vertical one below
    // turns the minus into a plus while the node is collapsed.
    const int32_t d = TreeParentCrossOffset;
    raster::DrawLine(*pixels, {rect.Left + d, center.Y}, {rect.Right - d - 1, center.Y}, line, RColorOp::Alphablend);
    if (!expanded)
        raster::DrawLine(*pixels, {center.X, rect.Top + d}, {center.X, rect.Bottom - d - 1}, line,
                         RColorOp::Alphablend);
}

void RTexturedStyle::DrawTreeLine(const RControl& control, RDrawer& drawer, RPoint from, RPoint to) {
    RBitmap* pixels = PixelsOf(control, drawer);
    if (!pixels) return;
    const RColor even = Faded(TreeLineColor, GetStateFactor(drawer.GetState()));
    // The odd pixels get half the alpha, rounded up: 255 gives 128.
    DrawDottedLine(*pixels, from, to, even, even.WithAlpha(static_cast<uint8_t>((even.Alpha + 1) / 2)));
}

void RTexturedStyle::DrawDottedLine(RBitmap& bitmap, RPoint from, RPoint to, RColor even, RColor odd) {
    const RRect clip = bitmap.GetDrawableRect().Intersection(bitmap.GetRect());
    // Clipping works on copies and serves only as a test. The walk below keeps the original end
    // points, so a partly hidden line has the same slope and pixels as a fully visible one.
    RPoint a = from, b = to;
    if (clip.IsEmpty() || !raster::ClipLine(clip, a, b)) return;
    // The line is walked along its longer axis, x on a tie. Widening to 64 bits comes before the
    // subtraction, as the difference of two int32_t values may not fit in 32.
    const bool steep = std::abs(int64_t{to.Y} - from.Y) > std::abs(int64_t{to.X} - from.X);
    const auto major = [steep](RPoint p) { return int64_t{steep ? p.Y : p.X}; };
    const auto minor = [steep](RPoint p) { return int64_t{steep ? p.X : p.Y}; };
    const int64_t length = std::abs(major(to) - major(from));
    // The longer axis has no extent, so both points coincide; this also keeps the divisions by
    // length below from dividing by zero.
    if (length == 0) return;
    const int64_t step = major(to) > major(from) ? 1 : -1;
    const int64_t rise = minor(to) - minor(from);
    // Only the steps whose pixels can lie inside the clip rectangle are walked.
    const int64_t low = steep ? clip.Top : clip.Left, high = steep ? clip.Bottom : clip.Right;
    // For a line from x -10 to 20 and a clip from 0 to 15, the steps run from 10 to 25 out of a
    // length of 30.
    const int64_t first = std::clamp(step > 0 ? low - major(from) : major(from) - high, int64_t{0}, length);
    // The upper limit of length - 1 leaves out the end point itself. The lower limit of -1 lets
    // the loop run zero times when the line ends up outside.
    const int64_t last = std::clamp(step > 0 ? high - major(from) : major(from) - low, int64_t{-1}, length - 1);
    const auto plot = [&](int64_t along, int64_t across) {
        const RPoint p = steep ? RPoint{int32_t(across), int32_t(along)} : RPoint{int32_t(along), int32_t(across)};
        if (!clip.Contains(p)) return;
        const RColor colour = (p.X + p.Y) % 2 == 0 ? even : odd;
        RColor& pixel = bitmap.GetRow(p.Y)[p.X];
        const auto blend = [&colour](uint8_t channel, uint8_t ink) {
            return static_cast<uint8_t>((channel * (255 - colour.Alpha) + ink * colour.Alpha) >> 8);
        };
        // Channel 100 under ink 200 with alpha 128 gives (100 * 127 + 200 * 128) >> 8 = 149. The
        // pixel's own alpha is not written.
        pixel.Red = blend(pixel.Red, colour.Red);
        pixel.Green = blend(pixel.Green, colour.Green);
        pixel.Blue = blend(pixel.Blue, colour.Blue);
    };
    for (int64_t i = first; i <= last; ++i) {
        // The exact line's place across the axis, in 1/256 pixel, rounded down.
        const int64_t exact = minor(from) * 256 + FloorDivide(rise * i * 256, length);
        // From (0,0) to (4,2), step 1 gives exact 128, so pixel 0 and fraction 128: rows 0 and 1
        // are both painted. Step 2 gives 256, an exact hit on row 1 alone. Rounding down keeps the
        // fraction within 0 to 255 for rising and falling lines alike.
        const int64_t pixel = FloorDivide(exact, 256);
        const int64_t fraction = exact - pixel * 256;
        const int64_t along = major(from) + step * i;
        if (fraction < 255) plot(along, pixel);
        if (fraction > 0) plot(along, pixel + 1);
    }
}

void RTexturedStyle::DrawTab(const RControl&, RDrawer& drawer, const RRect& rect, bool selected) {
    DrawElement(selected ? TabSet.SelectedItem : TabSet.Item, drawer, rect, drawer.GetState());
}

void RTexturedStyle::DrawMenuBarItem(const RControl&, RDrawer& drawer, const RRect& rect, bool selected, bool enabled) {
    RDrawState state = drawer.GetState();
    if (!enabled) state.Clear(RDrawStateFlag::Enabled);
    DrawElement(selected ? MenuBar.SelectedItem : MenuBar.Item, drawer, rect, state);
}

void RTexturedStyle::DrawSplitterBar(const RControl&, RDrawer& drawer, const RRect& rect, RDirection bar, bool active) {
    RDrawState state = drawer.GetState();
    // Written to the local copy, so the drawer's own state does not change.
    state.Set(RDrawStateFlag::Clicked, active);
    DrawElement(bar == RDirection::Vertical ? SplitterV : SplitterH, drawer, rect, state);
}
