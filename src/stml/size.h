#pragma once

#include <cstdint>

#include "values/enumerations.h"

class RDrawer;
class RString;

/// The width or the height that markup gives to a row, a cell or an object.
struct RSTMLSize {
    enum class Units { Pixels, Percent, Metric };

    Units Unit = Units::Pixels;
    /// 0 means that no size is given.
    int32_t Value = 0;
    RStyleMetric Metric = RStyleMetric::DefLayoutSpace;

    /// Reads "25", "25%" or the name of a style metric.
    static RSTMLSize Parse(const RString& text);

    bool IsGiven() const { return Value != 0 || Unit == Units::Metric; }
    bool IsPercent() const { return Unit == Units::Percent; }

    /// For a size that is no percentage: its pixels, scaled by the style.
    int32_t GetFixedWidth(const RDrawer& drawer) const;
    int32_t GetFixedHeight(const RDrawer& drawer) const;

    /// What the size asks for, given the room that is `available`. A fixed size never asks for more than that.
    int32_t GetWidthWithin(const RDrawer& drawer, int32_t available) const;
    int32_t GetHeightWithin(const RDrawer& drawer, int32_t available) const;

    bool operator==(const RSTMLSize&) const = default;
};
