// Seeds: fixtures/graphics/images

#include <cstdint>

#include "core/exception.h"
#include "graphics/bitmap.h"
#include "io/memory_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RBitmap bitmap;
    try {
        RMemoryStream input({data, size});
        // The parity of the input's size picks the kind of access, so both get used without
        // spending a byte of the input on the choice.
        bitmap.LoadTGA(input, size % 2 ? RBitmapAccess::Heap : RBitmapAccess::Direct);
    } catch (const RException&) {
    }
    // Whatever loaded, in part or whole, can be read everywhere.
    uint32_t sum = 0;
    // A bitmap left without rows skips the loop.
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
        for (int32_t x = 0; x < bitmap.GetWidth(); ++x) sum += bitmap.GetPixel(x, y).ToARGB();
    }
    // Returning a value that depends on the sum keeps the pixel reads from being dropped as
    // unused.
    return sum == 1 ? 1 : 0;
}
