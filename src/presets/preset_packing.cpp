// The packed form of presets: the whole plain element, as a document, deflated and kept as hexadecimal text.

#include "core/exception.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "io/xml_iterators.h"
#include "presets/preset_manager_base.h"
#include "presets/preset_names.h"

namespace {

enum class PackResult { NotAPreset, Packed, AlreadyPacked, Nameless };

PackResult Pack(RXmlItem& item) {
    if (!item.GetName().EqualsNoCase(kPresetTag)) return PackResult::NotAPreset;
    if (!item.FindAttribute(kNameAttribute)) return PackResult::Nameless;
    if (item.FindAttribute(kCompressedAttribute)) return PackResult::AlreadyPacked;

    const RString name = item.GetRequiredAttribute(kNameAttribute);
    // The exchange reads only the outer element, so the mark stays there too: without it a downloaded preset would
    // be uploaded again as the user's own.
    const RString* found = item.FindAttribute(kExchangeIndexAttribute);
    const RString exchangeIndex = found ? *found : RString();
    RMemoryStream packed;
    item.SaveCompressed(packed, "utf-8"_s);
    item.Clear();
    item.SetAttribute(kNameAttribute, name);
    item.SetAttribute(kCompressedAttribute, "1"_s);
    if (found) item.SetAttribute(kExchangeIndexAttribute, exchangeIndex);
    item.SetBinaryData(packed, false);
    return PackResult::Packed;
}

}  // namespace

int32_t RPresetManagerBase::CompressPresetItems(RXmlItem& root) {
    int32_t count = 0;
    RXmlTreeIterator walk(root);
    for (RXmlItem* item = &root; item; item = walk.Next()) {
        switch (Pack(*item)) {
            case PackResult::Nameless: return 0;
            case PackResult::Packed: ++count; break;
            case PackResult::NotAPreset:
            case PackResult::AlreadyPacked: break;
        }
    }
    return count;
}

void RPresetManagerBase::ExpandPresetItem(const RXmlItem& preset, RXmlItem& output) {
    if (!preset.FindAttribute(kCompressedAttribute)) {
        output.Assign(preset);
        return;
    }
    RMemoryStream bytes;
    preset.GetBinaryData(bytes, false);
    if (!output.LoadFromCompressedStream(bytes)) RThrowInvalidFileContents();
}
