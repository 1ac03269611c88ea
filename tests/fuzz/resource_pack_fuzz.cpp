// Seeds: fixtures/io/packs

#include "io/resource_pack.h"

#include "core/exception.h"

namespace {

// Loads the pack in one of two ways and copies out each resource in full. The stream is declared
// before the pack and so outlives it, which matters when the pack borrows its memory.
void ReadEverything(std::span<const uint8_t> bytes, bool borrow) {
    try {
        RMemoryStream input(bytes);
        RResourcePack pack;
        borrow ? pack.LoadFromMemoryStream(input) : pack.LoadFromStream(input);
        for (const RResource& resource : pack.GetResources()) {
            RMemoryStream content;
            resource.Open()->CopyTo(content);
        }
    } catch (const RException&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each call catches its own exceptions, so a throw here does not skip the second way.
    ReadEverything({data, size}, true);
    ReadEverything({data, size}, false);
    return 0;
}
