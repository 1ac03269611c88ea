/*
 * Checks a draggable vertical line in a graph editor: its mapping between values and pixels, its
 * drawing, its dragging and its notifications. The line reads and writes a double through a
 * pointer, so the tests move it by setting that variable and see a drag by reading it back. Pixel
 * checks work on a captured window, along the plot's middle row.
 */
#include "editors/graphs/line_graph.h"

#include <cmath>

#include "dsp/files/audio_file.h"
#include "editors/graphs/audio_image_graph.h"
#include "graphics/bitmap.h"
#include "gui_controls/controls/controls_fixture.h"
#include "support/graphics/pictures.h"

namespace {

using RPositionMark = RLineGraphVertical<RGraphWithRangesBase<0, 1, 0, 1>>;

class LineGraph : public RControlsTest {
protected:
    // The line is bound to Position before it joins the editor. Pure red makes it measurable by
    // Redness.
    LineGraph() {
        Window->SetSize({420, 220});
        Editor = &Place<RGraphEditor>(RRect{0, 0, 399, 199}, "Sample");
        Mark.Value = &Position;
        Mark.OwnColor = RColor::FromRGB(255, 0, 0);
        Editor->AddGraph(Mark, true);
        Show();
    }
    // Mark and Position are members of this class and die before the base's members, so the window
    // that refers to them has to go first.
    ~LineGraph() override { Window.reset(); }

    RPoint InWindow(int32_t column) const {
        const RRect& plot = Editor->GetPlotRect();
        return Editor->GetWindowPosition() + RPoint{column, (plot.Top + plot.Bottom) / 2};
    }
    /// The redness of a plot column in the middle row, against the background.
    int32_t Redness(const RBitmap& image, int32_t column) const {
        // Any grey gives 0 and pure red gives 255, so the result hardly depends on how light the
        // background is.
        const RColor pixel = image.GetPixel(InWindow(column).X, InWindow(column).Y);
        return pixel.Red - pixel.Green;
    }

    double Position = 0.0;
    RPositionMark Mark;
    RGraphEditor* Editor = nullptr;
};

}  // namespace

TEST_F(LineGraph, TheLineLiesAtTheValueAndThickLinesHaveHalfStrongSides) {
    const RRect& plot = Editor->GetPlotRect();
    // The range covers both edge columns: 0 lies on Left and 1 on Right itself, not one column
    // past it.
    EXPECT_EQ(Mark.RoundPixel(Mark.XToPixel(0.0)), plot.Left);
    EXPECT_EQ(Mark.RoundPixel(Mark.XToPixel(1.0)), plot.Right);
    EXPECT_DOUBLE_EQ(Mark.PixelToX(plot.Right), 1.0);

    Position = 0.5;
    Mark.SetFlag(RLineGraphFlag::Thick, true);
    Editor->Invalidate();
    const RBitmap image = System.Capture(*Window);
    const int32_t middle = Mark.RoundPixel(Mark.XToPixel(0.5));
    // Ten columns to the side lies clear of even a thick line, so this is the plain background
    // that the strengths below are measured against.
    const int32_t background = Redness(image, middle - 10);
    const int32_t centre = Redness(image, middle) - background;
    EXPECT_GT(centre, 60);
    // With a centre of 200 above the background, each neighbour has to lie between 75 and 125.
    // Three columns out, nothing of the line may be left.
    EXPECT_NEAR(Redness(image, middle - 1) - background, centre / 2, 25);
    EXPECT_NEAR(Redness(image, middle + 1) - background, centre / 2, 25);
    EXPECT_NEAR(Redness(image, middle - 3), background, 3);
}

TEST_F(LineGraph, APressNearTheLineDragsItWithinTheRangeAndPostsEveryMove) {
    const RRect& plot = Editor->GetPlotRect();
    Position = 0.25;
    const int32_t line = Mark.ToPixel(Mark.XToPixel(Position));
    int32_t changes = 0;
    Mark.OnChange.Connect([&](const ROnNotifyParams& params) {
        EXPECT_EQ(params.Sender, &Mark);
        ++changes;
    });

    // Four columns beside the line is too far to grab it; three, tried next, is close enough.
    System.Press(*Window, InWindow(line + 4));
    EXPECT_FALSE(Mark.HasFlag(RLineGraphFlag::Dragging));
    System.Release(*Window, InWindow(line + 4));

    System.Press(*Window, InWindow(line + 3));
    EXPECT_TRUE(Mark.HasFlag(RLineGraphFlag::Dragging));
    // The cursor is asked for at a corner far from the line, so it comes from the drag and not
    // from the position. After the release the same point gives none.
    EXPECT_EQ(Mark.GetCursor(*Editor, {plot.Right, plot.Top})->Id, RStdCursor::ArrowLR);
    System.MoveMouse(*Window, InWindow(plot.Right + 50));
    EXPECT_DOUBLE_EQ(Position, 1.0);
    System.MoveMouse(*Window, InWindow(plot.Left - 50));
    EXPECT_DOUBLE_EQ(Position, 0.0);
    // This move leaves the value at 0 but still counts as a change. The three moves make the
    // expected three; the press and release add none.
    System.MoveMouse(*Window, InWindow(plot.Left - 50));
    System.Release(*Window, InWindow(plot.Left - 50));
    EXPECT_FALSE(Mark.HasFlag(RLineGraphFlag::Dragging));
    // The notifications are queued, so they have to be run before they can be counted.
    RExecuteQueuedEvents(REventProcessor::Global());
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(Mark.GetCursor(*Editor, {plot.Right, plot.Top}).has_value());

    // Unbound, the line neither draws nor drags.
    Mark.Value = nullptr;
    System.Press(*Window, InWindow(plot.Left));
    EXPECT_FALSE(Mark.HasFlag(RLineGraphFlag::Dragging));
    System.Release(*Window, InWindow(plot.Left));
}

TEST(LineGraphMapping, DeepZoomsSaturateInsteadOfOverflowing) {
    using RMapped = RGraphWithRanges<RGraphWithRangesBase<0, 1, 0, 1>>;
    // Values far beyond the range of int32_t stop at a billion either way, and NaN goes to the
    // lower bound.
    EXPECT_EQ(RMapped::ToPixel(1e300), 1'000'000'000);
    EXPECT_EQ(RMapped::ToPixel(-1e300), -1'000'000'000);
    EXPECT_EQ(RMapped::ToPixel(std::nan("")), -1'000'000'000);
    // RoundPixel takes halves upwards, so 2.5 gives 3 and -2.5 gives -2, while ToPixel drops the
    // fraction towards zero.
    EXPECT_EQ(RMapped::RoundPixel(2.5), 3);
    EXPECT_EQ(RMapped::RoundPixel(-2.5), -2);
    EXPECT_EQ(RMapped::ToPixel(-2.7), -2);
}

TEST_F(LineGraph, TheMarkOverASampleImageInTheEditor) {
    RAudioFile audio;
    audio.Create(2, 20000);
    for (int32_t i = 0; i < audio.Length; ++i) {
        // The first channel fades, to about 0.26 at sample 8000; the second keeps its amplitude of
        // 0.4.
        audio.Data[0][i] = static_cast<float>(0.7 * std::sin(i * 0.01) * std::exp(-i / 8000.0));
        audio.Data[1][i] = static_cast<float>(0.4 * std::sin(i * 0.013));
    }
    RAudioImageGraph image;
    image.SetAudio(&audio);
    Editor->AddGraph(image, false);
    Position = 0.3;
    Editor->Invalidate();
    const RBitmap picture = System.Capture(*Window);
    SavePicture(picture, "line_graph_over_sample");
    // The waveform crosses the plot's middle row often, and its picture has the plot's size.
    const RRect& plot = Editor->GetPlotRect();
    EXPECT_EQ(image.GetImage().GetWidth(), plot.GetWidth());
    EXPECT_EQ(image.GetImage().GetHeight(), plot.GetHeight());
    int32_t drawn = 0;
    // Each column whose middle pixel is not fully transparent adds one.
    for (int32_t x = 0; x < image.GetImage().GetWidth(); ++x)
        drawn += image.GetImage().GetPixel(x, plot.GetHeight() / 2).Alpha > 0;
    EXPECT_GT(drawn, image.GetImage().GetWidth() / 4);
    // The editor borrows the image graph, which dies first here.
    Window.reset();
}
