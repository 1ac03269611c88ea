/*
 * Drives a splitter, which divides its area into panes with draggable bars between them, by mouse,
 * by resizing and by stored state. The fixture's numbers are chosen to come out even, so most
 * sizes can be compared exactly although they are kept as floating point. A drag moves size from
 * one neighbour to the other within their minimums, and later layouts scale the sizes to the room
 * there is. Changes made by hand need a Repaint before the sizes are read.
 */
#include "gui_controls/controls/splitter.h"

#include "gui_controls/controls/controls_fixture.h"
#include "io/xml_item.h"

namespace {

/// The flat style's bars are 8 pixels thick.
constexpr int32_t kBar = 8;

class Splitter : public RControlsTest {
protected:
    /// Two panes side by side in a splitter whose client area is 308 pixels wide: 150 for each.
    Splitter() {
        Split = &Place<RSplitter>(RRect{0, 0, 307, 99}, "Split");
        // The grid has to exist before panes are put into its cells. SetPane takes the column
        // first, then the row.
        Split->SetPanes(2, 1);
        Left = &Split->Add<RControl>("Left");
        Right = &Split->Add<RControl>("Right");
        Left->MinimalClientSize = {40, 10};
        Right->MinimalClientSize = {60, 10};
        Split->SetPane(0, 0, Left);
        Split->SetPane(1, 0, Right);
        Show();
    }

    RSplitter* Split;
    RControl* Left;
    RControl* Right;
};

TEST_F(Splitter, PanesShareTheWidthAndABarDragMovesTheirBoundary) {
    EXPECT_EQ(Split->GetColumnSize(0), 150.0);
    EXPECT_EQ(Left->GetRectInParent(), (RRect{0, 0, 149, 99}));
    EXPECT_EQ(Right->GetRectInParent().Left, 150 + kBar);

    // The bar covers pixels 150 to 157, so 152 is on it.
    const RPoint bar = Split->GetWindowPosition() + RPoint{152, 50};
    EXPECT_EQ(Split->GetCursor({152, 50}).Id, RStdCursor::ArrowLR);
    System.MoveMouse(*Window, bar);
    EXPECT_FALSE(Split->GetDrawState().Has(RDrawStateFlag::Highlighted)) << "a bar lights up only while dragged";
    System.Press(*Window, bar);
    EXPECT_EQ(Split->GetActiveColumnSeparator(), 0);
    System.MoveMouse(*Window, bar + RPoint{-50, 0});
    // What one side loses the other gains: 150 and 150 become 100 and 200, still 300 together.
    EXPECT_EQ(Split->GetColumnSize(0), 100.0);
    EXPECT_EQ(Split->GetColumnSize(1), 200.0);
    EXPECT_EQ(Right->GetRectInParent().Left, 100 + kBar);

    // Each neighbour keeps its minimal width plus one pixel.
    System.MoveMouse(*Window, bar + RPoint{-500, 0});
    EXPECT_EQ(Split->GetColumnSize(0), Left->GetMinimalSize().Width + 1);
    // Moves are measured from the place of the press, so a drag that went far past one limit can
    // go straight to the other.
    System.MoveMouse(*Window, bar + RPoint{500, 0});
    EXPECT_EQ(Split->GetColumnSize(1), Right->GetMinimalSize().Width + 1);
    System.Release(*Window, bar + RPoint{500, 0});
    EXPECT_EQ(Split->GetActiveColumnSeparator(), -1);

    // A press beside the bars is handled and changes nothing.
    EXPECT_TRUE(System.Press(*Window, Split->GetWindowPosition() + RPoint{10, 10}));
    EXPECT_EQ(Split->GetActiveColumnSeparator(), -1);
    System.Release(*Window, Split->GetWindowPosition() + RPoint{10, 10});
}

TEST_F(Splitter, LosingTheCaptureEndsTheDrag) {
    const RPoint bar = Split->GetWindowPosition() + RPoint{152, 50};
    System.Press(*Window, bar);
    System.TakeCaptureAway();
    EXPECT_EQ(Split->GetActiveColumnSeparator(), -1);
    // The button was not released, yet the move must change nothing, as the drag ended with the
    // capture.
    System.MoveMouse(*Window, bar + RPoint{-50, 0});
    EXPECT_EQ(Split->GetColumnSize(0), 150.0);
}

TEST_F(Splitter, SizesAreScaledAndRaisedToTheMinimums) {
    // A pane without a layout weight counts as 1 and is raised to its minimum at the other's cost.
    Left->Placement.Ratio.X = 0;
    // The pane is set again so that the splitter takes up the changed weight.
    Split->SetPane(0, 0, Left);
    Split->Repaint();
    const int32_t minimum = Left->GetMinimalSize().Width + 1;
    EXPECT_EQ(Split->GetColumnSize(0), minimum);
    // The other had 150 of a sum of 151, and gives what the first lacks.
    EXPECT_NEAR(Split->GetColumnSize(1), 300.0 * 150 / 151 - (minimum - 1), 1e-9);

    // Below the sum of the minimums nothing is corrected.
    Split->SetSize({60, 100});
    Split->Repaint();
    // Next to the bar 52 pixels remain, less than the two minimal widths of 40 and 60 together.
    // Raising one pane would only squeeze the other, so both stay as scaled.
    EXPECT_LT(Split->GetColumnSize(1), Right->GetMinimalSize().Width + 1);
}

TEST_F(Splitter, CrossingsDragBothSeparators) {
    Split->SetPanes(2, 2);
    Split->SetSize({308, 208});
    Split->Repaint();
    EXPECT_EQ(Split->GetRowSize(0), 100.0);
    // The row bar takes 8 of the 208 pixels and starts at 100, so (152, 102) lies on both bars and
    // (10, 102) on the row bar alone.
    EXPECT_EQ(Split->GetCursor({152, 102}).Id, RStdCursor::Size);
    EXPECT_EQ(Split->GetCursor({10, 102}).Id, RStdCursor::ArrowUD);
    const RPoint crossing = Split->GetWindowPosition() + RPoint{152, 102};
    System.Press(*Window, crossing);
    EXPECT_EQ(Split->GetActiveColumnSeparator(), 0);
    EXPECT_EQ(Split->GetActiveRowSeparator(), 0);
    System.MoveMouse(*Window, crossing + RPoint{20, 30});
    EXPECT_EQ(Split->GetColumnSize(0), 170.0);
    EXPECT_EQ(Split->GetRowSize(0), 130.0);
    System.Release(*Window, crossing + RPoint{20, 30});
}

TEST_F(Splitter, StateKeepsTheProportionsAndIgnoresDamagedNumbers) {
    Split->ProcessEvent(
        {.Kind = RSystemEvent::LeftButtonDown, .Position = Split->GetWindowPosition() + RPoint{152, 5}});
    RXmlItem saved("Split");
    Split->SaveState(saved);
    EXPECT_EQ(saved.GetAttribute("columns0"), RString("150"));
    // The row's key is singular while the column's is plural. Making them alike would lose the
    // sizes in states that are already stored.
    EXPECT_EQ(saved.GetAttribute("row0"), RString("100"));
    EXPECT_FALSE(saved.HasAttribute("rows0"));

    RXmlItem state("Split");
    state.SetAttribute("columns0", "100");
    state.SetAttribute("columns1", "300");
    Split->LoadState(state);
    Split->SetSize({608, 100});
    Split->Repaint();
    // The stored 100 and 300 count as shares: of 608 - 8 = 600 pixels, a quarter is 150 and the
    // rest 450.
    EXPECT_EQ(Split->GetColumnSize(0), 150.0);
    EXPECT_EQ(Split->GetColumnSize(1), 450.0);

    // Two overflows, a value that is not a number, and a finite one so large that it would crowd
    // out its neighbour. A NaN size would fail both comparisons below, so it cannot slip through.
    for (const char* damaged : {"1e999", "-1e999", "nan", "1e300"}) {
        state.SetAttribute("columns0", damaged);
        Split->LoadState(state);
        Split->Repaint();
        const double size = Split->GetColumnSize(0);
        EXPECT_TRUE(size >= 1.0 && size <= 600.0) << damaged;
    }
}

TEST_F(Splitter, DefinitionsFillTheCellsRowByRow) {
    const auto build = [&](const char* rows) {
        RXmlItem definition("splitter");
        definition.SetAttribute("columns", "2");
        definition.SetAttribute("rows", rows);
        for (const char* id : {"A", "B", "C"}) definition.AddSubItem("control").SetAttribute("id", id);
        auto* splitter = &Window->Add<RSplitter>();
        splitter->ReadDefinition(definition);
        return splitter;
    };
    RSplitter* two = build("2");
    ASSERT_NE(two, nullptr);
    // A and B fill the first row and C starts the second, which leaves the cell at (1, 1) empty.
    EXPECT_EQ(two->GetPane(0, 1), two->FindControl("C"));
    EXPECT_EQ(two->GetPane(1, 1), nullptr);
    Window->DeleteChild(*two);
    // Three controls meet two cells here. The third gets no cell, and no row is added for it.
    RSplitter* one = build("1");
    EXPECT_EQ(one->GetPane(1, 0), one->FindControl("B"));
    EXPECT_EQ(one->GetRowCount(), 1);
}

}  // namespace
