/*
 * Checks that the time to lay out marked-up text grows in proportion to its length. Both documents
 * are built before the timing, so only ComputeHeightForWidth is measured.
 */
#include <gtest/gtest.h>

#include "bench/bench.h"
#include "graphics/bitmap.h"
#include "stml/stml.h"
#include "support/graphics/styled_drawer.h"

namespace {

RSTML MakeDocument(int32_t paragraphs) {
    RString markup;
    for (int32_t i = 0; i < paragraphs; ++i) {
        markup.Append(u"<p>Some words that wrap <b>in</b> a narrow column of <cblue>text</cblue>.</p>"_s);
    }
    RSTML document;
    document.SetText(markup);
    return document;
}

// Eight times the text against eight layouts of the text: 1 means linear.
TEST(LayoutBench, GrowsLinearly) {
    RBitmap scratch({1, 1});
    const RStyledTestDrawer drawer(scratch);
    const RSTML small = MakeDocument(100);
    const RSTML large = MakeDocument(800);
    int32_t widest = 0;
    // Both sides lay out 800 paragraphs in all. A layout of quadratic cost would give about 64 / 8
    // = 8, far above the limit of 1.5.
    bench::Report("stml_layout_8x_text_vs_8_layouts",
                  bench::Ratio([&] { bench::Keep(large.ComputeHeightForWidth(drawer, 150, &widest, {})); },
                               [&] {
                                   for (int i = 0; i < 8; ++i)
                                       bench::Keep(small.ComputeHeightForWidth(drawer, 150, &widest, {}));
                               }),
                  1.5);
}

}  // namespace
