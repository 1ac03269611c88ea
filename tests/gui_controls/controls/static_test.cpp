/*
 * Tests colour scaling, the painting and press handling of gradient panels, and the window's
 * helper that labels a control. The painting test compares captured pixels with the style's
 * colours, within a small tolerance. The other control tests send an event or call the window
 * directly and read back the resulting state.
 */
#include "gui_controls/controls/static.h"

#include <cstdlib>

#include "graphics/bitmap.h"
#include "gui_controls/controls/check_box.h"
#include "gui_controls/controls/controls_fixture.h"

namespace {

TEST(ScaleColor, SaturatesEachChannelAndKeepsTheAlpha) {
    // Doubled, 200 would be 400 and stops at 255, 100 becomes 200, and the alpha of 77 is not
    // scaled.
    const RColor scaled = ScaleColor(RColor::FromRGB(200, 100, 0, 77), 2.0f);
    EXPECT_EQ(scaled, RColor::FromRGB(255, 200, 0, 77));
}

class Statics : public RControlsTest {};

/// Blending over the window loses a level or two.
bool Near(RColor a, RColor b) {
    const auto close = [](int32_t x, int32_t y) { return std::abs(x - y) <= 4; };
    return close(a.Red, b.Red) && close(a.Green, b.Green) && close(a.Blue, b.Blue);
}

// The panel is 40 by 20 pixels. The first colour fills column 0 from row 0 to 19, the second row 0
// from column 1 to 39, and the third column 39 from row 1 to 19. The gradient inside begins at row
// 1 and ends at row 18.
TEST_F(Statics, EachEdgeLineTakesWhatTheLinesBeforeItLeave) {
    auto& panel = Place<RPanelGradient>(RRect{10, 10, 49, 29});
    panel.EdgeColors = {RStdColor::Red, RStdColor::Green, RStdColor::Blue, RStdColor::Text};
    panel.TopColor = RColor::FromRGB(1, 2, 3, 0);  // Transparent: the style's light colour is used.
    // An alpha of 1 is enough for this colour to be used instead of one from the style.
    panel.BottomColor = RColor::FromRGB(200, 0, 0, 1);
    Show();
    const RBitmap image = System.Capture(*Window);
    const RPoint origin = panel.GetWindowPosition();
    const auto pixel = [&](int32_t x, int32_t y) { return image.GetPixel(origin.X + x, origin.Y + y).WithAlpha(255); };
    const RColor red = Style.GetColor(RStdColor::Red, &panel, {});
    const RColor green = Style.GetColor(RStdColor::Green, &panel, {});
    const RColor blue = Style.GetColor(RStdColor::Blue, &panel, {});
    EXPECT_TRUE(Near(pixel(0, 0), red)) << 0 << ',' << 0;
    EXPECT_TRUE(Near(pixel(0, 19), red)) << 0 << ',' << 19;
    EXPECT_TRUE(Near(pixel(1, 0), green)) << 1 << ',' << 0;
    EXPECT_TRUE(Near(pixel(39, 0), green)) << 39 << ',' << 0;
    EXPECT_TRUE(Near(pixel(39, 1), blue)) << 39 << ',' << 1;
    EXPECT_TRUE(Near(pixel(39, 19), blue)) << 39 << ',' << 19;
    EXPECT_FALSE(Near(pixel(1, 19), blue));
    EXPECT_TRUE(Near(pixel(1, 1), Style.GetColor(RStdColor::Light, &panel, {}))) << 1 << ',' << 1;
    EXPECT_TRUE(Near(pixel(1, 18), RColor::FromRGB(200, 0, 0))) << 1 << ',' << 18;
}

TEST_F(Statics, APanelPressNotifiesAndGoesOn) {
    auto& panel = Place<RPanelGradientRed>(RRect{10, 10, 49, 29});
    Show();
    const int32_t& notified = Count(panel.OnNotify);
    // The result is false although the press is announced, so the event stays open to others. The
    // counter is read after the messages have been processed.
    EXPECT_FALSE(panel.ProcessEvent({.Kind = RSystemEvent::LeftButtonDown}));
    System.ProcessMessages();
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(panel.GetCursor({}).Id, System.GetShownCursor());  // The parent's, while passive.
    panel.ClearFlag(RControlFlag::Passive);
    EXPECT_EQ(panel.GetCursor({}).Id, RStdCursor::Link);
}

TEST_F(Statics, AddLabelFillsATwoColumnRow) {
    auto& control = Window->Add<RCheckBox>("Option");
    RControl& label = Window->AddLabel(RContentData::CreateFromText("Option:"), control);
    // The label's id is the control's own id with "Label" added, which is how it can be found
    // later.
    EXPECT_EQ(label.GetId(), RString("OptionLabel"));
    EXPECT_EQ(label.Placement.Ratio, (RPoint{0, 0}));
    EXPECT_EQ(control.GetCompanion(), &label);
    ASSERT_EQ(Window->GetLayouts().size(), 1u);
    EXPECT_EQ(Window->GetLayouts()[0]->GetControls(), (std::vector<RControl*>{&label, &control}));
}

}  // namespace
