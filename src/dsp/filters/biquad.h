#pragma once

#include <array>
#include <cstdint>

enum class RBiquadType : int32_t {
    Peak,
    LowShelf,
    HighShelf,
    LowPass,
    HighPass,
    LowPass6,   ///< First order.
    HighPass6,  ///< First order.
    BandPass,
    Notch,
    AllPass,
    AllPass6,  ///< First order.
};

struct RBiquadTypeNames {
    const char* Identifier;
    const char* Display;
    const char* Key;
};

/// Throws for an unknown type.
const RBiquadTypeNames& GetBiquadTypeNames(RBiquadType type);

/// One filter section: (B0 + B1/z + B2/z^2) / (1 - NegA1/z - NegA2/z^2).
struct RBiquadDesign {
    /// `gainDb` matters to the peak and the shelves only, `q` to the second-order types only.
    void Setup(RBiquadType type, double gainDb, double frequency, double sampleRate, double q);
    /// Designs a second-order section from `Type`, `CosW0`, `Alpha` and a = 10^(gain / 40). Throws for other types.
    void ComputeCoefficients(double a);

    double CosW0 = 1;
    double Alpha = 0;
    /// Grows with every computation of the coefficients.
    int32_t ChangeCount = 0;

    RBiquadType Type = RBiquadType::Peak;
    double GainDb = 0;
    double Frequency = 0;
    double SampleRate = 0;
    double Q = 0;

    double B0 = 1;
    double B1 = 0;
    double B2 = 0;
    double NegA1 = 0;
    double NegA2 = 0;
};

/// The delay line of one section for one channel. It survives a change of the design, so changes do not click.
class RBiquadState {
public:
    /// Filters a block and adds the denormal guard to it. `dst` may be `src`.
    void Process(const RBiquadDesign& design, const float* src, float* dst, int32_t n);
    /// Forgets the signal so far.
    void Release() { *this = {}; }

private:
    double Z1 = 0;
    double Z2 = 0;
};

/// Up to `N` sections in series. Instantiated for 2 and 10.
template <int32_t N>
struct RBiquadCascade {
    /// What one channel needs to run through the cascade.
    using States = std::array<RBiquadState, N>;

    /// A low-pass of order 2 * `sections`, or of first order for 0 sections. Throws for more than `N`.
    void DesignButterworthLowPass(double frequency, double sampleRate, int32_t sections);
    /// The frequency weighting of loudness measurement: a high shelf and a high-pass.
    void DesignKWeighting(double sampleRate);

    /// `dst` may be `src`.
    void FilterBlock(States& states, const float* src, float* dst, int32_t n) const;

    std::array<RBiquadDesign, N> Sections;
    int32_t SectionsInUse = N;
};

extern template struct RBiquadCascade<2>;
extern template struct RBiquadCascade<10>;
