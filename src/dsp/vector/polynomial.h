#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// Block evaluators for envelope segments. Each stores f(t0 + i * dt) at out[i], computed in double precision;
// `Out` is float or double. The coefficients `c` run from the highest power down.
namespace RVector {

namespace detail {

template <int32_t kDegree>
double Polynomial(const double* c, double t) {
    double value = c[0];
    for (int32_t i = 1; i <= kDegree; ++i) value = value * t + c[i];
    return value;
}

/// Each position is formed afresh, as a point evaluation forms it: a running sum would drift over long blocks.
template <typename Out, typename Function>
void Tabulate(Out* out, double t0, double dt, int32_t n, Function function) {
    for (int32_t i = 0; i < n; ++i) out[i] = static_cast<Out>(function(t0 + i * dt));
}

}  // namespace detail

template <typename Out>
void PolyQuadratic(const double* c, Out* out, double t0, double dt, int32_t n) {
    detail::Tabulate(out, t0, dt, n, [c](double t) { return detail::Polynomial<2>(c, t); });
}

template <typename Out>
void PolyCubic(const double* c, Out* out, double t0, double dt, int32_t n) {
    detail::Tabulate(out, t0, dt, n, [c](double t) { return detail::Polynomial<3>(c, t); });
}

template <typename Out>
void PolyQuartic(const double* c, Out* out, double t0, double dt, int32_t n) {
    detail::Tabulate(out, t0, dt, n, [c](double t) { return detail::Polynomial<4>(c, t); });
}

/// A quadratic Bezier curve: the quadratic `c` at the curve parameter u = p0 + p3 * sqrt(max(0, p2 * t + p1)).
template <typename Out>
void PolyBezier(const double* c, const double* p, Out* out, double t0, double dt, int32_t n) {
    detail::Tabulate(out, t0, dt, n, [c, p](double t) {
        return detail::Polynomial<2>(c, p[0] + p[3] * std::sqrt(std::max(0.0, p[2] * t + p[1])));
    });
}

}  // namespace RVector
