#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gui_controls/controls/axis_renderer.h"

/// The renderer of a list of marks that the owner or a maker fills, in ascending order of value. Every kind below
/// shares its layout: the marks at 1 and at 0 are pinned to the ends of the strip, the others are centred on their
/// places and placed from the top down while they keep the minimum gap; a dropped mark may come back as a tick.
class RAxisRendererList : public RAxisRenderer {
public:
    void ComputeLayout(RDrawer& drawer, const RRect& strip, RDirection orientation, RAxisLayout& layout,
                       int32_t minimumGap, double minimum, double maximum) override;

    /// Appends a mark in the small font, vertically centred on a single line.
    RGraphLabel& AddMark(const RString& text, double value);
    void DeleteAll() { Marks.clear(); }
    const std::vector<std::unique_ptr<RGraphLabel>>& GetMarks() const { return Marks; }

    /// Whether the layout reports ticks: the minor values of the marks when all fit, else the dropped marks.
    bool CollectTicks = false;

protected:
    /// Replaces the marks by the numbers from `from` to `to`, each followed by `suffix`. A step below 1 counts as 1.
    void SetSteps(int32_t from, int32_t to, int32_t step, const RString& suffix);

private:
    std::vector<std::unique_ptr<RGraphLabel>> Marks;
};

/// The scale of a meter: "silence" at 0, then every 6 dB from -120 dB up to `maximumDecibels`. A level g relative to
/// the maximum stands at the square root of g, as the meters' bars do.
class RAxisRendererVolumedB : public RAxisRendererList {
public:
    explicit RAxisRendererVolumedB(int32_t maximumDecibels);
};

/// Decibel values on a linear range.
class RAxisRendererVolumedBValues : public RAxisRendererList {
public:
    /// Marks every `step` dB from `minimum` to `maximum` (both rounded), passing through 0 where the range holds it.
    /// The mark of the maximum stands at 1, so a range of one value gives one mark there.
    void SetRange(double minimum, double maximum, int32_t step, bool withUnit);
};

/// Frequencies on a logarithmic range, from 20 Hz to 20 kHz with ticks between the labels. The bounds are the
/// logarithms (base 10) of hertz.
class RAxisRendererFrequencyLog : public RAxisRendererList {
public:
    RAxisRendererFrequencyLog(double minimum, double maximum);
};

/// Whole numbers every `step` from `from` to `to`; with a percent sign in the percent kind. `from` = `to` gives one
/// mark at 0.
class RAxisRendererIntegers : public RAxisRendererList {
public:
    void SetRange(int32_t from, int32_t to, int32_t step) { SetSteps(from, to, step, {}); }
};

class RAxisRendererPercents : public RAxisRendererList {
public:
    void SetRange(int32_t from, int32_t to, int32_t step) { SetSteps(from, to, step, "%"); }
};
