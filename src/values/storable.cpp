/*
 * Persists a value as a single attribute: GetText supplies what is written under Name, and SetText
 * receives it again on loading.
 */
#include "values/storable.h"

#include "io/xml_item.h"

bool RStorable::SaveToXml(RXmlItem& item) const {
    item.SetAttribute(Name, GetText());
    return true;
}

void RStorable::LoadFromXml(const RXmlItem& item) {
    if (const RString* text = item.FindAttribute(Name)) {
        SetText(*text);
    } else {
        SetDefault();
    }
}
