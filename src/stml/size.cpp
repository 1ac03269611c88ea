/*
 * Turns the text of a size into a value with a unit and resolves it to pixels, as a share of the
 * available room or as a length that the drawer scales.
 */
#include "stml/size.h"

#include <algorithm>

#include "core/characters.h"
#include "graphics/drawer.h"
#include "stml/context.h"
#include "values/enum_names.h"

RSTMLSize RSTMLSize::Parse(const RString& text) {
    if (text.IsEmpty()) return {};
    // The first character alone decides: "25" is a number, while "-5" is looked up as the name of
    // a metric.
    if (!RIsDigit(text[0])) return {Units::Metric, 0, REnum<RStyleMetric>::FromName(text)};
    return {text.Contains(u'%') ? Units::Percent : Units::Pixels, static_cast<int32_t>(text.ToInteger())};
}

int32_t RSTMLSize::GetFixedWidth(const RDrawer& drawer) const {
    return Unit == Units::Metric ? drawer.GetMetric(Metric) : drawer.ScaleX(Value);
}

int32_t RSTMLSize::GetFixedHeight(const RDrawer& drawer) const {
    return Unit == Units::Metric ? drawer.GetMetric(Metric) : drawer.ScaleY(Value);
}

int32_t RSTMLSize::GetWidthWithin(const RDrawer& drawer, int32_t available) const {
    return IsPercent() ? stml::PercentOf(available, Value) : std::min(available, GetFixedWidth(drawer));
}

int32_t RSTMLSize::GetHeightWithin(const RDrawer& drawer, int32_t available) const {
    return IsPercent() ? stml::PercentOf(available, Value) : std::min(available, GetFixedHeight(drawer));
}
