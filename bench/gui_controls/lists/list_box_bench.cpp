/*
 * Checks how painting and filling a list box grow with its length, by timing 10,000 rows against
 * 100 in the same window. Each test shows the window and handles its messages first, so that this
 * work stays out of the timing.
 */
#include <gtest/gtest.h>

#include "bench/bench.h"
#include "core/formatter.h"
#include "gui_controls/lists/list_box.h"
#include "support/gui_core/gui_fixture.h"

namespace {

class ListBoxBench : public RGuiTest {
protected:
    ListBoxBench() : Window(MakeWindow<RTestWindow>("Lists", RSize{400, 300})) {}

    RListBox& MakeList(int32_t items, int32_t left = 10) {
        RListBox& list = Window->Add<RListBox>("List");
        list.StorePosition({left, 10});
        list.StoreSize({180, 260});
        list.ClearFlag(RControlFlag::AutoSize);
        Fill(list, items);
        return list;
    }

    static void Fill(RListBox& list, int32_t items) {
        for (int32_t i = 0; i < items; ++i) list.AddItem(RListBoxItem::Create(RFormat("Preset {0}", i)));
    }

    RWindowPtr<RTestWindow> Window;
};

// Painting touches only the rows shown, however long the list.
TEST_F(ListBoxBench, PaintingTenThousandRowsCostsAboutAsMuchAsAHundred) {
    RListBox& large = MakeList(10000);
    RListBox& small = MakeList(100, 200);
    Window->Show();
    System.ProcessMessages();
    // Starts the view in the middle, so that a paint that walked the rows before it would show in
    // the ratio.
    large.SetFirstVisible(5000);
    const auto paint = [&](RListBox& list) {
        return [&] {
            list.Invalidate();
            Window->UpdateNow();
        };
    };
    bench::Report("list_paint_10000_vs_100_rows", bench::Ratio(paint(large), paint(small)), 1.5);
}

// Each added item costs about the same: the refresh after it does not walk the list.
TEST_F(ListBoxBench, FillingTenThousandRowsCostsAtMostAHundredAndFiftyTimesAHundred) {
    RListBox& list = MakeList(0);
    Window->Show();
    System.ProcessMessages();
    const auto fill = [&](int32_t items) {
        return [&list, items] {
            list.RemoveAllItems();
            Fill(list, items);
        };
    };
    // A hundred times the rows may take 150 times as long; a walk of the whole list at each
    // insertion would push the ratio towards 10,000.
    bench::Report("list_fill_10000_vs_100_rows", bench::Ratio(fill(10000), fill(100)), 150);
}

}  // namespace
