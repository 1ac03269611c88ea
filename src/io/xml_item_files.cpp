#include "io/file_stream.h"
#include "io/safe_save.h"
#include "io/xml_item.h"

void RXmlItem::SaveToFile(const RString& fileName, bool compact, const RString& encoding) const {
    RSaveFileSafely(fileName, [&](RStream& file) { Save(file, compact, encoding); });
}

RXmlLoadResult RXmlItem::LoadFromFile(const RString& fileName) {
    RStdFileStream file(fileName, RFileMode::Read);
    return LoadFromStream(file);
}
