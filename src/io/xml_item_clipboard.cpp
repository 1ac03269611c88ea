// Apart from the other documents, so that only programs that use the clipboard need it.
#include "io/clipboard.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"

void RXmlItem::SaveToClipboard(uint32_t format) const {
    RMemoryStream document;
    Save(document);
    document.Compact();
    RClipboard::SetData(format, document.GetBuffer());
}

RXmlLoadResult RXmlItem::LoadFromClipboard(uint32_t format) {
    RShared<RBuffer> data;
    RClipboard::GetData(format, data);
    RMemoryStream document;
    document.SetBuffer(std::move(data));
    return LoadFromStream(document);
}
