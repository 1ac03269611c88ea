// Seeds: fixtures/io/xml

#include <cstdlib>

#include "core/exception.h"
#include "support/io/bytes.h"

namespace {

int32_t CountItems(const RXmlItem& item) {
    int32_t count = 1;
    for (const RXmlItem& child : item.SubItems()) count += CountItems(child);
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RXmlItem item;
    if (!LoadXmlBytes(item, {data, size})) return 0;

    // Whatever was loaded can be saved, and what was saved can be loaded.
    RMemoryStream saved;
    item.Save(saved, size % 2 == 0);
    saved.Seek(0);
    RXmlItem again;
    if (!again.LoadFromStream(saved).IsComplete || CountItems(again) != CountItems(item)) std::abort();
    return 0;
}
