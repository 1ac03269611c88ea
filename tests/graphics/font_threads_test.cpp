#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/exception.h"
#include "graphics/font.h"
#include "support/graphics/test_font.h"

namespace {

// Styles may be made on several threads: opening, closing and looking fonts up share FreeType and the font list.
TEST(FontThreads, OpenCloseAndLookUpSideBySide) {
    GetTestFontFile("DejaVuSans.ttf");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int round = 0; round < 20; ++round) {
                RFont font;
                LoadTestFont(font, 10 + t, {.Bold = (round % 2) != 0});
                EXPECT_GT(font.GetTextWidth(u"threads"_s), 0);
                try {
                    RFont::FindSystemFont(u"DejaVu Sans"_s, {}, RFont::OtherStyle::Accept);
                } catch (const RException&) {
                }
                if (round % 5 == 0) RFont::ReScanSystemFonts();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
}

}  // namespace
