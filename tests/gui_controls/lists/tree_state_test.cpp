#include "gui_controls/lists/tree_control.h"

#include "gui_controls/lists/tree_fixture.h"
#include "io/xml_item.h"

namespace {

using TreeState = RTreeTest;

constexpr std::string_view kFolders = "A\n  A1\n  A2\n    A21\n    A22\nB\nC\n  C1";

/// The "id"s of a path's steps, joined by "/".
std::string PathOf(const RXmlItem& state, const char* tag) {
    std::string path;
    const RXmlItem* element = state.FindSubItem(RString(tag));
    if (!element) return "none";
    for (const RXmlItem& step : element->SubItems())
        path += (path.empty() ? "" : "/") + step.GetAttribute("id").ToUtf8();
    return path;
}

TEST_F(TreeState, OpenAndCheckedItemsTheCurrentAndTheTopRowSurviveASaveAndLoad) {
    constexpr std::string_view kLonger = "A\n  A1\n  A2\n    A21\n    A22\nB\nC\n  C1\nD\nE\nF\nG";
    RTreeControl& tree = MakeTree(kLonger);
    tree.SetItemChecks(true);
    Find(*tree.GetRoot(), "A1")->Open = false;
    Find(*tree.GetRoot(), "C")->Open = false;
    Find(*tree.GetRoot(), "A22")->CheckState = 2;
    Find(*tree.GetRoot(), "C1")->CheckState = 1;  // Inside a closed item: kept, since check boxes are on.
    tree.SetCurrentItem(Find(*tree.GetRoot(), "A21"), false);
    tree.SetFirstVisible(Find(*tree.GetRoot(), "A1"));
    RXmlItem state("Tree"_s);
    state.SetAttribute("stale", 1);
    EXPECT_TRUE(tree.SaveState(state));
    EXPECT_FALSE(state.HasAttribute("stale"));
    EXPECT_EQ(PathOf(state, "selected"), "A/A2/A21");
    EXPECT_EQ(PathOf(state, "firstvisible"), "A/A1");
    EXPECT_EQ(state.GetAttribute("open"), "1");  // The hidden root is always saved open.
    const RXmlItem* a22 = state.FindSubItemByAttribute("item", "id", "A"_s)
                              ->FindSubItemByAttribute("item", "id", "A2"_s)
                              ->FindSubItemByAttribute("item", "id", "A22"_s);
    ASSERT_NE(a22, nullptr);
    EXPECT_EQ(a22->GetAttribute("check"), "1");

    // A second tree with the same texts, in other case and accents, and all open.
    Window->DeleteChild(tree);
    RTreeControl& other = MakeTree("a\n  A1\n  Â2\n    A21\n    A22\nB\nC\n  C1\nD\nE\nF\nG");
    other.SetItemChecks(true);
    int32_t& selections = Count(other.OnSelectionChange);
    other.LoadState(state);
    other.InvalidateOnChange();
    EXPECT_EQ(TextOf(other.GetCurrentItem()), "A21");
    EXPECT_EQ(TextOf(other.GetFirstVisible()), "A1");
    EXPECT_FALSE(Find(*other.GetRoot(), "C")->Open);
    EXPECT_FALSE(Find(*other.GetRoot(), "A1")->Open);  // Not mentioned: closed.
    EXPECT_TRUE(Find(*other.GetRoot(), "A21")->Open);
    EXPECT_EQ(Find(*other.GetRoot(), "A22")->CheckState, 1);
    EXPECT_EQ(Find(*other.GetRoot(), "C1")->CheckState, 1);
    System.ProcessMessages();
    EXPECT_EQ(selections, 1);
}

TEST_F(TreeState, PathsEndAtTheDeepestItemThatStillExists) {
    RTreeControl& tree = MakeTree(kFolders, true);
    tree.SetCurrentItem(Find(*tree.GetRoot(), "A21"), false);
    RXmlItem state("Tree"_s);
    tree.SaveState(state);
    struct Case {
        std::string_view Lines;
        bool ShowRoot;
        const char* Current;  ///< After the next refresh.
    } cases[] = {
        {kFolders, true, "A21"},
        {"A\n  A1\n  A2\n    Other", true, "A2"},
        {"B\n  A1", true, "Root"},  // Nothing matched: the shown root.
        {"B\n  A1", false, "B"},    // ... the hidden one is no row, so the refresh takes the first.
    };
    for (const Case& test : cases) {
        RTreeControl& other = MakeTree(test.Lines, test.ShowRoot);
        other.LoadState(state);
        other.InvalidateOnChange();
        EXPECT_EQ(TextOf(other.GetCurrentItem()), test.Current) << test.Lines;
        Window->DeleteChild(other);
    }
    // Without a "selected" path the shown root is current.
    RXmlItem bare("Tree"_s);
    tree.LoadState(bare);
    EXPECT_EQ(tree.GetCurrentItem(), tree.GetRoot());
}

TEST_F(TreeState, EmptyTextsAndClosedBranchesAreLeftOutWithoutCheckBoxes) {
    RTreeControl& tree = MakeTree("A\n  A1\n    A11\n\n  X\n    X1\nB\n  B1");
    RTreeControlItem& unnamed = *tree.GetRoot()->GetChildren()[0]->GetNextSibling();
    ASSERT_TRUE(unnamed.GetItemText().IsEmpty());
    Find(*tree.GetRoot(), "B")->Open = false;  // B1 stays open inside it, but that is not saved.
    Find(*tree.GetRoot(), "A")->Open = false;
    tree.SetCurrentItem(Find(unnamed, "X1"), false);
    RXmlItem state("Tree"_s);
    tree.SaveState(state);
    EXPECT_EQ(PathOf(state, "selected"), "X/X1");
    EXPECT_EQ(state.FindSubItemByAttribute("item", "id", "B"_s), nullptr);
    EXPECT_EQ(state.FindSubItemByAttribute("item", "id", "X"_s), nullptr);
    EXPECT_EQ(state.FindSubItemByAttribute("item", "id", ""_s), nullptr);
    tree.LoadState(state);
    EXPECT_FALSE(Find(*tree.GetRoot(), "B1")->Open);
    EXPECT_FALSE(Find(*tree.GetRoot(), "A11")->Open);
    // The path skips the item without text, so it can no longer reach X1: the root, hidden, is no current item.
    EXPECT_EQ(tree.GetCurrentItem(), nullptr);
}

TEST_F(TreeState, OnlyTheTreesOwnStateIsSavedAndCounts) {
    const struct {
        std::string_view Lines;
        bool ShowRoot;
        bool Saved;
    } cases[] = {
        {"", true, false},  // The shown root is current and the top row: both paths are empty.
        {kFolders, false, true},
    };
    for (const auto& test : cases) {
        RTreeControl& tree = MakeTree(test.Lines, test.ShowRoot);
        RXmlItem state("Tree"_s);
        EXPECT_EQ(tree.SaveState(state), test.Saved) << test.Lines;
        EXPECT_EQ(state.FindSubItem("VScrollBar"_s), nullptr);
        Window->DeleteChild(tree);
    }
}

/// Folders may differ in their accents alone, so a path's text finds its own item before one that only folds to it;
/// without an item of the same text, the first that matches without regard to case and accents is taken.
TEST_F(TreeState, APathFindsItsOwnTextBeforeAFoldedOne) {
    const struct {
        std::string_view Saved;
        std::string_view Lines;
        const char* Current;
    } cases[] = {
        {"Caf\u00e9", "Cafe\nCaf\u00e9", "Caf\u00e9"},
        {"Cafe", "Caf\u00e9\nCafe", "Cafe"},
        {"cafe", "Caf\u00e9\nCAFE", "Caf\u00e9"},
    };
    for (const auto& test : cases) {
        RTreeControl& tree = MakeTree(test.Lines);
        RXmlItem state("Tree"_s);
        state.AddSubItem("selected"_s).AddSubItem("item"_s).SetAttribute("id", RString::FromUtf8(test.Saved));
        tree.LoadState(state);
        EXPECT_EQ(TextOf(tree.GetCurrentItem()), test.Current) << test.Lines;
        Window->DeleteChild(tree);
    }
}

}  // namespace
