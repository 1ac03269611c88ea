#include "gui_controls/controls/scroll_bar.h"
#include "gui_controls/lists/lists_fixture.h"

namespace {

class ListLayout : public RListsTest {
protected:
    /// Items of one to four lines, so that measured rows differ in height.
    RListBox& AddMeasuredList(int32_t items, int32_t columns) {
        RListBox& list = AddList(0, {10, 10, 129, 119});
        list.SetItemHeight(0);
        list.SetColumnCount(columns);
        for (int32_t i = 0; i < items; ++i) {
            RString text = RFormat("Item{0}", i);
            for (int32_t line = 0; line < i % 4; ++line) text += "\nmore";
            list.AddItem(std::make_unique<RListBoxItem>(RContentData::CreateFromText(text, RTextFlags::VCenter)));
        }
        return list;
    }

    /// Every row that shows a pixel hit-tests to itself at its middle.
    static void ExpectShownRowsHitThemselves(const RListBox& list, const std::string& where) {
        int32_t shown = 0;
        for (int32_t i = list.GetFirstVisible(); i < list.GetFirstVisible() + list.GetShownCount(); ++i) {
            const RRect row = list.GetItemRect(i).Intersection(list.GetClientRect());
            if (row.IsEmpty()) continue;
            ++shown;
            const RPoint middle{(row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2};
            ASSERT_EQ(list.HitTest(middle), i) << where << " row " << i;
        }
        if (list.GetClientRect().GetHeight() >= list.GetItemHeight()) {
            EXPECT_GT(shown, 0) << where;
        }
    }
};

TEST_F(ListLayout, FixedRowsCountWholeAndCutRows) {
    RListBox& list = AddList(10);
    list.SetOption(RListBoxOption::AbsoluteItemHeight);
    list.SetItemHeight(20);
    Show();
    SetClientSize(list, {100, 90});
    EXPECT_EQ(list.GetVisibleRows(), 4);
    EXPECT_EQ(list.GetVisibleCount(), 4);
    EXPECT_EQ(list.GetShownCount(), 5);
    EXPECT_EQ(list.GetScrollBar().GetPage(), 4);
    EXPECT_EQ(list.GetScrollBar().GetMaximum(), 9);
    const RRect client = list.GetClientRect();
    EXPECT_EQ(list.GetItemRect(4), RRect::FromSize({client.Left, client.Top + 80}, {100, 20}));

    // Scrolled by three: rows before the first visible and after the shown ones have no rectangle.
    list.SetFirstVisible(3);
    EXPECT_EQ(list.GetItemRect(2), RRect());
    EXPECT_EQ(list.GetItemRect(8), RRect());
    EXPECT_EQ(list.GetItemRect(3).Top, client.Top);
    // Near the end the view stops at the last page.
    list.SetFirstVisible(8);
    EXPECT_EQ(list.GetFirstVisible(), 6);

    // A client lower than one row shows no row at all, and keeps the current item first.
    SetClientSize(list, {100, 15});
    EXPECT_EQ(list.GetVisibleRows(), 0);
    EXPECT_EQ(list.GetVisibleCount(), 0);
    EXPECT_EQ(list.GetItemRect(list.GetFirstVisible()), RRect());
    list.EnsureVisible(2);
    EXPECT_EQ(list.GetFirstVisible(), 2);
}

TEST_F(ListLayout, SeveralColumnsScrollByWholeRows) {
    RListBox& list = AddList(20);
    list.SetOption(RListBoxOption::AbsoluteItemHeight);
    list.SetItemHeight(20);
    list.SetColumnCount(3);
    Show();
    SetClientSize(list, {150, 60});
    EXPECT_EQ(list.GetColumnWidth(), 50);
    EXPECT_EQ(list.GetVisibleCount(), 9);
    // The range is the count rounded up to whole rows.
    EXPECT_EQ(list.GetScrollBar().GetMaximum(), 21);
    const RRect client = list.GetClientRect();
    EXPECT_EQ(list.GetItemRect(4).GetTopLeft(), (RPoint{client.Left + 50, client.Top + 20}));
    list.SetFirstVisible(5);
    EXPECT_EQ(list.GetFirstVisible(), 3);
    list.SetFirstVisible(19);
    EXPECT_EQ(list.GetFirstVisible(), 12);
    // Beside the last column still counts as the last column; below the rows gives the last item.
    EXPECT_EQ(list.HitTest({client.Right + 30, client.Top + 1}), 14);
    EXPECT_EQ(list.HitTest({client.Left - 20, client.Top + 21}), 15);
    EXPECT_EQ(list.HitTest({client.Left, client.Bottom + 500}), 19);
}

TEST_F(ListLayout, TheColumnsFollowTheWidthAndNeverReachZero) {
    RListBox& list = AddList(6);
    Show();
    struct Case {
        bool ComputeCount;
        int32_t Count;
        int32_t Width;
        int32_t ClientWidth;
        int32_t ExpectedCount;
        int32_t ExpectedWidth;
    };
    const Case cases[] = {{true, 1, 100, 350, 3, 100}, {false, 4, 10, 350, 4, 87}, {true, 1, 100, 60, 1, 100},
                          {false, 4, 10, 3, 4, 1},     {true, 1, 0, 40, 40, 1},    {false, 0, 10, 40, 1, 40}};
    for (const Case& c : cases) {
        list.SetColumnCount(c.Count);
        list.SetColumnWidth(c.Width);
        list.SetComputeColumnCount(c.ComputeCount);
        SetClientSize(list, {c.ClientWidth, 40});
        EXPECT_EQ(list.GetColumnCount(), c.ExpectedCount) << c.ClientWidth;
        EXPECT_EQ(list.GetColumnWidth(), c.ExpectedWidth) << c.ClientWidth;
        EXPECT_GE(list.HitTest({0, 0}), 0);
    }
}

TEST_F(ListLayout, ItemHeightZeroMeasuresEveryRowAndTinyStyleHeightsStayOnePixel) {
    RListBox& list = AddMeasuredList(3, 1);
    Show();
    SetClientSize(list, {100, 200});
    EXPECT_TRUE(list.HasMeasuredRows());
    EXPECT_EQ(list.GetItemHeight(), 0);
    const int32_t one = list.GetRowHeight(0), two = list.GetRowHeight(1);
    EXPECT_GT(two, one);
    EXPECT_EQ(list.GetItemRect(1).GetHeight(), two);
    EXPECT_EQ(list.GetItemRect(2).Top, list.GetItemRect(1).Bottom + 1);
    // Everything fits: the view starts at the top and the bar is off.
    EXPECT_EQ(list.GetFirstVisible(), 0);
    EXPECT_EQ(list.GetVisibleCount(), 3);
    EXPECT_FALSE(list.GetScrollBar().IsEnabledItself());
    // A row with nothing to measure is still a pixel high: points above and below the view divide by it.
    RListBox& blank = AddList(0);
    blank.SetItemHeight(0);
    blank.AddItem(std::make_unique<RListBoxItem>());
    blank.AddItem(std::make_unique<RListBoxItem>());
    EXPECT_EQ(blank.GetRowHeight(0), 1);
    EXPECT_EQ(blank.HitTest({blank.GetClientRect().Left, blank.GetClientRect().Top - 5}), 0);
    EXPECT_EQ(blank.HitTest({blank.GetClientRect().Left, blank.GetClientRect().Bottom + 5}), 1);

    RListBox& fixed = AddList(3);
    fixed.SetItemHeight(-5);
    EXPECT_EQ(fixed.GetItemHeight(), 1);
    fixed.SetOption(RListBoxOption::AbsoluteItemHeight);
    fixed.SetItemHeight(1);
    EXPECT_EQ(fixed.GetItemHeight(), 1);
}

TEST_F(ListLayout, MeasuredRowsFillColumnsAndKeepTheEndAtTheBottom) {
    RListBox& list = AddMeasuredList(12, 2);
    Show();
    SetClientSize(list, {120, 3 * list.GetRowHeight(3) + 5});
    // Each column but the last ends before an item that would be cut; the last shows one cut off.
    const RRect first = list.GetItemRect(0);
    int32_t secondColumn = -1;
    for (int32_t i = 1; i < list.GetShownCount(); ++i) {
        if (list.GetItemRect(i).Left > first.Left) {
            secondColumn = i;
            break;
        }
    }
    ASSERT_GT(secondColumn, 0);
    EXPECT_LE(list.GetItemRect(secondColumn - 1).Bottom, list.GetClientRect().Bottom);
    EXPECT_EQ(list.GetItemRect(secondColumn).Top, list.GetClientRect().Top);
    EXPECT_GT(list.GetShownCount(), list.GetVisibleCount());

    // Scrolled to the end, the view fills upwards: the last item ends in the client area.
    list.SetFirstVisible(11);
    EXPECT_LT(list.GetFirstVisible(), 11);
    EXPECT_FALSE(list.GetItemRect(11).IsEmpty());
    EXPECT_LE(list.GetItemRect(11).Bottom, list.GetClientRect().Bottom);
    // The cut-off last row of the last column is hit on its shown part.
    list.SetFirstVisible(0);
    const int32_t cut = list.GetFirstVisible() + list.GetShownCount() - 1;
    EXPECT_EQ(list.HitTest({list.GetItemRect(cut).Left + 2, list.GetClientRect().Bottom}), cut);
}

TEST_F(ListLayout, TheMiddleOfEveryShownRowHitsThatRow) {
    for (const bool measured : {false, true}) {
        for (const int32_t columns : {1, 3}) {
            RListBox& list = measured ? AddMeasuredList(40, columns) : AddList(40, {10, 10, 129, 119});
            list.SetColumnCount(columns);
            Show();
            for (int32_t height = 90; height >= 1; height -= height > 20 ? 7 : 1) {
                SetClientSize(list, {std::max(height, 3 * columns), height});
                for (const int32_t first : {0, 7, 20, 39}) {
                    list.SetFirstVisible(first);
                    ExpectShownRowsHitThemselves(
                        list, RFormat("{0} rows, {1} columns, client {2}, first {3}", measured ? "measured" : "fixed",
                                      columns, height, list.GetFirstVisible())
                                  .ToUtf8());
                }
            }
            Window->DeleteChild(list);
        }
    }
}

TEST_F(ListLayout, EnsureVisibleScrollsJustEnough) {
    RListBox& list = AddList(30);
    Show();
    SetClientSize(list, {100, 14 * 5});
    list.EnsureVisible(12);
    EXPECT_EQ(list.GetFirstVisible(), 8);
    list.EnsureVisible(10);
    EXPECT_EQ(list.GetFirstVisible(), 8);
    list.EnsureVisible(3);
    EXPECT_EQ(list.GetFirstVisible(), 3);
    list.EnsureVisible(500);
    EXPECT_EQ(list.GetFirstVisible(), 25);

    RListBox& measured = AddMeasuredList(30, 1);
    SetClientSize(measured, {100, 60});
    measured.EnsureVisible(17);
    const RRect row = measured.GetItemRect(17);
    EXPECT_FALSE(row.IsEmpty());
    EXPECT_LE(row.Bottom, measured.GetClientRect().Bottom);
}

TEST_F(ListLayout, TheScrollBarScrollsTheView) {
    RListBox& list = AddList(30);
    Show();
    const int32_t& scrolled = Count(list.OnScroll);
    list.GetScrollBar().SetPosition(10, true);
    System.ProcessMessages();
    EXPECT_EQ(list.GetFirstVisible(), 10);
    EXPECT_EQ(scrolled, 1);
    // The wheel over the list turns the bar, and the current item stays.
    System.Wheel(*Window, RowCenter(list, 11), -240);
    EXPECT_EQ(list.GetFirstVisible(), 12);
    EXPECT_EQ(list.GetCurrentIndex(), 0);
}

TEST_F(ListLayout, ChecksAndCursorsSitInTheRow) {
    RListBox& list = AddList(3, {10, 10, 119, 99}, RListBoxOption::ItemChecks);
    RListItemFlags flags = list.GetItemFlags(1);
    flags.Set(RListItemFlag::Enabled, false);
    list.GetItem(1)->SetFlags(flags);
    Show();
    const RRect row = list.GetItemRect(0), box = list.GetCheckBoxRect(0);
    const int32_t side = Style.GetMetric(RStyleMetric::ListBoxItemCheckBoxSize);
    EXPECT_EQ(box, RRect::FromSize({row.Left + 4, row.Top + row.GetHeight() / 2 - side / 2}, {side, side}));
    EXPECT_EQ(list.GetCursor(box.GetTopLeft()).Id, RStdCursor::Link);
    EXPECT_EQ(list.GetCursor(list.GetCheckBoxRect(1).GetBottomRight()).Id, RStdCursor::No);
    EXPECT_EQ(list.GetCursor({box.Right + 10, box.Top}).Id, list.RControl::GetCursor({box.Right + 10, box.Top}).Id);
    EXPECT_EQ(list.GetCheckBoxRect(7), RRect());
}

}  // namespace
