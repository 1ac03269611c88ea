/*
 * Checks that the cost of laying out a form grows in step with its controls, by timing the layout
 * of 1000 controls against that of 100.
 */
#include <gtest/gtest.h>

#include "bench/bench.h"
#include "gui_core/layout_grid.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "support/gui_core/gui_fixture.h"

namespace {

class LayoutBench : public RGuiTest {
protected:
    /// Rows of ten controls in a column, as a long form has them.
    static RWindowPtr<RTestWindow> MakeForm(int32_t controls) {
        auto window = MakeWindow<RTestWindow>("Form", RSize{800, 600});
        auto& column = window->AddLayout<RLayoutVertical>();
        // Makes whole rows only: 1000 controls give 100 rows, and a count that is not a multiple
        // of ten is rounded down.
        for (int32_t row = 0; row < controls / 10; ++row) {
            auto& panel = column.Add<RPanel>();
            auto& grid = panel.AddLayout<RLayoutGrid>(5);
            for (int32_t i = 0; i < 10; ++i) {
                RControl& control = grid.Add<RControl>();
                control.StoreSize({20 + i, 10});
                control.Placement.Ratio = {i % 2 == 0 ? 0 : 100, 0};
            }
        }
        return window;
    }
    static void LayOut(RControl& window) {
        window.RecalculateLayout();
        window.UpdateClientAreas();
    }
};

TEST_F(LayoutBench, ThousandControlsCostTenTimesAHundred) {
    auto large = MakeForm(1000);
    auto small = MakeForm(100);
    // Ten times the controls may cost 15 times as much, which is half as much again per control; a
    // quadratic layout would come near 100.
    bench::Report("layout_1000_vs_100_controls", bench::Ratio([&] { LayOut(*large); }, [&] { LayOut(*small); }), 15);
}

}  // namespace
