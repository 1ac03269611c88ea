/*
 * Paints the editor and lays out its axis labels. `DrawContent` sets the order: axis lines, then
 * each axis with its grid, then the graphs, the hover box and the zoom rectangle on top. For each
 * axis `GetMarkRenderer` chooses between a renderer's marks and evenly spaced plain numbers,
 * depending on how much of the range is visible. Mark grids also fill `GridX` and `GridY`, which
 * the graphs can read while they draw, and a graph may leave a `HoverText` that is shown once all
 * of them are done.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "editors/graphs/graph_editor.h"
#include "graphics/drawer.h"
#include "graphics/font.h"
#include "graphics/text_line_layout.h"
#include "gui_controls/controls/axis_renderer.h"
#include "gui_core/content_data.h"
#include "gui_core/style.h"

namespace {

/// Below this visible share of a range, the axis shows plain numbers instead of its renderer's marks.
constexpr double kSmallestMarkedWindow = 0.1;
// The least number of free pixels between neighbouring X labels; `LayoutMarks` passes the same gap
// to the renderers.
constexpr int32_t kMarkGap = 10;
constexpr int32_t kLabelRoom = 10;  ///< Above and below an inner Y label's line.
// The space between the plot and the labels beside it. `MeasurePlainLabels` adds it to the text
// width, so the margin has room for both.
constexpr int32_t kLabelIndent = 4;
// Measuring and drawing must use the same font, or the margins would not fit the texts.
constexpr RStdFont kLabelFont = RStdFont::Small;
constexpr RColorOp kBlend = RColorOp::Alphablend;

constexpr RTextFlags kLine = RTextFlags::SingleLine;
constexpr RTextFlags kFirstX = RTextFlags::Left | RTextFlags::VCenter | kLine;
constexpr RTextFlags kLastX = RTextFlags::Right | RTextFlags::VCenter | kLine;
constexpr RTextFlags kInnerX = RTextFlags::Center | RTextFlags::VCenter | kLine;
constexpr RTextFlags kLowestY = RTextFlags::Right | RTextFlags::Bottom | kLine;
constexpr RTextFlags kHighestY = RTextFlags::Right | RTextFlags::Top | kLine;
constexpr RTextFlags kInnerY = RTextFlags::Right | RTextFlags::VCenter | kLine;
constexpr RTextFlags kLowestRight = RTextFlags::Left | RTextFlags::Bottom | kLine;
constexpr RTextFlags kHighestRight = RTextFlags::Left | RTextFlags::Top | kLine;
constexpr RTextFlags kInnerRight = RTextFlags::Left | RTextFlags::VCenter | kLine;

// Scales by `weight` / 256. The added 1 lets full alpha reach the weight itself: 255 with weight
// 150 gives 256 × 150 / 256 = 150, and alpha 0 stays 0.
uint8_t ScaledAlpha(uint8_t alpha, int32_t weight) {
    return static_cast<uint8_t>(((alpha + 1) * weight) >> 8);
}

/// Half up: the floor, plus one from a remainder of 0.5.
int32_t RoundHalfUp(double value) {
    // The clamp comes before the cast because converting a double outside the range of int32_t is
    // undefined, and deep zooms can put a point very far from the plot. 2.5 becomes 3 and -2.5
    // becomes -2.
    return static_cast<int32_t>(std::clamp(std::floor(value + 0.5), -1e9, 1e9));
}

/// The distance between plain numbers: it grows with the style's size factors, as their font does, but never shrinks.
int32_t GrownSpacing(const RStyle& style, int32_t spacing, RDirection along) {
    // The callers divide by the result, so a spacing of 0 or less becomes 1.
    spacing = std::max(spacing, 1);
    return std::max(spacing, along == RDirection::Horizontal ? style.ScaleX(spacing) : style.ScaleY(spacing));
}

// Rounds towards zero, so 7.9 gives 7 and -7.9 gives -7, with the same clamp before the cast as
// `RoundHalfUp`.
int32_t Truncated(double value) {
    return static_cast<int32_t>(std::clamp(value, -1e9, 1e9));
}

/// Calls `line(offset, strong)` for the inner lines that cut `length` pixels into `lines` equal parts; every
/// `subdivisions`-th line is strong.
template <typename Line>
void ForEachGridLine(int32_t length, int32_t lines, int32_t subdivisions, Line line) {
    // Neither edge gets a line, and fewer than two parts draw nothing. For 100 pixels, 8 lines and
    // 4 subdivisions the offsets are 12, 25, 37, 50, 62, 75 and 87, with only 50 strong.
    for (int32_t i = 1, counter = 1; lines > 1 && i < lines; ++i, ++counter) {
        const bool strong = counter == subdivisions;
        if (strong) counter = 0;
        // Multiplying before dividing spreads the rounding over the whole length instead of adding
        // it up from line to line.
        line(i * length / lines, strong);
    }
}

}  // namespace

/// The colours and the font of one paint.
struct RGraphEditor::Palette {
    RColor Label;
    RColor StrongGrid;
    RColor LightGrid;
    // May be null; `DrawContent` then leaves out the axis texts and grids, so the axis drawing
    // methods dereference it without a test.
    const RFont* Font;
};

void RGraphEditor::DrawContent(RDrawer& drawer) {
    // The plot starts out with its right edge left of its left one, so nothing is painted before
    // the first layout. A plot one pixel wide still passes, which is why the hover code below asks
    // `IsPlotUsable`.
    if (Plot.Right < Plot.Left || Plot.Bottom < Plot.Top) return;
    const RColor shape = GetColor(RStdColor::Shape);
    const Palette palette{shape.WithAlpha(ScaledAlpha(shape.Alpha, 150)),
                          shape.Inverted().WithAlpha(ScaledAlpha(shape.Alpha, 120)),
                          shape.Inverted().WithAlpha(ScaledAlpha(shape.Alpha, 50)), drawer.GetFont(kLabelFont)};
    if (HasOption(RGraphEditorOption::AxisLines)) {
        if (HasOption(RGraphEditorOption::LabelsX)) {
            drawer.MoveTo({Plot.Left, Plot.Bottom});
            drawer.LineTo({Plot.Right, Plot.Bottom}, palette.Label, kBlend);
        }
        if (HasOption(RGraphEditorOption::LabelsY) || HasOption(RGraphEditorOption::LabelsRight)) {
            drawer.MoveTo({Plot.Left, Plot.Top});
            drawer.LineTo({Plot.Left, Plot.Bottom}, palette.Label, kBlend);
        }
    }
    // Only axes with marks fill these lists again; an axis with plain numbers leaves its list
    // empty. The flags are reset with them, because a graph that completed the old lines has to
    // complete the new ones too.
    GridX.clear();
    GridY.clear();
    GridXCompleted = false;
    GridYCompleted = false;
    if (palette.Font) {
        // Covers the making of the axis texts and marks and is released before the graphs draw.
        const RSynchronizer::Locker data(DataLock);
        GetMarkRenderer(RGraphAxis::X) ? DrawMarksX(drawer, palette) : DrawPlainX(drawer, palette);
        GetMarkRenderer(RGraphAxis::Y) ? DrawMarksY(drawer, palette) : DrawPlainY(drawer, palette);
        if (GetMarkRenderer(RGraphAxis::Right)) {
            DrawMarksRight(drawer, palette);
        } else if (HasOption(RGraphEditorOption::LabelsRight)) {
            DrawPlainRight(drawer, palette);
        }
    }
    // Cleared just before the graphs draw, so that a text from the previous paint doesn't remain
    // when no graph sets one now.
    HoverText = {};
    DrawGraphs(drawer);
    if (!HoverText.IsEmpty()) {
        // A text set by a graph takes the place of the general value box, so at most one box is
        // drawn.
        DrawValueBox(drawer, HoverText, HoverColor);
    } else if (HasOption(RGraphEditorOption::HoverValue) && IsPlotUsable() && IsInPlot(GetMousePosition())) {
        const RPoint mouse = GetMousePosition();
        const RString text =
            GetPointText(FractionToXValue(XToFraction(mouse.X)), FractionToYValue(YToFraction(mouse.Y)));
        DrawValueBox(drawer, text, drawer.GetColor(RStdColor::Shape));
    }
    if (HasOption(RGraphEditorOption::ZoomRectangle)) DrawZoomRectangle(drawer);
}

// Places the two end numbers first and then fits inner ones between them. The ends are kept even
// where they come close to each other; only inner numbers are dropped.
std::vector<RGraphEditor::PlainLabel> RGraphEditor::LayoutPlainX(const RFont& font) const {
    const RRect client = GetClientRect();
    const int32_t width = Plot.Right - Plot.Left + 1;
    const int32_t spacing = GrownSpacing(GetStyle(), LabelSpacingX, RDirection::Horizontal);
    const double start = FractionToXValue(WindowStartX);
    const double end = FractionToXValue(WindowEndX);
    const RRect row{Plot.Left, Plot.Bottom + 1, Plot.Right, client.Bottom};
    std::vector<PlainLabel> labels;
    const auto add = [&](RString text, int32_t left, RRect cell, RTextFlags flags) {
        // Measured before the text is moved into the label. The last covered pixel is inclusive,
        // hence the -1.
        const int32_t textWidth = font.GetTextWidth(text);
        labels.push_back({std::move(text), left, left + textWidth - 1, cell, flags});
    };
    add(GetXValueText(start), Plot.Left, row, kFirstX);
    const RString last = GetXValueText(end);
    add(last, Plot.Right - font.GetTextWidth(last) + 1, row, kLastX);
    // As the axes do with their marks: from the right, a number is shown where it keeps the gap to the one shown
    // after it and to the first.
    int32_t upper = labels.back().Left - kMarkGap - 1;
    // The first pixel an inner number may cover. If the first label ends at 64, this is 75, which
    // leaves the 10 pixels from 65 to 74 free.
    const int32_t lower = labels.front().Right + kMarkGap + 1;
    std::vector<PlainLabel> inner;
    // With a width of 254 and a spacing of 60 there are 4 parts, so up to 3 inner numbers. Fewer
    // than two parts leave only the ends.
    const int32_t count = width / spacing;
    for (int32_t i = count - 1; count > 1 && i >= 1; --i) {
        const int32_t x = Plot.Left + i * width / count;
        RString text = GetXValueText(start + i * (end - start) / count);
        const int32_t textWidth = font.GetTextWidth(text);
        const int32_t left = x - textWidth / 2;
        // With the plot at 41 to 294 and 4 parts, the third number is centred at 231; 30 pixels
        // wide, it covers 216 to 245. A last label starting at 259 sets the limit to 248, so it
        // fits; one starting at 255 sets it to 244, and the number is dropped.
        if (left < lower || left + textWidth - 1 > upper) continue;
        // Only a number that is shown moves the limit. A dropped one leaves its room to the next
        // number on its left.
        upper = left - kMarkGap - 1;
        // The cell reaches a full spacing to either side of the centre, so it is wider than the
        // part it labels and the centred text has room.
        inner.push_back({std::move(text), left, left + textWidth - 1,
                         RRect{x - spacing, Plot.Bottom + 1, x + spacing, client.Bottom}, kInnerX});
    }
    // The inner numbers were collected from right to left; the reverse iterators put them in
    // left-to-right order between the two ends.
    labels.insert(labels.begin() + 1, inner.rbegin(), inner.rend());
    return labels;
}

// Labels depend on the LabelsX option, but the grid is drawn either way. It follows the spacing
// alone, so it stays even where a number was dropped for lack of room.
void RGraphEditor::DrawPlainX(RDrawer& drawer, const Palette& palette) {
    const int32_t width = Plot.Right - Plot.Left + 1;
    const int32_t spacing = GrownSpacing(GetStyle(), LabelSpacingX, RDirection::Horizontal);
    if (HasOption(RGraphEditorOption::LabelsX)) {
        for (const PlainLabel& label : LayoutPlainX(*palette.Font)) {
            drawer.AlignedTextOut(*palette.Font, label.Cell, label.Text, label.Flags, palette.Label, kBlend);
        }
    }
    // Adds strong lines where X labels stand further apart than Y labels, so that the cells come
    // out roughly square. Spacings of 60 and 30 give a ratio of 2: a width of 254 then has 4 × 2 ×
    // 4 = 32 lines, with a strong one about every 31 pixels.
    const int32_t ratio = std::max(spacing / GrownSpacing(GetStyle(), LabelSpacingY, RDirection::Vertical), 1);
    const int32_t subdivisions = std::max(SubdivisionsX, 1);
    const int32_t lines = (width / spacing) * ratio * subdivisions;
    ForEachGridLine(width, lines, subdivisions, [&](int32_t offset, bool strong) {
        const int32_t x = Plot.Left + offset;
        drawer.FillRectangle({x, Plot.Top, x, Plot.Bottom}, strong ? palette.StrongGrid : palette.LightGrid, kBlend);
    });
}

void RGraphEditor::DrawPlainY(RDrawer& drawer, const Palette& palette) {
    const RRect client = GetClientRect();
    const int32_t height = Plot.Bottom - Plot.Top + 1;
    const int32_t spacing = GrownSpacing(GetStyle(), LabelSpacingY, RDirection::Vertical);
    if (HasOption(RGraphEditorOption::LabelsY)) {
        const double start = FractionToYValue(WindowStartY);
        const double end = FractionToYValue(WindowEndY);
        // One column serves both end numbers: aligned to its bottom and its top, they stay within
        // the plot's height.
        const RRect column{client.Left, Plot.Top, Plot.Left - kLabelIndent, Plot.Bottom};
        drawer.AlignedTextOut(*palette.Font, column, GetYValueText(start), kLowestY, palette.Label, kBlend);
        drawer.AlignedTextOut(*palette.Font, column, GetYValueText(end), kHighestY, palette.Label, kBlend);
        const int32_t count = height / spacing;
        for (int32_t i = 1; count > 1 && i < count; ++i) {
            // Counted upwards from the bottom edge, as the values grow. A height of 200 with a
            // spacing of 30 gives 6 parts, so the first inner number stands 33 pixels above the
            // bottom.
            const int32_t y = Plot.Bottom - i * height / count;
            const RRect cell{client.Left, y - kLabelRoom, Plot.Left - kLabelIndent, y + kLabelRoom};
            drawer.AlignedTextOut(*palette.Font, cell, GetYValueText(start + i * (end - start) / count), kInnerY,
                                  palette.Label, kBlend);
        }
    }
    // The counterpart of the ratio in `DrawPlainX`. With spacings of 30 and 60 the integer
    // division gives 0, and without the lower bound of 1 the grid would vanish.
    const int32_t ratio = std::max(spacing / GrownSpacing(GetStyle(), LabelSpacingX, RDirection::Horizontal), 1);
    const int32_t subdivisions = std::max(SubdivisionsY, 1);
    const int32_t lines = (height / spacing) * subdivisions * ratio;
    ForEachGridLine(height, lines, subdivisions, [&](int32_t offset, bool strong) {
        const int32_t y = Plot.Bottom - offset;
        drawer.FillRectangle({Plot.Left, y, Plot.Right, y}, strong ? palette.StrongGrid : palette.LightGrid, kBlend);
    });
}

// Draws numbers only; the horizontal grid comes from the left axis. The caller checks the
// LabelsRight option, since nothing here does.
void RGraphEditor::DrawPlainRight(RDrawer& drawer, const Palette& palette) {
    const RRect client = GetClientRect();
    const int32_t height = Plot.Bottom - Plot.Top + 1;
    const int32_t spacing = GrownSpacing(GetStyle(), LabelSpacingY, RDirection::Vertical);
    // The right axis has a range of its own but shares the Y window. A range from 0 to 200 seen
    // through a window from 0.25 to 0.75 is labelled from 50 to 150.
    const double start = MinimumRight + (MaximumRight - MinimumRight) * WindowStartY;
    const double end = MinimumRight + (MaximumRight - MinimumRight) * WindowEndY;
    const RRect column{Plot.Right + kLabelIndent, Plot.Top, client.Right, Plot.Bottom};
    drawer.AlignedTextOut(*palette.Font, column, GetRightValueText(start), kLowestRight, palette.Label, kBlend);
    drawer.AlignedTextOut(*palette.Font, column, GetRightValueText(end), kHighestRight, palette.Label, kBlend);
    const int32_t count = height / spacing;
    for (int32_t i = 1; count > 1 && i < count; ++i) {
        const int32_t y = Plot.Bottom - i * height / count;
        const RRect cell{Plot.Right + kLabelIndent, y - kLabelRoom, client.Right, y + kLabelRoom};
        drawer.AlignedTextOut(*palette.Font, cell, GetRightValueText(start + i * (end - start) / count), kInnerRight,
                              palette.Label, kBlend);
    }
}

namespace {

/// Draws a mark's label in the axis colour and font, standing as `alignment` says where one is given.
void DrawMarkLabel(RDrawer& drawer, const RGraphLabel& mark, RColor color, std::optional<RAlignment> alignment) {
    if (!mark.Content) return;
    RShared<RContentData> content = mark.Content;
    // The content is shared with the mark, so colour, font and alignment are set on a copy of this
    // paint's own and the renderer's label keeps its look.
    RContentData& own = content.MakeUnique();
    own.TextColor = color;
    own.Font = kLabelFont;
    // X labels pass no alignment and keep the one they came with; the side axes pass the one that
    // sets the text against the plot.
    if (alignment) own.Alignment = *alignment;
    content->Draw(drawer, mark.Rect);
}

/// The grid of one axis from its marks: strong lines at the inner marks, light ones at the ticks or between the
/// marks. `line` draws at a pixel; the values go to `grid`.
template <typename Line>
void DrawMarkGrid(const RAxisLayout& layout, int32_t subdivisions, std::vector<double>& grid, Line line) {
    const auto& labels = layout.Labels;
    // The first and last marks get no grid line. Writing the test as `i + 1 < size` also holds for
    // an empty list, where `size - 1` would wrap round.
    for (size_t i = 1; i + 1 < labels.size(); ++i) {
        line(Truncated(labels[i]->Pixel), true);
        grid.push_back(labels[i]->Value);
    }
    // Collected ticks replace the even subdivision, so the two kinds of light line are never mixed
    // on one axis.
    if (layout.CollectTicks) {
        for (const RAxisLayout::Tick& tick : layout.Ticks) {
            line(Truncated(tick.Pixel), false);
            grid.push_back(tick.Value);
        }
        return;
    }
    // Starts at the first mark, unlike the loop for the strong lines, because the space next to an
    // end mark is subdivided too. Marks at pixels 100 and 180 with values 0 and 1 and 4
    // subdivisions give light lines at 120, 140 and 160 for 0.25, 0.5 and 0.75.
    for (size_t i = 0; i + 1 < labels.size(); ++i) {
        const int32_t p = Truncated(labels[i]->Pixel);
        const int32_t d = Truncated(labels[i + 1]->Pixel - p);
        const double q = labels[i]->Value;
        const double q2 = labels[i + 1]->Value;
        for (int32_t j = 1; j < subdivisions; ++j) {
            line(p + j * d / subdivisions, false);
            grid.push_back(q + j * (q2 - q) / subdivisions);
        }
    }
}

}  // namespace

int32_t RGraphEditor::MeasurePlainLabels(RGraphAxis axis) const {
    // Marks that the axis shows at every zoom leave no room to plain numbers.
    const bool zooms = HasOption(RGraphEditorOption::ZoomY);
    if (axis == RGraphAxis::Y && YRenderer && !zooms) return 0;
    if (axis == RGraphAxis::Right && RightRenderer && !zooms) return 0;
    // Margins are needed during layout, when there is no paint and so no drawer to take the font
    // from.
    const std::unique_ptr<RDrawer> drawer = CreateMeasuringDrawer();
    const RFont* font = drawer->GetFont(kLabelFont);
    if (!font) return 0;
    const auto text = [&](double fraction) {
        return axis == RGraphAxis::Right ? GetRightValueText(MinimumRight + (MaximumRight - MinimumRight) * fraction)
                                         : GetYValueText(FractionToYValue(fraction));
    };
    // Measures the ends of the whole range and not of the visible window, so the margins, and with
    // them the plot, don't shift while the user zooms or scrolls.
    return std::max(font->GetTextWidth(text(0.0)), font->GetTextWidth(text(1.0))) + kLabelIndent;
}

// A graph's override goes before the owner's renderer. The window must be wider than the limit:
// one from 0.2 to 0.25 shows 0.05 of the range and gives null, so `DrawContent` turns to plain
// numbers. The right axis follows the Y window.
RAxisRenderer* RGraphEditor::GetMarkRenderer(RGraphAxis axis) const {
    const bool markedY = WindowEndY - WindowStartY > kSmallestMarkedWindow;
    switch (axis) {
        case RGraphAxis::X: {
            RAxisRenderer* x = OverrideXRenderer ? OverrideXRenderer : XRenderer;
            return WindowEndX - WindowStartX > kSmallestMarkedWindow ? x : nullptr;
        }
        case RGraphAxis::Y: return markedY ? (OverrideYRenderer ? OverrideYRenderer : YRenderer) : nullptr;
        case RGraphAxis::Right:
            return markedY ? (OverrideRightRenderer ? OverrideRightRenderer : RightRenderer) : nullptr;
    }
    return nullptr;
}

// Leaves `layout` as it came when the axis has no marks. The strips match the areas that the plain
// numbers use, so labels keep their place when zooming switches between the two kinds.
void RGraphEditor::LayoutMarks(RDrawer& drawer, RGraphAxis axis, RAxisLayout& layout) const {
    RAxisRenderer* renderer = GetMarkRenderer(axis);
    if (!renderer) return;
    const RRect client = GetClientRect();
    switch (axis) {
        case RGraphAxis::X:
            return renderer->ComputeLayout(drawer, {Plot.Left, Plot.Bottom + 1, Plot.Right, client.Bottom},
                                           RDirection::Horizontal, layout, kMarkGap, WindowStartX, WindowEndX);
        case RGraphAxis::Y:
            return renderer->ComputeLayout(drawer, {client.Left, Plot.Top, Plot.Left - kLabelIndent, Plot.Bottom},
                                           RDirection::Vertical, layout, kMarkGap, WindowStartY, WindowEndY);
        case RGraphAxis::Right:
            return renderer->ComputeLayout(drawer, {Plot.Right + kLabelIndent, Plot.Top, client.Right, Plot.Bottom},
                                           RDirection::Vertical, layout, kMarkGap, WindowStartY, WindowEndY);
    }
}

void RGraphEditor::DrawMarksX(RDrawer& drawer, const Palette& palette) {
    const RRect client = GetClientRect();
    RAxisLayout layout;
    LayoutMarks(drawer, RGraphAxis::X, layout);
    // Covers the plot and the strip below it and lasts to the end of the method, so labels near
    // the ends are cut at the plot's sides and the grid lines are clipped too.
    const RClipRectSaver clip(drawer, {Plot.Left, Plot.Top, Plot.Right, client.Bottom});
    if (HasOption(RGraphEditorOption::LabelsX)) {
        for (const RGraphLabel* mark : layout.Labels) DrawMarkLabel(drawer, *mark, palette.Label, std::nullopt);
    }
    DrawMarkGrid(layout, std::max(SubdivisionsX, 1), GridX, [&](int32_t x, bool strong) {
        drawer.FillRectangle({x, Plot.Top, x, Plot.Bottom}, strong ? palette.StrongGrid : palette.LightGrid, kBlend);
    });
}

void RGraphEditor::DrawMarksY(RDrawer& drawer, const Palette& palette) {
    const RRect client = GetClientRect();
    RAxisLayout layout;
    LayoutMarks(drawer, RGraphAxis::Y, layout);
    // Takes in the strip on the left together with the plot, because the labels and the grid lines
    // are both drawn under this clip.
    const RClipRectSaver clip(drawer, {client.Left, Plot.Top, Plot.Right, Plot.Bottom});
    for (const RGraphLabel* mark : layout.Labels) DrawMarkLabel(drawer, *mark, palette.Label, RAlignment::Right);
    DrawMarkGrid(layout, std::max(SubdivisionsY, 1), GridY, [&](int32_t y, bool strong) {
        drawer.FillRectangle({Plot.Left, y, Plot.Right, y}, strong ? palette.StrongGrid : palette.LightGrid, kBlend);
    });
}

// Draws labels but no lines, and leaves `GridY` alone: the horizontal grid and its values belong
// to the left axis.
void RGraphEditor::DrawMarksRight(RDrawer& drawer, const Palette& palette) {
    const RRect client = GetClientRect();
    RAxisLayout layout;
    LayoutMarks(drawer, RGraphAxis::Right, layout);
    const RClipRectSaver clip(drawer, {Plot.Right, Plot.Top, client.Right, Plot.Bottom});
    for (const RGraphLabel* mark : layout.Labels) DrawMarkLabel(drawer, *mark, palette.Label, RAlignment::Left);
}

// Paints in two passes so that Front graphs cover the others. Each pass runs from the last graph
// to the first, which leaves the earliest graph on top. Overlay graphs are left out of both, as
// their `ROverlayPainter` draws them in a layer of its own.
void RGraphEditor::DrawGraphs(RDrawer& drawer) {
    bool front = false;
    // The test compares before it decrements, so the unsigned index runs down to 0 and an empty
    // list is skipped without wrapping round.
    for (size_t i = Graphs.size(); i-- > 0;) {
        RGraph& graph = *Graphs[i];
        if (!graph.Flags.Has(RGraphFlag::Shown) || graph.Flags.Has(RGraphFlag::Overlay)) continue;
        if (graph.Flags.Has(RGraphFlag::Front)) {
            front = true;
            continue;
        }
        graph.Draw(*this, drawer);
    }
    for (size_t i = Graphs.size(); front && i-- > 0;) {
        RGraph& graph = *Graphs[i];
        if (graph.Flags.Has(RGraphFlag::Shown | RGraphFlag::Front) && !graph.Flags.Has(RGraphFlag::Overlay)) {
            graph.Draw(*this, drawer);
        }
    }
}

void RGraphEditor::DrawZoomRectangle(RDrawer& drawer) {
    if (!IsPlotUsable()) return;
    // The corners are fractions and are mapped through the present window at each paint. They keep
    // the order of the drag, so left may exceed right here; `DrawSelectionRectangle` sorts them.
    RRect rect{RoundHalfUp(FractionToX(DragStart.X)), RoundHalfUp(FractionToY(DragStart.Y)),
               RoundHalfUp(FractionToX(DragEnd.X)), RoundHalfUp(FractionToY(DragEnd.Y))};
    DrawSelectionRectangle(drawer, rect, RStdColor::Blue);
}

// Sorts the edges in the caller's rectangle, which therefore comes back with left not above right
// and top not above bottom.
void RGraphEditor::DrawSelectionRectangle(RDrawer& drawer, RRect& rect, RStdColor color) {
    const RColor fill = drawer.GetColor(color);
    if (rect.Left > rect.Right) std::swap(rect.Left, rect.Right);
    if (rect.Top > rect.Bottom) std::swap(rect.Top, rect.Bottom);
    drawer.FillRectangle(rect, fill.WithAlpha(ScaledAlpha(fill.Alpha, 50)), kBlend);
    // The outline's red byte is the colour's number: a dark, opaque line.
    drawer.Rectangle(rect, RColor{0, 0, static_cast<uint8_t>(color), 255}, kBlend);
}

// Changes its arguments: `rect` comes back two pixels smaller on each side, one for the frame and
// one for the padding, and `textColor` holds the colour actually used.
void RGraphEditor::DrawTextBox(RDrawer& drawer, const RString& text, RColor& textColor, RColor boxColor,
                               const RFont& font, RRect& rect) {
    // Fully transparent asks for the default: the shape colour inverted, with the shape colour's own alpha.
    if (textColor.Alpha == 0) textColor = drawer.GetColor(RStdColor::Shape).Inverted();
    drawer.Rectangle(rect, boxColor, kBlend);
    rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    // Filled inside the frame, so the translucent colour isn't blended twice over the outline.
    drawer.FillRectangle(rect, boxColor.WithAlpha(ScaledAlpha(boxColor.Alpha, 100)), kBlend);
    rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    drawer.AlignedTextOut(font, rect, text, RTextFlags::Left | RTextFlags::Top, textColor, kBlend);
}

void RGraphEditor::DrawValueBox(RDrawer& drawer, const RString& text, RColor color) {
    // Uses the control's own font, not the small one of the axis labels; without a font no box is
    // drawn.
    const RFont* font = drawer.GetFont(GetFont());
    if (!font) return;
    const RSize size = RMeasureText(*font, text);
    const RPoint mouse = GetMousePosition();
    // The 4 pixels are what `DrawTextBox` takes away again: two on each side for frame and
    // padding.
    const int32_t width = size.Width + 4;
    const int32_t height = size.Height + 4;
    RRect box;
    // Centred on the mouse but kept below the plot's top edge. With a height of 20 and the mouse
    // at 100 the box covers 90 to 109.
    box.Top = std::max(mouse.Y - height / 2, Plot.Top + 1);
    box.Bottom = box.Top + height - 1;
    // Too low for the plot: the box is set against the bottom edge instead, and its top is again
    // held inside the plot.
    if (box.Bottom >= Plot.Bottom) {
        box.Bottom = Plot.Bottom - 1;
        box.Top = std::max(box.Bottom - height - 1, Plot.Top + 1);
    }
    // The box stands 20 pixels to the right of the mouse. A mouse left of the plot counts as being
    // on its edge, so the box still starts inside.
    box.Left = std::max(Plot.Left, mouse.X) + 20;
    box.Right = box.Left + width - 1;
    // No room on the right, so the box goes to the other side. With the plot ending at 294, the
    // mouse at 280 and a width of 60, the box would reach 359; its right edge moves to 260
    // instead.
    if (box.Right >= Plot.Right) {
        box.Right = std::min(Plot.Right, mouse.X) - 20;
        box.Left = box.Right - width - 1;
    }
    // `DrawTextBox` has the same fallback, but the grey below is derived from the colour, so the
    // real one must be known here already.
    if (color.Alpha == 0) color = drawer.GetColor(RStdColor::Shape).Inverted();
    const RColor inverse = color.Inverted();
    // A weighted mean of the inverted colour. The weights add up to 65535, so after the shift by
    // 16 the result is at most 254 and fits the byte. Black text gets a box of grey 254, white
    // text one of 0.
    const auto grey = static_cast<uint8_t>((inverse.Red * 19595 + inverse.Green * 38469 + inverse.Blue * 7471) >> 16);
    // The colour writes the text; the box is a grey that stands apart from it.
    DrawTextBox(drawer, text, color, RColor{grey, grey, grey, color.Alpha}, *font, box);
}
