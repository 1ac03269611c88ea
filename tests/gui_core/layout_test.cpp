#include <gtest/gtest.h>

#include <string>

#include "core/exception.h"
#include "gui_core/layout_corner.h"
#include "gui_core/layout_grid.h"
#include "gui_core/layout_side.h"
#include "io/xml_item.h"
#include "support/gui_core/gui_fixture.h"

namespace {

/// Children with fixed sizes in a window, laid out by hand: the flat style's spacing is 2, and each layout's
/// `LayoutSpace` sets the spacing a case needs.
class LayoutTest : public RGuiTest {
protected:
    RControl& Make(RSize size, RPoint ratio = {0, 0}) {
        RControl& control = Window->Add<RControl>();
        control.StoreSize(size);
        control.StoreMinimalSize(size);
        control.Placement.Ratio = ratio;
        return control;
    }
    template <typename T, typename... Args>
    T& Layout(int32_t spacing, Args&&... args) {
        T& layout = Window->AddLayout<T>(std::forward<Args>(args)...);
        layout.LayoutSpace = spacing - RFlatStyle::kLayoutSpace;
        return layout;
    }
    static RRect Cell(const RControl& control) { return RRect::FromSize(control.GetPosition(), control.GetSize()); }

    /// A control that stretches across a strip or down a row: the room that the layouts get, the height that the
    /// control keeps from a default or an earlier layout, the height of a fixed control beside it (0: none), that of a
    /// strip docked after it (0: none), and the thickness expected of the strip or the row.
    struct StretchCase {
        int32_t RoomHeight, KeptHeight, FixedHeight, AfterHeight, Thickness;
    };
    /// Adds to `layout` a control that keeps `keptHeight` but needs only 20 pixels.
    RControl& AddStretched(RLayout& layout, int32_t keptHeight, RPoint ratio) {
        RControl& control = Make({30, keptHeight}, ratio);
        control.StoreMinimalSize({30, 20});
        layout.AddControlDefault(control);
        return control;
    }

    RWindowPtr<RTestWindow> Window = MakeWindow<RTestWindow>();
};

TEST_F(LayoutTest, ControlsArePlacedInTheirCellsByRatioPlacementAndBorder) {
    struct Case {
        int32_t Ratio, Border;
        RAlignment Placement;
        int32_t X, Width;
    };
    RControl& control = Make({40, 10});
    for (const Case& c : {Case{0, 0, RAlignment::Center, 40, 40}, Case{0, 5, RAlignment::Right, 64, 40},
                          Case{0, 5, RAlignment::Left, 15, 40}, Case{100, 5, RAlignment::Right, 15, 90}}) {
        control.StoreSize({40, 10});
        control.Placement.Ratio = {c.Ratio, 0};
        control.Placement.Border = {c.Border, 0};
        control.Placement.Alignment = c.Placement | RAlignment::Top;
        control.PlaceInCell({10, 0, 109, 49});
        EXPECT_EQ(control.GetPosition().X, c.X) << c.Ratio << "/" << c.Border;
        EXPECT_EQ(control.GetWidth(), c.Width) << c.Ratio << "/" << c.Border;
    }

    // A layout's default border replaces the control's own; -1 keeps it.
    auto& column = Layout<RLayoutVertical>(0);
    control.Placement.Border = {7, 7};
    column.DefaultBorder = {3, -1};
    column.AddControlDefault(control);
    EXPECT_EQ(control.Placement.Border, (RPoint{3, 7}));
    EXPECT_TRUE(control.HasFlag(RControlFlag::ParentRelative));

    // Removing it from a layout that does not hold it throws and leaves it where it is.
    auto& other = Layout<RLayoutTop>(0);
    EXPECT_THROW(other.RemoveControl(control), RException);
    EXPECT_EQ(control.GetHoldingLayout(), &column);
    EXPECT_TRUE(control.HasFlag(RControlFlag::ParentRelative));

    // A collapsed control asks for no height when minimal, and for its collapsed height now.
    control.Placement.Ratio = {0, 0};
    control.SetFlag(RControlFlag::Collapsable);
    control.SetCollapsed(true);
    EXPECT_EQ(RLayout::MinimalSizeOf(control).Height, 0);
    EXPECT_EQ(RLayout::CurrentSizeOf(control).Height, control.GetHeight() + 14);
}

TEST_F(LayoutTest, SideStripsStackTheirControlsAndReturnTheRest) {
    auto& left = Layout<RLayoutLeft>(4);
    RControl& narrow = Make({30, 20});
    RControl& wide = Make({50, 20});
    left.AddControlDefault(narrow);
    left.AddControlDefault(wide);
    EXPECT_EQ(left.Arrange({0, 0, 199, 99}), (RRect{54, 0, 199, 99}));
    EXPECT_EQ(Cell(narrow), (RRect{0, 0, 29, 19}));
    EXPECT_EQ(Cell(wide), (RRect{0, 24, 49, 43}));

    // Hidden controls take nothing.
    narrow.SetVisible(false);
    wide.SetVisible(false);
    EXPECT_EQ(left.Arrange({0, 0, 199, 99}), (RRect{0, 0, 199, 99}));
}

// A control that stretches across its strip is measured by its minimal size, so a larger size of its own, from a
// default or an earlier layout, makes the strip thicker only out of the room that the owner has beyond that measure:
// the strip docked after it keeps the room it was measured for. Where the strip's own controls need more, the strip is
// as the tallest of them.
TEST_F(LayoutTest, StripsAreNoThickerThanTheRoomThatTheirMeasureGave) {
    using Case = StretchCase;
    for (const Case& c : {Case{44, 48, 0, 0, 44}, Case{100, 48, 0, 0, 48}, Case{44, 40, 0, 0, 40},
                          Case{30, 48, 36, 0, 36}, Case{0, 48, 0, 0, 48},
                          // The two strips were measured for 20 + 4 + 30.
                          Case{54, 48, 0, 30, 20}, Case{56, 48, 0, 30, 22}, Case{200, 48, 0, 30, 48},
                          Case{40, 48, 0, 30, 20}, Case{54, 48, 26, 30, 26}}) {
        // A window of its own for each case: the controls of earlier cases would count as lying free in it.
        Window = MakeWindow<RTestWindow>();
        auto& top = Layout<RLayoutTop>(4);
        RControl& stretched = AddStretched(top, c.KeptHeight, {0, 100});
        if (c.FixedHeight > 0) top.AddControlDefault(Make({30, c.FixedHeight}));
        RControl* after = c.AfterHeight > 0 ? &Make({30, c.AfterHeight}) : nullptr;
        if (after) Layout<RLayoutTop>(4).AddControlDefault(*after);
        const RRect rest = top.Arrange({0, 0, 199, c.RoomHeight - 1});
        const std::string where = std::to_string(c.RoomHeight) + "/" + std::to_string(c.AfterHeight);
        EXPECT_EQ(stretched.GetHeight(), c.Thickness) << where;
        EXPECT_EQ(rest.Top, c.Thickness + 4) << where;
        if (!after || c.RoomHeight < std::max(c.FixedHeight, 20) + 4 + c.AfterHeight) continue;
        Window->GetLayouts().back()->Arrange(rest);
        EXPECT_LE(after->GetPosition().Y + after->GetHeight(), c.RoomHeight) << where;
    }
}

TEST_F(LayoutTest, WeightedControlsShareTheFreeLength) {
    struct Case {
        int32_t First, Second, FirstHeight, SecondHeight;
    };
    for (const Case& c : {Case{1, 2, 33, 67}, Case{2, 1, 66, 34}, Case{-5, 1, 10, 90}}) {
        Window->RemoveLayouts();
        auto& column = Layout<RLayoutVertical>(0);
        RControl& a = Make({10, 10}, {0, c.First});
        RControl& b = Make({10, 10}, {0, c.Second});
        column.AddControlDefault(a);
        column.AddControlDefault(b);
        EXPECT_EQ(column.Arrange({0, 0, 9, 99}), RRect{});
        EXPECT_EQ(a.GetHeight(), c.FirstHeight) << c.First << ":" << c.Second;
        EXPECT_EQ(b.GetHeight(), c.SecondHeight) << c.First << ":" << c.Second;
        EXPECT_EQ(b.GetPosition().Y, c.FirstHeight);
    }
}

TEST_F(LayoutTest, AStripAsLongAsItsMeasureGivesEachWeightedControlItsMinimalWidth) {
    // 655 in a share of 400 out of 500 needs 818.75 pixels: rounded down, the control came out at 654.
    for (const int32_t width : {655, 656, 400, 1}) {
        Window->RemoveLayouts();
        auto& top = Layout<RLayoutTop>(0);
        RControl& wide = Make({width, 20}, {400, 0});
        RControl& narrow = Make({10, 20}, {100, 0});
        top.AddControlDefault(wide);
        top.AddControlDefault(narrow);
        RLayoutSizes sizes;
        top.ComputeMinimalSizes(sizes);
        top.Arrange({0, 0, sizes.Client.Width - 1, 99});
        EXPECT_GE(wide.GetWidth(), width);
        EXPECT_GE(narrow.GetWidth(), 10) << width;
    }
}

TEST_F(LayoutTest, StripsAddUpToTheRoomTheyNeed) {
    auto& top = Layout<RLayoutTop>(4);
    auto& left = Layout<RLayoutLeft>(4);
    top.AddControlDefault(Make({300, 20}));
    left.AddControlDefault(Make({100, 50}));
    RLayoutSizes sizes;
    top.ComputeMinimalSizes(sizes);
    left.ComputeMinimalSizes(sizes);
    EXPECT_EQ(sizes.Docked, (RSize{104, 24}));
    EXPECT_EQ(sizes.Client, (RSize{196, 50}));
    EXPECT_EQ(sizes.SpacingTop, 0);

    // A border without controls asks for its height again inside.
    RLayoutSizes border;
    Layout<RLayoutOccupyBorder>(0, 0, 10, 0, 10).ComputeMinimalSizes(border);
    EXPECT_EQ(border.Docked.Height, 20);
    EXPECT_EQ(border.Client.Height, 20);
}

TEST_F(LayoutTest, GridFillsRowsAndDistributesSpans) {
    auto& grid = Layout<RLayoutGrid>(4, 2);
    std::vector<RControl*> controls;
    for (int i = 0; i < 5; ++i) grid.AddControlDefault(*controls.emplace_back(&Make({10, 10})));
    EXPECT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetCell(1, 1), controls[3]);
    EXPECT_EQ(grid.GetCell(2, 0), controls[4]);
    EXPECT_EQ(grid.GetInsertionPoint(), (RPoint{1, 2}));

    // Columns 10, 20 and 30 wide; a control over the first two that needs 51 widens them to 21 and 30.
    for (int32_t need : {50, 51}) {
        Window->RemoveLayouts();
        auto& spans = Layout<RLayoutGrid>(4, 3);
        for (int32_t width : {10, 20, 30}) spans.AddControlDefault(Make({width, 10}));
        RControl& spanning = Make({need, 10});
        spans.AddControlDefault(spanning);
        spanning.Placement.Cell.HSpan = 2;
        RControl& last = *spans.GetCell(0, 2);
        EXPECT_EQ(spans.Arrange({0, 0, 199, 99}), (RRect{0, 28, 199, 99}));
        EXPECT_EQ(last.GetPosition().X, (need - 30) + 4 + 30 + 4);
        EXPECT_EQ(spanning.GetPosition(), (RPoint{0, 14}));
    }
}

// As in a strip: a control that stretches down its row counts by its minimal height in the grid's measure, so a larger
// height that it keeps from a default must not take the rows past the room that the measure gave; where the room
// holds the kept height, or a fixed control of the row needs more, the row is as tall as that.
TEST_F(LayoutTest, GridRowsStayInTheRoomThatTheirMeasureGave) {
    using Case = StretchCase;
    for (const Case& c : {Case{44, 48, 0, 0, 20}, Case{100, 48, 0, 0, 48}, Case{54, 30, 0, 0, 30},
                          Case{44, 48, 24, 0, 24}, Case{0, 48, 0, 0, 48},
                          // The grid and the strip after it were measured for 20 + 4 + 20 + 4 + 30; the kept height
                          // needs 28 more.
                          Case{78, 48, 0, 30, 20}, Case{105, 48, 0, 30, 20}, Case{106, 48, 0, 30, 48}}) {
        Window = MakeWindow<RTestWindow>();
        auto& grid = Layout<RLayoutGrid>(4, 2);
        RControl& stretched = AddStretched(grid, c.KeptHeight, {100, 100});
        grid.AddControlDefault(Make({30, std::max(c.FixedHeight, 1)}));
        RControl& below = Make({30, 20});
        grid.AddControlDefault(below);
        if (c.AfterHeight > 0) Layout<RLayoutTop>(4).AddControlDefault(Make({30, c.AfterHeight}));
        grid.Arrange({0, 0, 199, c.RoomHeight - 1});
        const std::string where = std::to_string(c.RoomHeight) + "/" + std::to_string(c.KeptHeight) + "/" +
                                  std::to_string(c.FixedHeight) + "/" + std::to_string(c.AfterHeight);
        EXPECT_EQ(stretched.GetHeight(), c.Thickness) << where;
        EXPECT_EQ(below.GetPosition().Y, c.Thickness + 4) << where;
    }
}

TEST_F(LayoutTest, GridRowsShareTheHeightWithVerticalFill) {
    auto& grid = Layout<RLayoutGrid>(5, 1);
    grid.VerticalFill = true;
    RControl& fixed = Make({10, 20});
    RControl& first = Make({10, 5}, {0, 1});
    RControl& second = Make({10, 5}, {0, 1});
    for (RControl* control : {&fixed, &first, &second}) grid.AddControlDefault(*control);
    grid.Arrange({0, 0, 49, 100});
    EXPECT_EQ(Cell(first), (RRect{0, 25, 9, 59}));
    EXPECT_EQ(Cell(second), (RRect{0, 65, 9, 100}));
}

TEST_F(LayoutTest, GridRefusesDamagedCountsAndKeepsItsInsertionPointInside) {
    EXPECT_THROW(Layout<RLayoutGrid>(0, 33), RException);
    EXPECT_THROW(Layout<RLayoutGrid>(0, 0), RException);
    auto& grid = Layout<RLayoutGrid>(0, 2);
    EXPECT_THROW(grid.SetRowCount(RLayoutGrid::kMaxRows + 1), RException);
    EXPECT_THROW(grid.SetColumnCount(40), RException);

    // Removing the only row would leave the insertion point above the grid.
    RControl& only = Make({10, 10});
    grid.AddControlDefault(only);
    grid.RemoveControl(only);
    EXPECT_EQ(grid.GetRowCount(), 0);
    RControl& next = Make({10, 10});
    grid.AddControlDefault(next);
    EXPECT_EQ(grid.GetCell(0, 0), &next);

    // A shrinking grid leaves the point past its end.
    grid.AddControlDefault(Make({10, 10}));
    grid.SetColumnCount(1);
    grid.SetRowCount(1);
    RControl& after = Make({10, 10});
    grid.AddControlDefault(after);
    EXPECT_EQ(grid.GetCell(1, 0), &after);

    // Emptying the rows below pulls the insertion point onto a taken cell; replacing its control, the last of its
    // row, must not replace the control of the row above as well.
    Window->RemoveLayouts();
    auto& pairs = Layout<RLayoutGrid>(0, 2);
    std::vector<RControl*> cells;
    for (int i = 0; i < 5; ++i) pairs.AddControlDefault(*cells.emplace_back(&Make({10, 10})));
    pairs.RemoveControl(*cells[2]);
    pairs.RemoveControl(*cells[4]);
    EXPECT_EQ(pairs.GetInsertionPoint(), (RPoint{1, 1}));
    RControl& replacing = Make({10, 10});
    pairs.AddControlDefault(replacing);
    EXPECT_EQ(pairs.GetCell(0, 1), cells[1]);
    EXPECT_EQ(pairs.GetCell(1, 1), &replacing);
    EXPECT_EQ(pairs.GetRowCount(), 2);

    // Absurd spans are refused; negative "rows" empties the grid and throws.
    RXmlItem span("control");
    span.SetAttribute("hspan", 100000);
    EXPECT_THROW(pairs.ReadControlAttributes(replacing, span), RException);
    RXmlItem rows("grid");
    rows.SetAttribute("rows", -1);
    EXPECT_THROW(pairs.ReadDefinition(rows), RException);
    EXPECT_EQ(pairs.GetRowCount(), 0);
}

TEST_F(LayoutTest, CornersFrameTheMiddle) {
    auto& corner = Layout<RLayoutCorner>(4);
    corner.LayoutSpace = 2;  // The corners always take the default style's spacing.
    RControl& topLeft = Make({20, 10});
    corner.SetCorner(RLayoutCorner::RCorner::TopLeft, topLeft);
    EXPECT_EQ(corner.Arrange({0, 0, 199, 99}), (RRect{24, 14, 199, 99}));
    EXPECT_EQ(Cell(topLeft), (RRect{0, 0, 19, 9}));

    // A dying corner control leaves its corner empty.
    Window->DeleteChild(topLeft);
    EXPECT_EQ(corner.GetCorner(RLayoutCorner::RCorner::TopLeft), nullptr);
    EXPECT_EQ(corner.Arrange({0, 0, 199, 99}), (RRect{0, 0, 199, 99}));
}

TEST_F(LayoutTest, SwitchShowsTheFirstVisibleControl) {
    auto& overlay = Layout<RLayoutSwitch>(4);
    RControl& hidden = Make({50, 50});
    hidden.SetVisible(false);
    RControl& shown = Make({30, 20});
    overlay.AddControlDefault(hidden);
    overlay.AddControlDefault(shown);
    EXPECT_EQ(overlay.Arrange({0, 0, 99, 99}), (RRect{33, 23, 99, 99}));
    EXPECT_EQ(Cell(shown), (RRect{0, 0, 29, 19}));
    shown.Placement.Ratio = {100, 100};
    EXPECT_EQ(overlay.Arrange({0, 0, 99, 99}), RRect{});
    EXPECT_EQ(Cell(shown), (RRect{0, 0, 99, 99}));
}

TEST_F(LayoutTest, OccupiedBorderIsKeptFree) {
    auto& border = Layout<RLayoutOccupyBorder>(0, 0, 0, 8, 0);
    EXPECT_EQ(border.Arrange({0, 0, 99, 49}), (RRect{0, 0, 91, 49}));
    border.Border.Right = 200;
    EXPECT_EQ(border.Arrange({0, 0, 99, 49}), (RRect{0, 0, 0, 49}));
    EXPECT_THROW(border.AddControlDefault(Make({1, 1})), RException);

    // From a definition the bottom border is always the top one.
    border.Border = {0, 0, 0, 12};
    RXmlItem definition("occupyborder");
    definition.SetAttribute("x1", 5);
    EXPECT_NO_THROW(border.ReadDefinition(definition));
    EXPECT_EQ(border.Border.Bottom, 0);
    definition.SetAttribute("y1", 7);
    definition.SetAttribute("x2", 9);
    border.ReadDefinition(definition);
    EXPECT_EQ(border.Arrange({0, 0, 99, 49}), (RRect{5, 7, 90, 42}));
}

}  // namespace
