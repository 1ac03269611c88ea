#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/bench.h"
#include "graphics/bitmap_drawer.h"
#include "io/memory_stream.h"
#include "styles/textured_style.h"
#include "support/fixtures.h"

namespace {

std::atomic<int64_t> Allocations{0};

}  // namespace

// Counts every allocation of the program, so that a benchmark can show that a path makes none.
void* operator new(size_t size) {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, size_t) noexcept {
    std::free(block);
}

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
    draw();
    const int64_t before = Allocations.load();
    for (int32_t i = 0; i < 100; ++i) draw();
    bench::Report("styles_draw_element_allocations", static_cast<double>(Allocations.load() - before), 0.0);
}

}  // namespace
