/*
 * Makes plain and random bitmaps for tests, compares them pixel by pixel and saves them as PNG
 * files. Random contents are drawn from the caller's generator and advance it, so the same seed
 * gives the same pictures only if the calls come in the same order.
 */
#include "support/graphics/pictures.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/string.h"
#include "graphics/blit.h"
#include "io/memory_stream.h"

namespace {

int Distance(RColor a, RColor b) {
    // The largest difference in a single channel, not the sum: channels that differ by 2, 5 and 0
    // give 5.
    return std::max(
        {std::abs(a.Blue - b.Blue), std::abs(a.Green - b.Green), std::abs(a.Red - b.Red), std::abs(a.Alpha - b.Alpha)});
}

void RandomizeColors(RBitmap& bitmap, std::mt19937& random) {
    // All 32 bits are random, so the alpha varies as well as the colour.
    for (RColor& color : bitmap.GetColors()) color = RColor::FromARGB(random());
}

}  // namespace

std::ostream& operator<<(std::ostream& out, RColor color) {
    return out << "RGBA " << color.ToHexText().ToUtf8();
}

RBitmap FilledBitmap(RSize size, RColor color, RBitmapAccess access) {
    RBitmap bitmap(size, access);
    bitmap.Fill(color);
    return bitmap;
}

RBitmap RandomBitmap(RSize size, std::mt19937& random, RBitmapAccess access) {
    RBitmap bitmap(size, access);
    RandomizeColors(bitmap, random);
    return bitmap;
}

RBitmap RandomIndexedBitmap(RSize size, std::mt19937& random) {
    RBitmap bitmap;
    bitmap.CreateIndexed(size, {});
    RandomizeColors(bitmap, random);
    // `generate_n` takes its generator by value: without `std::ref` each row would start from a
    // copy in the same state, and all rows would be alike.
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
        std::generate_n(bitmap.GetIndexRow(y), size.Width, std::ref(random));
    return bitmap;
}

RBitmap CopyOf(const RBitmap& bitmap) {
    RBitmap copy(bitmap.GetSize());
    blit::Copy(copy, copy.GetRect(), bitmap, {});
    return copy;
}

testing::AssertionResult SamePixels(const RBitmap& a, const RBitmap& b, int tolerance) {
    if (a.GetSize() != b.GetSize()) return testing::AssertionFailure() << a.GetSize() << " against " << b.GetSize();
    for (int32_t y = 0; y < a.GetHeight(); ++y) {
        for (int32_t x = 0; x < a.GetWidth(); ++x) {
            if (Distance(a.GetPixel(x, y), b.GetPixel(x, y)) <= tolerance) continue;
            return testing::AssertionFailure()
                   << "at " << RPoint{x, y} << ": " << a.GetPixel(x, y) << " against " << b.GetPixel(x, y);
        }
    }
    return testing::AssertionSuccess();
}

RRect PaintedRect(const RBitmap& bitmap, RColor background) {
    // Returned as it is when every pixel has the background colour.
    RRect painted;
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
        for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
            // Both corners belong to the rectangle, so equal corners stand for one pixel. Painted
            // pixels at (2, 3) and (5, 1) give the corners (2, 1) and (5, 3).
            if (bitmap.GetPixel(x, y) != background) painted = painted.Union({x, y, x, y});
        }
    }
    return painted;
}

void SavePicture(const RBitmap& bitmap, const std::string& name) {
    RMemoryStream stream;
    CopyOf(bitmap).SavePNG(stream);
    // An `ofstream` does not create folders. This call does nothing when the folder is already
    // there.
    std::filesystem::create_directories("pictures");
    std::ofstream file("pictures/" + name + ".png", std::ios::binary);
    const std::span<const uint8_t> bytes = stream.GetBytes();
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
