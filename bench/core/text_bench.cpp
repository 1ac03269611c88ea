/*
 * Sets building a string and formatting a line against std::u16string and snprintf doing the same,
 * and fails when the ratio of the best times passes the limit.
 */
#include "bench/bench.h"
#include "core/formatter.h"
#include "core/string.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

/// Words and single characters in turn, as when a document is written.
template <typename Text>
void BuildText() {
    const Text word(u"attribute");
    Text text;
    for (int i = 0; i < 500; ++i) {
        text += word;
        text += u' ';
    }
    bench::Keep(text);
}

TEST(TextBench, Append) {
    bench::Report("text_append", bench::Ratio(BuildText<RString>, BuildText<std::u16string>), 1.5);
}

TEST(TextBench, Format) {
    const auto format = [] { bench::Keep(RFormat("Track {0}: {1} samples, {2.2} ms", "Snare top", -1234, 27.98)); };
    const auto print = [] {
        // The line comes to 40 characters and its terminator, so 64 bytes hold it uncut and
        // snprintf does the whole work.
        char text[64];
        std::snprintf(text, sizeof(text), "Track %s: %d samples, %.2f ms", "Snare top", -1234, 27.98);
        bench::Keep(text);
    };
    bench::Report("text_format", bench::Ratio(format, print), 2);
}

}  // namespace
