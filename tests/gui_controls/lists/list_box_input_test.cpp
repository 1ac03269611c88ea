/*
 * Feeds simulated mouse, wheel and key input to list boxes in a window and checks what becomes of
 * the current item, the anchor, the selection, the checks and the item order. Show() comes before
 * the input, because the refresh settles the starting current item and selection, and tests that
 * press keys activate the list first. The scripted tests pin down one rule at a time with fixed
 * rows and counts. The last one plays random input on a real list and on a plain model of it and
 * compares the two after each step, so a change to the selection or drag rules must be made in the
 * model too.
 */
#include <algorithm>
#include <random>

#include "gui_controls/controls/scroll_bar.h"
#include "gui_controls/lists/lists_fixture.h"

namespace {

class ListInput : public RListsTest {
protected:
    /// Five items "a" to "e".
    RListBox& AddLetters(RListBoxOptions options) {
        RListBox& list = AddList(0, {10, 10, 119, 99}, options);
        for (const char* text : {"a", "b", "c", "d", "e"}) list.AddItem(RListBoxItem::Create(text));
        return list;
    }

    // The press has no modifiers, so on a row other than the current one it replaces a multiple
    // selection before the drag begins. To drag several items, make `from` the current, selected
    // row first.
    void Drag(RListBox& list, int32_t from, int32_t to) {
        System.Press(*Window, RowCenter(list, from));
        System.MoveMouse(*Window, RowCenter(list, to));
        System.Release(*Window, RowCenter(list, to));
    }

    // Splits "acdeb" into five one-letter strings, the form in which Texts() gives the items of a
    // list from AddLetters().
    static std::vector<std::string> Letters(const char* letters) {
        std::vector<std::string> texts;
        for (const char* c = letters; *c; ++c) texts.emplace_back(std::string_view(c, 1));
        return texts;
    }
};

TEST_F(ListInput, ClicksWithCtrlAndShiftSelectFromTheAnchor) {
    RListBox& list = AddLetters(RListBoxOption::MultiSelect);
    Show();
    // A live reference: the numbers expected below are running totals, three after the first three
    // clicks and five after two more.
    const int32_t& changes = Count(list.OnSelectionChange);
    EXPECT_EQ(Selected(list), std::vector<int32_t>{0});  // The refresh selects the current item.
    ClickRow(list, 3, RModifier::Shift);
    EXPECT_EQ(Selected(list), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(list.GetAnchorItem(), 0);
    // Ctrl toggles row 1 out of 0 to 3 and still makes it current and the anchor, so the Shift
    // click on row 4 below selects 1 to 4 and drops row 0.
    ClickRow(list, 1, RModifier::Ctrl);
    EXPECT_EQ(Selected(list), (std::vector<int32_t>{0, 2, 3}));
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    EXPECT_EQ(list.GetAnchorItem(), 1);
    ClickRow(list, 4, RModifier::Shift);
    EXPECT_EQ(Selected(list), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(changes, 3);

    // A plain click on the current item, deselected by Ctrl, leaves it so and still notifies.
    ClickRow(list, 4, RModifier::Ctrl);
    ClickRow(list, 4);
    EXPECT_EQ(Selected(list), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(changes, 5);
    ClickRow(list, 0);
    EXPECT_EQ(Selected(list), std::vector<int32_t>{0});
}

TEST_F(ListInput, KeysMoveTheCurrentItemAndStopAtTheEnds) {
    RListBox& list = AddList(10);
    Show();
    // Three whole rows of 14 pixels and 5 pixels of a fourth. Page keys step by the shown count,
    // cut row included, so PageDown goes from 1 to 5.
    SetClientSize(list, {100, 14 * 3 + 5});
    ASSERT_EQ(list.GetShownCount(), 4);
    list.Activate();
    const int32_t& changes = Count(list.OnSelectionChange);
    // A step that would pass an end is dropped, not shortened: PageDown at 7 would reach 11, so
    // the current item stays at 7, and PageUp at 3 stays at 3. Left and Right do nothing in a
    // single column. The key still counts as handled in all these cases.
    const struct {
        RKey Key;
        int32_t Current;
    } steps[] = {{RKey::Up, 0},     {RKey::Down, 1},   {RKey::PageDown, 5}, {RKey::End, 9},  {RKey::Down, 9},
                 {RKey::Home, 0},   {RKey::End, 9},    {RKey::Up, 8},       {RKey::Up, 7},   {RKey::PageDown, 7},
                 {RKey::PageUp, 3}, {RKey::PageUp, 3}, {RKey::Left, 3},     {RKey::Right, 3}};
    for (const auto& step : steps) {
        EXPECT_TRUE(System.PressKey(step.Key)) << static_cast<int32_t>(step.Key);
        EXPECT_EQ(list.GetCurrentIndex(), step.Current) << static_cast<int32_t>(step.Key);
        EXPECT_GE(list.GetCurrentIndex(), list.GetFirstVisible());
        EXPECT_LT(list.GetCurrentIndex(), list.GetFirstVisible() + list.GetVisibleCount());
    }
    // Only the steps that change the current item notify: 8 of the 14.
    EXPECT_EQ(changes, 8);
    // Ctrl+A belongs to multiple selection only.
    EXPECT_FALSE(System.PressKey(RKey{'A'}, RModifier::Ctrl));
    list.SetOption(RListBoxOption::MultiSelect);
    EXPECT_TRUE(System.PressKey(RKey{'A'}, RModifier::Ctrl));
    EXPECT_EQ(Selected(list).size(), 10U);
}

TEST_F(ListInput, ArrowsCrossColumnsInBothLayouts) {
    // Fixed rows are numbered across the columns, so the item above 4 is 4 - 3 = 1. Measured rows
    // fill one column downwards before the next, so it is 3. Right leads to different indexes for
    // the same reason, which is why its target is checked by its rectangle.
    for (const bool measured : {false, true}) {
        RListBox& list = AddList(12, {10, 10, 160, 99});
        if (measured) list.SetItemHeight(0);
        list.SetColumnCount(3);
        Show();
        SetClientSize(list, {150, 14 * 3});
        list.Activate();
        list.SetCurrentItem(4, false);
        System.PressKey(RKey::Right);
        const int32_t right = list.GetCurrentIndex();
        EXPECT_GT(list.GetItemRect(right).Left, list.GetItemRect(4).Left) << measured;
        EXPECT_EQ(list.GetItemRect(right).Top, list.GetItemRect(4).Top) << measured;
        System.PressKey(RKey::Left);
        EXPECT_EQ(list.GetCurrentIndex(), 4) << measured;
        System.PressKey(RKey::Up);
        EXPECT_EQ(list.GetCurrentIndex(), measured ? 3 : 1);
        // The next round puts its list in the same rectangle, so this one has to go first.
        Window->DeleteChild(list);
    }
}

TEST_F(ListInput, EnterChecksSelectsOrActivates) {
    RListBox& list = AddLetters({});
    Show();
    list.Activate();
    // Without a handler Enter goes on, to the window's default button.
    EXPECT_FALSE(System.PressKey(RKey::Enter));
    // Counting the event gives it a handler, and that alone turns Enter from a key passed on into
    // a handled one.
    const int32_t& activated = Count(list.OnItemActivate);
    EXPECT_TRUE(System.PressKey(RKey::Enter));
    EXPECT_EQ(activated, 1);

    // Checking takes precedence over activating: the handler is still there, but its count stays
    // at 1.
    list.SetOption(RListBoxOption::ItemChecks);
    EXPECT_TRUE(System.PressKey(RKey::Enter));
    EXPECT_EQ(list.GetItemFlags(0).GetCheck(), 1);
    EXPECT_EQ(activated, 1);
    // Space is not the list's.
    System.PressKey(RKey::Space);
    EXPECT_EQ(list.GetItemFlags(0).GetCheck(), 1);

    // With both options set, Enter toggles the selection of the current item: the first press
    // selects item 0, the second deselects it.
    list.SetOption(RListBoxOption::MultiSelect);
    System.PressKey(RKey::Enter);
    EXPECT_TRUE(list.GetItemFlags(0).Has(RListItemFlag::Selected));
    System.PressKey(RKey::Enter);
    EXPECT_FALSE(list.GetItemFlags(0).Has(RListItemFlag::Selected));
}

TEST_F(ListInput, AClickOnACheckBoxChecksWithoutSelecting) {
    RListBox& list = AddLetters(RListBoxOption::ItemChecks | RListBoxOption::MultiSelect);
    Show();
    std::vector<RListBoxItem*> checked;
    list.OnItemCheckChange.Connect([&](const ROnItemParams<RListBoxItem*>& params) { checked.push_back(params.Item); });
    // The box rectangle is relative to the list and the mouse works in window coordinates, hence
    // the list's position. One pixel in from the corner is surely inside the box.
    const auto clickBox = [&](int32_t index) {
        const RPoint box = list.GetWindowPosition() + list.GetCheckBoxRect(index).GetTopLeft() + RPoint{1, 1};
        System.Press(*Window, box);
        System.Release(*Window, box);
    };
    clickBox(2);
    EXPECT_EQ(list.GetItemFlags(2).GetCheck(), 1);
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    EXPECT_EQ(Selected(list), std::vector<int32_t>{0});
    EXPECT_EQ(checked, std::vector<RListBoxItem*>{list.GetItem(2)});

    // On a selected item every selected, enabled item takes the toggled state; a disabled one keeps its own.
    ClickRow(list, 3, RModifier::Shift);
    RListItemFlags flags = list.GetItemFlags(1);
    // Only Enabled changes in the copied flags. Writing the whole set back keeps item 1 selected,
    // and the case needs an item that is both selected and disabled.
    flags.Set(RListItemFlag::Enabled, false);
    list.GetItem(1)->SetFlags(flags);
    // Item 0 goes from 0 to 1 and hands that 1 to the other selected items. Item 2 was checked
    // already and stays 1 instead of toggling to 0, item 1 is disabled, and item 4 is outside the
    // selection.
    clickBox(0);
    std::vector<int32_t> checks;
    for (int32_t i = 0; i < 5; ++i) checks.push_back(list.GetItemFlags(i).GetCheck());
    EXPECT_EQ(checks, (std::vector<int32_t>{1, 0, 1, 1, 0}));
    // A disabled item outside the selection keeps its state.
    ClickRow(list, 4);
    clickBox(1);
    EXPECT_EQ(list.GetItemFlags(1).GetCheck(), 0);
}

TEST_F(ListInput, DraggingMovesTheCurrentOrTheSelectedItems) {
    RListBox& single = AddLetters(RListBoxOption::ItemMovable);
    Show();
    const int32_t& moves = Count(single.OnItemsMove);
    const int32_t& ends = Count(single.OnItemsMoveEnd);
    // The press makes "b" current, and the current index follows it to row 4.
    Drag(single, 1, 4);
    EXPECT_EQ(Texts(single), Letters("acdeb"));
    EXPECT_EQ(single.GetCurrentIndex(), 4);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(ends, 1);
    // A press and release that moves nothing ends nothing.
    ClickRow(single, 2);
    EXPECT_EQ(ends, 1);
    Window->DeleteChild(single);

    RListBox& multiple = AddLetters(RListBoxOption::ItemMovable | RListBoxOption::MultiSelect);
    // Selects rows 1 and 3 with row 1 current. After the Ctrl click on 3 that row is current, so
    // row 1 is toggled off and on again to take over. The plain press in Drag() then falls on the
    // current row and keeps both selected.
    ClickRow(multiple, 1);
    ClickRow(multiple, 3, RModifier::Ctrl);
    ClickRow(multiple, 1, RModifier::Ctrl);
    ClickRow(multiple, 1, RModifier::Ctrl);
    ASSERT_EQ(Selected(multiple), (std::vector<int32_t>{1, 3}));
    // The offset is 4 - 1 = 3. "d" would go from 3 to 6 and stops at 4, "b" would go from 1 to 4
    // and stops just above it at 3.
    Drag(multiple, 1, 4);
    EXPECT_EQ(Texts(multiple), Letters("acebd"));
    // Dragged past the top the selection piles up there in its order.
    System.Press(*Window, RowCenter(multiple, 4));
    System.MoveMouse(*Window, RowCenter(multiple, 0) - RPoint{0, 200});
    System.Release(*Window, RowCenter(multiple, 0));
    EXPECT_EQ(Texts(multiple), Letters("bdace"));
}

TEST_F(ListInput, TheWheelMovesTheCurrentItemWithoutAScrollBarAndNothingOnMoveSelection) {
    RListBox& list = AddList(12);
    list.SetColumnCount(2);
    Show();
    // With the bar hidden the wheel has no view to scroll and moves the current item by one row,
    // which is two items in two columns: 6 to 4.
    list.GetScrollBar().SetVisible(false);
    list.SetCurrentItem(6, false);
    System.Wheel(*Window, RowCenter(list, 6), 120);
    EXPECT_EQ(list.GetCurrentIndex(), 4);
    // A delta of 30 moves a whole row, just as 120 does.
    System.Wheel(*Window, RowCenter(list, 4), -30);
    EXPECT_EQ(list.GetCurrentIndex(), 6);
    list.SetOption(RListBoxOption::SelectOnMove);
    System.Wheel(*Window, RowCenter(list, 6), 120);
    EXPECT_EQ(list.GetCurrentIndex(), 6);
    // The moving mouse makes the row under it current, and never checks.
    list.SetOption(RListBoxOption::ItemChecks);
    System.MoveMouse(*Window, list.GetWindowPosition() + list.GetCheckBoxRect(3).GetTopLeft() + RPoint{1, 1});
    EXPECT_EQ(list.GetCurrentIndex(), 3);
    EXPECT_EQ(list.GetItemFlags(3).GetCheck(), 0);
}

TEST_F(ListInput, DisabledItemsCannotBeClickedWhereOnlyEnabledOnesCount) {
    RListBox& list = AddLetters(RListBoxOption::EnabledOnly);
    for (int32_t i : {0, 2}) {
        RListItemFlags flags = list.GetItemFlags(i);
        flags.Set(RListItemFlag::Enabled, false);
        list.GetItem(i)->SetFlags(flags);
    }
    // The items are changed before Show(), so the refresh finds the current item 0 disabled and
    // goes on to 1.
    list.InvalidateOnChange();
    Show();
    EXPECT_EQ(list.GetCurrentIndex(), 1);  // The refresh steps off disabled items.
    ClickRow(list, 2);
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    // Keys may land on a disabled item.
    list.Activate();
    System.PressKey(RKey::Down);
    EXPECT_EQ(list.GetCurrentIndex(), 2);
}

TEST_F(ListInput, AnEmptyListPassesEverythingOn) {
    RListBox& list = AddList(0);
    Show();
    list.Activate();
    // Calling the list directly, not through the window, shows the list's own answer: false means
    // the event is left for others.
    EXPECT_FALSE(list.ProcessEvent({.Kind = RSystemEvent::KeyDown, .Key = RKey{'X'}}));
    EXPECT_FALSE(list.ProcessEvent({.Kind = RSystemEvent::LeftButtonDown, .Position = RowCenter(list, 0)}));
}

/// What a list's order and selection should be after the input of a script, kept in the plainest way.
struct ListModel {
    // Item ids by position; an id is the item's index at creation and never changes.
    std::vector<int32_t> Order;
    std::vector<bool> Chosen;  ///< By position.
    int32_t Current = 0;
    // The fixed end of a Shift range.
    int32_t Anchor = 0;
    bool Multiple = false;

    // A multiple selection starts with position 0 chosen, as the list's refresh does, and needs at
    // least one item for that. A single one leaves Chosen all false.
    ListModel(int32_t count, bool multiple) : Chosen(count, multiple), Multiple(multiple) {
        for (int32_t i = 0; i < count; ++i) Order.push_back(i);
        if (multiple) std::fill(Chosen.begin() + 1, Chosen.end(), false);
    }
    int32_t Count() const { return static_cast<int32_t>(Order.size()); }

    // Clicks and keys share these rules. An index outside the list changes nothing, so callers may
    // pass the raw target of a key, such as -1 for Up on the first row. A single selection ignores
    // the modifiers.
    void Select(int32_t index, RModifiers keys) {
        if (index < 0 || index >= Count()) return;
        if (!Multiple) {
            if (index != Current) Current = Anchor = index;
            return;
        }
        const bool ctrl = keys.Has(RModifier::Ctrl);
        // Clearing comes before the new choice is made. Ctrl keeps what was chosen, and so does
        // selecting the current item again, even with Shift.
        if (index != Current && !ctrl) std::fill(Chosen.begin(), Chosen.end(), false);
        // Shift goes before Ctrl and leaves Anchor alone, so further Shift clicks turn around the
        // same item: with the anchor at 1, row 4 gives 1 to 4 and then row 0 gives 0 to 1.
        if (keys.Has(RModifier::Shift)) {
            for (int32_t i = std::min(Anchor, index); i <= std::max(Anchor, index); ++i) Chosen[i] = true;
            Current = index;
            return;
        }
        if (ctrl) {
            Chosen[index] = !Chosen[index];
        } else if (index != Current) {
            Chosen[index] = true;
        }
        // Making the current item current again leaves the anchor where it was.
        if (index != Current) Current = Anchor = index;
    }

    // Removing first makes `to` the final position in both directions: moving 1 to 4 in "abcde"
    // leaves "acde", and "b" goes in at 4 to give "acdeb". Both indexes must lie in the list.
    void Move(int32_t from, int32_t to) {
        const int32_t id = Order[from];
        const bool chosen = Chosen[from];
        Order.erase(Order.begin() + from);
        Chosen.erase(Chosen.begin() + from);
        Order.insert(Order.begin() + to, id);
        Chosen.insert(Chosen.begin() + to, chosen);
    }

    // Takes one mouse move over row `index`. The offset counts from Current, which moves along, so
    // several moves in a row add up.
    void Drag(int32_t index) {
        if (index == Current) return;
        const int32_t delta = index - Current;
        if (!Multiple) {
            Move(Current, index);
        } else {
            // Collect the selected items in order and lay them down shifted, never past the ends.
            std::vector<int32_t> positions;
            for (int32_t i = 0; i < Count(); ++i) {
                if (Chosen[i]) positions.push_back(i);
            }
            std::vector<int32_t> ids, rest;
            for (int32_t i = 0; i < Count(); ++i) (Chosen[i] ? ids : rest).push_back(Order[i]);
            const int32_t n = static_cast<int32_t>(positions.size());
            std::vector<int32_t> targets(n);
            // Downwards the last item is placed first, and each one lowers the limit for the one
            // above it, so no two targets meet. For positions {1, 3} moved by 3 among five rows,
            // the targets become 4 and then 3.
            if (delta > 0) {
                for (int32_t k = n - 1, limit = Count() - 1; k >= 0; --k) {
                    targets[k] = std::min(limit, positions[k] + delta);
                    limit = targets[k] - 1;
                }
            } else {
                // Upwards it runs from the first item with a rising limit: positions {3, 4} moved
                // by -4 give 0 and 1.
                for (int32_t k = 0, limit = 0; k < n; ++k) {
                    targets[k] = std::max(limit, positions[k] + delta);
                    limit = targets[k] + 1;
                }
            }
            // Ids start at 0, so -1 marks a free slot. The targets are distinct, so there are as
            // many free slots as unselected items, and `next` cannot run past the end of `rest`.
            std::vector<int32_t> order(Count(), -1);
            for (int32_t k = 0; k < n; ++k) order[targets[k]] = ids[k];
            auto next = rest.begin();
            for (int32_t& slot : order) {
                if (slot < 0) slot = *next++;
            }
            std::vector<bool> chosen(Count(), false);
            for (int32_t target : targets) chosen[target] = true;
            Order = order;
            Chosen = chosen;
        }
        // Current is the row under the mouse, not where the dragged item landed: in the example
        // above the item from 1 stops at 3 while Current becomes 4. With nothing chosen the order
        // stays and only these two change.
        Current = Anchor = index;
    }
};

TEST_F(ListInput, RandomScriptsKeepOrderAndSelectionWithASimpleModel) {
    for (const bool multiple : {false, true}) {
        constexpr int32_t kCount = 14;
        RListBox& list = AddList(
            kCount, {10, 10, 119, 99},
            multiple ? RListBoxOption::MultiSelect | RListBoxOption::ItemMovable : RFlags(RListBoxOption::ItemMovable));
        Show();
        list.Activate();
        ListModel model(kCount, multiple);
        // Fixed seeds make a failing step repeatable. The remainder in `pick` keeps the script the
        // same with every standard library, which the standard distributions would not.
        std::mt19937 random(multiple ? 7 : 11);
        const auto pick = [&](int32_t limit) { return static_cast<int32_t>(random() % static_cast<uint32_t>(limit)); };
        // No modifier is listed twice and so comes up in two of five steps.
        const RModifiers keyChoices[] = {{}, {}, RModifier::Ctrl, RModifier::Shift, RModifier::Ctrl | RModifier::Shift};
        const RKey keys[] = {RKey::Up, RKey::Down, RKey::PageUp, RKey::PageDown, RKey::Home, RKey::End};
        for (int32_t step = 0; step < 1500; ++step) {
            const RModifiers modifiers = keyChoices[pick(5)];
            // `pick` divides by its limit, so a view without a whole row must still count as 1.
            const int32_t shown = list.GetFirstVisible() + pick(std::max(list.GetVisibleCount(), 1));
            switch (pick(4)) {
                case 0:
                    ClickRow(list, shown, modifiers);
                    model.Select(shown, modifiers);
                    break;
                case 1: {
                    const RKey key = keys[pick(6)];
                    // Taken before the key is pressed, since the key changes both the list and its
                    // view. The page size comes from the list because the model knows no layout.
                    const int32_t current = model.Current, page = list.GetShownCount();
                    const int32_t target = key == RKey::Up         ? current - 1
                                           : key == RKey::Down     ? current + 1
                                           : key == RKey::PageUp   ? current - page
                                           : key == RKey::PageDown ? current + page
                                           : key == RKey::Home     ? 0
                                                                   : kCount - 1;
                    System.PressKey(key, modifiers);
                    model.Select(target, modifiers);
                    break;
                }
                case 2: {
                    // A press, then moves over other shown rows.
                    System.Press(*Window, RowCenter(list, shown), RModifier::LeftButton, modifiers);
                    model.Select(shown, modifiers);
                    // Gives one to three moves, as pick(3) is 0 to 2 and the loop includes 0.
                    for (int32_t moves = pick(3); moves >= 0; --moves) {
                        const int32_t over = list.GetFirstVisible() + pick(std::max(list.GetVisibleCount(), 1));
                        System.MoveMouse(*Window, RowCenter(list, over));

                        model.Drag(over);
                    }
                    // The release falls on the row that is already current, so it adds no further
                    // move.
                    System.Release(*Window, RowCenter(list, model.Current));
                    break;
                }
                // The model has no part in this: with a scroll bar the wheel turns only the view,
                // which changes the rows later steps can pick.
                default: System.Wheel(*Window, RowCenter(list, list.GetFirstVisible()), pick(2) ? 120 : -120);
            }
            // Each step builds on the state left by the last, so the run stops at the first
            // difference.
            ASSERT_EQ(list.GetCurrentIndex(), model.Current) << "step " << step;
            std::vector<std::string> expected;
            for (int32_t id : model.Order) expected.push_back(RFormat("Item{0}", id).ToUtf8());
            ASSERT_EQ(Texts(list), expected) << "step " << step;
            if (!multiple) continue;
            for (int32_t i = 0; i < kCount; ++i)
                ASSERT_EQ(list.GetItemFlags(i).Has(RListItemFlag::Selected), model.Chosen[i]) << "step " << step;
        }
        Window->DeleteChild(list);
    }
}

}  // namespace
