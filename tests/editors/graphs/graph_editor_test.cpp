/*
 * Tests the graph editor's mapping, axes, zooming, scrolling, saved state and drawing on a curve
 * of constant level. Simulated input changes the zoomers, these set the visible part of each axis
 * as fractions from WindowStart to WindowEnd, and the curve is drawn through that mapping. The
 * tests compare the fractions with computed ones and look for the curve in a captured picture of
 * the window. The fixture owns the graphs and axis renderers, which the editor only refers to, and
 * shows the window once they are set up.
 */
#include "editors/graphs/graph_editor.h"

#include <cmath>

#include "editors/graphs/axis_renderers.h"
#include "graphics/bitmap.h"
#include "graphics/drawer.h"
#include "graphics/font.h"
#include "gui_controls/controls/controls_fixture.h"
#include "gui_controls/controls/zoomer.h"
#include "io/xml_item.h"
#include "support/graphics/pictures.h"

namespace {

// The X axis works in the base 10 logarithm of the frequency: log10(20) = 1.301 and log10(20000) =
// 4.301. The range is thus exactly three decades, which is why the mapping divides by 3.
constexpr double kLowDecade = 1.3010299956639813;  // 20 Hz
constexpr double kHighDecade = 4.301029995663981;  // 20 kHz
// The 255 in third place is the red channel, on which the score in OnCurve rests. A curve of
// another hue would not be found there.
constexpr RColor kCurveColor{0, 0, 255, 255};

/// A curve of levels in decibels (-40 to 0) over frequencies, drawn through the editor's mapping.
class CurveGraph : public RGraph {
public:
    explicit CurveGraph(double decibels) : Decibels(decibels) { OwnColor = kCurveColor; }

    // Draws 64 segments between 65 points, from the low decade at i = 0 to the high one at i = 64.
    // The first point only sets the start. Clipping to the plot keeps a zoomed curve out of the
    // margins.
    void Draw(RGraphEditor& editor, RDrawer& drawer) override {
        ++Draws;
        const RClipRectSaver clip(drawer, editor.GetPlotRect());
        for (int32_t i = 0; i <= 64; ++i) {
            const RPointF point = At(editor, kLowDecade + 3.0 * i / 64, Decibels);
            i == 0 ? drawer.MoveToF(point) : drawer.LineToF(point, GetColor(drawer), RColorOp::Alphablend);
        }
    }
    void OnViewChanged(RGraphEditor&) override { ++ViewChanges; }
    bool SaveState(RXmlItem& item) override {
        item.SetAttribute("level", Decibels);
        return true;
    }
    void LoadState(const RXmlItem& item) override { Decibels = item.GetAttribute("level").ToDouble(); }

    /// The pixel of a point in decades and decibels.
    static RPointF At(const RGraphEditor& editor, double decade, double decibels) {
        // Gives the fraction of the full range and leaves zoom to the editor: -40 dB is 0, -20 dB
        // is (-20 + 40) / 40 = 0.5 and 0 dB is 1. Draw and the tests share it, so expected pixels
        // follow the same view as the drawn ones.
        return {editor.FractionToX((decade - kLowDecade) / 3), editor.FractionToY((decibels + 40) / 40)};
    }

    double Decibels;
    int32_t Draws = 0;
    int32_t ViewChanges = 0;
};

class GraphEditor : public RControlsTest {
protected:
    // Only the X range is set in axis units. Y values stay fractions from 0 to 1, and the decibel
    // renderer's range of -40 to 0 turns them into levels.
    GraphEditor() {
        Window->SetSize({660, 260});
        Editor = &Place<RGraphEditor>(RRect{0, 0, 639, 239}, "Graph");
        Editor->XRenderer = &Frequencies;
        Editor->YRenderer = &Decibels;
        Editor->MinimumX = kLowDecade;
        Editor->MaximumX = kHighDecade;
        Editor->SetXValueText(RGraphEditor::LogFrequencyValueText);
        Editor->SetYValueText(RGraphEditor::DecibelValueText);
        Decibels.SetRange(-40, 0, 10, true);
        Editor->AddGraph(Curve, false);
        Show();
    }
    /// The graphs outlive the window that shows them.
    ~GraphEditor() override { Window.reset(); }

    /// Whether the curve passes through the pixel nearest `point`: its row is the most curve-coloured of the column,
    /// clearly redder than the background even where the line's smoothing shares it with the next row.
    bool OnCurve(RPointF point) {
        const RBitmap image = System.Capture(*Window);
        const RPoint at =
            Editor->GetWindowPosition() + RPoint{int32_t(std::lround(point.X)), int32_t(std::lround(point.Y))};
        // A pure curve pixel scores 255 and a mid grey of 128 scores -128. If no row beats -1,
        // bestRow stays 0 and the distance check below fails for any point well inside the window.
        int32_t best = -1;
        int32_t bestRow = 0;
        for (int32_t y = at.Y - 6; y <= at.Y + 6; ++y) {
            const RColor pixel = image.GetPixel(at.X, y);
            const int32_t score = pixel.Red - pixel.Blue - pixel.Green;
            if (score > best) best = score, bestRow = y;
        }
        // The row must be within one pixel of both the rounded and the exact position. For an
        // exact row of 100.4, row 101 passes at 0.6 away, but row 99 fails at 1.4 although it is
        // next to the rounded 100.
        return best > -50 && std::abs(bestRow - at.Y) <= 1 &&
               std::abs(bestRow - (Editor->GetWindowPosition().Y + point.Y)) <= 1.0;
    }
    // The plot and the curve are given in the editor's pixels, while the simulated mouse and the
    // captures use the window's.
    RPoint InWindow(RPoint point) const { return Editor->GetWindowPosition() + point; }
    RPoint PlotMiddle() const {
        const RRect& plot = Editor->GetPlotRect();
        return {(plot.Left + plot.Right) / 2, (plot.Top + plot.Bottom) / 2};
    }

    // The members from here on would be destroyed before the base's Window, so the destructor
    // resets Window first.
    RAxisRendererFrequencyLog Frequencies{kLowDecade, kHighDecade};
    RAxisRendererVolumedBValues Decibels;
    CurveGraph Curve{-20};
    CurveGraph Second{-10};
    CurveGraph Third{-30};
    RGraphEditor* Editor = nullptr;
};

// Zoomed in as far as the zoomer goes, the Y axis shows plain numbers with two decimals: each stands whole beside
// the plot, where the marks' room would have cut "-20.00 dB" to "0.00 dB".
TEST_F(GraphEditor, ThePlainNumbersOfAZoomedAxisStandWhole) {
    for (int32_t i = 0; i < 40; ++i) Editor->ZoomInAt(PlotMiddle());
    System.ProcessMessages();
    // No mark renderer means that the axis has switched to plain numbers, without which the widths
    // below would prove nothing.
    ASSERT_EQ(Editor->GetMarkRenderer(RGraphAxis::Y), nullptr);
    const RFont& font = *Editor->CreateMeasuringDrawer()->GetFont(RStdFont::Small);
    const int32_t room = Editor->GetPlotRect().Left - Editor->GetClientRect().Left;
    // Takes the visible ends and also the ends of the whole range, whose lower text is the long
    // "-40.00 dB".
    for (const double fraction : {Editor->WindowStartY, Editor->WindowEndY, 0.0, 1.0}) {
        const RString text = Editor->GetYValueText(Editor->FractionToYValue(fraction));
        EXPECT_LT(font.GetTextWidth(text), room) << text.ToUtf8();
    }
    // Shows that the case matters: the text alone is wider than the fixed margin less 4 pixels, so
    // the room has to follow the text.
    EXPECT_GT(font.GetTextWidth("-20.00 dB"), RGraphEditor::kWideMargin - 4);
}

// Zoomed in as far as the zoomer goes, with numbers closer than their texts are wide, the X axis keeps a gap between
// neighbouring numbers: it leaves out those that do not fit, but never the ends.
TEST_F(GraphEditor, ThePlainNumbersOfAZoomedXAxisKeepAGap) {
    // The second pass goes on from the zoomed view of the first and asks for labels only 20 pixels
    // apart, so that some have to be dropped.
    for (const int32_t spacing : {60, 20}) {
        Editor->LabelSpacingX = spacing;
        for (int32_t i = 0; i < 40; ++i) Editor->ZoomInAt(PlotMiddle());
        System.ProcessMessages();
        ASSERT_EQ(Editor->GetMarkRenderer(RGraphAxis::X), nullptr);
        const RFont& font = *Editor->CreateMeasuringDrawer()->GetFont(RStdFont::Small);
        const auto labels = Editor->LayoutPlainX(font);
        // Two ends and at least one number between them, which also makes front, back and the loop
        // below meaningful.
        ASSERT_GE(labels.size(), 3u) << spacing;
        EXPECT_EQ(labels.front().Text, Editor->GetXValueText(Editor->FractionToXValue(Editor->WindowStartX)));
        EXPECT_EQ(labels.back().Text, Editor->GetXValueText(Editor->FractionToXValue(Editor->WindowEndX)));
        EXPECT_EQ(labels.front().Left, Editor->GetPlotRect().Left);
        EXPECT_EQ(labels.back().Right, Editor->GetPlotRect().Right);
        for (size_t i = 1; i < labels.size(); ++i) {
            EXPECT_GE(labels[i].Left - labels[i - 1].Right, 10)
                << spacing << ": " << labels[i - 1].Text.ToUtf8() << " and " << labels[i].Text.ToUtf8();
        }
        // Far enough apart, the numbers between the ends are all there but where an end's wider text stands.
        if (spacing == 60) {
            // A plot 570 pixels wide, for example, must show at least 570 / 60 - 1 = 8 numbers,
            // the one less allowing for an end's wider text.
            EXPECT_GE(labels.size(), size_t(Editor->GetPlotRect().GetWidth() / spacing) - 1);
        }
    }
}

TEST_F(GraphEditor, ACurveLandsOnTheComputedPixelsAndTheMarginsFrameThePlot) {
    const RRect& plot = Editor->GetPlotRect();
    const RRect& client = Editor->GetClientRect();
    // The labels' room holds at least the decibel text of the range's lower end, "-40.00 dB".
    EXPECT_GE(plot.Left - client.Left, RGraphEditor::kWideMargin);
    EXPECT_EQ(client.Bottom - plot.Bottom, RGraphEditor::kLabelMargin);
    EXPECT_EQ(client.Right - plot.Right, RGraphEditor::kMargin);
    EXPECT_GT(plot.Right - plot.Left, 500);

    // -20 dB lies half way up; 1 kHz 1.7 decades along three.
    const RPointF point = CurveGraph::At(*Editor, 3.0, -20);
    // Fractions rise from the bottom of the plot while pixel rows rise downwards, hence the
    // subtraction.
    EXPECT_DOUBLE_EQ(point.Y, plot.Bottom - (plot.Bottom - plot.Top) * 0.5);
    EXPECT_NEAR(point.X, plot.Left + (plot.Right - plot.Left) * (3.0 - kLowDecade) / 3, 1e-9);
    EXPECT_TRUE(OnCurve(point));
    EXPECT_TRUE(OnCurve(CurveGraph::At(*Editor, 4.0, -20)));
    // A counter-check that OnCurve can fail: 10 dB is a quarter of the plot's height, far beyond
    // the six rows it searches.
    EXPECT_FALSE(OnCurve(CurveGraph::At(*Editor, 4.0, -10)));

    // And back: the pixel's fraction is the value's.
    EXPECT_NEAR(Editor->FractionToXValue(Editor->XToFraction(int32_t(point.X))), 3.0, 3.0 / (plot.Right - plot.Left));
    EXPECT_NEAR(Editor->FractionToYValue(Editor->YToFraction(int32_t(point.Y))), 0.5, 1.0 / (plot.Bottom - plot.Top));
}

TEST_F(GraphEditor, AxisTextsAndMarks) {
    EXPECT_EQ(Editor->GetXValueText(3.0), RString("1000 Hz"));
    // The fraction 0.5 becomes -40 + 0.5 * 40 = -20 dB, and 0.25 becomes -30 dB.
    EXPECT_EQ(Editor->GetYValueText(0.5), RString("-20.00 dB"));
    EXPECT_EQ(Editor->GetYValueText(0.25), RString("-30.00 dB"));
    EXPECT_EQ(Editor->GetPointText(3.0, 0.0), RString("1000 Hz\n-40.00 dB"));
    // With no text function of its own the axis falls back to a percentage.
    Editor->SetYValueText({});
    EXPECT_EQ(Editor->GetYValueText(0.5), RString("50.0%"));

    // The frequency axis draws a strong line at every inner label and a light one at every tick between them.
    System.Capture(*Window);
    // With labels too wide for every mark, a dropped mark gives a light line instead.
    RAxisLayout layout;
    const RRect& plot = Editor->GetPlotRect();
    // Repeats the layout for the strip below the plot over the full range, as the number of labels
    // that fit depends on the font.
    Frequencies.ComputeLayout(*Editor->CreateMeasuringDrawer(),
                              {plot.Left, plot.Bottom + 1, plot.Right, plot.Bottom + 17}, RDirection::Horizontal,
                              layout, 10, 0.0, 1.0);
    // With all 10 labels the expected total is 10 - 2 + 18 = 26 lines. With 8 it is 8 - 2 + 2 = 8,
    // the two dropped marks coming back as light lines. The 2 taken off are the end labels, which
    // get no line.
    const size_t light = layout.Labels.size() == 10 ? 18 : 10 - layout.Labels.size();
    EXPECT_EQ(Editor->GridX.size(), layout.Labels.size() - 2 + light);
    EXPECT_FALSE(Editor->GridY.empty());

    // Zoomed in to a tenth of the range, the axis shows plain numbers and snaps to no mark.
    Editor->GetZoomerX().SetZoom(0.09, true);
    System.ProcessMessages();
    System.Capture(*Window);
    EXPECT_TRUE(Editor->GridX.empty());
}

TEST_F(GraphEditor, TheWheelZoomsAroundThePointAndTheCurveFollows) {
    const RPoint middle = PlotMiddle();
    const double before = Editor->XToFraction(middle.X);
    const int32_t changes = Curve.ViewChanges;
    EXPECT_TRUE(System.Wheel(*Window, InWindow(middle), 120));
    EXPECT_DOUBLE_EQ(Editor->GetZoomerX().GetPageSize(), 0.8);
    EXPECT_NEAR(Editor->WindowEndX - Editor->WindowStartX, 0.8, 1e-12);
    EXPECT_NEAR(Editor->WindowEndY - Editor->WindowStartY, 0.8, 1e-12);
    // The value under the pointer must stay under it; a zoom around the middle of the view would
    // only pass here by the choice of point.
    EXPECT_NEAR(Editor->XToFraction(middle.X), before, 1e-9);
    EXPECT_GT(Curve.ViewChanges, changes);
    EXPECT_TRUE(OnCurve(CurveGraph::At(*Editor, 3.0, -20)));

    // Any step out, however many notches, zooms out once.
    EXPECT_TRUE(System.Wheel(*Window, InWindow(middle), -360));
    // -360 is three notches, yet one step from 0.8 is expected, back to a page size of 1, which is
    // the whole range.
    EXPECT_NEAR(Editor->GetZoomerX().GetPageSize(), 1.0, 1e-12);
}

TEST_F(GraphEditor, AnAltDragZoomsIntoItsRectangleInEitherDirection) {
    const RRect& plot = Editor->GetPlotRect();
    const RPoint from{plot.Left + (plot.Right - plot.Left) / 4, plot.Top + (plot.Bottom - plot.Top) / 4};
    const RPoint to{plot.Left + (plot.Right - plot.Left) * 3 / 4, plot.Top + (plot.Bottom - plot.Top) * 3 / 4};
    // The fractions are read before the drag, because the zoom changes what each pixel stands for.
    const double left = Editor->XToFraction(from.X);
    const double right = Editor->XToFraction(to.X);
    const double top = Editor->YToFraction(from.Y);
    const double bottom = Editor->YToFraction(to.Y);

    // Presses at the lower right corner and releases at the upper left, so the editor has to sort
    // the corners itself.
    EXPECT_TRUE(System.Press(*Window, InWindow(to), RModifier::LeftButton, RModifier::Alt));
    EXPECT_TRUE(Editor->HasOption(RGraphEditorOption::ZoomRectangle));
    System.MoveMouse(*Window, InWindow(from));
    System.Capture(*Window);
    EXPECT_TRUE(System.Release(*Window, InWindow(from), RModifier::LeftButton, RModifier::Alt));
    EXPECT_FALSE(Editor->HasOption(RGraphEditorOption::ZoomRectangle));
    EXPECT_NEAR(Editor->WindowStartX, left, 1e-12);
    EXPECT_NEAR(Editor->WindowEndX, right, 1e-12);
    // The lower edge of the rectangle is the start of the Y view, as fractions rise upwards.
    EXPECT_NEAR(Editor->WindowStartY, bottom, 1e-12);
    EXPECT_NEAR(Editor->WindowEndY, top, 1e-12);

    // A drag of no size leaves the view.
    const RPoint middle = PlotMiddle();
    // Taken as a zoom, this would leave a view of zero width.
    System.Press(*Window, InWindow(middle), RModifier::LeftButton, RModifier::Alt);
    System.Release(*Window, InWindow(middle), RModifier::LeftButton, RModifier::Alt);
    EXPECT_NEAR(Editor->WindowStartX, left, 1e-12);

    // Without Alt the press is no zoom.
    System.Press(*Window, InWindow(middle));
    EXPECT_FALSE(Editor->HasOption(RGraphEditorOption::ZoomRectangle));
    System.Release(*Window, InWindow(middle));
}

TEST_F(GraphEditor, KeysScrollAndDigitsSetTheZoom) {
    // The click gives the editor the keyboard before any key is sent.
    System.Click(*Window, InWindow(PlotMiddle()));
    System.TypeCharacter(u'2');
    System.ProcessMessages();
    EXPECT_NEAR(Editor->WindowEndX - Editor->WindowStartX, 0.75, 1e-12);
    // The digit keeps the view centred: (1 - 0.75) / 2 = 0.125.
    EXPECT_NEAR(Editor->WindowStartX, 0.125, 1e-12);
    EXPECT_NEAR(Editor->WindowEndY - Editor->WindowStartY, 0.75, 1e-12);
    System.PressKey(RKey::Right);
    System.ProcessMessages();
    // One key press scrolls by 15 percent of the visible part: 0.15 * 0.75 = 0.1125, so the start
    // moves to 0.2375.
    EXPECT_NEAR(Editor->WindowStartX, 0.125 + 0.15 * 0.75, 1e-6);
    const double bottom = Editor->WindowStartY;
    System.PressKey(RKey::Up);
    System.ProcessMessages();
    EXPECT_GT(Editor->WindowStartY, bottom);
    System.TypeCharacter(u'0');
    System.ProcessMessages();
    // The digit 2 gave 0.75 to the power 1, and 0 counts as the tenth digit, giving the power 9,
    // about 0.075.
    EXPECT_NEAR(Editor->WindowEndX - Editor->WindowStartX, std::pow(0.75, 9), 1e-12);
}

TEST_F(GraphEditor, APlotOfOnePixelNeitherZoomsNorMapsToNoNumber) {
    // Leaves one pixel at most between the side margins. Rectangle edges are inclusive, so a plot
    // of one pixel has Right equal to Left and a difference of 0.
    Editor->StoreSize({RGraphEditor::kWideMargin + RGraphEditor::kMargin + 1, 240});
    Editor->UpdateClientAreas();
    Window->Invalidate();
    ASSERT_LE(Editor->GetPlotRect().Right - Editor->GetPlotRect().Left, 0);
    EXPECT_FALSE(Editor->IsPlotUsable());
    const RPoint inside = {Editor->GetPlotRect().Left, 50};
    System.Wheel(*Window, InWindow(inside), 120);
    System.Press(*Window, InWindow(inside), RModifier::LeftButton, RModifier::Alt);
    System.Release(*Window, InWindow(inside), RModifier::LeftButton, RModifier::Alt);
    System.Capture(*Window);
    EXPECT_EQ(Editor->GetZoomerX().GetPageSize(), 1.0);
    EXPECT_EQ(Editor->GetZoomerX().GetPosition(), 0.0);
    // Turning a pixel into a fraction would divide by that zero width, and an infinity or NaN in a
    // zoomer would spoil every later mapping.
    for (const double value : {Editor->WindowStartX, Editor->WindowEndX, Editor->WindowStartY, Editor->WindowEndY,
                               Editor->GetZoomerY().GetPosition(), Editor->GetZoomerY().GetPageSize()}) {
        EXPECT_TRUE(std::isfinite(value));
    }
}

TEST_F(GraphEditor, StateKeepsEachGraphInASubItemOfItsIndex) {
    CurveGraph& second = Second;
    CurveGraph& third = Third;
    Editor->AddGraph(second, false);
    Editor->AddGraph(third, false);
    RXmlItem state("state");
    EXPECT_TRUE(Editor->SaveState(state));
    // Indices follow the order of adding: Curve is 0 from the fixture, Second is 1 and Third is 2.
    ASSERT_NE(state.FindSubItem("graph2"), nullptr);
    EXPECT_EQ(state.FindSubItem("graph1")->GetAttribute("level").ToDouble(), -10.0);

    RXmlItem only("state");
    // The capital letter shows that loading finds the item whatever its case.
    only.AddSubItem("Graph1").SetAttribute("level", -5.0);
    // Moved off its starting level of -20, so that a load which touched or reset the curve would
    // show.
    Curve.Decibels = -1;
    Editor->LoadState(only);
    EXPECT_EQ(second.Decibels, -5.0);
    EXPECT_EQ(Curve.Decibels, -1.0);
    EXPECT_EQ(third.Decibels, -30.0);
}

TEST_F(GraphEditor, HiddenGraphsAreNotDrawnAndTheOverlayLayerPaintsItsOwn) {
    CurveGraph& hidden = Second;
    hidden.Flags.Clear(RGraphFlag::Shown);
    CurveGraph& layer = Third;
    layer.Flags.Set(RGraphFlag::Overlay);
    Editor->AddGraph(hidden, false);
    Editor->AddGraph(layer, false);
    // Brings the layout up to date after adding the layer, before its overlay painter is asked
    // for.
    Editor->UpdateClientAreas();
    ASSERT_NE(layer.GetOverlayPainter(), nullptr);
    Window->Invalidate();
    System.Capture(*Window);
    EXPECT_EQ(hidden.Draws, 0);
    EXPECT_GT(layer.Draws, 0);
    // -30 dB is the level of the overlay's curve, so this finds the layer in the picture and not
    // the fixture's curve at -20.
    EXPECT_TRUE(OnCurve(CurveGraph::At(*Editor, 3.0, -30)));
}

TEST_F(GraphEditor, HelpAndCursorsFollowTheZoomOptions) {
    RXmlItem help("help");
    Editor->BuildHelp(help);
    EXPECT_EQ(help.GetAttribute("controlname"), RString("Graph editor"));
    int32_t items = 0;
    // The comparison adds 1 for each matching item and 0 for the others.
    for (const RXmlItem& item : help.SubItems()) items += item.GetName() == "controlitem"_s;
    EXPECT_EQ(items, 4);
    Editor->SetOption(RGraphEditorOption::ZoomY, false);
    RXmlItem less("help");
    Editor->BuildHelp(less);
    items = 0;
    for (const RXmlItem& item : less.SubItems()) items += item.GetName() == "controlitem"_s;
    EXPECT_EQ(items, 1);

    // Zooming in Y is switched on again before the drag is tried.
    Editor->SetOption(RGraphEditorOption::ZoomY);
    // Alt alone would start a zoom rectangle; with Ctrl added the same drag scrolls.
    System.Press(*Window, InWindow(PlotMiddle()), RModifier::LeftButton, RModifier::Alt | RModifier::Ctrl);
    EXPECT_TRUE(Editor->HasOption(RGraphEditorOption::Scrolling));
    EXPECT_EQ(Editor->GetCursor(PlotMiddle()).Id, RStdCursor::Move);
    System.Release(*Window, InWindow(PlotMiddle()), RModifier::LeftButton, RModifier::Alt | RModifier::Ctrl);
    EXPECT_FALSE(Editor->HasOption(RGraphEditorOption::Scrolling));
}

TEST(GraphColor, OwnColourOrStyleColourTimesOpacityNeverFullyTransparent) {
    RGraph graph;
    // An empty drawer is enough here, since a graph with a colour of its own needs none from the
    // style.
    const RDrawer none;
    graph.OwnColor = {1, 2, 3, 200};
    const struct {
        float Opacity;
        uint8_t Alpha;
    } cases[] = {{1.0f, 200}, {2.0f, 255}, {0.0f, 1}, {-1.0f, 1}, {0.5f, 100}};
    for (const auto& c : cases) {
        graph.Opacity = c.Opacity;
        EXPECT_EQ(graph.GetColor(none), (RColor{1, 2, 3, c.Alpha})) << c.Opacity;
    }
    double a, b, c, d;
    graph.GetRange(a, b, c, d);
    // Packs the four results into one number: 1010 means a = 0, b = 1, c = 0 and d = 1, a range of
    // 0 to 1 on both axes.
    EXPECT_EQ(a + b * 10 + c * 100 + d * 1000, 1010.0);
}

}  // namespace
