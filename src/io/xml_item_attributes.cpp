#include <algorithm>

#include "core/exception.h"
#include "io/xml_item.h"

const RString* RXmlItem::FindAttribute(const RString& name) const {
    const int32_t index = FindAttributePlace(name);
    return IsAttributeAt(index, name) ? &Attributes[index].Value : nullptr;
}

RString RXmlItem::GetAttribute(const RString& name, const RString& fallback) const {
    const RString* value = FindAttribute(name);
    return value ? *value : fallback;
}

RString RXmlItem::GetRequiredAttribute(const RString& name) const {
    const RString* value = FindAttribute(name);
    if (!value) RThrow("Could not find required attribute ({0}).", name);
    return *value;
}

bool RXmlItem::HasAttribute(const RString& name) const {
    const int32_t index = FindAttributePlace(name);
    CachedAttribute = IsAttributeAt(index, name) ? index : kNone;
    return CachedAttribute != kNone;
}

RString RXmlItem::GetCachedAttribute() const {
    if (CachedAttribute == kNone) {
        RThrow("There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.");
    }
    return Attributes[CachedAttribute].Value;
}

void RXmlItem::SetAttribute(const RString& name, RString value) {
    const int32_t index = FindAttributePlace(name);
    if (IsAttributeAt(index, name)) {
        Attributes[index].Value = std::move(value);
        return;
    }
    Attributes.insert(Attributes.begin() + index, RAttribute{name, std::move(value)});
    if (CachedAttribute >= index) ++CachedAttribute;
}

void RXmlItem::SetAttribute(const RString& name, double value) {
    constexpr int32_t kSignificantDigits = 12;
    SetAttribute(name, RString::Number(value, kSignificantDigits));
}

void RXmlItem::RemoveAttribute(const RString& name) {
    const int32_t index = FindAttributePlace(name);
    if (!IsAttributeAt(index, name)) return;
    Attributes.erase(Attributes.begin() + index);
    if (CachedAttribute == index) CachedAttribute = kNone;
    if (CachedAttribute > index) --CachedAttribute;
}

int32_t RXmlItem::FindAttributePlace(const RString& name) const {
    const auto place = std::ranges::lower_bound(Attributes, name, RLessNoCase(), &RAttribute::Name);
    return static_cast<int32_t>(place - Attributes.begin());
}

bool RXmlItem::IsAttributeAt(int32_t index, const RString& name) const {
    return index < std::ssize(Attributes) && Attributes[index].Name.EqualsNoCase(name);
}
