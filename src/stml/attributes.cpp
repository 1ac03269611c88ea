/*
 * Looks up a tag's attributes by name, ignoring case, and converts the text found to the type of
 * the field. Each typed read goes through `Find`, so they all agree on which of two equal names
 * wins. `Find` and `FindEarliest` share one linear search and differ only in the direction they
 * walk the list.
 */
#include "stml/attributes.h"

#include <algorithm>

#include "stml/size.h"

namespace {

// The result points into the list itself, so it is good only while the list stays unchanged.
template <typename Iterator>
const RString* FindValue(Iterator begin, Iterator end, const char* name) {
    const auto found =
        std::find_if(begin, end, [name](const RAttribute& each) { return each.Name.EqualsNoCase(name); });
    return found == end ? nullptr : &found->Value;
}

}  // namespace

// The tokenizer lists attributes of one name from the last written to the first.

const RString* RSTMLAttributes::Find(const char* name) const {
    return FindValue(List.begin(), List.end(), name);
}

const RString* RSTMLAttributes::FindEarliest(const char* name) const {
    return FindValue(List.rbegin(), List.rend(), name);
}

void RSTMLAttributes::Read(const char* name, double& field) const {
    if (const RString* value = Find(name)) field = value->ToDouble();
}

void RSTMLAttributes::Read(const char* name, RColor& field) const {
    if (const RString* value = Find(name)) field = RColor::FromHexText(*value);
}

void RSTMLAttributes::Read(const char* name, RSTMLSize& field) const {
    if (const RString* value = Find(name)) field = RSTMLSize::Parse(*value);
}

// Of a value such as 1FF, which is 511, the cast keeps the low eight bits, 255.
void RSTMLAttributes::ReadHexadecimal(const char* name, uint8_t& field) const {
    if (const RString* value = Find(name)) field = static_cast<uint8_t>(value->ToInteger(16));
}
