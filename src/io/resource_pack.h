#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "io/memory_stream.h"
#include "io/xml_item.h"

/// One named block of a resource pack. It, and every stream over it, is valid until the pack is cleared or reloaded.
/// Every reader gets a stream of its own, so several threads may read one resource.
class RResource {
public:
    RResource(const RXmlItem& definition, std::span<const uint8_t> dataBlock);

    const RString& GetName() const { return Name; }
    /// The resource's element in the index, which may bear further attributes.
    const RXmlItem& GetDefinition() const { return *Definition; }

    /// The content from its start, inflated when it is stored compressed.
    std::unique_ptr<RStream> Open() const;
    /// The content in place, without a copy. Throws for a compressed resource.
    RMemoryStream GetMemoryStream() const;

private:
    RString Name;
    const RXmlItem* Definition;
    std::span<const uint8_t> Bytes;
    bool Compressed;
};

/// Named resources behind an XML index; the pack is the index's root item. Style files have this form too.
///
/// The format: three little-endian 32-bit numbers (0, the length of the index, the length of the data block), the
/// index (compressed or plain), the data block. Each child of the index's "resources" whose tag begins with
/// "resource" gives an "id", an "offset", a "size" and optionally "compressed".
class RResourcePack : public RXmlItem {
public:
    /// Reads the pack at the stream's position without copying its data, so the stream's bytes must outlive the pack.
    void LoadFromMemoryStream(RMemoryStream& stream);
    void LoadFromStream(RStream& stream);
    void Clear();

    /// The first resource of that name, ignoring case and accents, or null.
    const RResource* FindResource(const RString& name) const;
    /// Throws when there is none.
    const RResource& GetResource(const RString& name) const;
    /// In the order of the index.
    const std::vector<RResource>& GetResources() const { return Resources; }
    /// `SaveCompressedWithData(stream, GetData())` writes the pack.
    std::span<const uint8_t> GetData() const { return Data; }

private:
    void LoadIndex(std::span<const uint8_t> index);
    void ListResources();

    std::vector<RResource> Resources;
    std::span<const uint8_t> Data;
    /// What `Data` points at, unless it is borrowed.
    std::vector<uint8_t> OwnedData;
};
