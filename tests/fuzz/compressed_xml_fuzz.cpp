// Seeds: fixtures/io/compressed

#include "core/exception.h"
#include "io/memory_stream.h"
#include "io/xml_iterators.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        RMemoryStream input({data, size});
        RXmlItem root;
        root.LoadFromCompressedStream(input);
        // Presets hold a second compressed document as their text.
        for (RXmlTreeIterator walk(root); const RXmlItem* item = walk.Next();) {
            RXmlItem inner;
            // Only a leaf with text is tried as a document. The try encloses the whole walk, so
            // the first inner document that throws ends the input and the items after it are not
            // visited.
            if (!item->GetText().IsEmpty() && item->GetSubItemCount() == 0) item->GetXmlData(inner, true);
        }
    } catch (const RException&) {
    }
    return 0;
}
