#include "io/hex_text.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"

void RXmlItem::SetBinaryData(RStream& stream, bool compressed) {
    stream.Seek(0);
    Text = RBytesToHexText(stream, compressed);
}

void RXmlItem::SetBinaryData(const void* data, int32_t size, bool compressed) {
    Text = RBytesToHexText(data, size, compressed);
}

void RXmlItem::GetBinaryData(RStream& stream, bool compressed) const {
    const int64_t start = stream.GetPosition();
    RHexTextToBytes(Text, stream, compressed);
    stream.Seek(start);
}

void RXmlItem::GetBinaryData(void* data, int32_t size, bool compressed) const {
    RHexTextToBytes(Text, data, size, compressed);
}

void RXmlItem::SetBinaryDataFromItem(const RXmlItem& source, bool compressed) {
    RMemoryStream document;
    source.Save(document);
    SetBinaryData(document, compressed);
}

RXmlLoadResult RXmlItem::GetXmlData(RXmlItem& target, bool compressed) const {
    RMemoryStream document;
    GetBinaryData(document, compressed);
    return target.LoadFromStream(document);
}
