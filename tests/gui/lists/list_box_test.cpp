/*
 * Checks the values a list box has before anything is set or added.
 */
#include "gui/lists/list_box.h"

#include "core/formatter.h"
#include "gui/controls/controls_fixture.h"
#include "gui/controls/scroll_bar.h"

namespace {

class ListBoxes : public RControlsTest {
protected:
    RListBox& AddList(int32_t items, RRect rect = {10, 10, 109, 99}) {
        RListBox& list = Place<RListBox>(rect, "List");
        for (int32_t i = 0; i < items; ++i) list.AddItem(RListBoxItem::Create(RFormat("Item{0}", i)));
        return list;
    }
};

TEST_F(ListBoxes, AFreshListHasItsDefaults) {
    RListBox& list = AddList(0);
    Show();
    // Compares the whole set, so an additional default option would fail here too.
    EXPECT_EQ(list.GetOptions(), RListBoxOption::OwnsItems);
    EXPECT_EQ(list.GetColumnCount(), 1);
    EXPECT_EQ(list.GetMinVisibleRows(), 2);
    EXPECT_EQ(list.GetCheckBoxMargin(), 4);
    // Without rows there is nothing to scroll.
    EXPECT_FALSE(list.GetScrollBar().IsEnabledItself());
}

}  // namespace
