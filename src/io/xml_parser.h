#pragma once

#include <cstdint>

#include "io/ml_parser.h"
#include "io/xml_item.h"

/// Builds an item tree from markup. Every XML document of the system is read by `Load`, which holds the limits that
/// keep a crafted one from exhausting the stack or the memory.
class RXmlParser final : private RMLParser {
public:
    static constexpr int64_t kMaxDocumentSize = 256 << 20;
    /// Elements and attributes together.
    static constexpr int64_t kMaxNodes = 4'000'000;

    /// See `RXmlItem::LoadFromStream`.
    static RXmlLoadResult Load(RStream& stream, RXmlItem& root);

private:
    explicit RXmlParser(RXmlItem& root) : Root(root) {}

    bool OnElement(const RString& name, RAttributeList& attributes, bool closing) override;
    bool OnText(const RString& text) override;
    void OpenElement(const RString& name, RAttributeList& attributes);
    void CloseElement(const RString& name);

    RXmlItem& Root;
    /// The innermost open element.
    RXmlItem* Current = nullptr;
    int32_t OpenCount = 0;
    int64_t NodeCount = 0;
};
