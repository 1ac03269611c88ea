/*
 * Tests how bar graphs turn an array of values into rectangles and how mouse input writes back
 * into that array. The fixture places a graph editor in a window and points the graph at its own
 * values and bar count, so a test changes those members and then draws or clicks. Drawing goes to
 * a drawer that records rectangles; clicks go through the window, and the tests then read the
 * values and the event counters.
 */
#include "editors/graphs/bar_graph.h"

#include <array>
#include <cmath>
#include <vector>

#include "dsp/generator/signal_generator.h"
#include "editors/graphs/graph_editor.h"
#include "graphics/drawer.h"
#include "gui_controls/controls/controls_fixture.h"

namespace {

/// Remembers the rectangles instead of drawing them.
class RectangleDrawer : public RDrawer {
public:
    struct Call {
        RRect Rect;
        RColor Color;
        bool Filled;
    };

    int32_t GetWidth() const override { return 1000; }
    int32_t GetHeight() const override { return 1000; }
    // Any style colour yields Shape, so a test can predict the fill colour without a style.
    RColor GetColor(RStdColor) const override { return Shape; }
    RRect GetClipRect() const override { return Clip; }
    void SetClipRect(const RRect& clip) override { Clip = clip; }
    void FillRectangle(const RRect& rect, RColor color, RColorOp op) override {
        EXPECT_EQ(op, RColorOp::Alphablend);
        Calls.push_back({rect, color, true});
        // Only the top left corner is checked, against the clip in force at the time of the call.
        EXPECT_TRUE(Clip.Contains(rect.GetTopLeft())) << "drawn outside the plot's clip";
    }
    void Rectangle(const RRect& rect, RColor color, RColorOp) override { Calls.push_back({rect, color, false}); }

    std::vector<Call> Fills() const { return Pick(true); }
    std::vector<Call> Outlines() const { return Pick(false); }

    RColor Shape = RColor::FromRGB(10, 20, 30);
    RRect Clip{0, 0, 999, 999};
    std::vector<Call> Calls;

private:
    // Keeps the drawing order, so the index of a fill is the index of its bar.
    std::vector<Call> Pick(bool filled) const {
        std::vector<Call> picked;
        for (const Call& call : Calls) {
            if (call.Filled == filled) picked.push_back(call);
        }
        return picked;
    }
};

// Runs the same set-up for each kind of bar graph. The graph reads Values and Bars through
// pointers, so changes made by a test after construction take effect at the next draw or click.
template <typename Kind>
class BarGraphTest : public RControlsTest {
protected:
    BarGraphTest() {
        Window->SetSize({260, 200});
        Editor = &Place<RGraphEditor>(RRect{0, 0, 239, 179}, "Bars");
        Editor->SetOption(RGraphEditorOption::ZoomX, false);
        Editor->SetOption(RGraphEditorOption::ZoomY, false);
        Graph.Values = Values.data();
        Graph.Count = &Bars;
        Editor->AddGraph(Graph, false);
        Show();
    }
    // The window belongs to the base class and would otherwise outlive Graph, which its editor
    // still refers to.
    ~BarGraphTest() override { Window.reset(); }

    const RRect& Plot() const { return Editor->GetPlotRect(); }
    // Plot edges are inclusive, hence the + 1.
    int32_t PlotWidth() const { return Plot().Right - Plot().Left + 1; }
    /// A window point in the middle of bar `i`, at plot row `row`.
    RPoint AtBar(int32_t i, int32_t row) const {
        const double pitch = double(PlotWidth()) / Bars;
        // Half a bar is added to hit its middle: with a plot 200 pixels wide and 4 bars, bar 1 is
        // hit 75 pixels from the left edge.
        return Editor->GetWindowPosition() + RPoint{Plot().Left + int32_t((i + 0.5) * pitch), row};
    }
    std::vector<RectangleDrawer::Call> DrawFills(RectangleDrawer& drawer) {
        Graph.Draw(*Editor, drawer);
        // The graph narrows the clip while it draws and must put back the drawer's initial one.
        EXPECT_EQ(drawer.Clip, (RRect{0, 0, 999, 999})) << "the clip is restored";
        return drawer.Fills();
    }

    std::array<float, 256> Values{};
    int32_t Bars = 4;
    Kind Graph;
    RGraphEditor* Editor = nullptr;
};

using HarmonicsGraph = BarGraphTest<RHarmonicsBarGraph>;
using StepGraph = BarGraphTest<RStepSequencerGraph>;

TEST_F(HarmonicsGraph, BarsSplitThePlotGrowFromTheBaseAndAlternateTheirFill) {
    Values = {0.5f, 1.0f, 0.0f, 0.25f};
    RectangleDrawer drawer;
    const auto fills = DrawFills(drawer);
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills.front().Rect.Left, Plot().Left);
    EXPECT_EQ(fills.back().Rect.Right, Plot().Right);
    for (size_t i = 0; i < fills.size(); ++i) {
        // Neighbours differ only in strength: even bars have alpha 100, odd ones 80, in the same
        // base colour.
        EXPECT_EQ(fills[i].Color.Alpha, i % 2 == 0 ? 100 : 80) << i;
        EXPECT_EQ(fills[i].Color.WithAlpha(255), drawer.Shape) << i;
        EXPECT_EQ(fills[i].Rect.Bottom, Plot().Bottom) << i;
        if (i > 0) {
            // Bars meet without a gap or an overlap, even where the plot width does not divide
            // evenly.
            EXPECT_EQ(fills[i].Rect.Left, fills[i - 1].Rect.Right + 1) << i;
        }
    }
    EXPECT_EQ(fills[1].Rect.Top, Plot().Top);
    EXPECT_EQ(fills[2].Rect.Top, Plot().Bottom) << "a bar at the base value is one row high";
    EXPECT_EQ(drawer.Outlines().size(), 4u) << "input graphs frame their bars";

    // Leaves only the shown flag, so the graph no longer counts as an input graph and loses its
    // frames.
    Graph.Flags = RGraphFlag::Shown;
    RectangleDrawer plain;
    // The fill strength follows the alpha of the shape colour: 255 gives 100 and 80, while 1 must
    // come out as 0 for both.
    plain.Shape = RColor::FromRGB(10, 20, 30, 1);
    const auto faint = DrawFills(plain);
    ASSERT_EQ(faint.size(), 4u);
    EXPECT_EQ(faint[0].Color.Alpha, 0);
    EXPECT_EQ(faint[1].Color.Alpha, 0);
    EXPECT_TRUE(plain.Outlines().empty());
}

TEST_F(HarmonicsGraph, BelowTheBaseABarGrowsDownward) {
    Graph.MinimumValue = -1;
    Graph.BaseValue = 0;
    Values = {-1.0f, 1.0f, 0, 0};
    RectangleDrawer drawer;
    const auto fills = DrawFills(drawer);
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0].Rect.Bottom, Plot().Bottom);
    // The two bars share the row of the base value.
    EXPECT_EQ(fills[0].Rect.Top, fills[1].Rect.Bottom);
    EXPECT_EQ(fills[1].Rect.Top, Plot().Top);
}

TEST_F(HarmonicsGraph, ValuesThatAreNoNumberOrEndlessDrawCutAtThePlot) {
    Graph.MinimumValue = -1;
    // Converting an infinite value or NaN straight to an integer row is undefined in C++. The bar
    // for NaN only has to be drawn; its place is not checked.
    Values = {-INFINITY, INFINITY, NAN, -1e30f};
    RectangleDrawer drawer;
    const auto fills = DrawFills(drawer);
    ASSERT_EQ(fills.size(), 4u);
    // The bar of minus infinity hangs down from the base, so its top edge gives the base row for
    // the checks below.
    const int32_t base = fills[0].Rect.Top;
    EXPECT_EQ(fills[0].Rect.Bottom, Plot().Bottom);
    EXPECT_EQ(fills[1].Rect.Top, Plot().Top);
    EXPECT_EQ(fills[1].Rect.Bottom, base);
    EXPECT_EQ(fills[3].Rect.Bottom, Plot().Bottom);
}

TEST_F(HarmonicsGraph, BarsUnderTwoPixelsAreNeitherDrawnNorEdited) {
    struct Case {
        int32_t Count;
        bool Usable;
    };
    // The limit is two pixels a bar: a plot 200 pixels wide takes 100 bars, while 101 would get
    // 1.98 pixels each.
    for (const Case c :
         {Case{PlotWidth() / 2, true}, Case{PlotWidth() / 2 + 1, false}, Case{0, false}, Case{-5, false}}) {
        Bars = c.Count;
        Values.fill(0.5f);
        RectangleDrawer drawer;
        EXPECT_EQ(DrawFills(drawer).empty(), !c.Usable) << c.Count;
        // Each turn gets a fresh counter, so the expected number is 1 or 0 and not a running
        // total.
        const int32_t& changes = Count(Graph.OnChange);
        // One column in from the left edge still lies in bar 0 when bars are only two pixels wide;
        // the top row stands for 1.
        const RPoint at = Editor->GetWindowPosition() + RPoint{Plot().Left + 1, Plot().Top};
        System.Press(*Window, at);
        System.Release(*Window, at);
        System.ProcessMessages();
        EXPECT_EQ(Values[0], c.Usable ? 1.0f : 0.5f) << c.Count;
        EXPECT_EQ(changes, c.Usable ? 1 : 0) << c.Count;
    }
}

TEST_F(HarmonicsGraph, TheLeftButtonDrawsValuesWithinTheRangeAndTheRightOneResetsToTheBase) {
    const int32_t& changes = Count(Graph.OnChange);
    System.Press(*Window, AtBar(0, Plot().Top));
    EXPECT_EQ(Values[0], 1.0f);
    // With the button held, a point below the plot still edits the bar in its column.
    System.MoveMouse(*Window, AtBar(1, Plot().Bottom + 40));
    EXPECT_EQ(Values[1], 0.0f) << "below the plot is clamped to the minimum";
    System.MoveMouse(*Window, AtBar(2, (Plot().Top + Plot().Bottom) / 2));
    EXPECT_NEAR(Values[2], 0.5f, 0.02f);
    System.Release(*Window, AtBar(2, Plot().Top));
    System.ProcessMessages();
    // The press and the two moves count; the release adds nothing, although it happens at another
    // height.
    EXPECT_EQ(changes, 3);

    Graph.BaseValue = 0.25;
    Values.fill(0.9f);
    System.Press(*Window, AtBar(0, Plot().Top), RModifier::RightButton);
    for (int32_t i = 1; i < 4; ++i) System.MoveMouse(*Window, AtBar(i, Plot().Top));
    System.Release(*Window, AtBar(3, Plot().Top), RModifier::RightButton);
    System.ProcessMessages();
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Values[i], 0.25f) << i;
    EXPECT_EQ(Values[4], 0.9f);
    // Adds the press and three moves of the right button to the 3 events from before.
    EXPECT_EQ(changes, 7) << "one event per move that lands on a bar";
}

TEST_F(StepGraph, ACountBeyondTheArrayDrawsAndEditsOnlyTheSteps) {
    Bars = 1000;  // as a damaged preset could leave it
    EXPECT_EQ(Graph.GetBarCount(), 32);
    RectangleDrawer drawer;
    EXPECT_EQ(DrawFills(drawer).size(), 32u);
    // The last column belongs to step 31 only if the plot is split into 32 bars and not 1000.
    System.Click(*Window, Editor->GetWindowPosition() + RPoint{Plot().Right, Plot().Top});
    EXPECT_EQ(Values[31], 1.0f);
    // The fixture's array has 256 values, so a write past the steps would land here and be seen.
    EXPECT_EQ(Values[32], 0.0f);
}

TEST_F(StepGraph, SettingAStepStampsTheCurrentShapeAndTellsTheOwnerFirst) {
    RSignalGenerator generator;
    // Fills the steps with one known shape, so that a changed step stands out.
    generator.StepTypes.fill(7);
    REvent<ROnItemParams<int32_t>> onStepShape;
    // Both events write their names to one log, which records their order as well as their number.
    Count(onStepShape, "shape");
    Count(Graph.OnChange, "change");
    Graph.Generator = &generator;
    Graph.OnStepShape = &onStepShape;

    System.Click(*Window, AtBar(1, Plot().Top));
    System.ProcessMessages();
    EXPECT_EQ(generator.StepTypes[1], 7) << "no shape chosen: only the value changes";
    EXPECT_EQ(Values[1], 1.0f);
    EXPECT_EQ(Log, (std::vector<std::string>{"change"}));

    Log.clear();
    Graph.CurrentStepShape = 3;
    System.Click(*Window, AtBar(2, Plot().Top));
    System.ProcessMessages();
    EXPECT_EQ(generator.StepTypes[2], 3);
    // Only the clicked step takes the chosen shape; its neighbour keeps the old one.
    EXPECT_EQ(generator.StepTypes[3], 7);
    // A listener to the change event can therefore rely on the step's new shape being announced
    // already.
    EXPECT_EQ(Log, (std::vector<std::string>{"shape", "change"}));
}

}  // namespace
