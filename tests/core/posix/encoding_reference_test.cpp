/*
 * Compares REncoding's codecs with two outside references. Each single-byte code page is checked
 * byte by byte against iconv, in both directions, through a map from codec name to iconv name. A
 * second map overrides iconv for bytes where another answer is expected. UTF-16 and UTF-8 are
 * checked in one go against text that Python generates.
 */
#include "core/encoding.h"
#include "support/core/printers.h"
#include "support/posix/command.h"

#include <iconv.h>

#include <map>

namespace {

constexpr char16_t kUnassigned = 0xFFFD;

/// The tables are generated from Python's codecs, so the second opinion comes from the C library.
char16_t DecodeWithIconv(const char* encoding, char byte) {
    const iconv_t converter = iconv_open("UTF-16LE", encoding);
    char16_t result = kUnassigned;
    char* in = &byte;
    auto* out = reinterpret_cast<char*>(&result);
    size_t inSize = 1;
    size_t outSize = sizeof(result);
    // For a byte without a character iconv fails and writes nothing, so result keeps its initial
    // kUnassigned.
    iconv(converter, &in, &inSize, &out, &outSize);
    // Some converters hold a letter back in case an accent follows.
    iconv(converter, nullptr, nullptr, &out, &outSize);
    iconv_close(converter);
    return result;
}

TEST(EncodingReference, CodePagesAgreeWithIconv) {
    std::map<std::string, std::string> pages = {{"IBM874", "CP874"}, {"Apple Roman", "MACINTOSH"}};
    for (const char* name : {"KOI8-R", "KOI8-U", "IBM850", "IBM866", "roman8"}) pages[name] = name;
    for (int part : {2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 16}) {
        pages["ISO-8859-" + std::to_string(part)] = "ISO8859-" + std::to_string(part);
    }
    for (int page = 1250; page <= 1258; ++page) pages["windows-" + std::to_string(page)] = "CP" + std::to_string(page);

    std::map<std::string, std::map<int, char16_t>> differences = {
        {"ISO-8859-7", {{0xA4, kUnassigned}, {0xA5, kUnassigned}, {0xAA, kUnassigned}}},
        {"ISO-8859-8", {{0xAF, 0x203E}, {0xFD, kUnassigned}, {0xFE, kUnassigned}}},
        // Here it is the C library that departs from the published table.
        {"Apple Roman", {{0xC6, 0x2206}, {0xF0, 0xF8FF}}},
    };
    for (int byte = 0x80; byte < 0xA0; ++byte) differences["roman8"][byte] = kUnassigned;

    for (const auto& [name, reference] : pages) {
        const REncoding::Codec& codec = REncoding::GetCodec(name.c_str());
        // Byte 0 is left out because an RString made from a zero character is empty.
        for (int byte = 1; byte < 256; ++byte) {
            const std::string bytes(1, static_cast<char>(byte));
            const char16_t expected = differences[name].contains(byte) ? differences[name][byte]
                                                                       : DecodeWithIconv(reference.c_str(), bytes[0]);
            EXPECT_EQ(codec.Decode(bytes), RString(expected)) << name << " " << byte;
            // An unassigned byte decodes to U+FFFD, which does not lead back to that byte, so only
            // assigned bytes make the round trip.
            if (expected != kUnassigned) {
                EXPECT_EQ(codec.Encode(RString(expected))->View(), bytes) << name << " " << byte;
            }
        }
    }
}

TEST(EncodingReference, AllOfUnicodeAgreesWithPython) {
    const auto allCharacters = [](const std::string& encoding) {
        // Surrogates cannot be encoded on their own, and U+FEFF would read as a byte order mark.
        // That leaves 1,114,111 - 2,048 - 1 = 1,112,062 characters.
        return RunPython(
            "import sys\n"
            "codes = (c for c in range(1, 0x110000) if not 0xD800 <= c < 0xE000 and c != 0xFEFF)\n"
            "sys.stdout.buffer.write(''.join(map(chr, codes)).encode('" +
            encoding + "'))");
    };
    const std::string utf8 = allCharacters("utf-8");
    const std::string utf16 = allCharacters("utf-16-le");
    // EXPECT_TRUE on a comparison keeps a mismatch from printing strings of several megabytes.
    EXPECT_TRUE(REncoding::GetUtf16Codec().Encode(RString::FromUtf8(utf8))->View() == utf16);
    EXPECT_TRUE(REncoding::GetUtf16Codec().Decode(utf16).ToUtf8() == utf8);
}

}  // namespace
