/*
 * Samples an envelope into a drawer that records pen positions, so the curve can be checked point
 * by point without a bitmap. The same fake drawer also checks the colour and the operation of the
 * lines it receives. One test traces a rising line through its pixels, the other tries sizes too
 * small to hold a curve.
 */
#include "editors/graphs/envelope_curve.h"

#include "dsp/envelope/envelope.h"
#include "graphics/drawer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

/// Remembers the pen's path instead of drawing it.
class PathDrawer : public RDrawer {
public:
    PathDrawer(int32_t width, int32_t height) : Width(width), Height(height) {}

    int32_t GetWidth() const override { return Width; }
    int32_t GetHeight() const override { return Height; }
    RColor GetColor(RStdColor color) const override { return color == RStdColor::Shape ? kShape : RColor(); }
    void MoveToF(RPointF point) override { Path.push_back(point); }
    void LineToF(RPointF point, RColor color, RColorOp op) override {
        EXPECT_EQ(color.ToARGB(), kShape.ToARGB());
        EXPECT_EQ(op, RColorOp::Copy);
        Path.push_back(point);
    }

    static constexpr RColor kShape = RColor::FromRGB(10, 20, 30);
    std::vector<RPointF> Path;

private:
    int32_t Width, Height;
};

TEST(EnvelopeCurve, OneValuePerColumnWithinAOnePixelMargin) {
    REnvelope envelope;
    envelope.MinY = -1;
    REnvelopePoint point;
    envelope.Points = {point, point};
    envelope.Points[0].Y = -1;
    envelope.Points[1].X = 1, envelope.Points[1].Y = 1;
    PathDrawer drawer(12, 22);
    DrawEnvelopeCurve(drawer, envelope, RColorOp::Copy);
    // A move to the first value, then a line to every column's value: X from 0 in steps of a tenth.
    ASSERT_EQ(drawer.Path.size(), 11u);
    // The first move and the first line share column 1, which is why ten columns give eleven
    // entries. Column i samples X = i / 10: at i = 5 the level is 0, halfway from -1 to 1, so the
    // pen stands at 20 - 10 = 10.
    EXPECT_EQ(drawer.Path[0].X, 1);
    EXPECT_DOUBLE_EQ(drawer.Path[0].Y, 20);
    for (int32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(drawer.Path[i + 1].X, i + 1);
        EXPECT_NEAR(drawer.Path[i + 1].Y, 20 - 2 * i, 1e-9) << i;
    }
}

TEST(EnvelopeCurve, ADrawerOfTwoPixelsOrLessDrawsNothing) {
    const REnvelope envelope;
    for (const auto& [width, height] : {std::pair{2, 50}, {50, 2}, {0, 0}}) {
        PathDrawer drawer(width, height);
        DrawEnvelopeCurve(drawer, envelope, RColorOp::Copy);
        EXPECT_TRUE(drawer.Path.empty()) << width << " x " << height;
    }
}

}  // namespace
