/*
 * Parses the attribute first and tests the result, so that text and parsed value are judged
 * together.
 */
#include "gui_controls/controls/state_number.h"

#include <cmath>

double GetStateNumber(const RXmlItem& item, const RString& name, double current) {
    const RString* text = item.FindAttribute(name);
    const double value = text ? text->ToDouble() : 0.0;
    if (text && std::isfinite(value)) return value;
    return RString::Number(current, 6).ToDouble();
}
