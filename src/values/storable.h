#pragma once

#include "core/object.h"
#include "core/string.h"

class RXmlItem;

/// Something that persists as one XML attribute.
class RStorable : public RObject {
public:
    /// The plain text for storage: no unit, no locale.
    virtual RString GetText() const { return {}; }
    virtual void SetText(const RString&) {}
    /// Returns whether that changed anything.
    virtual bool SetDefault() { return false; }

    /// Returns whether anything was stored.
    virtual bool SaveToXml(RXmlItem& item) const;
    /// Takes the default when the item lacks the attribute.
    virtual void LoadFromXml(const RXmlItem& item);

    /// The name of the attribute.
    RString Name = "value"_s;
};
