/*
 * Shows a test window of default size and checks its captured image's width.
 */
#include "support/gui/core/gui_fixture.h"

class GuiSmoke : public RGuiTest {};

TEST_F(GuiSmoke, WindowShowsAndPaints) {
    auto window = MakeWindow<RTestWindow>();
    window->Show();
    const RBitmap image = System.Capture(*window);
    EXPECT_EQ(image.GetWidth(), 200);
}
