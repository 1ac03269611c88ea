/*
 * Builds real tree and chooser windows, lets them paint, then checks a few pixels and sizes
 * instead of comparing whole pictures with a stored reference. Each test fills its control first,
 * shows the window and runs the message loop before it measures or captures anything. The saved
 * pictures are for viewing; only the EXPECT and ASSERT lines decide the result.
 */
#include <gtest/gtest.h>

#include "gui_controls/lists/string_list_box_with_tree.h"
#include "gui_controls/lists/tree_control.h"
#include "support/graphics/pictures.h"
#include "support/gui_core/gui_fixture.h"
#include "support/styles/shipped_style_test.h"

namespace {

/// A tree in each shipped style: lines, expanders, the four check states and the current row. The pictures go to the
/// build folder's "pictures".
class TreeLook : public RShippedStyleTest {
protected:
    TreeLook() : Window(MakeWindow<RTestWindow>("Trees"_s, RSize{260, 240})) {}
    ~TreeLook() override { Window.reset(); }

    // Returns the new child by reference so that calls can nest deeper levels or change flags such
    // as Open on the item afterwards.
    static RTreeControlItem& Add(RTreeControlItem& parent, const char* text, uint8_t check = 0) {
        RTreeControlItem& item = parent.AppendChild(std::make_unique<RTreeControlItem>());
        item.Content.MakeUnique().SetText(RString::FromUtf8(text));
        item.CheckState = check;
        return item;
    }

    RWindowPtr<RTestWindow> Window;
};

TEST_P(TreeLook, LinesExpandersChecksAndTheCurrentRowShow) {
    auto& tree = Window->Add<RTreeControl>("Tree");
    Window->SetClientLayoutControl(&tree);
    tree.RemoveAllItems();
    tree.GetRoot()->Content.MakeUnique().SetText("Presets"_s);
    tree.SetItemChecks(true);
    RTreeControlItem& filters = Add(*tree.GetRoot(), "Filters", 1);
    Add(filters, "Low pass", 0);
    RTreeControlItem& high = Add(filters, "High pass", 2);
    Add(high, "Steep", 3);
    Add(high, "Gentle", 1).Enabled = false;
    RTreeControlItem& drums = Add(*tree.GetRoot(), "Drums");
    Add(drums, "Kick");
    // Closed while it has a child, so its expander can be compared with that of "Filters", which
    // has children too and keeps its default state.
    drums.Open = false;
    RTreeControlItem& vocals = Add(*tree.GetRoot(), "Vocals");
    Add(vocals, "Lead").HasCheckBox = false;
    Add(vocals, "Backing");
    Add(*tree.GetRoot(), "Bus");
    Window->Show();
    System->ProcessMessages();
    tree.SetCurrentItem(&high, false);
    tree.Activate();
    const RBitmap picture = System->Capture(*Window);
    SavePicture(picture, PictureName("tree"));

    // The current row has a look of its own, and the expander of a closed item differs from that of an open one.
    RRect currentRow, otherRow, closedRow;
    // ASSERT ends the test on a negative result, so no pixel is read through a rectangle that was
    // not obtained.
    ASSERT_GE(tree.GetItemRect(high, currentRow), 0);
    ASSERT_GE(tree.GetItemRect(filters, otherRow), 0);
    ASSERT_GE(tree.GetItemRect(drums, closedRow), 0);
    const RPoint origin = tree.GetWindowPosition();
    // Item rectangles are relative to the tree, the picture to the window, hence the added origin.
    const auto at = [&](RPoint point) { return picture.GetPixel(origin.X + point.X, origin.Y + point.Y); };
    const auto differs = [&](RPoint a, RPoint b) { return at(a) != at(b); };
    // The same x near the right edge serves both rows, away from the captions, which start at
    // different indents.
    const int32_t textX = currentRow.Right - 10;
    EXPECT_TRUE(differs({textX, currentRow.Top + 2}, {textX, otherRow.Top + 2}));
    const int32_t openX = 2 * tree.Indent + tree.LineOffset + tree.LeftMargin + tree.GetClientRect().Left;
    const int32_t filtersMid = (otherRow.Top + otherRow.Bottom) / 2, drumsMid = (closedRow.Top + closedRow.Bottom) / 2;
    // Both compared items are children of the root, so one column fits both. With an Indent of 16
    // and the other terms adding up to 10, openX is 42 and this is 26.
    const int32_t expanderX = openX - tree.Indent;
    EXPECT_TRUE(differs({expanderX, filtersMid - 1}, {expanderX, drumsMid - 1}));
}

TEST_P(TreeLook, TheGroupChooserShowsTreeAndListSideBySide) {
    auto& chooser = Window->Add<RStringListBoxWithTree>("Chooser", "All parameters"_s);
    Window->SetClientLayoutControl(&chooser);
    for (const char* path : {"Filter - Low - Cutoff", "Filter - Low - Resonance", "Filter - Drive", "Gain", "Mix"}) {
        RStringList elements = RString::FromUtf8(path).Split(" - "_s);
        // The value is the number of entries so far, so "Filter - Low - Resonance" gets 1, the one
        // selected below.
        chooser.AddItem(elements, static_cast<int64_t>(chooser.GetEntries().size()));
    }
    Window->Show();
    System->ProcessMessages();
    chooser.SelectItemByValue(1);
    System->SavePicture(*Window, PictureName("chooser"));
    EXPECT_GT(chooser.GetTree().GetWidth(), 0);
    // The added 1 lets the panes touch but not overlap: a tree ending at 110 passes with the list
    // at 110 and fails at 109.
    EXPECT_LT(chooser.GetTree().GetWindowPosition().X + chooser.GetTree().GetWidth(),
              chooser.GetList().GetWindowPosition().X + 1);
}

TEST_P(TreeLook, TheChooserDialogHasRoomForBothPanesAndItsButtons) {
    RStringListBoxWithTreeWindow dialog("Choose"_s, "Parameters"_s, "All parameters"_s);
    for (const char* path : {"Filter - Low - Cutoff", "Filter - Low - Resonance", "Filter - Drive", "Gain", "Mix"}) {
        RStringList elements = RString::FromUtf8(path).Split(" - "_s);
        dialog.AddItem(elements, static_cast<int64_t>(dialog.GetEntries().size()));
    }
    dialog.SelectItemByValue(2);
    dialog.Show();
    System->ProcessMessages();
    System->SavePicture(dialog, PictureName("chooser-dialog"));
    EXPECT_GE(dialog.GetTree().GetClientRect().GetHeight(), 200);
    EXPECT_GE(dialog.GetList().GetWidth(), 200);
    // Reached even when a size check fails, since EXPECT does not end the test.
    dialog.CloseWindow();
}

// Runs every TEST_P above once for each style in the list.
INSTANTIATE_TEST_SUITE_P(ShippedStyles, TreeLook, R_SHIPPED_STYLES);

}  // namespace
