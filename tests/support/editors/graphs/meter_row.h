#pragma once

#include "editors/graphs/peak_meter.h"
#include "gui_core/layout.h"

/// Adds the meters of an editor's row to `row` and attaches them to `meters`, which has a level and two reduction
/// items: the input level "In" and the two coherence meters "C" and "CM", each with a blue and a red bar.
inline void AttachMeterRow(RPeakMeter& meters, RLayout& row) {
    meters.Attach(row.Add<RPeakMeter::IOPeakMeter>("In"), 0);
    meters.Attach(row.Add<RPeakMeter::GainReductionDoubleMeter>("C", RStdColor::Blue, RStdColor::Red), 1);
    meters.Attach(row.Add<RPeakMeter::GainReductionDoubleMeter>("CM", RStdColor::Blue, RStdColor::Red), 2);
}
