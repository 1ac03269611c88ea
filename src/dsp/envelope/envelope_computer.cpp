/*
 * Builds a chain of curve items from an envelope's points and evaluates it. BuildChain lays the
 * items out, fits the smooth segments once their neighbours exist, and then has Smooth put
 * roundings over the corners. Rendering walks the chain forward and remembers its place in Index,
 * which a build resets, while GetItemAt searches from the start and changes nothing.
 */
#include "dsp/envelope/envelope_computer.h"

#include <algorithm>
#include <cmath>

#include "dsp/envelope/envelope_segments.h"

// The chain: segments between the points, smooth ones fitted to their neighbours, and roundings at smoothed points

namespace {

using Item = REnvelopeComputer::Item;
using Segments = REnvelopeSegments;

constexpr double kSameX = Segments::kSameX;
constexpr double kTiny = Segments::kTiny;
constexpr double kFlat = Segments::kFlat;

/// A smooth segment waits until its neighbours exist: their slopes fix its ends.
struct Deferred {
    size_t Slot;
    int32_t Type;
    // These point into the envelope being built. Before equals Left at the first point and After
    // equals Right at the last, where NeighbourSlope then sees equal positions and gives 0.
    const REnvelopePoint *Before, *Left, *Right, *After;
};

/// The slope that a "Smooth 2" segment gives point `p` between `a` and `b`. A neighbour as close as validation may
/// leave points (1e-10) makes a jump in the chain, as a coincident one does; its chord would be a slope near 1e10.
double NeighbourSlope(const REnvelopePoint& a, const REnvelopePoint& p, const REnvelopePoint& b) {
    if (std::abs(a.X - p.X) <= kSameX || std::abs(p.X - b.X) <= kSameX) return 0;
    if (p.Y - kFlat <= std::min(a.Y, b.Y)) return 0;
    // The mean of the two chord slopes: (0, 0), (1, 1) and (2, 3) give (1 + 2) / 2 = 1.5.
    return ((p.Y - a.Y) / (p.X - a.X) + (b.Y - p.Y) / (b.X - p.X)) / 2;
}

}  // namespace

REnvelopeComputer::REnvelopeComputer(const REnvelopeComputer& other)
    : Position(other.Position), Index(other.Index), MinX(other.MinX), MaxX(other.MaxX), ZeroFromX(other.ZeroFromX) {
    Items.reserve(other.Items.size());
    for (const auto& item : other.Items) Items.push_back(item->Clone());
}

REnvelopeComputer& REnvelopeComputer::operator=(const REnvelopeComputer& other) {
    if (this != &other) *this = REnvelopeComputer(other);
    return *this;
}

bool REnvelopeComputer::IsStraightSegment(const REnvelopePoint& point) {
    const uint32_t uses = REnvelope::GetControlTypeProperties(point.Type);
    if ((uses & REnvelope::kUsesCurvatureX) && std::abs(point.CurvatureX) > kFlat) return false;
    return !((uses & REnvelope::kUsesCurvature) && std::abs(point.Curvature) > kFlat);
}

void REnvelopeComputer::Build(const REnvelope& envelope) {
    Items.clear();
    Index = 0;
    MinX = envelope.MinX;
    MaxX = envelope.MaxX;
    const REnvelopePoints& points = envelope.Points;
    if (points.size() < 2) {
        const double value = points.empty() ? (envelope.MinY + envelope.MaxY) / 2 : points[0].Y;
        Items.push_back(Segments::Constant(kEnd, value));
        return;
    }
    // A failed chain may still hold empty slots for smooth segments, which rendering would
    // dereference.
    try {
        BuildChain(envelope);
    } catch (...) {
        // A chain that could not be built still answers every position, with the middle of the range.
        Items.clear();
        Items.push_back(Segments::Constant(kEnd, (envelope.MinY + envelope.MaxY) / 2));
        throw;
    }
    Position = envelope.MinX;
}

// With n points the chain gets n + 1 items, and Items[i] ends at point i. Smoothing relies on that
// numbering, so no pair of points may go without an item.
void REnvelopeComputer::BuildChain(const REnvelope& envelope) {
    const REnvelopePoints& points = envelope.Points;
    Items.push_back(Segments::Constant(points[0].X, points[0].Y));
    std::vector<Deferred> deferred;
    for (size_t i = 1; i < points.size(); ++i) {
        const REnvelopePoint &left = points[i - 1], &right = points[i];
        if (std::abs(right.X - left.X) <= kSameX) {
            // Two points at one X make a jump; this item merely holds the pair's place in the
            // numbering.
            Items.push_back(Segments::Constant(right.X, left.Y));
            continue;
        }
        // Only the type of a segment's left point shapes it; the last point's type is never read.
        if (left.Type < 0 || left.Type >= REnvelope::kControlTypeCount) Segments::ThrowInvalidType();
        const uint32_t uses = REnvelope::GetControlTypeProperties(left.Type);
        const bool smooth = left.Type < static_cast<int32_t>(REnvelopeControlType::Stairs) &&
                            !(uses & (REnvelope::kUsesCurvatureX | REnvelope::kUsesCurvature));
        if (smooth) {
            deferred.push_back({Items.size(), left.Type, &points[i < 2 ? 0 : i - 2], &left, &right,
                                &points[std::min(points.size() - 1, i + 1)]});
            Items.push_back(nullptr);
        } else {
            Items.push_back(Segments::Between(left, right));
        }
    }
    Items.push_back(Segments::Constant(kEnd, points.back().Y));
    for (const Deferred& d : deferred) {
        double sa, sb;
        if (d.Type == static_cast<int32_t>(REnvelopeControlType::Smooth1)) {
            // The item before is present: slot 0 is a constant, and earlier smooth segments are
            // filled by now. The one after may still be empty when it is smooth too, and then
            // counts as level.
            sa = Items[d.Slot - 1]->GetSlopeLeft(d.Left->X);
            sb = Items[d.Slot + 1] ? Items[d.Slot + 1]->GetSlopeRight(d.Right->X) : 0;
        } else {
            sa = NeighbourSlope(*d.Before, *d.Left, *d.Right);
            sb = NeighbourSlope(*d.Left, *d.Right, *d.After);
        }
        Items[d.Slot] = Segments::Cubic(d.Left->X, d.Left->Y, sa, d.Right->X, d.Right->Y, sb);
    }
    Smooth(envelope);
}

void REnvelopeComputer::Smooth(const REnvelope& envelope) {
    ZeroFromX = kEnd;
    bool seenNonZero = false;
    // Runs from the last point to the first: an inserted rounding shifts the items behind it, so
    // those around the points still to come keep their numbers. ZeroFromX also follows the zeros
    // back from the end.
    for (size_t i = envelope.Points.size(); i-- > 0;) SmoothPoint(envelope.Points, i, seenNonZero);
}

void REnvelopeComputer::SmoothPoint(const REnvelopePoints& points, size_t i, bool& seenNonZero) {
    const REnvelopePoint& point = points[i];
    const REnvelopePoint* previous = i > 0 ? &points[i - 1] : nullptr;
    const REnvelopePoint* next = i + 1 < points.size() ? &points[i + 1] : nullptr;
    if ((next && std::abs(next->X - point.X) < kSameX) || (previous && std::abs(previous->X - point.X) < kSameX))
        return;
    // With Y values 0, 1, 0, 0 at X 0 to 3 and no smoothing, ZeroFromX moves from 3 to 2 and stays
    // there once the 1 is met.
    const auto trackZero = [&](double y, double x) {
        if (std::abs(y) >= kTiny)
            seenNonZero = true;
        else if (!seenNonZero)
            ZeroFromX = x;
    };
    trackZero(point.Y, point.X);
    // Amounts beyond 0..1 would make item ends decrease along the chain.
    const double s1 = std::clamp(point.SmoothX1, 0.0, 1.0);
    const double s2 = std::clamp(point.Has(kEnvelopeLockSides) ? point.SmoothX1 : point.SmoothX2, 0.0, 1.0);
    if (!(s1 >= 1e-5 || s2 >= 1e-5)) return;
    const double x = point.X;
    double left, right;
    if (point.Has(kEnvelopeProportional)) {
        // For points at X 0, 1 and 4 the middle one gets w = min(0.5, 1.5), a zone of 0.5 to 1.5.
        // Without the flag the zone reaches both midpoints, 0.5 to 2.5.
        double w = kEnd;
        if (previous) w = x - (previous->X + x) / 2;
        if (next) w = std::min(w, (x + next->X) / 2 - x);
        left = x - w, right = x + w;
    } else {
        left = previous ? (previous->X + x) / 2 : 0;
        right = next ? (x + next->X) / 2 : 0;
        if (!previous) left = x - (right - x);
        if (!next) right = x + (x - left);
    }
    const double a = (1 - s1) * x + s1 * left, b = (1 - s2) * x + s2 * right;
    const Item &before = *Items[i], &after = *Items[i + 1];
    const double ya = before.GetValue(a), yb = after.GetValue(b);
    if (std::abs(ya - yb) < kTiny && std::abs(ya - point.Y) < kTiny) return;
    const double da = before.GetSlopeLeft(a), db = after.GetSlopeRight(b);
    std::unique_ptr<Item> rounding;
    if (point.SmoothingType == static_cast<int32_t>(REnvelopeSmoothingType::Mode1)) {
        // The distance from a to where the two tangents cross, which becomes the middle point of
        // the Bezier. From (0, 0) with slope 1 to (2, 0) with slope -1 it is (0 - 2) / -2 = 1.
        // Parallel tangents give kEnd, which fails the range test and leaves the cubic.
        const double tau = std::abs(da - db) < kTiny ? kEnd : ((ya - yb) - (a - b) * db) / (db - da);
        if (tau >= 1e-10 && tau <= (b - a) - 1e-10) rounding = Segments::Bezier(a, ya, a + tau, ya + tau * da, b, yb);
    }
    if (!rounding) rounding = Segments::Cubic(a, ya, da, b, yb, db);
    Items.insert(Items.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(rounding));
    // The rounding bends the curve as far as b, so a zero stretch that began at this point now
    // begins at b.
    trackZero(yb, b);
    Items[i]->EndX = a;
}

const Item& REnvelopeComputer::GetItemAt(double x) const {
    size_t i = 0;
    while (i + 1 < Items.size() && !(x < Items[i]->EndX)) ++i;
    return *Items[i];
}

template <typename Out>
void REnvelopeComputer::RenderBlock(Out* out, double x, double dx, int32_t count) {
    const int32_t last = static_cast<int32_t>(Items.size()) - 1;
    while (Index < last && x >= Items[Index]->EndX) ++Index;
    while (count > 0) {
        const Item& item = *Items[Index];
        int32_t run = count;
        bool finished = false;
        if (Index < last) {
            // The samples left before the item's end: from x = 0 with dx = 0.25, an end at 0.6
            // gives 3 and one at 0.5 gives 2, as the end itself belongs to the next item.
            const double r = std::ceil((item.EndX - x) / dx);
            // Never negative, so no sample is written before the block or twice.
            if (!(r > 0))
                run = 0, finished = true;
            else if (r < count)
                run = static_cast<int32_t>(r), finished = true;
        }
        if constexpr (std::is_same_v<Out, float>)
            item.ComputeFloat(out, x, dx, run);
        else
            item.ComputeDouble(out, x, dx, run);
        x += run * dx;
        // Rounding can leave x short of the end, and the next item would then be evaluated before
        // its start.
        if constexpr (std::is_same_v<Out, float>)
            if (finished && !(x > item.EndX)) x = item.EndX;
        if (finished) ++Index;
        out += run, count -= run;
    }
    Position = x;
}

void REnvelopeComputer::Render(float* out, double x0, double dx, int32_t count) {
    RenderBlock(out, x0, dx, count);
}

// Shares Index and Position with Render, so float and double blocks can follow one another.
void REnvelopeComputer::RenderDouble(double* out, double x0, double dx, int32_t count) {
    RenderBlock(out, x0, dx, count);
}
