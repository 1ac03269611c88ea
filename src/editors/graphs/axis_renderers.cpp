#include "editors/graphs/axis_renderers.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/formatter.h"
#include "core/translation.h"

namespace {

constexpr double kNothing = 1e-50;

/// Halves go up.
int32_t RoundHalfUp(double value) {
    return static_cast<int32_t>(std::floor(value + 0.5));
}

/// Where the marks of one layout go along the strip.
struct StripMapping {
    double Offset = 0;
    double Scale = 1;
    bool Mapped = false;
    double Start = 0;
    double End = 0;

    double FractionOf(double value) const { return (value + Offset) * Scale; }
    double PixelOf(double fraction) const { return (End - Start) * fraction + Start; }
};

using MarkList = std::vector<std::unique_ptr<RGraphLabel>>;

/// The marks between those pinned to the ends, `First` up to before `End`, and the room that the pinned ones leave
/// them, in pixels along the strip.
struct InnerMarks {
    size_t First = 0;
    size_t End = 0;
    int64_t Lower = INT32_MIN;
    int64_t Upper = INT32_MAX;
    RGraphLabel* PinnedFirst = nullptr;
};

/// Pixels run along the strip: from its left edge, or for an upright axis from its top, as `TurnIntoStrip` expects.
StripMapping MapStrip(const RRect& strip, bool horizontal, double minimum, double maximum) {
    StripMapping map;
    if (std::fabs(minimum) >= kNothing || std::fabs(maximum - 1) >= kNothing) {
        map = {-minimum, 1 / (maximum - minimum), true};
    }
    map.Start = horizontal ? strip.Left : 0;
    map.End = horizontal ? strip.Right : strip.Bottom - strip.Top;
    return map;
}

/// Sets the mark's fraction and pixel, and returns the pixel held to a range that the spans can add to.
int32_t Place(RGraphLabel& mark, const StripMapping& map) {
    mark.Fraction = map.FractionOf(mark.Value);
    mark.Pixel = map.PixelOf(mark.Fraction);
    return static_cast<int32_t>(std::clamp(mark.Pixel, -1e9, 1e9));
}

void Span(RGraphLabel& mark, int32_t lo, int32_t hi) {
    mark.Rect.Left = lo;
    mark.Rect.Right = hi;
}

/// The mark at 1 ends at the top of the strip and is shown first; the one at 0, when there are two marks or more,
/// starts at the bottom and is shown last.
InnerMarks PinEnds(const MarkList& marks, const StripMapping& map, int32_t minimumGap, RAxisLayout& layout) {
    InnerMarks inner{.End = marks.size()};
    if (std::fabs(marks.back()->Value - 1.0) < kNothing) {
        RGraphLabel& last = *marks.back();
        const int32_t p = Place(last, map);
        Span(last, p - last.Size + 1, p);
        layout.Labels.push_back(&last);
        inner.Upper = int64_t{p} - minimumGap - last.Size;
        --inner.End;
    }
    if (marks.size() >= 2 && std::fabs(marks.front()->Value) < kNothing) {
        RGraphLabel& first = *marks.front();
        const int32_t p = Place(first, map);
        Span(first, p, p + first.Size - 1);
        inner.Lower = int64_t{p} + first.Size + minimumGap;
        inner.PinnedFirst = &first;
        inner.First = 1;
    }
    return inner;
}

/// Centres the inner marks on their places from the top down, and shows each that keeps the gap to the one shown
/// above it and to the pinned one at 0; with `collectTicks` a dropped one inside the strip becomes a tick. Returns
/// whether every inner mark is shown.
bool PlaceInnerMarks(const MarkList& marks, const StripMapping& map, const InnerMarks& inner, int32_t minimumGap,
                     bool collectTicks, RAxisLayout& layout) {
    int64_t upper = inner.Upper;
    bool allShown = true;
    for (size_t i = inner.End; i-- > inner.First;) {
        RGraphLabel& mark = *marks[i];
        const int32_t lo = Place(mark, map) - mark.Size / 2;
        const int32_t hi = lo + mark.Size - 1;
        Span(mark, lo, hi);
        if (lo >= inner.Lower && hi <= upper) {
            layout.Labels.push_back(&mark);
            upper = int64_t{lo} - minimumGap - 1;
        } else {
            allShown = false;
            if (collectTicks && (!map.Mapped || (mark.Fraction >= 0 && mark.Fraction < 1))) {
                layout.Ticks.push_back({mark.Pixel, mark.Value});
            }
        }
    }
    return allShown;
}

void AddMinorTicks(const StripMapping& map, RAxisLayout& layout) {
    for (const RGraphLabel* mark : layout.Labels) {
        for (const double value : mark->MinorValues) {
            layout.Ticks.push_back({map.PixelOf(map.FractionOf(value)), value});
        }
    }
}

/// Gives the labels the strip's other extent, and turns an upright axis over: position 0 lies at the bottom edge.
void TurnIntoStrip(const RRect& strip, bool horizontal, RAxisLayout& layout) {
    if (horizontal) {
        for (RGraphLabel* mark : layout.Labels) {
            mark->Rect.Top = strip.Top;
            mark->Rect.Bottom = strip.Bottom;
        }
        return;
    }
    for (RGraphLabel* mark : layout.Labels) {
        mark->Pixel = strip.Bottom - mark->Pixel;
        const int32_t lo = mark->Rect.Left;
        const int32_t hi = mark->Rect.Right;
        mark->Rect = {strip.Left, strip.Bottom - hi, strip.Right, strip.Bottom - lo};
    }
    for (RAxisLayout::Tick& tick : layout.Ticks) tick.Pixel = strip.Bottom - tick.Pixel;
}

}  // namespace

RGraphLabel& RAxisRendererList::AddMark(const RString& text, double value) {
    auto mark = std::make_unique<RGraphLabel>();
    mark->Content = RContentData::CreateFromText(text, RTextFlags::VCenter | RTextFlags::SingleLine);
    // Measured as scales and graphs draw it, and without the style's margins: a label of the axis margin fills it.
    RContentData& content = mark->Content.MakeUnique();
    content.Font = RStdFont::Small;
    content.SetMargins(0, 0);
    mark->Value = value;
    return *Marks.emplace_back(std::move(mark));
}

void RAxisRendererList::ComputeLayout(RDrawer& drawer, const RRect& strip, RDirection orientation, RAxisLayout& layout,
                                      int32_t minimumGap, double minimum, double maximum) {
    if (Marks.empty()) return;
    const bool horizontal = orientation == RDirection::Horizontal;
    const StripMapping map = MapStrip(strip, horizontal, minimum, maximum);
    for (const auto& mark : Marks) {
        const RSize size = mark->Content ? mark->Content->ComputeSize(drawer) : RSize{};
        mark->Size = horizontal ? size.Width : size.Height;
    }
    layout.CollectTicks = CollectTicks;

    const InnerMarks inner = PinEnds(Marks, map, minimumGap, layout);
    const bool allShown = PlaceInnerMarks(Marks, map, inner, minimumGap, CollectTicks, layout);
    if (inner.PinnedFirst) layout.Labels.push_back(inner.PinnedFirst);
    std::reverse(layout.Labels.begin(), layout.Labels.end());

    if (CollectTicks && allShown) AddMinorTicks(map, layout);
    TurnIntoStrip(strip, horizontal, layout);
}

void RAxisRendererList::SetSteps(int32_t from, int32_t to, int32_t step, const RString& suffix) {
    DeleteAll();
    step = std::max(step, 1);
    for (int64_t v = from; v <= to; v += step) {
        const double value = from == to ? 0.0 : static_cast<double>(v - from) / (static_cast<double>(to) - from);
        AddMark(RString::Number(v) + suffix, value);
    }
}

RAxisRendererVolumedB::RAxisRendererVolumedB(int32_t maximumDecibels) {
    CollectTicks = true;
    AddMark(RTranslate("silence"), 0.0);
    const double top = std::pow(10.0, maximumDecibels / 20.0);
    for (int32_t d = -120; d <= maximumDecibels; d += 6) {
        AddMark(RFormat("{0} dB", int64_t{d}), std::sqrt(std::pow(10.0, d / 20.0) / top));
    }
}

void RAxisRendererVolumedBValues::SetRange(double minimum, double maximum, int32_t step, bool withUnit) {
    DeleteAll();
    step = std::max(step, 1);
    int32_t lo = RoundHalfUp(minimum);
    const int32_t hi = RoundHalfUp(maximum);
    if (lo < 0 && hi >= 0) lo = (lo / step) * step;
    for (int32_t v = lo; v <= hi; v += step) {
        const double value = v == hi ? 1.0 : (v - minimum) / (maximum - minimum);
        AddMark(withUnit ? RFormat("{0} dB", int64_t{v}) : RString::Number(v), value);
    }
}

RAxisRendererFrequencyLog::RAxisRendererFrequencyLog(double minimum, double maximum) {
    struct Decade {
        double Frequency;
        const char* Text;
        int32_t Divisions;  ///< Of the way to the next frequency, by unlabelled ticks.
    };
    static constexpr Decade kMarks[] = {{20, "20", 3},     {50, "50", 5},    {100, "100", 1}, {200, "200", 3},
                                        {500, "500", 5},   {1000, "1k", 1},  {2000, "2k", 3}, {5000, "5k", 5},
                                        {10000, "10k", 1}, {20000, "20k", 0}};
    CollectTicks = true;
    const auto fraction = [&](double frequency) { return (std::log10(frequency) - minimum) / (maximum - minimum); };
    for (size_t i = 0; i < std::size(kMarks); ++i) {
        const double l = std::log10(kMarks[i].Frequency);
        if (l < minimum - 1e-20 || l > maximum + 1e-20) continue;
        RGraphLabel& mark = AddMark(RString(kMarks[i].Text), fraction(kMarks[i].Frequency));
        const int32_t k = kMarks[i].Divisions;
        for (int32_t j = 1; j < k; ++j) {
            const double t = static_cast<double>(j) / k;
            mark.MinorValues.push_back(fraction((1 - t) * kMarks[i].Frequency + t * kMarks[i + 1].Frequency));
        }
    }
}
