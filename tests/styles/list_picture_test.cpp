/*
 * Draws list boxes in each shipped style, compares parts of the captured picture with each other,
 * and checks that row heights follow the style's scale factor. The picture test fills three lists,
 * shows the window, changes states and captures once more; its checks ask whether two rows or
 * boxes differ and name no colour, so they hold for styles of any look. The height test stands
 * apart from the shipped-style fixture: it starts and stops the GUI itself, once per factor.
 */
#include <gtest/gtest.h>

#include "core/formatter.h"
#include "graphics/bitmap.h"
#include "gui_controls/lists/list_box.h"
#include "gui_controls/lists/tree_control.h"
#include "gui_core/layout_side.h"
#include "gui_core/windows.h"
#include "io/memory_stream.h"
#include "io/module.h"
#include "io/xml_item.h"
#include "styles/textured_style.h"
#include "support/fixtures.h"
#include "support/gui_core/gui_fixture.h"
#include "support/styles/shipped_style_test.h"

namespace {

/// List boxes in each shipped style, for a look at the pictures they leave in the build folder.
class ListPicture : public RShippedStyleTest {
protected:
    // Changes a copy of the item's flags and writes the whole set back, so the item's other flags
    // stay as they were.
    static void Disable(RListBox& list, int32_t index) {
        RListItemFlags flags = list.GetItemFlags(index);
        flags.Set(RListItemFlag::Enabled, false);
        list.GetItem(index)->SetFlags(flags);
    }

    /// Whether two rectangles of the picture differ anywhere.
    static bool Differ(const RBitmap& picture, const RRect& a, const RRect& b) {
        // Only the part common to both sizes is compared, with the top left corners laid on each
        // other. A difference in size alone therefore does not count, and an empty rectangle gives
        // false.
        for (int32_t y = 0; y < std::min(a.GetHeight(), b.GetHeight()); ++y) {
            for (int32_t x = 0; x < std::min(a.GetWidth(), b.GetWidth()); ++x) {
                if (picture.GetPixel(a.Left + x, a.Top + y) != picture.GetPixel(b.Left + x, b.Top + y)) return true;
            }
        }
        return false;
    }
};

TEST_P(ListPicture, ColumnsChecksTheCurrentRowAndDisabledRows) {
    auto window = MakeWindow<RTestWindow>("Lists", RSize{540, 240});
    window->SetText("Lists", RCaptionType::Normal);
    auto& checks = window->AddLayout<RLayoutLeft>().Add<RListBox>("Checks");
    checks.StoreSize({260, 200});
    // Check boxes and multiple selection are set on the same list, so that checked, selected,
    // current and disabled rows can be compared within one picture.
    checks.SetOption(RListBoxOption::ItemChecks);
    checks.SetOption(RListBoxOption::MultiSelect);
    checks.SetColumnCount(2);
    for (int32_t i = 0; i < 30; ++i) checks.AddItem(RListBoxItem::Create(RFormat("Track {0}", i + 1)));
    auto& measured = window->AddLayout<RLayoutRight>().Add<RListBox>("Measured");
    measured.StoreSize({120, 200});
    // With a height of 0 each row takes the height of its own content, which the checks on rows 1
    // and 2 of this list rely on.
    measured.SetItemHeight(0);
    for (const char* text : {"One line", "Two lines:\nthe second", "Wrapped at the width of the list", "Last"})
        measured.AddItem(std::make_unique<RListBoxItem>(RContentData::CreateFromText(text, RTextFlags::VCenter)));
    auto& plain = window->AddLayout<RLayoutClient>(1).Add<RListBox>("Plain");
    for (const char* text : {"Kick", "Snare", "Overheads", "Room", "Bass DI", "Bass amp"})
        plain.AddItem(RListBoxItem::Create(text));
    window->Show();
    System->ProcessMessages();

    // Rows 0 to 3 get the states 0 to 3 and rows 4 to 7 repeat them. Boxes 0, 1 and 2 serve
    // further down as unchecked, checked and grayed.
    for (int32_t i = 0; i < 8; ++i) checks.SetItemCheck(i, i % 4, false);
    checks.SetItemSelected(2, true, false);
    checks.SetItemSelected(3, true, false);
    checks.SetCurrentItem(5, false);
    Disable(checks, 6);
    Disable(checks, 7);
    plain.SetCurrentItem(2, false);
    measured.SetCurrentItem(1, false);
    Disable(plain, 4);
    plain.Activate();
    System->ProcessMessages();
    System->SavePicture(*window, PictureName("lists"));

    const RBitmap picture = System->Capture(*window);
    // Item rectangles are relative to the list, while the picture has the window's coordinates. A
    // row at y 20 in a list at y 30 is found at y 50.
    const auto row = [](const RListBox& list, int32_t index) {
        return list.GetItemRect(index).Moved(list.GetWindowPosition());
    };
    const auto box = [](const RListBox& list, int32_t index) {
        return list.GetCheckBoxRect(index).Moved(list.GetWindowPosition());
    };
    // Two columns of whole rows, the second starting where the first does.
    EXPECT_EQ(checks.GetItemRect(1).Top, checks.GetItemRect(0).Top);
    // Right edges are inclusive, so a strictly greater left edge means that the columns do not
    // share a pixel column.
    EXPECT_GT(checks.GetItemRect(1).Left, checks.GetItemRect(0).Right);
    // Selected and current rows stand out; unchecked, checked and grayed boxes differ.
    EXPECT_TRUE(Differ(picture, row(checks, 2), row(checks, 8)));
    EXPECT_TRUE(Differ(picture, row(plain, 2), row(plain, 0)));
    EXPECT_TRUE(Differ(picture, box(checks, 0), box(checks, 1)));
    EXPECT_TRUE(Differ(picture, box(checks, 1), box(checks, 2)));
    // Measured rows are as high as their lines, and the current one is drawn selected.
    EXPECT_GT(measured.GetItemRect(1).GetHeight(), measured.GetItemRect(0).GetHeight());
    EXPECT_GT(measured.GetItemRect(2).GetHeight(), measured.GetItemRect(0).GetHeight());
    EXPECT_TRUE(Differ(picture, row(measured, 1), row(measured, 0)));
    // A disabled row's check box is drawn faded.
    EXPECT_TRUE(Differ(picture, box(checks, 1), box(checks, 7)));
}

TEST(ListRows, TheStylesRowHeightIsScaledOnce) {
    // Row heights of the tree at 100 % and 200 %, kept beyond the loop because each round ends its
    // own GUI.
    int32_t treeRows[2] = {};
    for (const double factor : {1.0, 2.0}) {
        auto style = std::make_unique<RTexturedStyle>();
        const std::vector<uint8_t> bytes = ReadFixture("styles/Default.rrf");
        RMemoryStream stream(bytes);
        style->LoadResources(stream);
        RXmlItem settings("s");
        settings.SetAttribute("ResizeY", factor);
        // The qualified call puts the settings into the definition just read. RTexturedStyle's own
        // Load would instead choose a style file by its name.
        style->RBaseStyle::Load(settings);
        // The pointer is moved away in the next statement, but the object stays in place, so this
        // reference holds until RWindows::Stop.
        RTexturedStyle& kept = *style;
        RWindows::Start(*RModule::EnsureGlobalResources(), std::move(style),
                        std::make_unique<ROffscreenWindowSystem>());
        {
            // The inner block ends the window's life before RWindows::Stop is reached.
            auto window = MakeWindow<RTestWindow>("Rows", RSize{200, 200});
            auto& list = window->Add<RListBox>("List");
            auto& tree = window->Add<RTreeControl>("Tree");
            // The list's height must equal the metric, which already includes the factor. A list
            // that scaled it once more would give twice the metric at factor 2.
            EXPECT_EQ(list.GetItemHeight(), kept.GetMetric(RStyleMetric::DefaultListBoxItemHeight)) << factor;
            EXPECT_EQ(tree.GetRowHeight(), kept.GetMetric(RStyleMetric::DefaultTreeItemHeight)) << factor;
            treeRows[factor > 1.0 ? 1 : 0] = tree.GetRowHeight();
            // A height from a definition is in the style's units.
            list.SetItemHeight(10);
            tree.SetItemHeight(10);
            // 10 units are 20 pixels at factor 2; scaled twice they would be 40.
            EXPECT_EQ(list.GetItemHeight(), static_cast<int32_t>(10 * factor)) << factor;
            EXPECT_EQ(tree.GetRowHeight(), static_cast<int32_t>(10 * factor)) << factor;
        }
        RWindows::Stop();
    }
    // At 200 % a tree row is twice as high as at 100 %, give or take the rounding of the style's own height.
    EXPECT_NEAR(treeRows[1], 2 * treeRows[0], 1);
}

INSTANTIATE_TEST_SUITE_P(ShippedStyles, ListPicture, R_SHIPPED_STYLES);

}  // namespace
