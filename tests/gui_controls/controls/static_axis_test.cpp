/*
 * Checks where a scale control paints its tick marks by reading single pixels of the shown window.
 * A stub renderer puts one mark at the middle of the strip and records the orientation it was
 * given, so the tests know which column or row to look at. Each test places the control, shows the
 * window and reads the result back. The pixel tests compare spots near the edges with a background
 * pixel of the same control, and invalidate the control after a settings change before they look
 * again.
 */
#include "gui_controls/controls/static_axis.h"

#include "graphics/bitmap.h"
#include "gui_controls/controls/controls_fixture.h"

namespace {

/// One unlabelled-looking mark in the middle of the strip, and the orientation it was asked for.
class MiddleMark : public RAxisRenderer {
public:
    void ComputeLayout(RDrawer&, const RRect& strip, RDirection orientation, RAxisLayout& layout, int32_t, double,
                       double) override {
        Orientation = orientation;
        Mark.Pixel =
            orientation == RDirection::Horizontal ? (strip.Left + strip.Right) / 2 : (strip.Top + strip.Bottom) / 2;
        // The layout takes a pointer, so the label is a member that outlives this call and not a
        // local.
        layout.Labels.push_back(&Mark);
    }

    RGraphLabel Mark{RContentData::CreateFromText({})};
    // Starts as Horizontal, so a test that finds Vertical here also knows that ComputeLayout ran.
    RDirection Orientation = RDirection::Horizontal;
};

class StaticAxis : public RControlsTest {
protected:
    // Takes a new picture on each call, so a reading after Invalidate shows the new settings.
    // `point` counts from the control's corner and is moved into window coordinates.
    RColor PixelAt(const RControl& control, RPoint point) {
        const RBitmap image = System.Capture(*Window);
        const RPoint at = control.GetWindowPosition() + point;
        return image.GetPixel(at.X, at.Y);
    }
};

TEST_F(StaticAxis, TicksStandAtTheEdgeTheSettingsChoose) {
    MiddleMark renderer;
    RStaticAxis& axis = Place<RStaticAxis>(RRect{10, 10, 109, 29}, "Axis", &renderer);
    Show();
    EXPECT_EQ(renderer.Orientation, RDirection::Horizontal);
    const RRect client = axis.GetClientRect();
    const int32_t x = (client.Left + client.Right) / 2;
    // Five rows below the top in the tick's own column: clear of a tick at either edge.
    const RColor background = PixelAt(axis, {x, client.Top + 5});
    // The tick is two pixels long: rows Bottom and Bottom - 1 are marked, and Bottom - 2 is
    // background again.
    EXPECT_NE(PixelAt(axis, {x, client.Bottom}), background);
    EXPECT_NE(PixelAt(axis, {x, client.Bottom - 1}), background);
    EXPECT_EQ(PixelAt(axis, {x, client.Bottom - 2}), background);
    EXPECT_EQ(PixelAt(axis, {x, client.Top}), background);

    axis.Settings.OppositeEdge = true;
    axis.Invalidate();
    EXPECT_NE(PixelAt(axis, {x, client.Top}), background);
    EXPECT_EQ(PixelAt(axis, {x, client.Bottom}), background);

    axis.Settings.DrawTicks = false;
    axis.Invalidate();
    EXPECT_EQ(PixelAt(axis, {x, client.Top}), background);
}

// The tick flag is the horizontal strip's: an upright scale marks its labels at the edge its side chooses, flag or not.
TEST_F(StaticAxis, AnUprightStripDrawsItsTicksWhateverTheTickFlag) {
    MiddleMark renderer;
    RStaticAxis& axis = Place<RStaticAxis>(RRect{10, 10, 39, 109}, "Axis", &renderer);
    axis.Settings.DrawTicks = false;
    Show();
    EXPECT_EQ(renderer.Orientation, RDirection::Vertical);
    const RRect client = axis.GetClientRect();
    const int32_t y = (client.Top + client.Bottom) / 2;
    const RColor background = PixelAt(axis, {(client.Left + client.Right) / 2, client.Top + 5});
    for (const bool opposite : {false, true}) {
        axis.Settings.OppositeEdge = opposite;
        axis.Invalidate();
        const int32_t edge = opposite ? client.Left : client.Right;
        // The step from the edge into the strip. With `opposite` false the tick covers Right and
        // Right - 1, and Right - 2 is background.
        const int32_t inward = opposite ? 1 : -1;
        EXPECT_NE(PixelAt(axis, {edge, y}), background) << opposite;
        EXPECT_NE(PixelAt(axis, {edge + inward, y}), background) << opposite;
        EXPECT_EQ(PixelAt(axis, {edge + 2 * inward, y}), background) << opposite;
        EXPECT_EQ(PixelAt(axis, {opposite ? client.Right : client.Left, y}), background) << opposite;
    }
}

TEST_F(StaticAxis, ASquareAxisIsVerticalAndOneWithoutARendererDrawsNoScale) {
    MiddleMark renderer;
    // 40 by 40 pixels: equal sides count as vertical.
    Place<RStaticAxis>(RRect{10, 10, 49, 49}, "Square", &renderer);
    RStaticAxis& empty = Place<RStaticAxis>(RRect{60, 10, 159, 29}, "Empty", nullptr);
    Show();
    EXPECT_EQ(renderer.Orientation, RDirection::Vertical);
    const RRect client = empty.GetClientRect();
    const RColor background = PixelAt(empty, {5, 5});
    EXPECT_EQ(PixelAt(empty, {(client.Left + client.Right) / 2, client.Bottom}), background);
    EXPECT_EQ(empty.GetFont(), RStdFont::Small);
    EXPECT_FALSE(empty.HasFlag(RControlFlag::TabStop));
}

}  // namespace
