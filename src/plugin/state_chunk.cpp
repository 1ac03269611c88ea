/*
 * Turns a plug-in's state into a compressed XML element in memory and back. Loading parses the
 * whole chunk into an item of its own before the plug-in is asked to take anything from it.
 */
#include "plugin/state_chunk.h"

#include "core/exception.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "plugin/audio_plugin.h"
#include "plugin/effect/store_request.h"

namespace {

constexpr const char* kChunkTag = "settings";

bool Parse(std::span<const uint8_t> chunk, RXmlItem& item) {
    try {
        RMemoryStream stream(chunk);
        // The name is compared without regard to case, and only once the document is known to be
        // complete.
        return item.LoadFromCompressedStream(stream).IsComplete && item.GetName().EqualsNoCase(kChunkTag);
    } catch (const RException&) {
        return false;
    }
}

}  // namespace

std::vector<uint8_t> SaveStateChunk(RAudioPlugin& plugin) {
    RXmlItem item(kChunkTag);
    plugin.Store(RStoreRequest::Save(item));
    RMemoryStream stream;
    item.SaveCompressed(stream);
    const std::span<const uint8_t> bytes = stream.GetBytes();
    // Copies the bytes out, because the span does not own them and `stream` ends with this
    // function.
    return {bytes.begin(), bytes.end()};
}

bool LoadStateChunk(RAudioPlugin& plugin, std::span<const uint8_t> chunk) {
    RXmlItem item;
    if (!Parse(chunk, item)) return false;
    plugin.Store(RStoreRequest::Load(item));
    return true;
}
