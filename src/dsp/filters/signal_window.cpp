/*
 * Fills a table of window values one point at a time in double precision, then derives the sum and
 * the energy from the stored floats. `Generate` records type and length first, because the
 * per-point function reads them back from the window itself. The Kaiser shape divides two values
 * of the Bessel series at the bottom, which makes it the costliest to fill.
 */
#include "dsp/filters/signal_window.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "core/exception.h"
#include "dsp/vector/vector.h"

namespace {

using Kind = RSignalWindow::Kind;
using std::numbers::pi;

constexpr const char* kNames[] = {"Rectangular", "Hamming",  "Hann",  "Blackman", "Cosine",
                                  "Lanczos",     "Bartlett", "Gauss", "Kaiser"};

// The unsigned cast turns a negative type into a huge number, so one comparison rejects both ends.
bool IsKnown(Kind type) {
    return static_cast<size_t>(type) < std::size(kNames);
}

/// Centred on n/2 rather than (n - 1)/2: the filters designed with it rely on that.
double KaiserValue(int32_t i, int32_t n, double attenuation) {
    // The default 170 dB gives beta = 0.1102 * 161.3, about 17.8. Below 20 dB beta is 0 and the
    // window is flat at 1.
    const double beta = attenuation >= 20 ? 0.1102 * (attenuation - 8.7) : 0;
    // Runs from -1 to 1 - 2/n, so the root never sees a negative number.
    const double x = 2.0 * i / n - 1;
    return RSignalWindow::BesselI0(beta * std::sqrt(1 - x * x)) / RSignalWindow::BesselI0(beta);
}

double WindowValue(const RSignalWindow& window, int32_t i) {
    const int32_t n = window.Length;
    // The place in the window from 0 to 1, and from -1 to 1.
    const double t = n > 1 ? static_cast<double>(i) / (n - 1) : 0.5;
    const double x = 2 * t - 1;
    // These windows end in zeros, so two points would leave nothing of the signal.
    const bool tooShort = n < 3;

    switch (window.Type) {
        case Kind::Rectangular: break;
        case Kind::Hamming: return 0.53836 - 0.46164 * std::cos(2 * pi * t);
        case Kind::Hann: return tooShort ? 1 : 0.5 - 0.5 * std::cos(2 * pi * t);
        case Kind::Blackman: return tooShort ? 1 : 0.42 - 0.5 * std::cos(2 * pi * t) + 0.08 * std::cos(4 * pi * t);
        case Kind::Cosine: return std::sin(pi * t);
        // The centre of an odd length would be 0 / 0, so the limit 1 stands in.
        case Kind::Lanczos: return std::fabs(x) < 1e-50 ? 1 : std::sin(x) / x;  // Without the usual factor of pi.
        case Kind::Bartlett: return tooShort ? 1 : 1 - std::fabs(x);
        case Kind::Gauss: return std::exp(-0.5 * (x / 0.4) * (x / 0.4));
        case Kind::Kaiser: return KaiserValue(i, n, window.KaiserAttenuation);
    }
    return 1;
}

}  // namespace

void RSignalWindow::Generate(int32_t length, Kind type) {
    Sum = 0;
    Type = type;
    Length = std::max(length, 0);
    WindowValues.resize(Length);
    if (!IsKnown(type)) RThrow("Unknown signal window type.");

    for (int32_t i = 0; i < Length; ++i) WindowValues[i] = static_cast<float>(WindowValue(*this, i));
    Sum = RVector::Sum(WindowValues.data(), Length);
    Energy = RVector::DotProduct(WindowValues.data(), WindowValues.data(), Length);
}

const char* RSignalWindow::GetName(Kind type) {
    return IsKnown(type) ? kNames[static_cast<size_t>(type)] : "";
}

double RSignalWindow::BesselI0(double x) {
    double sum = 1;
    double root = 1;
    for (int32_t k = 1; k <= 25; ++k) {
        // `root` is (x/2)^k / k! and its square is the series term. For x = 2 the terms are 1, 1,
        // 0.25, 0.0278 and so on, nearing 2.2796.
        root *= x / 2 / k;
        const double term = root * root;
        sum += term;
        if (term < 1e-8 * sum) break;
    }
    return sum;
}
