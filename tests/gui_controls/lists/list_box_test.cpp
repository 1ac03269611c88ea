/*
 * Checks the list box through its own methods rather than through input: defaults, saved state,
 * check events, removal of items, reading a definition and the help. Items are found again by
 * their text in a saved state and by their index or pointer elsewhere. The last argument of the
 * check setters asks for a notification, which is queued and arrives only when the test processes
 * messages, so what happens between the two calls matters. Show() is called where a test depends
 * on the first refresh, which selects the current item of a multiple selection.
 */
#include "gui_controls/lists/list_box.h"

#include "gui_controls/controls/scroll_bar.h"
#include "gui_controls/lists/lists_fixture.h"
#include "io/xml_item.h"

namespace {

class ListBoxes : public RListsTest {
protected:
    /// Bass, Drums and Keys in a list with checks and multiple selection.
    RListBox& AddBand() {
        RListBox& list = AddList(0, {10, 10, 119, 99}, RListBoxOption::ItemChecks | RListBoxOption::MultiSelect);
        for (const char* text : {"Bass", "Drums", "Keys"}) list.AddItem(RListBoxItem::Create(text));
        return list;
    }

    // The check values by position, so that a test can compare the whole list at once.
    static std::vector<int32_t> Checks(const RListBox& list) {
        std::vector<int32_t> checks;
        for (int32_t i = 0; i < list.GetCount(); ++i) checks.push_back(list.GetItemFlags(i).GetCheck());
        return checks;
    }
};

TEST_F(ListBoxes, AFreshListHasItsDefaults) {
    RListBox& list = AddList(0);
    Show();
    EXPECT_EQ(list.GetOptions(), RListBoxOption::OwnsItems);
    EXPECT_EQ(list.GetColumnCount(), 1);
    EXPECT_EQ(list.GetMinVisibleRows(), 2);
    EXPECT_EQ(list.GetCheckBoxMargin(), 4);
    EXPECT_EQ(list.GetStoredItemHeight(), Style.GetMetric(RStyleMetric::DefaultListBoxItemHeight));
    EXPECT_EQ(list.GetCurrentItem(), nullptr);
    EXPECT_FALSE(list.GetScrollBar().IsEnabledItself());
    // Even an empty list without checks asks for room: the check box with its margin of 4 on both
    // sides, and the two minimum rows.
    EXPECT_EQ(list.ComputeContentSize(),
              (RSize{Style.GetMetric(RStyleMetric::ListBoxItemCheckBoxSize) + 8, 2 * list.GetItemHeight()}));
}

TEST_F(ListBoxes, TheStateKeepsTheCurrentItemChecksAndSelectionByText) {
    RListBox& list = AddBand();
    Show();
    list.SetItemCheck(0, 2, false);
    list.SetItemCheck(1, 1, false);
    RXmlItem state("List");
    ASSERT_TRUE(list.SaveState(state));
    EXPECT_EQ(state.GetAttribute("selected"), "Bass");
    std::vector<std::string> entries;
    for (const RXmlItem& entry : state.SubItems()) {
        entries.push_back(
            (entry.GetAttribute("id") + "/" + entry.GetAttribute("check") + "/" + entry.GetAttribute("selected"))
                .ToUtf8());
    }
    // Bass is selected because the refresh selected the current item. Keys has neither a check nor
    // a selection and gets no entry, and Drums, not being selected, lacks that attribute.
    EXPECT_EQ(entries, (std::vector<std::string>{"Bass/2/1", "Drums/1/"}));

    // Loading clears what the state does not name; names are matched without case.
    list.SetItemCheck(2, 1, false);
    // Keys gets a check and a selection that the state does not hold, so that loading has
    // something to clear.
    list.SetItemSelected(2, true, false);
    state.SetAttribute("selected", "drums");
    const int32_t& checked = Count(list.OnItemCheckChange);
    list.LoadState(state);
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    EXPECT_EQ(Checks(list), (std::vector<int32_t>{2, 1, 0}));
    EXPECT_EQ(Selected(list), std::vector<int32_t>{0});
    System.ProcessMessages();
    // One event for each entry with a check, Bass and Drums, although both end with the value they
    // had before.
    EXPECT_EQ(checked, 2);

    // An unknown current item leaves the current one; a list without checks ignores "check".
    state.SetAttribute("selected", "Strings");
    list.SetOption(RListBoxOption::ItemChecks, false);
    list.LoadState(state);
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    // The old checks are cleared even though the option is off and the saved ones are not taken
    // over.
    EXPECT_EQ(Checks(list), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(Selected(list), std::vector<int32_t>{0});
}

TEST_F(ListBoxes, ItemsWithoutTextAreLeftOutOfTheState) {
    RListBox& list = AddList(0, {10, 10, 119, 99}, RListBoxOption::ItemChecks);
    list.AddItem(RListBoxItem::Create({}));
    list.AddItem(RListBoxItem::Create("Named"));
    list.SetItemCheck(0, 1, false);
    RXmlItem state("List");
    // A state knows items by their text only, so the check of the unnamed item cannot be kept, and
    // false says that nothing was saved.
    EXPECT_FALSE(list.SaveState(state));
    list.SetItemCheck(1, 1, false);
    EXPECT_TRUE(list.SaveState(state));
    // The current item is the unnamed one, so there is no name to write.
    EXPECT_FALSE(state.HasAttribute("selected"));
    EXPECT_EQ(state.GetSubItemCount(), 1);
}

TEST_F(ListBoxes, ARemovedItemsQueuedCheckEventIsDropped) {
    RListBox& list = AddBand();
    std::vector<RListBoxItem*> received;
    list.OnItemCheckChange.Connect(
        [&](const ROnItemParams<RListBoxItem*>& params) { received.push_back(params.Item); });
    // Kept as a pointer because removing item 1 moves Keys from index 2 to 1.
    RListBoxItem* keys = list.GetItem(2);
    for (int32_t i : {0, 1, 2}) list.SetItemCheck(i, 1, true);
    // A queued event carries its item as a pointer, so it must not arrive once the item has left
    // the list. The events of the other two items still come, in their order.
    list.RemoveItem(list.GetItem(1));
    System.ProcessMessages();
    EXPECT_EQ(received, (std::vector<RListBoxItem*>{list.GetItem(0), keys}));

    received.clear();
    list.SetItemCheck(0, 0, true);
    list.RemoveAllItems();
    System.ProcessMessages();
    EXPECT_TRUE(received.empty());
    // An empty list keeps index 0, though there is no item behind it.
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    EXPECT_EQ(list.GetFirstVisible(), 0);
}

TEST_F(ListBoxes, RemovingTheCurrentLastItemMovesTheCurrentItemUp) {
    RListBox& list = AddList(4);
    Show();
    list.SetCurrentItem(3, false);
    // An item that was never added: removing it must leave the list alone.
    RListBoxItem foreign;
    list.RemoveItem(&foreign);
    EXPECT_EQ(list.GetCount(), 4);
    list.RemoveItem(list.GetItem(3));
    // Index 3 would lie beyond the three items left, so the current item becomes the new last one.
    EXPECT_EQ(list.GetCurrentIndex(), 2);
    EXPECT_EQ(list.GetCurrentItem()->GetText(), "Item2");
}

TEST_F(ListBoxes, ChecksToggleAndStayInTwoBits) {
    RListBox& list = AddBand();
    const struct {
        int32_t Before;
        int32_t After;
    } toggles[] = {{0, 1}, {1, 0}, {2, 0}, {3, 0}};
    list.SetItemSelected(0, false, false);
    for (const auto& toggle : toggles) {
        list.SetItemCheck(1, toggle.Before, false);
        list.ToggleItemCheck(1, false);
        EXPECT_EQ(list.GetItemFlags(1).GetCheck(), toggle.After) << toggle.Before;
    }
    // Only the two lowest bits are kept: 7 gives 3, and -1, with all bits set, gives 3 as well.
    list.SetItemCheck(1, 7, false);
    EXPECT_EQ(list.GetItemFlags(1).GetCheck(), 3);
    list.SetItemCheck(1, -1, false);
    EXPECT_EQ(list.GetItemFlags(1).GetCheck(), 3);
    // Out of range: nothing.
    list.SetItemCheck(9, 1, false);
    list.ToggleItemCheck(-1, false);
}

TEST_F(ListBoxes, ADefinitionSetsOptionsAndItems) {
    RXmlItem definition("listbox");
    for (const auto& [name, value] : {std::pair{"itemchecks", "1"},
                                      {"multiselect", "1"},
                                      {"columncount", "0"},
                                      {"columnwidth", "0"},
                                      {"minvisiblerows", "5"},
                                      {"selected", "2"}})
        definition.SetAttribute(name, value);
    // An item without attributes shows the defaults: enabled, with a check box, no text, aligned
    // left.
    definition.AddSubItem("item");
    RXmlItem& second = definition.AddSubItem("item");
    second.SetAttribute("text", "Second");
    // Cut to two bits, 5 becomes 1. The -1 of the third item becomes 3 in the same way.
    second.SetAttribute("check", "5");
    second.SetAttribute("hascheckbox", "0");
    // Element names are matched without case, so this is the third item, while "other" below is
    // skipped.
    RXmlItem& third = definition.AddSubItem("ITEM");
    third.SetAttribute("check", "-1");
    third.SetAttribute("enabled", "0");
    third.SetAttribute("selected", "1");
    definition.AddSubItem("other");
    auto* list = &Window->Add<RListBox>();
    list->ReadDefinition(definition);

    EXPECT_EQ(list->GetOptions(), RListBoxOption::OwnsItems | RListBoxOption::ItemChecks | RListBoxOption::MultiSelect);
    // The definition asked for 0 columns of width 0. One column is the least, and it takes the
    // client width, or 1 where that is smaller.
    EXPECT_EQ(list->GetColumnCount(), 1);
    EXPECT_EQ(list->GetColumnWidth(), std::max(list->GetClientRect().GetWidth(), 1));
    EXPECT_EQ(list->GetMinVisibleRows(), 5);
    ASSERT_EQ(list->GetCount(), 3);
    // The current item may be a disabled one here, since the definition does not ask for enabled
    // items only.
    EXPECT_EQ(list->GetCurrentIndex(), 2);
    const RListBoxItem& empty = *list->GetItem(0);
    // The first refresh of a multiple selection selected the current item.
    EXPECT_EQ(empty.GetFlags(),
              RListItemFlags({RListItemFlag::Enabled, RListItemFlag::HasCheckBox, RListItemFlag::Selected}));
    EXPECT_EQ(empty.GetText(), "");
    EXPECT_EQ(empty.Content->Alignment, RAlignment::Left);
    EXPECT_EQ(list->GetItem(1)->GetFlags(), RListItemFlags(RListItemFlag::Enabled, 1));
    EXPECT_EQ(list->GetItem(1)->GetText(), "Second");
    EXPECT_EQ(list->GetItem(2)->GetFlags(), RListItemFlags(RListItemFlag::Selected | RListItemFlag::HasCheckBox, 3));

    // A later definition changes only the options it names; a current item beyond the list is ignored.
    RXmlItem again("listbox");
    again.SetAttribute("multiselect", "0");
    again.SetAttribute("selected", "7");
    list->ReadDefinition(again);
    EXPECT_EQ(list->GetOptions(), RListBoxOption::OwnsItems | RListBoxOption::ItemChecks);
    EXPECT_EQ(list->GetCurrentIndex(), 2);
}

TEST_F(ListBoxes, TheHelpNamesWhatTheOptionsAllow) {
    RListBox& list = AddList(2);
    // Each call fills a new help item, so the second count does not include the first. The counts
    // are exact: a help line added to or dropped from the control changes them.
    const auto lines = [&list] {
        RXmlItem help("help");
        list.BuildHelp(help);
        return std::pair{help.GetAttribute("controlname").ToUtf8(), help.GetSubItemCount()};
    };
    EXPECT_TRUE(list.HasOwnHelp());
    EXPECT_EQ(lines(), (std::pair<std::string, int32_t>{"Listbox", 5}));
    list.SetOption(RListBoxOption::ItemMovable);
    list.SetOption(RListBoxOption::MultiSelect);
    EXPECT_EQ(lines(), (std::pair<std::string, int32_t>{"Multi-selection listbox", 8}));
}

}  // namespace
