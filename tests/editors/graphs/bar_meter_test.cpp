#include "editors/graphs/bar_meter.h"

#include <algorithm>
#include <cmath>

#include "graphics/bitmap.h"
#include "gui_controls/controls/controls_fixture.h"

namespace {

constexpr RColor kRed{0, 0, 255, 255};
constexpr RColor kGreen{0, 255, 0, 255};

class BarMeter : public RControlsTest {
protected:
    BarMeter() {
        Meter = &Place<RBarMeter>(RRect{10, 10, 29, 110}, "Meter");
        Meter->Ranges.push_back(&Range);
        Range.OwnColor1 = kRed;
        Range.OwnColor2 = kGreen;
        Show();
    }
    ~BarMeter() override { Window.reset(); }

    /// The colours down the middle column of the bar, from the bottom edge up.
    std::vector<RColor> Column() {
        const RBitmap image = System.Capture(*Window);
        const RRect client = Meter->GetClientRect();
        const RPoint origin = Meter->GetWindowPosition();
        std::vector<RColor> column;
        for (int32_t y = client.Bottom; y >= client.Top; --y) {
            column.push_back(image.GetPixel(origin.X + (client.Left + client.Right) / 2, origin.Y + y));
        }
        return column;
    }
    static int32_t CountOf(const std::vector<RColor>& column, RColor color) {
        return static_cast<int32_t>(std::count(column.begin(), column.end(), color));
    }
    void ShowRange(double from, double to, double threshold) {
        Range.OwnFrom = from;
        Range.OwnTo = to;
        Range.Threshold = threshold;
        Meter->Invalidate();
    }

    RBarMeter* Meter = nullptr;
    RBarMeter::Range2Colors Range;
};

TEST_F(BarMeter, SegmentsOfTwoPixelsInTwoColoursSplitAtTheThreshold) {
    const RRect client = Meter->GetClientRect();
    const int32_t segments = (client.Bottom - client.Top) / 2;
    ShowRange(0.0, 1.0, 0.5);
    std::vector<RColor> column = Column();
    // Every second row is painted, from the segment at the start edge to the one at the end; the second colour
    // paints over the segment at the threshold.
    EXPECT_EQ(column.front(), kRed);
    EXPECT_NE(column[1], kRed);
    EXPECT_EQ(CountOf(column, kRed) + CountOf(column, kGreen), segments + 1);
    EXPECT_EQ(CountOf(column, kRed), segments / 2);

    // A threshold at or above the top draws in the first colour alone; one below the start in the second alone.
    ShowRange(0.25, 0.75, 1.0);
    column = Column();
    EXPECT_EQ(CountOf(column, kGreen), 0);
    EXPECT_NE(column.front(), kRed);
    ShowRange(0.25, 0.75, 0.0);
    EXPECT_EQ(CountOf(Column(), kRed), 0);
}

TEST_F(BarMeter, EmptyRangesDrawNothing) {
    const struct {
        double From, To;
        int32_t Segments;
    } cases[] = {{0.0, 0.0, 0}, {0.0, 1e-60, 0}, {0.6, 0.4, 0}, {0.5, 0.5, 1}, {1.5, 2.0, 0}, {0.0, 1e-3, 1}};
    for (const auto& c : cases) {
        ShowRange(c.From, c.To, 2.0);
        EXPECT_EQ(CountOf(Column(), kRed), c.Segments) << c.From << " " << c.To;
    }
    // A range of no number draws nothing either.
    ShowRange(0.0, std::nan(""), 2.0);
    EXPECT_EQ(CountOf(Column(), kRed), 0);
}

TEST_F(BarMeter, WiderSegmentsAreShadedAndAMeterWithoutTextHasNoButton) {
    Meter->SegmentPitch = 4;
    ShowRange(0.0, 1.0, 2.0);
    const std::vector<RColor> column = Column();
    // Three rows a segment, shade, colour and shade, then a gap; the top segment's rows above the edge are cut off.
    EXPECT_EQ(CountOf(column, kRed), (Meter->GetClientRect().GetHeight() - 1) / 4);
    EXPECT_GT(CountOf(column, RColor{0, 0, 191, 255}), 0);
    EXPECT_EQ(Meter->GetTextButton(), nullptr);
}

}  // namespace
