#include "core/exception.h"
#include "io/memory_stream.h"
#include "io/resource_pack_header.h"
#include "io/xml_item.h"
#include "io/xml_parser.h"
#include "io/xml_writer.h"
#include "io/zlib_stream.h"

void RXmlItem::Save(RStream& stream, bool compact, const RString& encoding) const {
    RWriteXmlDocument(stream, *this, compact, encoding);
}

void RXmlItem::SaveCompressed(RStream& stream, const RString& encoding) const {
    RZLibStream deflater(stream, RZLibStream::Mode::Compress);
    Save(deflater, true, encoding);
    deflater.Finish();
}

void RXmlItem::SaveCompressedWithData(RStream& stream, std::span<const uint8_t> data) const {
    RMemoryStream index;
    SaveCompressed(index);
    const RResourcePackHeader header{.IndexSize = static_cast<uint32_t>(index.GetSize()),
                                     .DataSize = static_cast<uint32_t>(data.size())};
    stream.Write(&header, sizeof(header));
    stream.Write(index.GetBytes().data(), static_cast<int32_t>(header.IndexSize));
    stream.Write(data.data(), static_cast<int32_t>(header.DataSize));
}

RXmlLoadResult RXmlItem::LoadFromStream(RStream& stream) {
    return RXmlParser::Load(stream, *this);
}

RXmlLoadResult RXmlItem::LoadFromCompressedStream(RStream& stream) {
    const int64_t start = stream.GetPosition();
    try {
        RZLibStream inflater(stream, RZLibStream::Mode::Decompress);
        if (const RXmlLoadResult result = LoadFromStream(inflater)) return result;
    } catch (const RException&) {
        // Perhaps it is a plain document. If not, reading it as one fails too.
    }
    stream.Seek(start);
    return LoadFromStream(stream);
}
