/*
 * Turns the stretch between two envelope points into an item that yields the curve's value at an
 * X. `Between` picks the shape from the left point, while the other makers take the geometry
 * directly. A shape works out its coefficients in its constructor and evaluation only reads them,
 * so `GetValue` and block calls may come in any order. Block calls enter through `ItemOf`, which
 * hands them to a `Compute` template that serves both float and double. Shapes without slopes of
 * their own fall back on the numeric differences of `Item`.
 */
#include "dsp/envelope/envelope_segments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/exception.h"
#include "dsp/vector/polynomial.h"

namespace {

using Item = REnvelopeComputer::Item;

// Far above the spacing of doubles near 1, about 2.2e-16, so the difference of two curve values
// keeps several digits.
constexpr double kNumericStep = 1e-10;
constexpr double kTiny = REnvelopeSegments::kTiny;
constexpr double kFlat = REnvelopeSegments::kFlat;

/// Supplies `Clone` and both block evaluations from the item's own `Compute` template.
template <typename Derived>
class ItemOf : public Item {
public:
    using Item::Item;
    // Copies through the copy constructor of `Derived`, so a shape that owns other items must have
    // one that clones them, as `ItemDouble` does.
    std::unique_ptr<Item> Clone() const override { return std::make_unique<Derived>(Self()); }
    void ComputeFloat(float* out, double x0, double dx, int32_t count) const override {
        // A `Compute` declared in the shape hides the default below; the choice falls at compile
        // time.
        Self().Compute(out, x0, dx, count);
    }
    void ComputeDouble(double* out, double x0, double dx, int32_t count) const override {
        Self().Compute(out, x0, dx, count);
    }

protected:
    /// The default block evaluation: one `GetValue` per sample.
    template <typename Out>
    void Compute(Out* out, double x0, double dx, int32_t count) const {
        // X comes from the index and not from a running sum, so rounding does not build up along
        // the block.
        for (int32_t i = 0; i < count; ++i) out[i] = static_cast<Out>(Self().GetValue(x0 + i * dx));
    }

private:
    const Derived& Self() const { return static_cast<const Derived&>(*this); }
};

class ItemConstant final : public ItemOf<ItemConstant> {
public:
    ItemConstant(double endX, double value) : ItemOf(endX), Value(value) {}
    template <typename Out>
    void Compute(Out* out, double, double, int32_t count) const {
        std::fill_n(out, count, static_cast<Out>(Value));
    }
    double GetValue(double) const override { return Value; }
    double GetSlopeLeft(double) const override { return 0; }
    double GetSlopeRight(double) const override { return 0; }

private:
    double Value;
};

class ItemLinear final : public ItemOf<ItemLinear> {
public:
    // The slope divides by the width, so x1 must differ from x0. From (2, 1) to (4, 5) the slope
    // is 2 and the value at 3 is 1 + 2 * 1 = 3.
    ItemLinear(double x0, double y0, double x1, double y1)
        : ItemOf(x1), Origin(x0), Start(y0), Slope((y1 - y0) / (x1 - x0)) {}
    template <typename Out>
    void Compute(Out* out, double x0, double dx, int32_t count) const {
        // The running sum stays in double even for float output, and starts afresh from `GetValue`
        // with the next block.
        double value = GetValue(x0);
        const double step = Slope * dx;
        for (int32_t i = 0; i < count; ++i, value += step) out[i] = static_cast<Out>(value);
    }
    double GetValue(double x) const override { return Start + Slope * (x - Origin); }
    double GetSlopeLeft(double) const override { return Slope; }
    double GetSlopeRight(double) const override { return Slope; }

private:
    double Origin, Start, Slope;
};

/// A polynomial in powers of (x - origin), highest first, so that a short segment far from 0 keeps its precision.
template <int32_t kDegree>
class ItemPolynomial final : public ItemOf<ItemPolynomial<kDegree>> {
public:
    using Coefficients = std::array<double, kDegree + 1>;
    ItemPolynomial(double endX, double origin, const Coefficients& c)
        : ItemOf<ItemPolynomial>(endX), Origin(origin), C(c) {}
    template <typename Out>
    void Compute(Out* out, double x0, double dx, int32_t count) const {
        // The coefficients belong to x - Origin, so the start is shifted here and dx stays as it
        // is. A further degree needs its own line, or the block would be left unwritten.
        if constexpr (kDegree == 2) RVector::PolyQuadratic(C.data(), out, x0 - Origin, dx, count);
        if constexpr (kDegree == 3) RVector::PolyCubic(C.data(), out, x0 - Origin, dx, count);
        if constexpr (kDegree == 4) RVector::PolyQuartic(C.data(), out, x0 - Origin, dx, count);
    }
    double GetValue(double x) const override {
        const double u = x - Origin;
        double value = C[0];
        // Horner's scheme: {1, -3, 2} at u = 3 gives (1 * 3 - 3) * 3 + 2 = 2.
        for (int32_t i = 1; i <= kDegree; ++i) value = value * u + C[i];
        return value;
    }
    double GetSlopeLeft(double x) const override { return Derivative(x); }
    double GetSlopeRight(double x) const override { return Derivative(x); }

private:
    double Derivative(double x) const {
        const double u = x - Origin;
        double value = 0;
        // Horner's scheme again, with C[i] multiplied by its exponent kDegree - i. The constant
        // term drops out, so the loop stops before it.
        for (int32_t i = 0; i < kDegree; ++i) value = value * u + (kDegree - i) * C[i];
        return value;
    }
    double Origin;
    Coefficients C;
};

/// y0 + dy * p(t) with t = (x - x0) / dx, where `p` holds the powers t^degree .. t^1 of the shape.
template <int32_t kDegree>
std::unique_ptr<Item> MakeShape(double x0, double y0, double x1, double y1, const std::array<double, kDegree>& p) {
    // The entries of `p` must add up to 1, or the curve would miss y1 at its end.
    typename ItemPolynomial<kDegree>::Coefficients c{};
    const double dx = x1 - x0, dy = y1 - y0;
    // Dividing by the matching power of dx turns powers of t into powers of x - x0. From (0, 0) to
    // (2, 8) with p = {0.5, 0.5} this gives {1, 2, 0}, and u = 2 yields 4 + 4 = 8.
    for (int32_t k = 0; k < kDegree; ++k) c[k] = dy * p[k] / std::pow(dx, kDegree - k);
    c[kDegree] = y0;
    return std::make_unique<ItemPolynomial<kDegree>>(x1, x0, c);
}

std::unique_ptr<Item> MakeQuadratic(double x0, double y0, double x1, double y1, double c) {
    // The slope runs from 1 - c to 1 + c times that of the straight line, so the curve does not
    // turn back for c in -1 to 1. With c = 0.5 the middle lies at 0.125 + 0.25 = 0.375 of the
    // rise.
    return MakeShape<2>(x0, y0, x1, y1, {c, 1 - c});
}

std::unique_ptr<Item> MakeFourthOrder(double x0, double y0, double x1, double y1, double c) {
    if (c > 0) return MakeShape<4>(x0, y0, x1, y1, {c, 0, 0, 1 - c});
    // The positive shape turned by 180 degrees, 1 - p(1 - t) for -c, multiplied out. At t = 0.5, c
    // = 0.5 gives 0.28125 and c = -0.5 gives 0.71875, which add up to 1.
    return MakeShape<4>(x0, y0, x1, y1, {c, -4 * c, 6 * c, 1 - 3 * c});
}

std::unique_ptr<Item> MakeCubic(double xa, double ya, double sa, double xb, double yb, double sb) {
    const double h = xb - xa, delta = yb - ya;
    // `a` and `b` solve the two conditions at the right end, value yb and slope sb; ya and sa are
    // used directly as the lower coefficients. With h = 1, delta = 1 and both slopes 0, b = 3 and
    // a = -2. Since h is a divisor, the ends must differ in X.
    const double b = (3 * delta - (2 * sa + sb) * h) / (h * h);
    const double a = (delta - b * h * h - sa * h) / (h * h * h);
    return std::make_unique<ItemPolynomial<3>>(xb, xa, ItemPolynomial<3>::Coefficients{a, b, sa, ya});
}

class ItemExponencial final : public ItemOf<ItemExponencial> {
public:
    // The shape is 1 - (1 - t^E)^(1/E). A curvature of 0 makes E = 1, the straight line; 1 makes E
    // about 20 and -1 about 0.05. With E = 2 and t = 0.6 the result is 1 - sqrt(0.64) = 0.2.
    ItemExponencial(double x0, double y0, double x1, double y1, double c)
        : ItemOf(x1),
          X0(x0),
          InverseWidth(1 / (x1 - x0)),
          Y0(y0),
          Height(y1 - y0),
          E(std::exp(3 * c)),
          InverseE(1 / E) {}
    using ItemOf::Compute;
    double GetValue(double x) const override {
        // Before the start the power of a negative base has no value; the curve starts flat there.
        const double t = std::max(0.0, (x - X0) * InverseWidth);
        // The inner limit serves X past the end, where 1 - t^E turns negative and its fractional
        // power would be NaN. The value then stays at Y0 + Height.
        return Y0 + Height * (1 - std::pow(std::max(0.0, 1 - std::pow(t, E)), InverseE));
    }

private:
    // `E` must stay declared before `InverseE`: members are initialized in this order, and
    // `InverseE` reads `E`.
    double X0, InverseWidth, Y0, Height, E, InverseE;
};

/// A quadratic Bezier curve from P0 over C to P1, solved for the curve parameter at each X. Positions are taken
/// relative to P0.
class ItemBezier final : public ItemOf<ItemBezier> {
public:
    /// From (x0, y0) over the control point (xc, yc) to (x1, y1).
    ItemBezier(double x0, double y0, double xc, double yc, double x1, double y1) : ItemOf(x1), X0(x0) {
        const double dx = x1 - x0;
        xc -= x0;
        // Coefficients of Y in powers of the curve parameter s, highest first.
        Q = {y0 - 2 * yc + y1, 2 * (yc - y0), y0};
        // With xc taken from x0, X along the curve is d * s * s + 2 * xc * s. It grows steadily
        // over the segment only while xc lies within 0 to dx.
        const double d = dx - 2 * xc;
        // With the control point at half the width the square term vanishes and s is simply u /
        // dx. The general solution would divide by d, so this case puts the division into `Q` and
        // uses u itself.
        Linear = std::abs(d) < 1e-10;
        if (Linear) {
            Q[0] /= dx * dx;
            Q[1] /= dx;
        } else {
            // The parts of the root s = -xc / d + sqrt(d * u + xc * xc) / d. For dx = 1 and xc =
            // 0.375, d is 0.25; u = 0.4375 then gives -1.5 + 4 * 0.5 = 0.5.
            P = {-xc / d, xc * xc, d, 1 / d};
        }
    }
    template <typename Out>
    void Compute(Out* out, double x0, double dx, int32_t count) const {
        if (Linear)
            RVector::PolyQuadratic(Q.data(), out, x0 - X0, dx, count);
        else
            RVector::PolyBezier(Q.data(), P.data(), out, x0 - X0, dx, count);
    }
    double GetValue(double x) const override {
        const double u = x - X0;
        // The limit at 0 keeps the root defined when rounding, or an X outside the segment, makes
        // its argument negative.
        const double s = Linear ? u : P[0] + P[3] * std::sqrt(std::max(0.0, P[2] * u + P[1]));
        return (Q[0] * s + Q[1]) * s + Q[2];
    }

private:
    double X0;
    bool Linear;
    std::array<double, 3> Q;
    std::array<double, 4> P{};
};

// Two fourth-order halves that meet at the centre of the segment. The second takes the opposite
// curvature, which makes the whole an S shape.
class ItemDouble final : public ItemOf<ItemDouble> {
public:
    ItemDouble(double x0, double y0, double x1, double y1, double c)
        : ItemOf(x1),
          Split((x0 + x1) / 2),
          First(MakeFourthOrder(x0, y0, Split, (y0 + y1) / 2, c)),
          Second(MakeFourthOrder(Split, (y0 + y1) / 2, x1, y1, -c)) {}
    // The halves are held by unique pointers, so no copy constructor is generated; `Clone` relies
    // on this one, which gives the copy halves of its own.
    ItemDouble(const ItemDouble& other)
        : ItemOf(other.EndX), Split(other.Split), First(other.First->Clone()), Second(other.Second->Clone()) {}
    template <typename Out>
    void Compute(Out* out, double x0, double dx, int32_t count) const {
        int32_t first = 0;
        if (x0 < Split) {
            // Counts the samples up to `Split`: from 0 in steps of 0.4 to a split at 1, trunc(2.5)
            // + 1 = 3. The number stays a double until compared with `count`, as a tiny dx could
            // push it beyond 32 bits.
            const double before = std::trunc((Split - x0) / dx) + 1;
            first = before < count ? static_cast<int32_t>(before) : count;
            Part(*First, out, x0, dx, first);
        }
        Part(*Second, out + first, x0 + first * dx, dx, count - first);
    }
    double GetValue(double x) const override { return x < Split ? First->GetValue(x) : Second->GetValue(x); }

private:
    // The halves are known only as `Item`, whose block calls are not templates, so the type of
    // `out` selects the overload and with it the call.
    static void Part(const Item& item, float* out, double x0, double dx, int32_t n) {
        item.ComputeFloat(out, x0, dx, n);
    }
    static void Part(const Item& item, double* out, double x0, double dx, int32_t n) {
        item.ComputeDouble(out, x0, dx, n);
    }
    double Split;
    std::unique_ptr<Item> First, Second;
};

/// A curve of equal steps, `Width` wide, each at `Level(k)`; filled one run per step.
template <typename Derived>
class ItemSteps : public ItemOf<Derived> {
public:
    ItemSteps(double endX, double x0, double width) : ItemOf<Derived>(endX), X0(x0), Width(width) {}
    template <typename Out>
    void Compute(Out* out, double x, double dx, int32_t count) const {
        while (count > 0) {
            const double k = std::trunc((x - X0) / Width);
            // Samples left in step k, the current one included. With steps 1 wide and dx = 0.3,
            // starting at 0, this is trunc(3.33) + 1 = 4: 0, 0.3, 0.6 and 0.9.
            const double r = std::trunc((X0 + (k + 1) * Width - x) / dx) + 1;
            // A run is at least 1, so the loop moves on even when rounding puts x past the edge,
            // and at most `count`, so it stays inside the block.
            const int32_t run = r >= 1 && r < count ? static_cast<int32_t>(r) : r >= 1 ? count : 1;
            std::fill_n(out, run, static_cast<Out>(Self().Level(k)));
            out += run, count -= run, x += run * dx;
        }
    }
    // Truncation goes towards 0, so an X less than one step before the start still belongs to step
    // 0.
    double GetValue(double x) const override { return Self().Level(std::trunc((x - X0) / Width)); }
    // The treads are flat; a numeric difference taken across an edge would give a huge slope
    // instead.
    double GetSlopeLeft(double) const override { return 0; }
    double GetSlopeRight(double) const override { return 0; }

private:
    const Derived& Self() const { return static_cast<const Derived&>(*this); }
    double X0, Width;
};

class ItemStairs final : public ItemSteps<ItemStairs> {
public:
    // The last step lies one `Height` below y1: from 0 to 1 with n = 4 the levels are 0, 0.25, 0.5
    // and 0.75.
    ItemStairs(double x0, double y0, double x1, double y1, int32_t n)
        : ItemSteps(x1, x0, (x1 - x0) / n), Y0(y0), Height((y1 - y0) / n) {}
    double Level(double k) const { return Y0 + k * Height; }

private:
    double Y0, Height;
};

class ItemPulses final : public ItemSteps<ItemPulses> {
public:
    // Each repeat is two steps, one per level. A positive curvature begins at y1, any other at y0.
    ItemPulses(double x0, double y0, double x1, double y1, double c, int32_t n)
        : ItemSteps(x1, x0, (x1 - x0) / (2 * n)), Levels(c > kFlat ? std::array{y1, y0} : std::array{y0, y1}) {}
    // The lowest bit is 0 or 1 for negative numbers too, so the index stays within the array.
    double Level(double k) const { return Levels[static_cast<int64_t>(k) & 1]; }

private:
    std::array<double, 2> Levels;
};

/// The base of the periodic shapes: from a towards b, swapped for a negative curvature.
struct Periodic {
    // `Span` is computed from `A` and `B` and must stay declared after them.
    Periodic(double x0, double y0, double y1, double c)
        : X0(x0), A(c >= -kTiny ? y0 : y1), B(c >= -kTiny ? y1 : y0), Span(B - A) {}
    double X0, A, B, Span;
};

class ItemSaw final : public ItemOf<ItemSaw>, Periodic {
public:
    ItemSaw(double x0, double y0, double x1, double y1, double c, int32_t n)
        : ItemOf(x1), Periodic(x0, y0, y1, c), Frequency(n / (x1 - x0)) {}
    using ItemOf::Compute;
    // The fraction of the current repeat scales the span. Four repeats over a width of 2 make
    // `Frequency` 2, so 0.75 after the start gives fmod(1.5, 1) = 0.5, halfway from A to B.
    double GetValue(double x) const override { return A + Span * std::fmod((x - X0) * Frequency, 1.0); }

private:
    double Frequency;
};

class ItemTriangles final : public ItemOf<ItemTriangles>, Periodic {
public:
    // An odd number of ramps, n up and n - 1 down, lets the curve start at A and end at B.
    ItemTriangles(double x0, double y0, double x1, double y1, double c, int32_t n)
        : ItemOf(x1), Periodic(x0, y0, y1, c), Frequency((2 * n - 1) / (x1 - x0)) {}
    using ItemOf::Compute;
    double GetValue(double x) const override {
        // u runs from -1 to 1 over one rise and fall, so 1 - |u| goes from 0 to 1 and back.
        const double u = std::fmod((x - X0) * Frequency, 2.0) - 1;
        return A + Span * (1 - std::abs(u));
    }

private:
    double Frequency;
};

class ItemSines final : public ItemOf<ItemSines>, Periodic {
public:
    // The phase covers 2n - 1 half waves from -pi / 2, so the sine starts at -1, which is A, and
    // ends at 1, which is B.
    ItemSines(double x0, double y0, double x1, double y1, double c, int32_t n)
        : ItemOf(x1),
          Periodic(x0, y0, y1, c),
          Middle((A + B) / 2),
          HalfSpan(Span / 2),
          Rate((2 * n * std::numbers::pi - std::numbers::pi) / (x1 - x0)) {}
    using ItemOf::Compute;
    double GetValue(double x) const override {
        return Middle + HalfSpan * std::sin((x - X0) * Rate - std::numbers::pi / 2);
    }

private:
    double Middle, HalfSpan, Rate;
};

/// The repeat count of the periodic types: 1 to 64 for curvatures in -1 to 1.
int32_t Repeats(double c) {
    // The sign is lost in the square; shapes that need it read the curvature again. 0.5 gives
    // floor(16.5) = 16. The lower limit matters because the shapes divide by the count or by a
    // width made from it.
    return std::max(1, static_cast<int32_t>(std::floor(c * c * 64 + 0.5)));
}

}  // namespace

// Reads the curve a little before x, and `GetSlopeRight` a little after it, so at the ends of a
// segment `GetValue` is asked for X just outside and must still return a number.
double Item::GetSlopeLeft(double x) const {
    return (GetValue(x) - GetValue(x - kNumericStep)) / kNumericStep;
}

double Item::GetSlopeRight(double x) const {
    return (GetValue(x + kNumericStep) - GetValue(x)) / kNumericStep;
}

void REnvelopeSegments::ThrowInvalidType() {
    RThrow("Invalid control point type.");
}

std::unique_ptr<Item> REnvelopeSegments::Constant(double endX, double value) {
    return std::make_unique<ItemConstant>(endX, value);
}

std::unique_ptr<Item> REnvelopeSegments::Cubic(double xa, double ya, double sa, double xb, double yb, double sb) {
    return MakeCubic(xa, ya, sa, xb, yb, sb);
}

std::unique_ptr<Item> REnvelopeSegments::Bezier(double x0, double y0, double xc, double yc, double x1, double y1) {
    return std::make_unique<ItemBezier>(x0, y0, xc, yc, x1, y1);
}

std::unique_ptr<Item> REnvelopeSegments::Between(const REnvelopePoint& left, const REnvelopePoint& right) {
    const double x0 = left.X, y0 = left.Y, x1 = right.X, y1 = right.Y, c = left.Curvature;
    // The repeating types are settled before the flat and straight tests below, so neither test
    // can replace them.
    switch (static_cast<REnvelopeControlType>(left.Type)) {
        case REnvelopeControlType::Stairs:
            // A single stair would hold y0 over the whole width, which the constant does more
            // simply. This happens for curvatures below about 0.15 in size.
            if (Repeats(c) < 2) return std::make_unique<ItemConstant>(x1, y0);
            return std::make_unique<ItemStairs>(x0, y0, x1, y1, Repeats(c));
        case REnvelopeControlType::Pulses: return std::make_unique<ItemPulses>(x0, y0, x1, y1, c, Repeats(c));
        case REnvelopeControlType::Saw: return std::make_unique<ItemSaw>(x0, y0, x1, y1, c, Repeats(c));
        case REnvelopeControlType::Triangles: return std::make_unique<ItemTriangles>(x0, y0, x1, y1, c, Repeats(c));
        case REnvelopeControlType::Sines: return std::make_unique<ItemSines>(x0, y0, x1, y1, c, Repeats(c));
        default: break;
    }
    if (std::abs(y0 - y1) < kFlat) return std::make_unique<ItemConstant>(x1, y0);
    if (REnvelopeComputer::IsStraightSegment(left)) return std::make_unique<ItemLinear>(x0, y0, x1, y1);
    switch (static_cast<REnvelopeControlType>(left.Type)) {
        case REnvelopeControlType::Mode1: return MakeQuadratic(x0, y0, x1, y1, c);
        case REnvelopeControlType::Mode2: return MakeFourthOrder(x0, y0, x1, y1, c);
        case REnvelopeControlType::Mode3: return std::make_unique<ItemExponencial>(x0, y0, x1, y1, c);
        case REnvelopeControlType::Free1:
            // Maps the two curvatures from -1 to 1 onto the box between the points: from X 0 to 4,
            // a `CurvatureX` of 0.5 puts the control point at 3. Both at 0 give the centre.
            return std::make_unique<ItemBezier>(x0, y0, x0 + (x1 - x0) * (left.CurvatureX + 1) / 2,
                                                y0 + (y1 - y0) * (c + 1) / 2, x1, y1);
        case REnvelopeControlType::Double1: return std::make_unique<ItemDouble>(x0, y0, x1, y1, c);
        default: ThrowInvalidType();
    }
}
