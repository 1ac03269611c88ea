/*
 * Turns filter parameters into normalised coefficients and runs samples through them. `Setup`
 * handles the first-order types itself and sends the others through `ComputeCoefficients`, which
 * can be called again with a new gain without repeating the trigonometry. Coefficients live in the
 * design and signal memory in the state, so one cascade can serve several channels, each with its
 * own states. A cascade must be designed before `FilterBlock` gives the intended response, since
 * default sections pass the signal through.
 */
#include "dsp/filters/biquad.h"

#include <cmath>
#include <iterator>
#include <numbers>

#include "core/exception.h"
#include "dsp/vector/vector.h"

namespace {

using std::numbers::pi;

constexpr double kGuard = RVector::kDenormalGuard;

/// The zero of the first-order all-pass, kept just inside the unit circle.
constexpr double kAllPassZero = -0.999999999999999;

// Indexed by the value of `RBiquadType`, so the rows must keep the order of the enumeration. The
// last row is the first-order all-pass, which shares its names with the second-order one.
constexpr RBiquadTypeNames kTypeNames[] = {
    {"Peak", "Peak", "peak"},
    {"LowShelf", "Low-shelf", "lowshelf"},
    {"HighShelf", "High-shelf", "highshelf"},
    {"LowPass", "Low-pass", "lowpass"},
    {"HighPass", "High-pass", "highpass"},
    {"LowPass6", "Low-pass", "lowpass"},
    {"HighPass6", "High-pass", "highpass"},
    {"BandPass", "Band-pass", "bandpass"},
    {"Notch", "Notch", "notch"},
    {"AllPass", "All-pass", "allpass"},
    {"AllPass", "All-pass", "allpass"},
};

[[noreturn]] void ThrowInvalidType() {
    RThrow(RErrorCode::InvalidArgument, "Invalid filter type.");
}

/// The numerator and the denominator of a section before it is normalised.
struct Polynomials {
    std::array<double, 3> B;
    std::array<double, 3> A;
};

/// The low shelf for `side` 1; the high shelf, its mirror image in frequency, for -1.
Polynomials DesignShelf(double side, double cosW0, double alpha, double a) {
    // Negating the cosine mirrors the frequency axis, w0 to pi - w0. The middle coefficients,
    // which belong to 1/z, must change sign with it, hence the factor `side` on them below.
    const double c = side * cosW0;
    const double slope = 2 * std::sqrt(a) * alpha;
    const double zeros = (a + 1) - (a - 1) * c;
    const double poles = (a + 1) + (a - 1) * c;
    return {{a * (zeros + slope), side * 2 * a * ((a - 1) - (a + 1) * c), a * (zeros - slope)},
            {poles + slope, side * -2 * ((a - 1) + (a + 1) * c), poles - slope}};
}

// At 0 Hz the low-pass numerator sums to 2 * (1 - c), and so do its poles, which gives a gain of
// 1. First-order types end in the exception.
Polynomials DesignSecondOrder(RBiquadType type, double c, double alpha, double a) {
    const std::array<double, 3> poles = {1 + alpha, -2 * c, 1 - alpha};
    switch (type) {
        case RBiquadType::Peak: return {{1 + alpha * a, -2 * c, 1 - alpha * a}, {1 + alpha / a, -2 * c, 1 - alpha / a}};
        case RBiquadType::LowShelf: return DesignShelf(1, c, alpha, a);
        case RBiquadType::HighShelf: return DesignShelf(-1, c, alpha, a);
        case RBiquadType::LowPass: return {{(1 - c) / 2, 1 - c, (1 - c) / 2}, poles};
        case RBiquadType::HighPass: return {{(1 + c) / 2, -(1 + c), (1 + c) / 2}, poles};
        case RBiquadType::BandPass: return {{alpha, 0, -alpha}, poles};
        case RBiquadType::Notch: return {{1, -2 * c, 1}, poles};
        case RBiquadType::AllPass: return {{1 - alpha, -2 * c, 1 + alpha}, poles};
        default: ThrowInvalidType();
    }
}

void SetFirstOrder(RBiquadDesign& design, double b0, double b1, double pole) {
    design.B0 = b0 + kGuard;
    design.B1 = b1;
    design.B2 = 0;
    design.NegA1 = pole + kGuard;
    design.NegA2 = 0;
    ++design.ChangeCount;
}

}  // namespace

const RBiquadTypeNames& GetBiquadTypeNames(RBiquadType type) {
    if (static_cast<size_t>(type) >= std::size(kTypeNames)) ThrowInvalidType();
    return kTypeNames[static_cast<size_t>(type)];
}

void RBiquadDesign::Setup(RBiquadType type, double gainDb, double frequency, double sampleRate, double q) {
    Type = type;
    Frequency = frequency;
    SampleRate = sampleRate;
    Q = q;

    // The first-order types return early and leave `GainDb`, `CosW0` and `Alpha` as they were.
    const double w0 = 2 * pi * frequency / sampleRate;
    const double pole = std::exp(-w0);
    switch (type) {
        case RBiquadType::LowPass6: return SetFirstOrder(*this, 1 - pole, 0, pole);
        // The two numerator terms cancel at 0 Hz but for the guard, while at half the sample rate
        // they add up to 1 + pole, which the denominator matches for a gain of 1.
        case RBiquadType::HighPass6: return SetFirstOrder(*this, (1 + pole) / 2, -(1 + pole) / 2 + kGuard, pole);
        case RBiquadType::AllPass6: return SetFirstOrder(*this, pole, kAllPassZero, pole);
        default: break;
    }
    GainDb = gainDb;
    CosW0 = std::cos(w0);
    Alpha = std::sin(w0) / (2 * q);
    // The exponent is gainDb / 40 because a peak reaches a * a at its centre: 12 dB gives an `a`
    // of about 2 and a gain of about 4.
    ComputeCoefficients(std::pow(10.0, gainDb * 0.5 * 0.05));
}

void RBiquadDesign::ComputeCoefficients(double a) {
    ++ChangeCount;
    const Polynomials section = DesignSecondOrder(Type, CosW0, Alpha, a);
    B0 = section.B[0] / section.A[0] + kGuard;
    B1 = section.B[1] / section.A[0] + kGuard;
    B2 = section.B[2] / section.A[0] + kGuard;
    // The feedback terms are stored negated, so `Process` only adds.
    NegA1 = -section.A[1] / section.A[0] + kGuard;
    NegA2 = -section.A[2] / section.A[0] + kGuard;
}

void RBiquadState::Process(const RBiquadDesign& design, const float* src, float* dst, int32_t n) {
    // Transposed direct form II: two stored sums carry all the history. Each input is read before
    // its output is written, which is what allows `dst` to be `src`.
    double z1 = Z1, z2 = Z2;
    for (int32_t i = 0; i < n; ++i) {
        const double x = src[i];
        const double y = design.B0 * x + z1;
        z1 = design.B1 * x + z2 + design.NegA1 * y;
        z2 = design.B2 * x + design.NegA2 * y;
        dst[i] = static_cast<float>(y + kGuard);
    }
    Z1 = z1;
    Z2 = z2;
    // One sample that is no number would otherwise spoil the output for good.
    if (!std::isfinite(z1 + z2)) Release();
}

template <int32_t N>
void RBiquadCascade<N>::DesignButterworthLowPass(double frequency, double sampleRate, int32_t sections) {
    if (sections < 0 || sections > N) RThrow("Index out of range.");
    // Zero sections still use the first slot, so `SectionsInUse` becomes 1 below.
    if (sections == 0) Sections[0].Setup(RBiquadType::LowPass6, 0, frequency, sampleRate, std::sqrt(0.5));
    for (int32_t i = 0; i < sections; ++i) {
        // Each section takes one pole pair of the Butterworth circle. Two sections get a Q of
        // about 1.307 and 0.541, which together make a flat fourth-order response.
        const double q = 1 / (2 * std::sin((2 * i + 1) * pi / (4 * sections)));
        Sections[i].Setup(RBiquadType::LowPass, 0, frequency, sampleRate, q);
    }
    SectionsInUse = sections == 0 ? 1 : sections;
}

template <int32_t N>
void RBiquadCascade<N>::DesignKWeighting(double sampleRate) {
    Sections[0].Setup(RBiquadType::HighShelf, 4, 1501.5, sampleRate, 0.7072);

    RBiquadDesign& highPass = Sections[1];
    highPass.Setup(RBiquadType::HighPass, 0, 38.05, sampleRate, 0.5);
    // +0.0432 dB.
    const double makeUpGain = std::pow(10.0, 0.00216);
    // Scaling the numerator alone changes the level by a factor of about 1.005 and leaves the
    // poles untouched. It must follow `Setup`, which overwrites these values.
    highPass.B0 *= makeUpGain;
    highPass.B1 *= makeUpGain;
    highPass.B2 *= makeUpGain;

    SectionsInUse = 2;
}

template <int32_t N>
void RBiquadCascade<N>::FilterBlock(States& states, const float* src, float* dst, int32_t n) const {
    // The first section reads the source and the later ones work on `dst` in place, so the order
    // of the sections and their states must correspond.
    for (int32_t i = 0; i < SectionsInUse; ++i) states[i].Process(Sections[i], i == 0 ? src : dst, dst, n);
}

// The member templates are defined in this source file only, so another size needs its own
// instantiation here.
template struct RBiquadCascade<2>;
template struct RBiquadCascade<10>;
