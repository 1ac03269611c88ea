#include "graphics/bitmap.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/combo_edit.h"
#include "gui_core/layout_side.h"
#include "support/gui_core/gui_fixture.h"
#include "support/styles/shipped_style_test.h"

namespace {

/// Combo edits, closed, open and disabled, in each shipped style, for a look at the pictures they leave in the build
/// folder.
class ComboPicture : public RShippedStyleTest {};

TEST_P(ComboPicture, ClosedOpenAndDisabled) {
    auto window = MakeWindow<RTestWindow>("Combos", RSize{260, 120});
    window->SetText("Combo edits", RCaptionType::Normal);
    auto& plain = window->AddLayout<RLayoutTop>().Add<RComboEdit>("Plain", "Left channel", true);
    plain.SetItems({"Left channel", "Right channel", "Both channels", "Mid", "Side"});
    auto& bare = window->AddLayout<RLayoutTop>().Add<RComboEdit>("Bare", "Without key button");
    bare.SetItems({"One"});
    auto& disabled = window->AddLayout<RLayoutTop>().Add<RComboEdit>("Disabled", "Disabled", true);
    disabled.SetEnabled(false);
    window->SetFlag(RControlFlag::AutoDetectMinimalSize);
    window->Show();
    System->ProcessMessages();
    plain.Activate();
    System->ProcessMessages();
    System->SavePicture(*window, PictureName("combo_edits"));

    // The button sits inside the field, at its right end, and takes no more room than its symbol needs.
    const RButton& button = plain.GetMenuButton();
    const RRect field = RRect::FromSize(plain.GetWindowPosition(), plain.GetSize());
    const RRect shape = RRect::FromSize(button.GetWindowPosition(), button.GetSize());
    EXPECT_TRUE(field.Contains(shape));
    EXPECT_GT(shape.GetWidth(), 4);
    EXPECT_LT(shape.GetWidth(), field.GetWidth() / 6);

    System->MoveMouse(*window, button.GetWindowPosition() + RPoint{2, button.GetHeight()});
    plain.ShowMenu();
    System->ProcessMessages();
    ASSERT_TRUE(plain.GetMenu().IsNativeVisible());
    plain.GetMenu().SetCurrentItem(1, false);
    System->ProcessMessages();
    System->SavePicture(plain.GetMenu(), PictureName("combo_edit_list"));
    EXPECT_GT(plain.GetMenu().GetHeight(), 5 * 8);
    plain.GetMenu().Cancel();
}

INSTANTIATE_TEST_SUITE_P(ShippedStyles, ComboPicture, R_SHIPPED_STYLES);

}  // namespace
