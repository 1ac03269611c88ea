/*
 * Fills one window with buttons, check boxes, scroll bars, a static and a panel, draws it and
 * saves the picture for a person to look at. The checks are deliberately thin: the capture must
 * have a width and the switched button must report itself as clicked. Colours and positions are
 * not compared, so a change in the drawing shows in the picture and not as a failed test.
 */
#include "graphics/bitmap.h"
#include "gui_controls/controls/button_variants.h"
#include "gui_controls/controls/check_box.h"
#include "gui_controls/controls/controls_fixture.h"
#include "gui_controls/controls/dialog_button_row.h"
#include "gui_controls/controls/scroll_bar.h"
#include "gui_controls/controls/static.h"
#include "gui_core/layout_grid.h"

namespace {

class Picture : public RControlsTest {};

/// Every control of this layer in one window, for a look at the picture it leaves in the build folder.
TEST_F(Picture, AllControlsDrawInTheFlatStyle) {
    auto window = MakeWindow<RTestWindow>("Picture", RSize{300, 300});
    window->SetFlag(RControlFlag::AutoDetectMinimalSize);
    RDialogButtonRow row;
    row.CreateOkCancel(*window);
    auto& right = window->AddLayout<RLayoutRight>();
    // The flat style gives scroll bars no width of their own.
    right.Add<RScrollBar>("Bar", RDirection::Vertical, 0, 100, 30, 20).MinimalClientSize = {12, 40};
    auto& grid = window->AddLayout<RLayoutGrid>(2);
    grid.Add<RStatic>("Label", RContentData::CreateFromText("A static"));
    auto& panel = grid.Add<RPanelGradientRed>("Header", RContentData::CreateFromText("Red panel"));
    panel.EdgeColors[RPanelGradient::Bottom] = RStdColor::Light;
    grid.Add<RButton>("Push", RContentData::CreateFromText("Push"));
    auto& on = grid.Add<RButton>("Switch", RContentData::CreateFromText("Switch"));
    on.SetSwitchable(true);
    // A switched button keeps the Clicked draw state without a mouse press, which the last check
    // relies on.
    on.SetSwitched(true);
    grid.Add<RRepeaterButton>("Repeat", RContentData::CreateFromText("Repeat"));
    grid.Add<RColorButton>("Color", RColor::FromRGB(30, 160, 90));
    grid.Add<RCheckBox>("Off", RContentData::CreateFromText("Off"));
    // The stored number picks the state: 1 is checked and 2 is grayed, while the box above is
    // given no value and shows as off.
    grid.Add<RCheckBox>("On", RContentData::CreateFromText("On"), RValueStorage<int8_t>(1));
    grid.Add<RCheckBox>("Grayed", RContentData::CreateFromText("Grayed"), RValueStorage<int8_t>(2));
    grid.Add<RButtonWithInfo>("Info", "Title", "Information line", RStdIcon::Help);
    grid.Add<RScrollBar>("HBar", RDirection::Horizontal, 0, 50, 10, 10).MinimalClientSize = {40, 12};
    window->Show();
    System.ProcessMessages();
    System.SavePicture(*window, "standard_controls");
    const RBitmap image = System.Capture(*window);
    EXPECT_GT(image.GetSize().Width, 0);
    EXPECT_TRUE(on.GetDrawState().Has(RDrawStateFlag::Clicked));
}

}  // namespace
