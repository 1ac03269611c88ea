// Seeds: fixtures/presets

#include "core/exception.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "presets/preset_manager_base.h"

// A preset file or a publication of the exchange, as anyone may have written it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        RMemoryStream input({data, size});
        RXmlItem root;
        root.LoadFromCompressedStream(input);
        RXmlItem merged;
        merged.Assign(root);
        // The target starts as a copy of the source, so the merge meets a counterpart for what it
        // brings in.
        RPresetManagerBase::MergePresetTree(merged, root, 1);
        RPresetManagerBase::CompressPresetItems(merged);
        std::vector<RXmlItem*> presets;
        // The list holds plain pointers to items, so the merged tree is left unchanged while the
        // loop below uses them.
        RPresetManagerBase::CollectPresets(merged, presets);
        RXmlItem mix("preset"_s);
        for (const RXmlItem* preset : presets) {
            RXmlItem plain;
            RPresetManagerBase::ExpandPresetItem(*preset, plain);
            // The mix outlives the loop's passes: each expanded preset is mixed into the result of
            // those before it.
            RPresetManagerBase::MixPresetItems(mix, plain);
        }
    } catch (const RException&) {
    }
    return 0;
}
