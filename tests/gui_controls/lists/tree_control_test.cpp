#include "gui_controls/lists/tree_control.h"

#include <random>
#include <string>

#include "gui_controls/controls/scroll_bar.h"
#include "gui_controls/lists/tree_fixture.h"
#include "io/xml_item.h"

namespace {

using Tree = RTreeTest;

constexpr std::string_view kFolders = "A\n  A1\n  A2\n    A21\n    A22\nB\nC\n  C1";

/// The rows as a plain recursion sees them.
void ReferenceRows(const RTreeControlItem& item, bool shown, std::string& rows) {
    if (shown) rows += (rows.empty() ? "" : " ") + item.GetItemText().ToUtf8();
    if (!shown || item.Open) {
        for (const RTreeControlItem* child : item.GetChildren()) ReferenceRows(*child, true, rows);
    }
}

TEST_F(Tree, RowsAreThePreOrderWalkOverOpenItems) {
    std::mt19937 random(7);
    for (int32_t round = 0; round < 30; ++round) {
        auto& tree = Place<RTreeControl>(RRect{10, 10, 149, 131}, "Tree");
        tree.RemoveAllItems();
        tree.SetShowRoot(round % 2 == 0);
        std::vector<RTreeControlItem*> all{tree.GetRoot()};
        for (int32_t i = 0; i < 25; ++i) {
            RTreeControlItem& parent = *all[random() % all.size()];
            RTreeControlItem& item = parent.AppendChild(std::make_unique<RTreeControlItem>());
            item.Content.MakeUnique().SetText(RString::Number(i));
            item.Open = random() % 3 != 0;
            all.push_back(&item);
        }
        Show();
        // Toggling rows through the tree keeps it equal to the reference.
        for (int32_t toggle = 0; toggle < 5; ++toggle) {
            std::string expected;
            ReferenceRows(*tree.GetRoot(), tree.ShowsRoot(), expected);
            ASSERT_EQ(Rows(tree), expected) << round;
            int32_t row = 0;
            RTreeControlItem* previous = nullptr;
            for (auto* item = tree.GetFirstItem(); item; item = tree.GetNextItem(*item), ++row) {
                ASSERT_EQ(tree.GetItemRow(item), row);
                ASSERT_EQ(tree.GetItemAtRow(row), item);
                ASSERT_EQ(tree.GetPreviousItem(*item), previous);
                previous = item;
            }
            EXPECT_EQ(tree.GetLastItem(), previous);
            EXPECT_EQ(tree.GetItemAtRow(row), nullptr);
            // The middle of every shown row, the partly shown one included, hits that row.
            const int32_t top = tree.GetItemRow(tree.GetFirstVisible());
            for (int32_t shown = 0; shown <= tree.GetVisibleRows(); ++shown) {
                const int32_t y = tree.GetClientRect().Top + shown * tree.GetRowHeight() + tree.GetRowHeight() / 2;
                if (y > tree.GetClientRect().Bottom) break;
                ASSERT_EQ(tree.GetItemAtY(y), tree.GetItemAtRow(top + shown));
            }
            if (RTreeControlItem* item = tree.GetItemAtRow(static_cast<int32_t>(random() % std::max(row, 1)))) {
                tree.ToggleOpen(*item);
            }
        }
        Window->DeleteChild(tree);
    }
}

TEST_F(Tree, ATreeWithoutRootOrRowsDrawsNothingAndHandlesKeysAsTheDefault) {
    auto& tree = Place<RTreeControl>(RRect{10, 10, 149, 131}, "Tree");
    Show();
    EXPECT_EQ(tree.GetFirstItem(), nullptr);
    EXPECT_FALSE(tree.ProcessEvent({.Kind = RSystemEvent::KeyDown, .Key = RKey::Enter}));
    RXmlItem state("Tree"_s);
    tree.SaveState(state);
    EXPECT_EQ(state.FindSubItem("selected"), nullptr);
    EXPECT_EQ(state.FindSubItem("item"), nullptr);
    System.Capture(*Window);

    // A hidden root without children: no rows, no current item, the keys are taken and change nothing.
    tree.RemoveAllItems();
    tree.SetShowRoot(false);
    tree.InvalidateOnChange();
    for (RKey key : {RKey::Home, RKey::End, RKey::Up, RKey::Down, RKey::Enter, RKey::Space, RKey::PageDown}) {
        EXPECT_TRUE(tree.ProcessEvent({.Kind = RSystemEvent::KeyDown, .Key = key}));
    }
    EXPECT_EQ(tree.GetCurrentItem(), nullptr);
    EXPECT_EQ(Rows(tree), "");
}

TEST_F(Tree, TheDefinitionSetsOptionsAndItemsAndAZeroItemHeightStillGivesRows) {
    RXmlItem definition("treecontrol"_s);
    definition.SetAttribute("itemchecks", 1);
    definition.SetAttribute("showroot", 0);
    definition.SetAttribute("itemheight", 0);
    RXmlItem& root = definition.AddSubItem("item");
    RXmlItem& a = root.AddSubItem("item");
    a.SetAttribute("text", "A"_s);
    a.SetAttribute("open", 0);
    a.SetAttribute("selected", 1);
    RXmlItem& a1 = a.AddSubItem("item");
    a1.SetAttribute("text", "A1"_s);
    a1.SetAttribute("check", 5);
    a1.SetAttribute("selected", 1);
    RXmlItem& b = root.AddSubItem("item");
    b.SetAttribute("text", "B"_s);
    b.SetAttribute("check", -1);
    b.SetAttribute("enabled", 0);
    b.SetAttribute("hascheckbox", 0);
    auto* tree = &Window->Add<RTreeControl>();
    tree->ReadDefinition(definition);
    EXPECT_EQ(tree->ComputeContentSize(), (RSize{0, 2}));
    tree->ClearFlag(RControlFlag::AutoSize);
    tree->StoreSize({140, 122});
    Show();
    EXPECT_TRUE(tree->HasItemChecks());
    EXPECT_FALSE(tree->ShowsRoot());
    EXPECT_EQ(tree->GetRowHeight(), 1);
    // The child is selected after its parent, so it wins, and being current shows it: its parent is opened.
    RTreeControlItem* current = tree->GetCurrentItem();
    EXPECT_EQ(TextOf(current), "A1");
    EXPECT_EQ(current->CheckState, 1);
    const RTreeControlItem* itemB = Find(*tree->GetRoot(), "B");
    EXPECT_EQ(itemB->CheckState, 3);
    EXPECT_FALSE(itemB->Enabled);
    EXPECT_FALSE(itemB->HasCheckBox);
    EXPECT_EQ(tree->GetRoot()->GetChildren()[0]->Content->Alignment, RAlignment::Left);
    RXmlItem help("help"_s);
    tree->BuildHelp(help);
    EXPECT_EQ(help.GetAttribute("controlname"), "Tree-control");
    EXPECT_EQ(help.GetSubItemCount(), 5);
    // One-pixel rows lay out, hit-test and draw.
    EXPECT_GT(tree->GetVisibleRows(), 100);
    EXPECT_EQ(tree->GetItemAtY(tree->GetClientRect().Top + 1), tree->GetItemAtRow(1));
    System.Capture(*Window);
}

TEST_F(Tree, ClicksToggleChecksAndExpandersOrSelect) {
    RTreeControl& tree = MakeTree(kFolders);
    tree.SetItemChecks(true);
    int32_t& selections = Count(tree.OnSelectionChange);
    int32_t& checks = Count(tree.OnItemCheckChange);
    int32_t& opens = Count(tree.OnItemOpenChange);
    RTreeControlItem& a = *Find(*tree.GetRoot(), "A");
    RTreeControlItem& a1 = *Find(*tree.GetRoot(), "A1");
    const RRect client = tree.GetClientRect();
    // A top-level item has level 1: its check box starts one indent in, its expander column at the margin.
    const int32_t checkLeft = client.Left + tree.Indent + tree.LeftMargin;
    System.Click(*Window, RowPoint(tree, a1, checkLeft + tree.Indent + tree.CheckBoxSize));
    EXPECT_EQ(a1.CheckState, 1);
    EXPECT_EQ(tree.GetCurrentItem(), &a);  // The first item, chosen at the first layout.
    a1.CheckState = 2;
    System.Click(*Window, RowPoint(tree, a1, checkLeft + tree.Indent));
    EXPECT_EQ(a1.CheckState, 0);
    a1.Enabled = false;
    System.Click(*Window, RowPoint(tree, a1, checkLeft + tree.Indent));
    EXPECT_EQ(a1.CheckState, 0);
    System.ProcessMessages();
    EXPECT_EQ(checks, 2);

    // The expander column of an item with children toggles it; that of an item without selects the item.
    System.Click(*Window, RowPoint(tree, a, client.Left + tree.LeftMargin + 3));
    EXPECT_FALSE(a.Open);
    EXPECT_EQ(Rows(tree), "A B C C1");
    RTreeControlItem& b = *Find(*tree.GetRoot(), "B");
    System.Click(*Window, RowPoint(tree, b, client.Left + tree.LeftMargin + 3));
    EXPECT_EQ(tree.GetCurrentItem(), &b);
    // A double click on a caption selects and toggles.
    System.DoubleClick(*Window, RowPoint(tree, a, 80));
    EXPECT_EQ(tree.GetCurrentItem(), &a);
    EXPECT_TRUE(a.Open);
    System.ProcessMessages();
    EXPECT_EQ(selections, 2);
    EXPECT_EQ(opens, 2);
    // Below the last row nothing is selected, and the press is still the tree's.
    EXPECT_TRUE(System.Press(*Window, tree.GetWindowPosition() + RPoint{60, client.Bottom - 2}));
    EXPECT_EQ(tree.GetCurrentItem(), &a);
    EXPECT_EQ(tree.GetCursor(RowPoint(tree, a, client.Left + tree.LeftMargin + 3) - tree.GetWindowPosition()).Id,
              RStdCursor::Link);
}

TEST_F(Tree, KeysMoveTheCurrentItemAndEndShowsAFullLastPage) {
    RTreeControl& tree = MakeTree("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n  12a\n  12b");
    tree.Activate();
    int32_t& selections = Count(tree.OnSelectionChange);
    ASSERT_EQ(tree.GetVisibleRows(), 8);
    const auto current = [&] { return TextOf(tree.GetCurrentItem()); };
    const auto top = [&] { return TextOf(tree.GetFirstVisible()); };
    EXPECT_TRUE(System.PressKey(RKey::Up));  // The hidden root is never reached.
    EXPECT_EQ(current(), "1");
    System.PressKey(RKey::End);
    EXPECT_EQ(current(), "12b");
    EXPECT_EQ(top(), "7");
    EXPECT_EQ(tree.GetScrollBar().GetPosition(), 6);
    System.PressKey(RKey::PageDown);
    EXPECT_EQ(current(), "12b");
    System.PressKey(RKey::PageUp);
    EXPECT_EQ(current(), "6");
    System.PressKey(RKey::Home);
    EXPECT_EQ(current(), "1");
    EXPECT_EQ(top(), "1");
    System.PressKey(RKey::PageUp);
    EXPECT_EQ(current(), "1");
    System.PressKey(RKey::Down);
    EXPECT_EQ(current(), "2");
    System.ProcessMessages();
    EXPECT_EQ(selections, 6);  // Both pages post, moved or not; Up at the top does not.

    // Down into rows below the view scrolls the least.
    for (int32_t i = 0; i < 7; ++i) System.PressKey(RKey::Down);
    EXPECT_EQ(current(), "9");
    EXPECT_EQ(top(), "2");
    // Enter closes and Space opens, without check boxes; Left and Right are not the tree's.
    tree.SetCurrentItem(Find(*tree.GetRoot(), "12"), false);
    System.PressKey(RKey::Enter);
    EXPECT_FALSE(tree.GetCurrentItem()->Open);
    System.PressKey(RKey::Space);
    EXPECT_TRUE(tree.GetCurrentItem()->Open);
    EXPECT_FALSE(tree.ProcessEvent({.Kind = RSystemEvent::KeyDown, .Key = RKey::Right}) &&
                 !tree.GetCurrentItem()->Open);
    EXPECT_TRUE(tree.ProcessEvent({.Kind = RSystemEvent::KeyUp, .Key = RKey::Space}));
}

TEST_F(Tree, TheWheelScrollsWithTheBarOrMovesOneItem) {
    RTreeControl& tree = MakeTree("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12");
    System.Wheel(*Window, RowPoint(tree, *tree.GetItemAtRow(2)), -240);
    System.ProcessMessages();
    EXPECT_EQ(TextOf(tree.GetFirstVisible()), "3");
    EXPECT_EQ(TextOf(tree.GetCurrentItem()), "1");

    tree.GetScrollBar().SetVisible(false);
    tree.SetCurrentItem(tree.GetItemAtRow(4), false);
    for (int32_t delta : {-360, -1, 120, 0}) tree.ProcessEvent({.Kind = RSystemEvent::MouseWheel, .WheelDelta = delta});
    EXPECT_EQ(TextOf(tree.GetCurrentItem()), "6");
}

TEST_F(Tree, OpeningAnItemShowsAsManyChildrenAsFitAndKeepsTheItem) {
    struct Case {
        int32_t Children;
        const char* Top;  ///< After opening F, whose row is the last whole one.
    } cases[] = {
        {0, "1"},   // Nothing to open.
        {1, "2"},   // One row down, for its child.
        {3, "4"},   // Three.
        {12, "F"},  // More than a page: F goes to the top, no further.
    };
    for (const Case& test : cases) {
        std::string lines = "1\n2\n3\n4\n5\n6\n7\nF";
        for (int32_t i = 0; i < test.Children; ++i) lines += "\n  F" + std::to_string(i);
        lines += "\nZ";
        RTreeControl& tree = MakeTree(lines);
        RTreeControlItem& folder = *Find(*tree.GetRoot(), "F");
        folder.Open = false;
        tree.InvalidateOnChange();
        ASSERT_EQ(tree.GetVisibleRow(&folder), 7);
        tree.ToggleOpen(folder);
        EXPECT_EQ(TextOf(tree.GetFirstVisible()), test.Top) << test.Children;
        EXPECT_GE(tree.GetVisibleRow(&folder), 0);
        Window->DeleteChild(tree);
    }
}

TEST_F(Tree, ClosingTheBranchOfTheCurrentItemPostsTheChangeAndBringsBackTheFirstRow) {
    RTreeControl& tree = MakeTree("1\n2\n3\n4\n5\nF\n  F1\n  F2\n  F3\n  F4\n  F5\n  F6\n  F7\n  F8\n6");
    int32_t& selections = Count(tree.OnSelectionChange);
    RTreeControlItem& folder = *Find(*tree.GetRoot(), "F");
    tree.SetCurrentItem(Find(folder, "F8"), false);
    tree.EnsureVisible(tree.GetCurrentItem());
    ASSERT_EQ(TextOf(tree.GetFirstVisible()), "F1");
    tree.ToggleOpen(folder);
    EXPECT_EQ(tree.GetCurrentItem(), &folder);
    System.ProcessMessages();
    EXPECT_EQ(selections, 1);
    // The top row was hidden: the view starts again at the first item, and it is full.
    EXPECT_EQ(TextOf(tree.GetFirstVisible()), "1");
    EXPECT_EQ(Rows(tree), "1 2 3 4 5 F 6");
    System.Capture(*Window);
}

TEST_F(Tree, RemovingOrReplacingTheBranchOfTheCurrentAndTopRowsForgetsThem) {
    RTreeControl& tree = MakeTree(kFolders);
    int32_t& selections = Count(tree.OnSelectionChange);
    int32_t& checks = Count(tree.OnItemCheckChange);
    RTreeControlItem& a = *Find(*tree.GetRoot(), "A");
    tree.SetCurrentItem(Find(a, "A22"), false);
    tree.SetFirstVisible(Find(a, "A2"));
    tree.ToggleCheck(*Find(a, "A21"));
    tree.ToggleCheck(*Find(*tree.GetRoot(), "B"));
    tree.RemoveItem(*Find(a, "A2"), true);
    EXPECT_EQ(TextOf(tree.GetCurrentItem()), "A1");
    EXPECT_EQ(Rows(tree), "A A1 B C C1");
    System.ProcessMessages();
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(checks, 1);  // The record of A21 went with it.
    System.Capture(*Window);

    // A hidden window clears them too, and a later show picks the first item.
    Window->CloseWindow();
    tree.SetCurrentItem(Find(*tree.GetRoot(), "C1"), false);
    tree.SetRoot(std::make_unique<RTreeControlItem>());
    EXPECT_EQ(tree.GetCurrentItem(), nullptr);
    Fill(*tree.GetRoot(), "X\nY");
    tree.RemoveItem(*tree.GetRoot(), false);
    EXPECT_EQ(tree.GetRoot(), nullptr);
    tree.RemoveAllItems();
    Fill(*tree.GetRoot(), "X\nY");
    Show();
    EXPECT_EQ(TextOf(tree.GetCurrentItem()), "X");

    // An item of another tree is left where it is.
    RTreeControl& other = MakeTree("P\n  Q");
    RTreeControlItem& q = *Find(*other.GetRoot(), "Q");
    tree.RemoveItem(q, false);
    EXPECT_EQ(Rows(other), "P Q");

    // A borrowed root stays its owner's.
    RTreeControlItem borrowed;
    tree.SetRoot(&borrowed);
    tree.SetRoot(nullptr);
    EXPECT_TRUE(borrowed.GetChildren().IsEmpty());
}

}  // namespace
