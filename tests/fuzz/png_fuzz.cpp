// Seeds: fixtures/graphics/images

#include <cstdlib>

#include "core/exception.h"
#include "graphics/bitmap.h"
#include "io/memory_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RBitmap bitmap;
    try {
        RMemoryStream input({data, size});
        bitmap.LoadPNG(input);
    } catch (const RException&) {
        // Refused input ends here, so the try covers the first load only. A throw from the save or
        // the second load below escapes and counts as a finding.
        return 0;
    }
    if (bitmap.IsEmpty()) return 0;

    // Every pixel can be read, and what loaded can be saved and loaded again unchanged.
    RBitmap copy(bitmap.GetSize());
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
        for (int32_t x = 0; x < bitmap.GetWidth(); ++x) copy.GetRow(y)[x] = bitmap.GetPixel(x, y);
    }
    RMemoryStream saved;
    copy.SavePNG(saved);
    // Saving leaves the stream's position behind the written bytes, and the load has to start at
    // the first of them.
    saved.Seek(0);
    RBitmap again;
    again.LoadPNG(saved);
    for (int32_t y = 0; y < copy.GetHeight(); ++y) {
        for (int32_t x = 0; x < copy.GetWidth(); ++x) {
            // Comparing with the copy checks GetPixel, SavePNG and LoadPNG against each other.
            if (again.GetPixel(x, y) != copy.GetPixel(x, y)) std::abort();
        }
    }
    return 0;
}
