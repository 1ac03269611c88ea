/*
 * Weighs repainting after one control changed against repainting the whole window. Both sides end
 * in UpdateNow on the same shown window, so they differ in what was marked for painting before it.
 */
#include <gtest/gtest.h>

#include "bench/bench.h"
#include "support/gui_core/gui_fixture.h"
#include "support/gui_core/test_controls.h"

namespace {

class PaintBench : public RGuiTest {};

// A window of the editor's size with a grid of controls: one small control that changes, against the whole window.
TEST_F(PaintBench, OneSmallDirtyControlAgainstAFullRepaint) {
    auto window = MakeWindow<RTestWindow>("Bench", RSize{800, 600});
    std::vector<RTestControl*> controls;
    for (int32_t row = 0; row < 12; ++row) {
        for (int32_t column = 0; column < 16; ++column) {
            controls.push_back(
                &window->Add<RTestControl>("c", RRect::FromSize({5 + 49 * column, 20 + 46 * row}, {44, 40})));
        }
    }
    window->Show();
    System.ProcessMessages();
    // Index 37 is row 2, column 5 (2 * 16 + 5), a control with neighbours on every side.
    RTestControl& meter = *controls[37];
    uint8_t level = 0;
    bench::Report("gui_repaint_one_small_control_vs_full_repaint",
                  bench::Ratio(
                      [&] {
                          // The byte wraps from 255 to 0, so each call sets a colour other than
                          // the last.
                          meter.SetMark(RColor::FromRGB(level++, 40, 40));
                          window->UpdateNow();
                      },
                      [&] {
                          window->Invalidate();
                          window->UpdateNow();
                      }),
                  0.1);
}

}  // namespace
