/*
 * Supplies the parts of a value that do not depend on its kind: text entry, evenly spaced menu
 * items and position steps, built on the virtual functions of the subclass.
 */
#include "values/value.h"

#include <algorithm>

#include "io/xml_item.h"

void RValue::LoadFromXml(const RXmlItem& item) {
    RStorable::LoadFromXml(item);
    // SetText may store a number without checking it, so the range is enforced here.
    Validate();
}

void RValue::LoadDefinition(const RXmlItem& item) {
    Name = item.GetAttribute("id"_s, Name);
}

RString RValue::GetDisplayText() const {
    return Callback ? Callback({}) : GetValueText();
}

bool RValue::SetFromDisplayText(const RString& text) {
    bool changed = true;
    if (Callback) {
        Callback(text);
    } else {
        changed = ParseText(text);
    }
    // Needed after the callback too, which may have stored a number outside the range.
    Validate();
    return changed;
}

RString RValue::GetItemText(int32_t index) const {
    return GetTextAt(GetItemPosition(index));
}

bool RValue::SelectItem(int32_t index) {
    return SetNormalized(GetItemPosition(index));
}

bool RValue::StepPosition(int32_t steps) {
    constexpr double kStep = 0.001;
    // Ten steps up from 0.995 would give 1.005 and stop at 1.
    return SetNormalized(std::clamp(GetNormalized() + steps * kStep, 0.0, 1.0));
}

double RValue::GetItemPosition(int32_t index) const {
    const int32_t count = GetItemCount();
    // Five items lie at 0, 0.25, 0.5, 0.75 and 1. A single item would divide by zero.
    return count > 1 ? static_cast<double>(index) / (count - 1) : 0.0;
}
