/*
 * Draws a menu with its submenu, a menu bar and two tab sets in each shipped style, and checks a
 * few things in the captured pixels. The fixture makes and shows an owner window, and BuildMenu
 * fills the menus when a test needs them. The checks compare regions of one picture with each
 * other instead of with fixed colours, so the same test serves styles of different looks. Row
 * numbers in the first test follow the order in which BuildMenu adds the items, with the separator
 * counted as row 2.
 */
#include <gtest/gtest.h>

#include "gui_controls/controls/tab_set.h"
#include "gui_controls/lists/menu.h"
#include "gui_controls/lists/menu_bar.h"
#include "gui_core/windows.h"
#include "io/memory_stream.h"
#include "io/module.h"
#include "styles/textured_style.h"
#include "support/fixtures.h"
#include "support/graphics/pictures.h"
#include "support/gui_core/gui_fixture.h"
#include "support/styles/shipped_style_test.h"

namespace {

/// Menus, a menu bar and tab sets in each shipped style, written to pictures/ for a person to look at.
class MenuLook : public RShippedStyleTest {
protected:
    MenuLook() {
        Window = MakeWindow<RTestWindow>("Owner"_s, RSize{320, 120});
        Window->Show();
        System->ProcessMessages();
    }
    ~MenuLook() override {
        // One of the menu's items points to the submenu, so the menu goes first, and the owner
        // window goes last.
        Menu.reset();
        Submenu.reset();
        Window.reset();
    }

    /// The rows of every kind: icon and text, disabled, separator, submenu, title and description.
    void BuildMenu() {
        // The submenu is made first because the row "Recent files" takes a plain pointer to it;
        // the fixture keeps both windows alive.
        Submenu = MakeWindow<RMenu>(nullptr, "Recent"_s);
        Submenu->AddItem(std::make_unique<RMenuItem>("a.txt"_s, std::nullopt, 10));
        Submenu->AddItem(std::make_unique<RMenuItem>("b.txt"_s, std::nullopt, 11));
        Menu = MakeWindow<RMenu>(nullptr, "Edit"_s);
        Menu->AddItem(std::make_unique<RMenuItem>("Copy"_s, RStdIcon::ClipboardCopy, 1));
        Menu->AddItem(std::make_unique<RMenuItem>("Paste"_s, RStdIcon::ClipboardPaste, 2)).SetEnabled(false);
        Menu->AddSeparator();
        Menu->AddItem(std::make_unique<RMenuItem>("Recent files"_s, RStdIcon::Directory, 3)).SetSubmenu(Submenu.get());
        Menu->AddItem(
            std::make_unique<RMenuItem>("Randomize"_s, "Mixes the settings of two presets"_s, RStdIcon::Process, 4));
        Menu->AddItem(std::make_unique<RMenuItem>("Without icon"_s, std::nullopt, 5));
    }

    RWindowPtr<RTestWindow> Window;
    RWindowPtr<RMenu> Menu;
    RWindowPtr<RMenu> Submenu;
};

TEST_P(MenuLook, RowsShowIconsSeparatorsArrowsAndTheCurrentRow) {
    BuildMenu();
    System->MoveMouse(*Window, {40, 40});
    Menu->ShowModeless(Window.get());
    System->ProcessMessages();

    // Only the row with a submenu shows an arrow in the column at the right.
    const RBitmap picture = System->Capture(*Menu);
    // The strip compared below is as wide as this style's own arrow icon plus the space that the
    // menu keeps for it.
    const int32_t column = Window->GetStyle().GetIcon(RStdIcon::Right, Menu.get(), {})->GetWidth() + RMenu::kArrowSpace;
    // Counts the pixels that differ in the last `column` columns of two rows. With a right edge of
    // 199 and a column of 20, x runs from 180 to 199. The first row's height says how many lines
    // are compared.
    const auto differingPixels = [&](int32_t rowA, int32_t rowB) {
        const RRect a = Menu->GetItemRect(rowA);
        const RRect b = Menu->GetItemRect(rowB);
        int32_t count = 0;
        for (int32_t y = 0; y < a.GetHeight(); ++y) {
            for (int32_t x = a.Right - column + 1; x <= a.Right; ++x) {
                count += picture.GetPixel(x, a.Top + y) != picture.GetPixel(x, b.Top + y);
            }
        }
        return count;
    };
    // Row 3 has the submenu; rows 4 and 5 have none, so they must look the same in that strip
    // although their texts and icons differ.
    EXPECT_GT(differingPixels(3, 5), 0);
    EXPECT_EQ(differingPixels(4, 5), 0);

    // The separator's plain line shows in the style's own colours.
    const RRect separator = Menu->GetItemRect(2);
    // One column in the middle of the row is enough, since the line runs across it.
    const int32_t middle = (separator.Left + separator.Right) / 2;
    int32_t lined = 0;
    for (int32_t y = separator.Top; y <= separator.Bottom; ++y) {
        // Each pixel is compared with the top one of the same column, so no colour of the line has
        // to be known.
        lined += picture.GetPixel(middle, y) != picture.GetPixel(middle, separator.Top);
    }
    EXPECT_GT(lined, 0);

    // No other key is pressed: moving the current row with Down must bring the submenu up by
    // itself.
    System->PressKey(RKey::Down);
    System->PressKey(RKey::Down);
    System->PressKey(RKey::Down);
    ASSERT_TRUE(Submenu->IsNativeVisible());
    System->SavePicture(*Menu, PictureName("menu"));
    System->SavePicture(*Submenu, PictureName("submenu"));
}

TEST_P(MenuLook, AMenuBarAndTabSetsDraw) {
    RMenuBar& bar = Window->Add<RMenuBar>("Bar"_s);
    BuildMenu();
    bar.AddItem(std::make_unique<RMenuBar::Item>(RContentData::CreateFromText("Edit"_s), Menu.get()));
    // An item may stand in the bar without a menu, as this one and the next do.
    bar.AddItem(std::make_unique<RMenuBar::Item>(RContentData::CreateFromText("View"_s)));
    bar.AddItem(std::make_unique<RMenuBar::Item>(RContentData::CreateFromText("Help"_s), nullptr, false));
    bar.StorePosition({0, 0});
    bar.StoreSize({300, 22});
    // The position and size are given by hand here and for the tab sets, so AutoSize is switched
    // off to keep them.
    bar.ClearFlag(RControlFlag::AutoSize);
    // Both sets get the same four tabs, but the one made with false is 200 wide and the other 300,
    // and they stand in rows of their own at y 30 and 60.
    for (const bool fitAll : {false, true}) {
        RTabSet& tabs = Window->Add<RTabSet>(fitAll ? "Fit"_s : "Scroll"_s, fitAll);
        tabs.StorePosition({0, fitAll ? 60 : 30});
        tabs.StoreSize({fitAll ? 300 : 200, 24});
        tabs.ClearFlag(RControlFlag::AutoSize);
        for (const char* caption : {"Input", "Output", "Analysis", "Settings"}) {
            tabs.AddItem(RContentData::CreateFromText(caption));
        }
        tabs.Select(1, false);
    }
    Window->RefreshLayout();
    System->ProcessMessages();
    // The pointer is put 10 pixels into the bar before the capture, so that the picture shows the
    // first item hot.
    System->MoveMouse(*Window, bar.GetWindowPosition() + RPoint{10, 10});
    EXPECT_EQ(bar.GetHotItem(), 0);
    const RBitmap picture = System->Capture(*Window);
    ASSERT_GT(picture.GetWidth(), 0);
    System->SavePicture(*Window, PictureName("menubar-tabs"));
}

INSTANTIATE_TEST_SUITE_P(ShippedStyles, MenuLook, R_SHIPPED_STYLES);

}  // namespace
