/*
 * Holds a textured style to two bounds: the time of SetOwner as a share of an editor tick, and the
 * number of allocations while drawing. The fixture loads the style and calls SetOwner once for
 * each test, so that neither the loading nor that first call is measured.
 */
#include <gtest/gtest.h>

#include "bench/bench.h"
#include "graphics/bitmap_drawer.h"
#include "io/memory_stream.h"
#include "styles/textured_style.h"
#include "support/counting_allocator.h"
#include "support/fixtures.h"

namespace {

/// The editor repaints on a timer of this period; a colour drag reloads the style at each step.
constexpr double kEditorTick = 0.050;

class StyleBench : public testing::Test {
protected:
    StyleBench() : Bytes(ReadFixture("styles/Silver (standard sliders).rrf")) {
        RMemoryStream stream(Bytes);
        Style.LoadResources(stream);
        Style.SetOwner(nullptr);
    }

    std::vector<uint8_t> Bytes;
    RTexturedStyle Style;
};

TEST_F(StyleBench, SetOwnerFitsInOneEditorTick) {
    // The limit of 0.12 of a 50 ms tick allows 6 ms for one call.
    bench::Report("styles_set_owner_per_editor_tick", bench::Seconds([&] { Style.SetOwner(nullptr); }) / kEditorTick,
                  0.12);
}

TEST_F(StyleBench, DrawingAnElementAllocatesNothing) {
    RBitmap target(RSize{160, 40});
    RDrawerToRBitmap drawer(target);
    const RRect rect = target.GetRect();
    const auto draw = [&] {
        Style.DrawElement(Style.Button.Image, drawer, rect, RDrawStateFlag::Enabled);
        Style.DrawElement(Style.HScrollBar.Image, drawer, rect, RDrawStateFlag::Enabled);
        Style.DrawElement(Style.Tracker.Selector, drawer, rect, RDrawStateFlag::Enabled | RDrawStateFlag::Focused);
        Style.DrawElement(Style.Knob.Image, drawer, {0, 0, 29, 29}, RDrawStateFlag::Enabled);
    };
    // Drawn once uncounted, so that anything allocated on first use stays out of the figure.
    draw();
    const int64_t allocations = CountingAllocator::CountAllocations([&] {
        for (int32_t i = 0; i < 100; ++i) draw();
    });
    // With a limit of 0, a single allocation in the 400 counted draws is too many.
    bench::Report("styles_draw_element_allocations", static_cast<double>(allocations), 0.0);
}

}  // namespace
