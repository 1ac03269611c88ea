#include "io/resource_pack.h"

#include <algorithm>

#include "core/exception.h"
#include "io/resource_pack_header.h"
#include "io/zlib_stream.h"

namespace {

/// Inflates bytes in memory, and unlike other filters needs nobody to keep its source.
class InflatingStream final : public RZLibStream {
public:
    explicit InflatingStream(std::span<const uint8_t> bytes) : Source(bytes) { Initialize(&Source, Mode::Decompress); }

private:
    RMemoryStream Source;
};

std::span<const uint8_t> CheckedPart(std::span<const uint8_t> bytes, int64_t offset, int64_t size) {
    if (offset < 0 || size < 0 || size > std::ssize(bytes) - offset) RThrowInvalidFileContents();
    return bytes.subspan(offset, size);
}

RResourcePackHeader ReadHeader(RStream& stream) {
    RResourcePackHeader header;
    stream.ReadRequired(&header, sizeof(header));
    if (std::max(header.IndexSize, header.DataSize) > INT32_MAX) RThrowInvalidFileContents();
    return header;
}

/// Grows only with the bytes that really come, whatever size the header claims.
std::vector<uint8_t> ReadBlock(RStream& stream, size_t size) {
    constexpr size_t kPieceSize = 1 << 20;
    std::vector<uint8_t> block;
    while (block.size() < size) {
        const size_t filled = block.size();
        const auto count = static_cast<int32_t>(std::min(size - filled, kPieceSize));
        block.resize(filled + count);
        if (stream.Read(&block[filled], count) != count) RThrowInvalidFileContents();
    }
    return block;
}

}  // namespace

RResource::RResource(const RXmlItem& definition, std::span<const uint8_t> dataBlock)
    : Name(definition.GetRequiredAttribute("id"_s)),
      Definition(&definition),
      Compressed(static_cast<uint8_t>(definition.GetAttribute("compressed"_s).ToInteger()) != 0) {
    const int64_t offset = definition.GetRequiredAttribute("offset"_s).ToInteger();
    Bytes = CheckedPart(dataBlock, offset, definition.GetRequiredAttribute("size"_s).ToInteger());
}

std::unique_ptr<RStream> RResource::Open() const {
    if (Compressed) return std::make_unique<InflatingStream>(Bytes);
    return std::make_unique<RMemoryStream>(Bytes);
}

RMemoryStream RResource::GetMemoryStream() const {
    if (Compressed) RThrow("Attempt to attach compressed resource using memory-stream.");
    return RMemoryStream(Bytes);
}

void RResourcePack::LoadFromMemoryStream(RMemoryStream& stream) {
    Clear();
    const RResourcePackHeader header = ReadHeader(stream);
    const auto index = CheckedPart(stream.GetBytes(), stream.GetPosition(), header.IndexSize);
    stream.Seek(header.IndexSize, RSeekOrigin::Current);
    const auto data = CheckedPart(stream.GetBytes(), stream.GetPosition(), header.DataSize);
    LoadIndex(index);
    Data = data;
    ListResources();
}

void RResourcePack::LoadFromStream(RStream& stream) {
    Clear();
    const RResourcePackHeader header = ReadHeader(stream);
    const std::vector<uint8_t> index = ReadBlock(stream, header.IndexSize);
    OwnedData = ReadBlock(stream, header.DataSize);
    LoadIndex(index);
    Data = OwnedData;
    ListResources();
}

void RResourcePack::Clear() {
    Resources.clear();
    RXmlItem::Clear();
    Data = {};
    OwnedData = std::vector<uint8_t>();
}

const RResource* RResourcePack::FindResource(const RString& name) const {
    for (const RResource& resource : Resources) {
        if (resource.GetName().EqualsNoCase(name)) return &resource;
    }
    return nullptr;
}

const RResource& RResourcePack::GetResource(const RString& name) const {
    const RResource* resource = FindResource(name);
    if (!resource) RThrow("Cannot find requested resource ({0}).", name);
    return *resource;
}

void RResourcePack::LoadIndex(std::span<const uint8_t> index) {
    RMemoryStream stream(index);
    try {
        LoadFromCompressedStream(stream);
    } catch (...) {
        Clear();
        throw;
    }
}

void RResourcePack::ListResources() {
    for (const RXmlItem& entry : GetOrCreateSubItem("resources"_s).SubItems()) {
        if (entry.GetName().StartsWithNoCase("resource"_s)) Resources.emplace_back(entry, Data);
    }
}
