// Seeds: fixtures/stml

#include <cstdint>

#include "core/exception.h"
#include "graphics/bitmap.h"
#include "stml/stml.h"
#include "support/graphics/styled_drawer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The bitmap and drawer are made once and shared by all inputs, so drawings land on top of
    // earlier ones.
    static RBitmap target({120, 80});
    static RStyledTestDrawer drawer(target, 11);
    const RString markup = RString::FromUtf8({reinterpret_cast<const char*>(data), size});
    RSTML document;
    try {
        // If this throws, the document is still measured and drawn in whatever state it was left.
        document.SetText(markup);
    } catch (const RException&) {
    }
    int32_t widest = 0;
    document.GetMinimalWidth(drawer, {});
    document.GetSingleLineHeight(drawer, {});
    // Adding 1 keeps the width within 1 to 150: a size of 150 gives 1, and 149 gives 150.
    document.ComputeHeightForWidth(drawer, 1 + int32_t(size % 150), &widest, {});
    document.ComputeWidthForHeight(drawer, 1 + int32_t(size % 90), {});
    document.Draw(drawer, {int32_t(size % 7) - 3, 0, 100 + int32_t(size % 30), 60}, {});
    // The conversion works in place, so it gets its own copy.
    RString html = markup;
    RSTML::ToHTML(html);
    return 0;
}
