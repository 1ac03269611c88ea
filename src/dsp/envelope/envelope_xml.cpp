/*
 * Loads and stores an envelope as XML attributes, with the same functions for both directions;
 * `Storing` in the exchange decides which way the values go. The helpers leave out an attribute at
 * its default when storing and put that default back when it is missing on loading, so one call
 * keeps the two in step. `SaveSettings` handles the settings first and then the points, a sub-item
 * for each. Within a point the order of calls counts, as some defaults depend on fields handled
 * earlier.
 */
#include "dsp/envelope/envelope.h"

#include "core/string.h"
#include "io/xml_exchange.h"
#include "io/xml_item.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTiny = 1e-50;

/// A number attribute that is absent while it holds `fallback`.
void ExchangeNumber(const RXmlExchange& exchange, const RString& key, double& value, double fallback = 0) {
    if (!exchange.Storing) {
        const RString* text = exchange.Item.FindAttribute(key);
        // A missing attribute overwrites the value too, so nothing of the earlier state survives
        // loading.
        value = text ? text->ToDouble() : fallback;
    } else if (std::abs(value - fallback) <= kTiny) {
        // Removed and not just skipped, since the item may still carry the attribute from an
        // earlier save.
        exchange.Item.RemoveAttribute(key);
    } else {
        exchange.Item.SetAttribute(key, value);
    }
}

template <typename Integer>
void ExchangeInteger(const RXmlExchange& exchange, const RString& key, Integer& value) {
    if (!exchange.Storing) {
        const RString* text = exchange.Item.FindAttribute(key);
        // The cast cuts the number down to the width of the field.
        value = text ? static_cast<Integer>(text->ToInteger()) : 0;
    } else if (value == 0) {
        exchange.Item.RemoveAttribute(key);
    } else {
        exchange.Item.SetAttribute(key, value);
    }
}

/// An optional "-" and decimal digits, accumulated in 8 bits as the stored files expect.
int8_t ScanByte(const RString& text) {
    // The empty test must come first, as it guards the read of the first character.
    const bool negative = !text.IsEmpty() && text[0] == u'-';
    uint8_t value = 0;
    // Stops at the first character that is not a digit, so "12x" gives 12 and an empty text 0.
    // Larger numbers wrap at 256: "300" gives 44.
    for (int32_t i = negative ? 1 : 0; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = static_cast<uint8_t>(value * 10 + (text[i] - u'0'));
    // The negation wraps as well: "-200" becomes 56.
    return static_cast<int8_t>(negative ? static_cast<uint8_t>(0 - value) : value);
}

void ExchangeByte(const RXmlExchange& exchange, const RString& key, int8_t& value) {
    if (!exchange.Storing) {
        const RString* text = exchange.Item.FindAttribute(key);
        value = text ? ScanByte(*text) : 0;
    } else if (value == 0) {
        exchange.Item.RemoveAttribute(key);
    } else {
        exchange.Item.SetAttribute(key, static_cast<int32_t>(value));
    }
}

void ExchangeCurvature(const RXmlExchange& exchange, const RString& key, double& value) {
    ExchangeNumber(exchange, key, value);
    // Limited only on loading; storing writes the value as it is. `Between` counts on this range,
    // for instance for at most 64 repeats.
    if (!exchange.Storing) value = std::clamp(value, -1.0, 1.0);
}

/// A name attribute: absent while it holds `fallback`; an existing one stays when the value returns to it.
void ExchangeName(const RXmlExchange& exchange, const RString& key, int32_t& value, int32_t fallback,
                  RString (*name)(int32_t), int32_t (*parse)(const RString&)) {
    if (!exchange.Storing) {
        const RString* text = exchange.Item.FindAttribute(key);
        value = text ? parse(*text) : fallback;
    } else if (value != fallback) {
        exchange.Item.SetAttribute(key, name(value));
    }
}

}  // namespace

bool REnvelope::IsUsableRange(double minimum, double maximum) {
    // The finite tests also turn away NaN, and the strict comparison an empty range.
    return std::isfinite(minimum) && std::isfinite(maximum) && minimum < maximum;
}

void REnvelope::SerializePoint(REnvelopePoint& point, const RXmlExchange& exchange) {
    ExchangeNumber(exchange, "x"_s, point.X);
    ExchangeNumber(exchange, "y"_s, point.Y);
    ExchangeCurvature(exchange, "c"_s, point.Curvature);
    ExchangeCurvature(exchange, "cx"_s, point.CurvatureX);
    // Needs the curvature from above. A straight point defaults to `Mode2` and a curved one to
    // `Mode3`, so a curved `Mode2` point has its type written out.
    const int32_t defaultType = static_cast<int32_t>(std::abs(point.Curvature) <= kTiny ? REnvelopeControlType::Mode2
                                                                                        : REnvelopeControlType::Mode3);
    ExchangeName(exchange, "Type"_s, point.Type, defaultType, GetControlTypeName, ParseControlType);
    if (exchange.Storing) {
        // Written even when 0: a missing attribute is read as the older form, which would switch
        // both smoothing flags on.
        exchange.Item.SetAttribute("Flags"_s, point.Flags);
    } else if (const RString* flags = exchange.Item.FindAttribute("Flags"_s)) {
        point.Flags = static_cast<uint8_t>(flags->ToInteger());
    } else {
        // Older files knew only the fixed bits; the two smoothing flags were always on.
        const RString* fixed = exchange.Item.FindAttribute("fixed"_s);
        point.Flags = static_cast<uint8_t>(fixed ? fixed->ToInteger() : 0) | kEnvelopeLockSides | kEnvelopeProportional;
    }
    ExchangeName(exchange, "SmoothingType"_s, point.SmoothingType, 0, GetSmoothingTypeName, ParseSmoothingType);
    ExchangeNumber(exchange, "SmoothX1"_s, point.SmoothX1);
    // The flags must be settled by now. With locked sides `SmoothX2` is not written but copied
    // from `SmoothX1`, and this happens while storing as well, so saving can change the point.
    if (point.Has(kEnvelopeLockSides))
        point.SmoothX2 = point.SmoothX1;
    else
        ExchangeNumber(exchange, "SmoothX2"_s, point.SmoothX2);
}

void REnvelope::SerializePoints(const RXmlExchange& exchange, REnvelopePoints& points, const RString& tag,
                                bool clearFirst) {
    if (exchange.Storing) {
        // Adds sub-items without removing earlier ones; clearing them is up to the caller.
        for (REnvelopePoint& point : points) SerializePoint(point, {true, exchange.Item.AddSubItem(tag)});
        return;
    }
    // Without `clearFirst` the loaded points are appended to those already there.
    if (clearFirst) points.clear();
    for (RXmlItem& item : exchange.Item.SubItems()) {
        // Sub-items with other names are passed over, so points can share the item with other
        // content.
        if (!item.GetName().EqualsNoCase(tag)) continue;
        REnvelopePoint point;
        SerializePoint(point, {false, item});
        points.push_back(point);
    }
}

void REnvelope::SaveSettings(const RXmlExchange& exchange) {
    ExchangeByte(exchange, "DrawingMode"_s, DrawingMode);
    ExchangeByte(exchange, "SnapToGridX"_s, SnapToGridX);
    ExchangeByte(exchange, "SnapToGridY"_s, SnapToGridY);
    ExchangeInteger(exchange, "OverrideUnitsX"_s, OverrideUnitsX);
    ExchangeInteger(exchange, "OverrideUnitsY"_s, OverrideUnitsY);
    if (StoreRanges) {
        // Works on copies, so a refused pair leaves the present limits alone. The two axes are
        // judged separately: a `MaxX` of 0 with no `MinX` fails as 0 < 0, while a good Y pair is
        // still taken.
        double minX = MinX, minY = MinY, maxX = MaxX, maxY = MaxY;
        ExchangeNumber(exchange, "MinX"_s, minX, 0);
        ExchangeNumber(exchange, "MinY"_s, minY, 0);
        ExchangeNumber(exchange, "MaxX"_s, maxX, 1);
        ExchangeNumber(exchange, "MaxY"_s, maxY, 1);
        // Equal, reversed or infinite limits would break every mapping of the curve: such a pair is not taken.
        if (!exchange.Storing) {
            if (IsUsableRange(minX, maxX)) MinX = minX, MaxX = maxX;
            if (IsUsableRange(minY, maxY)) MinY = minY, MaxY = maxY;
        }
    }
    // Writing into a used item must not add to its earlier points.
    if (exchange.Storing) exchange.Item.RemoveSubItems("Point"_s);
    SerializePoints(exchange, Points, "Point"_s, true);
    // Runs once the ranges and the whole list are in place.
    if (!exchange.Storing) ValidatePoints();
}
