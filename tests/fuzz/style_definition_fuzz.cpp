// Seeds: fixtures/styles

#include "core/exception.h"
#include "io/memory_stream.h"
#include "styles/textured_style.h"

namespace {

/// One style for every input, so that each input starts from what the last one left: a failed load must keep it usable.
RTexturedStyle& GetStyle() {
    static RTexturedStyle* const style = new RTexturedStyle;
    return *style;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RTexturedStyle& style = GetStyle();
    try {
        RMemoryStream input(std::span<const uint8_t>(data, size));
        style.LoadResources(input);
        style.SetOwner(nullptr);
    } catch (const RException&) {
    }
    // Whatever the input did, the fonts that were read last still measure text.
    if (style.HasResources()) {
        if (RFont* font = style.GetFont(RStdFont::Normal, nullptr, {}); font->IsOpen()) font->GetTextWidth(u"Ag"_s);
    }
    return 0;
}
