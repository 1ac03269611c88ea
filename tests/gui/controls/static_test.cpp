/*
 * Checks that ScaleColor caps a doubled 200 at 255 and leaves the alpha at 77.
 */
#include "gui/controls/static.h"

#include "support/gui/core/gui_fixture.h"

namespace {

TEST(ScaleColor, SaturatesEachChannelAndKeepsTheAlpha) {
    const RColor scaled = ScaleColor(RColor::FromRGB(200, 100, 0, 77), 2.0f);
    EXPECT_EQ(scaled, RColor::FromRGB(255, 200, 0, 77));
}

}  // namespace
