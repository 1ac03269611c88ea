/*
 * Keeps a curve's points in range and in order, and holds the tables that describe the control and
 * smoothing types. AppendPoints, AddEndPoints and AssignPoints change the list without checking
 * it, so the caller finishes with ValidatePoints, which clamps, separates and, when needed, calls
 * SortPoints. GetValueAt hands the points to a temporary REnvelopeComputer.
 */
#include "dsp/envelope/envelope.h"

#include "core/exception.h"
#include "core/string.h"
#include "dsp/envelope/envelope_computer.h"
#include "values/enum_names.h"

#include <array>
#include <utility>

namespace {

/// What the envelope knows of a control type besides its name, which `REnum<REnvelopeControlType>` holds.
struct TypeInfo {
    const char16_t* Description;
    uint32_t Properties;
};

constexpr uint32_t kCurvatureAndHandle = REnvelope::kUsesCurvature | REnvelope::kPlacesHandle;
constexpr char16_t kSmoothDescription[] =
    u"Fast, no curvature, provides smooth connection between neighboring segments.";

// Indexed by the number of an REnvelopeControlType, so a row has to stay at its member's number.
// The properties also steer the chain builder: a type below Stairs that uses no curvature is built
// as a smooth segment.
constexpr std::array<TypeInfo, REnvelope::kControlTypeCount> kControlTypes = {{
    {u"Fastest, minimal curvature freedom.", kCurvatureAndHandle},
    {u"Fast, average curvature freedom.", kCurvatureAndHandle},
    {u"Very slow, very high curvature freedom.", kCurvatureAndHandle},
    {u"Normal speed, curvature adjustable in both axes.", REnvelope::kUsesCurvatureX | REnvelope::kUsesCurvature},
    {u"Double curved shape.", kCurvatureAndHandle},
    {kSmoothDescription, REnvelope::kPlacesHandle},
    {kSmoothDescription, REnvelope::kPlacesHandle},
    {u"Stairs-like image, curvature controls number of stairs.", REnvelope::kUsesCurvature},
    {u"Pulses, curvature controls number of pulses.", REnvelope::kUsesCurvature},
    {u"Saw, curvature controls number of saw teeth.", REnvelope::kUsesCurvature},
    {u"Triangles, curvature controls number of triangles.", REnvelope::kUsesCurvature},
    {u"Sines, curvature controls number of waves.", REnvelope::kUsesCurvature},
}};

constexpr std::array<const char16_t*, REnvelope::kSmoothingTypeCount> kSmoothingDescriptions = {
    u"Slower, but usually gives less unnecessary curving.",
    u"Faster, but can give unnecessary curving.",
};

/// The name of member `index` of `E`, which must lie in 0 to `count` - 1.
template <typename E>
RString NameOf(int32_t index, int32_t count) {
    if (index < 0 || index >= count) RThrow("Index out of range.");
    return REnum<E>::GetName(static_cast<E>(index));
}

constexpr double kSeparation = 1e-10;
constexpr double kSameX = 1e-50;

bool IsPinned(const REnvelopePoint& point) {
    return point.Has(kEnvelopeFixedX) || point.Has(kEnvelopeLocked);
}

bool IsFixedBoth(const REnvelopePoint& point) {
    return point.Has(kEnvelopeFixedX) && point.Has(kEnvelopeFixedY);
}

/// True when `a` must come after `b`.
bool SortsAfter(const REnvelopePoint& a, const REnvelopePoint& b) {
    const double d = a.X - b.X;
    if (d > kSameX) return true;
    if (d < -kSameX) return false;
    // A tie counts as out of order when just the second point is fixed in both axes. Two alike
    // points give false either way round, which keeps SortPoints from swapping them forever.
    return !IsFixedBoth(a) && IsFixedBoth(b);
}

}  // namespace

RString REnvelope::GetControlTypeName(int32_t type) {
    return NameOf<REnvelopeControlType>(type, kControlTypeCount);
}

const char16_t* REnvelope::GetControlTypeDescription(int32_t type) {
    // A type outside the table, negative ones included, makes at() throw std::out_of_range.
    return kControlTypes.at(type).Description;
}

uint32_t REnvelope::GetControlTypeProperties(int32_t type) {
    return kControlTypes.at(type).Properties;
}

RString REnvelope::GetSmoothingTypeName(int32_t type) {
    return NameOf<REnvelopeSmoothingType>(type, kSmoothingTypeCount);
}

const char16_t* REnvelope::GetSmoothingTypeDescription(int32_t type) {
    return kSmoothingDescriptions.at(type);
}

int32_t REnvelope::ParseControlType(const RString& name) {
    return static_cast<int32_t>(REnum<REnvelopeControlType>::FromName(name));
}

int32_t REnvelope::ParseSmoothingType(const RString& name) {
    return static_cast<int32_t>(REnum<REnvelopeSmoothingType>::FromName(name));
}

void REnvelope::AppendPoints(const REnvelopePoints& other) {
    Points.insert(Points.end(), other.begin(), other.end());
}

void REnvelope::AddEndPoints(double yFirst, double yLast) {
    // On a list that already holds points, the one at MinX lands behind them, so the list needs
    // sorting afterwards.
    for (const auto& [x, y] : {std::pair{MinX, yFirst}, std::pair{MaxX, yLast}}) {
        REnvelopePoint point;
        point.X = x;
        point.Y = y;
        point.Type = static_cast<int32_t>(REnvelopeControlType::Mode2);
        point.Flags = kEnvelopeLockSides | kEnvelopeProportional | kEnvelopeFixedX;
        Points.push_back(point);
    }
}

REnvelopePoint REnvelope::RemovePointAt(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(Points.size())) RThrow("Index out of range.");
    REnvelopePoint removed = Points[index];
    Points.erase(Points.begin() + index);
    return removed;
}

REnvelope& REnvelope::AssignPoints(const REnvelopePoints& other) {
    Points = other;
    return *this;
}

// Clamps first, so that points pushed onto the same limit are then separated. With X values 0,
// 0.5, 0.5 and 1 and nothing pinned, the second point meets its right neighbour and moves to 0.5 -
// 1e-10; the third then stays put.
void REnvelope::ValidatePoints() {
    bool unsorted = false;
    double previous = MinX;
    for (REnvelopePoint& point : Points) {
        point.X = std::max(std::min(point.X, MaxX), MinX);
        point.Y = std::max(std::min(point.Y, MaxY), MinY);
        if (point.X < previous) unsorted = true;
        previous = point.X;
    }
    // Separation works on the list's own order: a point out of order is moved next to its neighbours first.
    for (size_t i = 0; i < Points.size();) {
        REnvelopePoint& point = Points[i];
        // Pinned points are not separated, so a free neighbour has to make way.
        if (IsPinned(point)) {
            ++i;
            continue;
        }
        // Applies when the left neighbour did not make way, such as a pinned point at the same X.
        if (i > 0 && Points[i - 1].X >= point.X) {
            point.X = Points[i - 1].X + kSeparation;
            if (point.X > MaxX) {
                Points.erase(Points.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        }
        if (i + 1 < Points.size() && point.X >= Points[i + 1].X) {
            point.X = Points[i + 1].X - kSeparation;
            // Two free points at a MinX of 0 end up here: the first would move to -1e-10 and is
            // dropped. The index stays, because the next point has moved into this slot.
            if (point.X < MinX) {
                Points.erase(Points.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        }
        ++i;
    }
    if (unsorted) SortPoints();
}

void REnvelope::SortPoints() {
    // Also keeps size() - 1 from wrapping round on an empty list.
    if (Points.size() < 2) return;
    const size_t last = Points.size() - 1;
    // Passes run forward and then backward, swapping neighbours until one pass finds nothing to
    // swap. Points that tie keep their order, and a list already in order costs a single pass.
    for (;;) {
        bool swapped = false;
        for (size_t i = 0; i < last; ++i)
            if (SortsAfter(Points[i], Points[i + 1])) std::swap(Points[i], Points[i + 1]), swapped = true;
        if (!swapped) return;
        swapped = false;
        for (size_t i = last; i > 0; --i)
            if (SortsAfter(Points[i - 1], Points[i])) std::swap(Points[i - 1], Points[i]), swapped = true;
        if (!swapped) return;
    }
}

double REnvelope::GetValueAt(double x) const {
    // The chain is built afresh, so earlier edits to Points are seen without any update call. An
    // invalid segment type throws from Build.
    REnvelopeComputer computer;
    computer.Build(*this);
    return computer.GetItemAt(x).GetValue(x);
}
