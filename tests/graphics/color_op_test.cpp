/*
 * Runs single pixels through the blender that RBlender::Find returns for an operation and compares
 * them with results worked out by hand. Hue conversion is checked the same way, and whole rows
 * drawn by Fill and Blit are compared with the per-pixel formula. Equality is exact throughout, so
 * the lost levels of the integer arithmetic are part of the expected behaviour and a more precise
 * formula would fail here.
 */
#include <gtest/gtest.h>

#include <random>

#include "graphics/blender.h"
#include "graphics/color_op.h"
#include "support/graphics/pictures.h"

namespace {

RColor Rgba(int red, int green, int blue, int alpha) {
    return RColor::FromRGB(uint8_t(red), uint8_t(green), uint8_t(blue), uint8_t(alpha));
}

// The pixel is taken by value, so the blender changes this copy and the caller's colour stays as
// it was. The operation must have a blender: Find returns null for None and for values out of
// range, and the result is dereferenced unchecked.
RColor BlendWith(RColorOp op, RColor pixel, RColor color, uint8_t coverage = kOpaque) {
    RBlender::Find(op)->Pixel(pixel, color, coverage);
    return pixel;
}

// One blend: Pixel is the destination before it, Color the source laid over it, Coverage the
// weight of the source, and Expected the destination afterwards.
struct Case {
    RColorOp Op;
    RColor Pixel;
    RColor Color;
    uint8_t Coverage;
    RColor Expected;
};

TEST(ColorOp, WorkedValues) {
    const RColor grey = Rgba(100, 100, 100, 255);
    // In these rows only Copy and Overlay change the destination's alpha. Overlay onto alpha 0
    // takes the source as it is, without losing a level, while alphas 100 and 200 add up and stop
    // at 255. Add stops at 255 too, but AddAndOverflow wraps: 200 + 100 = 300 becomes 44. For
    // IncContrast with s = 0, a channel of 120 is 7 below 127, so 127 - 7 * 17 = 8, and the final
    // mix makes it 7.
    const Case cases[] = {
        // Opaque Alphablend loses one level, and alpha 0 still lowers every non-zero channel by one.
        {RColorOp::Alphablend, Rgba(0, 0, 0, 77), Rgba(255, 128, 1, 255), 255, Rgba(254, 127, 0, 77)},
        {RColorOp::Alphablend, Rgba(200, 100, 1, 99), Rgba(0, 0, 0, 0), 255, Rgba(199, 99, 0, 99)},
        {RColorOp::Alphablend, Rgba(200, 100, 1, 99), Rgba(0, 0, 0, 255), 0, Rgba(199, 99, 0, 99)},
        // The coverage weakens the alpha: ((255 + 1) * 128) >> 8 = 128.
        {RColorOp::Alphablend, Rgba(0, 0, 0, 255), Rgba(255, 255, 255, 255), 128, Rgba(127, 127, 127, 255)},
        {RColorOp::Modulate, Rgba(200, 100, 50, 255), Rgba(128, 255, 0, 255), 255, Rgba(99, 99, 0, 255)},
        {RColorOp::Copy, Rgba(1, 2, 3, 4), Rgba(9, 8, 7, 0), 255, Rgba(9, 8, 7, 0)},
        {RColorOp::Copy, Rgba(1, 2, 3, 4), Rgba(9, 8, 7, 255), 128, Rgba(9, 8, 7, 128)},
        {RColorOp::Overlay, Rgba(10, 20, 30, 0), Rgba(200, 100, 50, 99), 255, Rgba(200, 100, 50, 99)},
        {RColorOp::Overlay, Rgba(0, 0, 0, 100), Rgba(255, 255, 255, 200), 255, Rgba(199, 199, 199, 255)},
        {RColorOp::Invert, Rgba(0, 255, 100, 50), Rgba(9, 9, 9, 255), 255, Rgba(254, 0, 154, 50)},
        {RColorOp::Add, Rgba(200, 10, 0, 1), Rgba(100, 100, 0, 255), 255, Rgba(255, 110, 0, 1)},
        {RColorOp::Subtract, Rgba(200, 10, 0, 1), Rgba(100, 100, 0, 255), 255, Rgba(100, 0, 0, 1)},
        // Lighten turns black grey; Darken leaves it black.
        {RColorOp::Lighten, Rgba(0, 0, 0, 255), Rgba(200, 0, 0, 128), 255, Rgba(100, 100, 100, 255)},
        {RColorOp::Lighten, Rgba(100, 50, 0, 255), Rgba(100, 0, 0, 255), 255, Rgba(200, 100, 0, 255)},
        {RColorOp::Darken, Rgba(0, 0, 0, 255), Rgba(0, 0, 0, 255), 255, Rgba(0, 0, 0, 255)},
        {RColorOp::Darken, Rgba(200, 100, 0, 255), Rgba(155, 0, 0, 255), 255, Rgba(100, 50, 0, 255)},
        // One-sided: a destination brighter than the source is mixed toward black.
        {RColorOp::Difference, Rgba(200, 50, 0, 255), Rgba(100, 150, 0, 255), 255, Rgba(0, 99, 0, 255)},
        // s = 255 keeps the distance from 127, s = 0 stretches it 17 times.
        {RColorOp::IncContrast, Rgba(137, 120, 127, 255), Rgba(0, 0, 0, 255), 255, Rgba(254, 7, 126, 255)},
        {RColorOp::DecContrast, Rgba(255, 0, 200, 255), Rgba(0, 0, 255, 255), 255, Rgba(126, 126, 199, 255)},
        {RColorOp::LightenByContrast, Rgba(1, 100, 0, 255), Rgba(255, 255, 255, 255), 255, Rgba(255, 255, 255, 255)},
        {RColorOp::LightenByContrast, Rgba(100, 200, 0, 255), Rgba(127, 127, 127, 255), 255, Rgba(199, 255, 0, 255)},
        {RColorOp::DarkenByContrast, Rgba(100, 250, 255, 255), Rgba(0, 0, 0, 255), 255, Rgba(0, 0, 0, 255)},
        {RColorOp::DarkenByContrast, Rgba(100, 250, 60, 255), Rgba(128, 128, 128, 255), 255, Rgba(0, 245, 0, 255)},
        // AddAndOverflow ignores coverage and both alphas.
        {RColorOp::AddAndOverflow, Rgba(200, 0, 255, 7), Rgba(100, 1, 1, 0), 0, Rgba(44, 1, 0, 7)},
        // Colour on a grey keeps the grey, less one level.
        {RColorOp::Color, grey, Rgba(255, 0, 0, 255), 255, Rgba(99, 99, 99, 255)},
    };
    for (const Case& c : cases) {
        // The rows have no names, so the operation's number in the message is what identifies a
        // failing one.
        EXPECT_EQ(BlendWith(c.Op, c.Pixel, c.Color, c.Coverage), c.Expected) << "operation " << int(c.Op);
    }
}

TEST(ColorOp, HueAndHsvWorkedValues) {
    // Red is largest and green is below blue, so the hue is negative: ((0 - 128) * 255) / (6 *
    // 255) = -21, which wraps to 235.
    EXPECT_EQ(Rgba(255, 0, 128, 255).ToHSV().Hue, 235);
    // The colours fit hue * 6 split into sectors of 256 steps. Hue 85 gives 510, sector 1 at step
    // 254, where red has fallen to 255 - 254 = 1. Hue 255 gives 1530, sector 5 at step 250, so it
    // ends at blue 5, just short of pure red.
    const struct {
        uint8_t Hue;
        RColor Expected;
    } hues[] = {{0, Rgba(255, 0, 0, 255)},
                {85, Rgba(1, 255, 0, 255)},
                {128, Rgba(0, 255, 255, 255)},
                {170, Rgba(0, 3, 255, 255)},
                {255, Rgba(255, 0, 5, 255)}};
    for (const auto& [hue, expected] : hues) EXPECT_EQ(RColor::FromHSV({hue, 255, 255}), expected) << int(hue);
    // The hue of green over blue with red largest is negative and wraps: ((0 - 10) * 255) / (6 * 255) + 256.
    EXPECT_EQ(Rgba(255, 0, 10, 255).ToHSV().Hue, 255);
}

TEST(ColorOp, NoneAndOutOfRangeDrawNothing) {
    // Callers have to test for null before they draw. The values 17 and -1 lie just beyond the two
    // ends of the operations.
    EXPECT_EQ(RBlender::Find(RColorOp::None), nullptr);
    EXPECT_EQ(RBlender::Find(RColorOp(17)), nullptr);
    EXPECT_EQ(RBlender::Find(RColorOp(-1)), nullptr);
}

// The vector loops of Alphablend must give exactly the plain formula.
TEST(ColorOp, VectorAlphablendEqualsFormula) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 36, so they include empty rows, rows shorter than a vector and
        // rows that leave a remainder for the loop's tail.
        const int32_t count = int32_t(random() % 37);
        std::vector<RColor> row(count), source(count), expectedFill(count), expectedBlit(count);
        for (RColor& color : row) color = RColor::FromARGB(random());
        for (RColor& color : source) color = RColor::FromARGB(random());
        const RColor color = RColor::FromARGB(random());
        const auto opacity = uint8_t(random());
        for (int32_t x = 0; x < count; ++x) {
            expectedFill[x] = color_op::Blend<RColorOp::Alphablend>(row[x], color);
            // Blit has an opacity for the whole row, which the plain formula applies by fading
            // each source colour first. Fill takes no opacity.
            expectedBlit[x] = color_op::Blend<RColorOp::Alphablend>(row[x], source[x].Faded(opacity));
        }
        // Both calls write in place, so each gets its own copy of the same starting row.
        std::vector<RColor> filled = row, blitted = row;
        const RBlender& blender = *RBlender::Find(RColorOp::Alphablend);
        blender.Fill(filled.data(), count, color);
        blender.Blit(blitted.data(), source.data(), count, opacity);
        EXPECT_EQ(filled, expectedFill);
        EXPECT_EQ(blitted, expectedBlit);
    }
}

}  // namespace
