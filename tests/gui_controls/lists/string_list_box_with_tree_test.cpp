/*
 * Exercises a chooser that splits each path into tree groups and a final entry text, then shows
 * only the entries of the current group. Tests place the chooser first, add paths with a value
 * each, show the window, and compare the tree and list rows as text. Selection is checked by
 * value, by clicks in the tree and across layouts. The last test runs the same chooser as a modal
 * dialog with scripted input.
 */
#include "gui_controls/lists/string_list_box_with_tree.h"

#include <string>

#include "core/exception.h"
#include "gui_controls/controls/splitter.h"
#include "gui_controls/lists/tree_fixture.h"

namespace {

class StringListWithTree : public RTreeTest {
protected:
    // Call this before AddPath, which works on the chooser remembered here.
    RStringListBoxWithTree& Make() {
        auto& chooser = Place<RStringListBoxWithTree>(RRect{0, 0, 239, 179}, "Chooser", "All"_s);
        Chooser = &chooser;
        return chooser;
    }

    void AddPath(const char* path, int64_t value) {
        // "Filter - Low - Cutoff" becomes three elements: two nested groups and the entry text.
        // The list needs a name of its own because AddItem modifies it.
        RStringList elements = RString::FromUtf8(path).Split(" - "_s);
        Chooser->AddItem(elements, value);
    }

    /// The texts of a list's rows, joined by spaces, with the current one in brackets.
    static std::string RowsOf(const RStringListBoxWithTree::RowList& list) {
        std::string rows;
        for (int32_t i = 0; i < list.GetItems().GetCount(); ++i) {
            const std::string text = list.GetItems()[i]->GetText().ToUtf8();
            rows += (rows.empty() ? "" : " ") + (i == list.GetCurrentIndex() ? "[" + text + "]" : text);
        }
        return rows;
    }

    RStringListBoxWithTree* Chooser = nullptr;
};

TEST_F(StringListWithTree, PathsMakeGroupsAndTheTreeChoosesWhichEntriesShow) {
    RStringListBoxWithTree& chooser = Make();
    AddPath("Filter - Low - Cutoff", 1);
    AddPath("filter - Drive", 2);  // The same group, spelled as it came first.
    AddPath("Gain", 3);
    RStringList empty;
    chooser.AddItem(empty, 4);
    RStringList taken{"Bus"_s, "Width"_s};
    chooser.AddItem(taken, 5);
    EXPECT_EQ(taken, RStringList{"Bus"_s});  // The caller's list loses its last element.
    // Five paths went in, but the empty one makes no entry.
    ASSERT_EQ(chooser.GetEntries().size(), 4u);
    Show();
    RTreeControl& tree = chooser.GetTree();
    tree.SetCurrentItem(tree.GetRoot(), false);
    chooser.InvalidateOnChange();
    EXPECT_EQ(Rows(tree), "All Filter Low Bus");
    EXPECT_TRUE(chooser.GetSplitter().IsVisible());
    EXPECT_FALSE(chooser.GetSingleList().IsVisible());

    // Selecting by value also moves the tree to the entry's own group. Cutoff stays out of the
    // list because it belongs to Low, a group below Filter.
    chooser.SelectItemByValue(2);
    EXPECT_EQ(TextOf(tree.GetCurrentItem()), "Filter");
    EXPECT_EQ(RowsOf(chooser.GetList()), "[Drive]");
    // The index counts through all entries, not through the rows of the current group, so it is
    // looked up in GetEntries().
    EXPECT_EQ(chooser.GetEntries()[static_cast<size_t>(chooser.GetCurrentEntryIndex())].Value, 2);
    // Choosing a group in the tree shows its entries.
    System.Click(*Window, RowPoint(tree, *Find(*tree.GetRoot(), "Low")));
    // The list follows the click only after the queued messages are handled.
    System.ProcessMessages();
    EXPECT_EQ(RowsOf(chooser.GetList()), "[Cutoff]");

    // An unknown value changes nothing.
    EXPECT_THROW(
        try { chooser.SelectItemByValue(99); } catch (const RException& error) {
            EXPECT_EQ(error.Message, "Unknown item to set.");
            throw;
        },
        RException);
    EXPECT_EQ(TextOf(tree.GetCurrentItem()), "Low");
    EXPECT_EQ(RowsOf(chooser.GetList()), "[Cutoff]");
}

TEST_F(StringListWithTree, EqualTextsInAGroupAreToldApartByTheirEntries) {
    RStringListBoxWithTree& chooser = Make();
    AddPath("Osc - Level", 10);
    AddPath("Osc - Level", 11);
    AddPath("Osc - Pitch", 12);
    Show();
    chooser.SelectItemByValue(11);
    // Both Level rows read the same, so the bracket on the second shows that value 11 was matched,
    // not the text.
    EXPECT_EQ(RowsOf(chooser.GetList()), "Level [Level] Pitch");
    EXPECT_EQ(chooser.GetEntries()[static_cast<size_t>(chooser.GetCurrentEntryIndex())].Value, 11);
}

TEST_F(StringListWithTree, TheEntrySelectedBeforeTheFirstLayoutStaysCurrentThroughLayouts) {
    RStringListBoxWithTree& chooser = Make();
    for (int64_t value = 0; value < 30; ++value) AddPath(("Osc - Level " + std::to_string(value)).c_str(), value);
    // Selected before Show(), so the choice must survive the first filling of the rows, and row 25
    // must then be scrolled into view.
    chooser.SelectItemByValue(25);
    Show();
    EXPECT_EQ(chooser.GetEntries()[static_cast<size_t>(chooser.GetCurrentEntryIndex())].Value, 25);
    const RStringListBoxWithTree::RowList& list = chooser.GetList();
    EXPECT_FALSE(list.GetItemRect(list.GetCurrentIndex()).IsEmpty());  // Scrolled to it.
    // Another layout rebuilds the rows, and keeps both the row and the view.
    const int32_t top = list.GetFirstVisible();
    // One pixel of extra height is enough to cause a new layout.
    Window->SetSize({Window->GetWidth(), Window->GetHeight() + 1});
    System.ProcessMessages();
    EXPECT_EQ(chooser.GetEntries()[static_cast<size_t>(chooser.GetCurrentEntryIndex())].Value, 25);
    EXPECT_EQ(list.GetFirstVisible(), top);
}

TEST_F(StringListWithTree, WithoutGroupsOneWideListShowsTheEntries) {
    RStringListBoxWithTree& chooser = Make();
    AddPath("Mix", 1);
    AddPath("Gain", 2);
    Show();
    // Single-element paths create no groups, so the split view gives way to the single list.
    EXPECT_FALSE(chooser.GetSplitter().IsVisible());
    EXPECT_TRUE(chooser.GetSingleList().IsShownWithArea());
    chooser.SelectItemByValue(2);
    EXPECT_EQ(RowsOf(chooser.GetSingleList()), "Mix [Gain]");
    EXPECT_EQ(chooser.GetCurrentEntryIndex(), 1);
}

TEST_F(StringListWithTree, TheDialogEndsWithOkOnADoubleClickedEntry) {
    RStringListBoxWithTreeWindow dialog("Choose"_s, "Parameters"_s, "All"_s);
    RStringList path{"Filter"_s, "Cutoff"_s};
    dialog.AddItem(path, 7);
    dialog.SelectItemByValue(7);
    // The position is read when the script runs, because the list has its final place only once
    // the dialog is showing. Five pixels below the client top lies in the first row.
    const auto doubleClickList = [&] {
        const RControl& list = dialog.GetList();
        System.DoubleClick(dialog, list.GetWindowPosition() + RPoint{20, list.GetClientRect().Top + 5});
    };
    // Queued beforehand, since ShowModal returns only when the dialog ends.
    System.Script(doubleClickList);
    EXPECT_EQ(dialog.ShowModal(Window.get()), RModalValue::Ok);
    EXPECT_EQ(dialog.GetEntries()[static_cast<size_t>(dialog.GetCurrentEntryIndex())].Value, 7);

    // With no entries in the current group the double click leaves the dialog open, and Cancel ends it.
    dialog.GetTree().SetCurrentItem(dialog.GetTree().GetRoot(), false);
    dialog.InvalidateOnChange();
    System.Script(doubleClickList);
    // Without this key the second ShowModal would never return, as the double click hits no entry.
    System.Script([&] { System.PressKey(RKey::Escape); });
    EXPECT_EQ(dialog.ShowModal(Window.get()), RModalValue::Cancel);
}

}  // namespace
