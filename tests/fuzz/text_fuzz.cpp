// Patterns, numbers, dates and encoded text all arrive from files.
#include "core/buffered_text.h"
#include "core/date_time.h"
#include "core/scan_result.h"
#include "support/core/fake_stream.h"

namespace {

// Formats with values at the ends of their types, then scans the text into targets of mixed
// widths. The 16-bit one sits between wider ones, so a number too large for it can turn up there.
void UseAsPattern(const RString& pattern, const RString& text) {
    RFormat(pattern, text, INT64_MIN, 1e300, text.ToDouble(), UINT64_MAX);
    int16_t narrow = 0;
    int64_t wide = 0;
    double real = 0;
    RString::Scan(pattern, text) >> wide >> real >> narrow >> wide;
}

void UseAsDate(const RString& text) {
    RDateTime time;
    time.Parse(text);
    RDateTime::FormatDuration(time.ToSeconds());
}

// Decodes the bytes whole and encodes the result, then reads the same bytes line by line. A line
// must come back without its line break characters.
void UseAsEncodedText(const REncoding::Codec& codec, std::string_view bytes) {
    codec.Encode(codec.Decode(bytes));
    FakeStream stream(bytes);
    RBufferedReader reader(stream, codec);
    for (RString line; reader.ReadLine(line);) {
        if (line.Contains(u'\n') || line.Contains(u'\r')) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // This runs outside the try, so an exception from a codec or the reader is a finding.
    for (const char* name : {"utf8", "utf16", "latin3"}) UseAsEncodedText(REncoding::GetCodec(name), bytes);

    const RString text(bytes);
    // The bar parts pattern from text: "a|b" gives a split of 1, so the pattern is "a" and the
    // text "b".
    const int32_t split = text.Find(u'|');
    try {
        UseAsPattern(text.Left(split), text.Mid(split + 1));
        // Reached only if the pattern did not throw, as both share one try.
        UseAsDate(text);
    } catch (const RException&) {
    }
    return 0;
}
