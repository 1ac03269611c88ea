/*
 * Checks the colour field: its conversion between RGB and HSV, the pictures it renders for each
 * mode, mouse editing, and the marker and ticks it draws. The mode picks the component shown on
 * the vertical bar; the other two span a plane of 256 by 256 pixels. Vertical positions run
 * downwards from 255 to 0, so a component at row y is 255 - y. The tests rely on the field keeping
 * its HSV value from one step to the next.
 */
#include "gui_controls/controls/color_editor_field.h"

#include <cstdlib>

#include "gui_controls/controls/controls_fixture.h"
#include "support/graphics/pictures.h"

namespace {

using Mode = RColorEditorField::Mode;

class ColorEditorField : public RControlsTest {
protected:
    ColorEditorField() {
        // The field reaches to 315 across and 259 down, beyond the fixture's usual window of 240
        // by 180.
        Window->SetSize({340, 300});
        Field = &Place<RColorEditorField>(RRect{4, 4, 315, 259}, "field");
        Show();
        Notified = &Count(Field->OnNotify);
    }

    /// A window point at `offset` from the field's top-left corner.
    RPoint AtField(RPoint offset) const { return Field->GetWindowPosition() + offset; }

    RColorEditorField* Field;
    int32_t* Notified;
};

// Grey has no hue, and black has neither hue nor saturation, so the field keeps the earlier ones.
// After green the grey gives {85, 0, 128}; black after yellow keeps 42 and 255. Without this,
// dragging the value to 0 and back would lose the colour.
TEST_F(ColorEditorField, KeepsHueAndSaturationThatAGreyOrBlackCannotTell) {
    struct Case {
        RColor Color;
        RHsv Expected;
    };
    // Each row starts from the one before.
    const Case cases[] = {
        {RColor::FromRGB(0, 255, 0), {85, 255, 255}},  {RColor::FromRGB(128, 128, 128), {85, 0, 128}},
        {RColor::FromRGB(0, 0, 0), {85, 0, 0}},        {RColor::FromRGB(255, 0, 0), {0, 255, 255}},
        {RColor::FromRGB(0, 0, 255), {170, 255, 255}}, {RColor::FromRGB(255, 255, 0), {42, 255, 255}},
        {RColor::FromRGB(0, 0, 0), {42, 255, 0}},      {RColor::FromRGB(255, 0, 128), {235, 255, 255}},
    };
    for (const Case& c : cases) {
        Field->SetColor(c.Color);
        EXPECT_EQ(Field->GetHsv(), c.Expected) << c.Color;
    }
}

TEST_F(ColorEditorField, GivesTheColourOfItsComponentsWithTheCallersAlpha) {
    Field->SetHsv({128, 255, 255});
    // The field takes just the alpha from this colour; 1, 2 and 3 do not show up in the result.
    RColor color = RColor::FromRGB(1, 2, 3, 0x40);
    EXPECT_EQ(Field->GetColor(color), RColor::FromRGB(0, 255, 255, 0x40));
    // Hue 255 is close to red but not the same as hue 0, hence the blue of 5.
    Field->SetHsv({255, 255, 255});
    EXPECT_EQ(Field->GetColor(color), RColor::FromRGB(255, 0, 5, 0x40));
}

TEST_F(ColorEditorField, RendersTheBarAndThePlaneForEachMode) {
    Field->SetHsv({85, 200, 100});
    Field->SetMode(Mode::Hue);
    // Both references are taken once and read again after every change of mode, so the field has
    // to render into the same bitmaps.
    const RBitmap& bar = Field->GetBar();
    const RBitmap& plane = Field->GetPlane();
    EXPECT_EQ(bar.GetPixel(0, 0), RColor::FromHSV({255, 255, 255}));
    EXPECT_EQ(bar.GetPixel(23, 255), RColor::FromRGB(255, 0, 0));
    for (const int32_t y : {0, 100, 255}) {
        const auto grey = static_cast<uint8_t>(255 - y);
        EXPECT_EQ(plane.GetPixel(0, y), RColor::FromRGB(grey, grey, grey)) << y;
    }
    // In hue mode x is the saturation and the row gives the value: 200, and 255 - 155 = 100.
    EXPECT_EQ(plane.GetPixel(200, 155), RColor::FromHSV({85, 200, 100}));

    Field->SetMode(Mode::Saturation);
    // The bar now shows saturation, 255 - 55 = 200, while x on the plane is the hue and its row
    // the value.
    EXPECT_EQ(bar.GetPixel(5, 55), RColor::FromHSV({85, 200, 100}));
    EXPECT_EQ(plane.GetPixel(85, 155), RColor::FromHSV({85, 200, 100}));
    EXPECT_EQ(plane.GetPixel(10, 0), RColor::FromHSV({10, 200, 255}));

    Field->SetMode(Mode::Value);
    EXPECT_EQ(bar.GetPixel(5, 155), RColor::FromHSV({85, 200, 100}));
    // In value mode the plane's row gives the saturation: 255 - 55 = 200.
    EXPECT_EQ(plane.GetPixel(85, 55), RColor::FromHSV({85, 200, 100}));
    EXPECT_EQ(plane.GetPixel(30, 255), RColor::FromHSV({30, 0, 100}));
}

TEST_F(ColorEditorField, RendersOnlyTheBarsClipRectangle) {
    Field->SetMode(Mode::Value);
    RBitmap& bar = const_cast<RBitmap&>(Field->GetBar());
    // Clearing the bitmap first makes every pixel that RenderBar writes visible.
    bar.Fill(kTransparent);
    // Right and bottom belong to the rectangle: row 20 is painted and row 21 is not. Its right
    // edge of 40 lies beyond the bar's last column, 23.
    bar.SetClipRect({4, 10, 40, 20});
    Field->RenderBar();
    EXPECT_EQ(bar.GetPixel(3, 15), kTransparent);
    EXPECT_EQ(bar.GetPixel(4, 15).Alpha, kOpaque);
    EXPECT_EQ(bar.GetPixel(23, 20).Alpha, kOpaque);
    EXPECT_EQ(bar.GetPixel(23, 21), kTransparent);
    EXPECT_EQ(bar.GetPixel(10, 9), kTransparent);
}

TEST_F(ColorEditorField, APressLeftOfTheBarsSideEditsThePlaneAndDragsClamp) {
    Field->SetHsv({10, 20, 30});
    // 263 is past the plane's last column but still edits the plane, so saturation is held at 255;
    // row 55 gives a value of 200. One pixel further right, the press below edits the bar.
    System.Press(*Window, AtField({263, 55}));
    EXPECT_EQ(Field->GetHsv(), (RHsv{10, 255, 200}));
    System.MoveMouse(*Window, AtField({-40, -30}));
    EXPECT_EQ(Field->GetHsv(), (RHsv{10, 0, 255}));
    // The press decides which part is edited, and the drag goes on outside the window: row 400 is
    // held at 255, which gives a value of 0.
    System.MoveMouse(*Window, AtField({100, 400}));
    EXPECT_EQ(Field->GetHsv(), (RHsv{10, 100, 0}));
    System.Release(*Window, AtField({100, 400}));
    System.MoveMouse(*Window, AtField({50, 50}));
    EXPECT_EQ(Field->GetHsv(), (RHsv{10, 100, 0}));
    // The press and the two drags notify; the release and the move after it do not.
    EXPECT_EQ(*Notified, 3);

    System.Press(*Window, AtField({264, 55}));
    EXPECT_EQ(Field->GetHsv(), (RHsv{200, 100, 0}));
    System.MoveMouse(*Window, AtField({270, -10}));
    EXPECT_EQ(Field->GetHsv(), (RHsv{255, 100, 0}));
    System.Release(*Window, AtField({270, -10}));
    // The plane follows the hue on the bar.
    EXPECT_EQ(Field->GetPlane().GetPixel(255, 0), RColor::FromHSV({255, 255, 255}));
}

TEST_F(ColorEditorField, EditsTheComponentsOfItsMode) {
    Field->SetHsv({10, 20, 30});
    Field->SetMode(Mode::Value);
    System.Click(*Window, AtField({40, 5}));
    EXPECT_EQ(Field->GetHsv(), (RHsv{40, 250, 30}));
    // The bar changes its own component alone: row 105 gives a value of 150, and hue and
    // saturation stay.
    System.Click(*Window, AtField({300, 105}));
    EXPECT_EQ(Field->GetHsv(), (RHsv{40, 250, 150}));
    Field->SetMode(Mode::Saturation);
    System.Click(*Window, AtField({70, 255}));
    EXPECT_EQ(Field->GetHsv(), (RHsv{70, 250, 0}));
}

TEST_F(ColorEditorField, DrawsTheMarkerInAColourThatStandsOutAndTicksOnTheBar) {
    Field->SetHsv({0, 0, 255});
    Field->SetMode(Mode::Hue);
    RBitmap image = System.Capture(*Window);
    const RPoint white = AtField({0, 0});
    // A black ring around a white plane pixel; its radius is 4.
    EXPECT_EQ(image.GetPixel(white.X + 4, white.Y), kBlack);
    Field->SetHsv({0, 0, 0});
    Field->RenderPlane();
    Field->Invalidate();
    image = System.Capture(*Window);
    const RPoint black = AtField({0, 255});
    // White may lose one level in blending, so 254 will do.
    EXPECT_GE(image.GetPixel(black.X + 4, black.Y).Red, 254);
    // The plane and the bar are copied as they are.
    EXPECT_EQ(image.GetPixel(black.X + 100, black.Y - 100), Field->GetPlane().GetPixel(100, 155));
    const RPoint bar = AtField({RColorEditorField::kBarLeft, 0});
    EXPECT_EQ(image.GetPixel(bar.X + 10, bar.Y + 30), Field->GetBar().GetPixel(10, 30));
    // The ticks of hue 0 lie on the bottom row, both sides of the bar, in the shape colour.
    const RColor shape = Field->GetColor(RStdColor::Shape);
    // Blending loses one level.
    const auto isShape = [&](RPoint point) { return std::abs(image.GetPixel(point.X, point.Y).Red - shape.Red) <= 1; };
    // The ticks cover columns -8 to -1 and 24 to 31 beside the 24 columns of the bar; these are
    // their outer and inner ends.
    for (const int32_t x : {-8, -1, 24, 31}) EXPECT_TRUE(isShape({bar.X + x, bar.Y + 255})) << x;
    EXPECT_FALSE(isShape({bar.X - 4, bar.Y + 254}));
}

}  // namespace
