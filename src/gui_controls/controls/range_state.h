#pragma once

#include "io/xml_item.h"

/// Writes a range the way scroll bars and zoomers keep it in the window state, under the keys that stored states use.
template <typename Number>
void SaveRangeState(RXmlItem& item, Number minimum, Number maximum, Number position, Number page) {
    item.SetAttribute("mmin", minimum);
    item.SetAttribute("mmax", maximum);
    item.SetAttribute("pos", position);
    item.SetAttribute("pagesize", page);
}
