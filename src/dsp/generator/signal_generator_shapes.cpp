/*
 * Builds two sets of lookup tables in static storage, base shapes with values from -1 to 1 and
 * step shapes with values from 0 to 1. `FillShapeNames` runs both builders behind a once flag; the
 * getters only hand out pointers into the tables, which hold zeros until it has run, as does the
 * default position. The names are constants and need no such call. `FormatShapeMix` words a
 * fractional position as shares of the two base shapes around it.
 */
#include "dsp/generator/signal_generator.h"

#include "core/formatter.h"
#include "values/enum_names.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <numbers>

namespace {

constexpr int32_t kLength = RSignalGenerator::kBaseShapeLength;
constexpr int32_t kStepLength = RSignalGenerator::kStepShapeLength;
constexpr double kPi = std::numbers::pi;

using BaseShape = std::array<float, kLength>;
using StepShape = std::array<float, kStepLength>;

std::array<BaseShape, RSignalGenerator::kBaseShapeCount> BaseShapes;
std::array<StepShape, RSignalGenerator::kStepShapeCount> StepShapes;
double DefaultShapePosition = 0;
std::once_flag Built;

constexpr std::array<const char*, RSignalGenerator::kBaseShapeCount> kBaseNames = {
    "Exponencial",    "Triangle",     "Sine power 8",     "Sine power 4", "Sine square", "Sine", "Harmonics",
    "More harmonics", "Disharmonics", "Sine square root", "Sine 4-root",  "Rectangle",   "Saw",  "Full saw",
    "Noise",          "Mess",
};

// The repeated names of 25 to 28 and 33 to 36 are as users know them, although those shapes differ.
constexpr std::array<const char*, RSignalGenerator::kStepShapeCount + 1> kStepNames = {
    "Default",           "Linear up",
    "Linear down",       "Sqr up",
    "Sqr down",          "4th up",
    "4th down",          "SqrRoot up",
    "SqrRoot down",      "1/4th up",
    "1/4th down",        "Sine up",
    "Sine down",         "Step left smooth",
    "Step right smooth", "Step left",
    "Step right",        "Saw",
    "Saw down",          "Sine saw",
    "Sine saw down",     "Wobble 1",
    "Wobble 2",          "Wobble 3",
    "Wobble 4",          "Wobble 1",
    "Wobble 2",          "Wobble 3",
    "Wobble 4",          "Wobble 1 mirror",
    "Wobble 2 mirror",   "Wobble 3 mirror",
    "Wobble 4 mirror",   "Wobble 1 mirror",
    "Wobble 2 mirror",   "Wobble 3 mirror",
    "Wobble 4 mirror",   "",
};

/// A cycle with odd symmetry from its first quarter `f(0 .. 2048)`.
template <typename Quarter>
void FillQuarterWave(BaseShape& t, Quarter f) {
    // Samples 0 and 4096 start the two half cycles and have no partner, so they stay out of the
    // loop. There f(1) goes to 1 and 4095 and, negated, to 4097 and 8191.
    t[0] = t[4096] = static_cast<float>(f(0));
    for (int32_t i = 1; i <= 2048; ++i) {
        const auto v = static_cast<float>(f(i));
        t[i] = t[4096 - i] = v;
        t[4096 + i] = t[8192 - i] = -v;
    }
}

double HalfSine(int32_t i) {
    return std::sin(kPi * i / 4096);
}

void FillBaseShapes() {
    FillQuarterWave(BaseShapes[0], [](int32_t i) { return std::pow(i / 2048.0, 4); });
    FillQuarterWave(BaseShapes[1], [](int32_t i) { return static_cast<float>(i) * (1.0f / 2048); });
    FillQuarterWave(BaseShapes[2], [](int32_t i) { return std::pow(HalfSine(i), 8); });
    FillQuarterWave(BaseShapes[3], [](int32_t i) { return std::pow(HalfSine(i), 4); });
    FillQuarterWave(BaseShapes[4], [](int32_t i) { return HalfSine(i) * HalfSine(i); });
    FillQuarterWave(BaseShapes[5], [](int32_t i) { return HalfSine(i); });
    // The index of the plain sine above; it must follow if the shapes are reordered.
    DefaultShapePosition = 5.0;
    for (int32_t j = 0; j < kLength; ++j) {
        // Makes m / 2 cycles in the 8192 samples: a(2) is one whole cycle, while a(2.2) makes 1.1
        // and does not close.
        const auto a = [j](double m) { return std::sin(m * j * kPi / 8192); };
        // The weights of shapes 6, 7 and 8 add up to 0.9, 0.97 and 1, so no sample passes 1. Shape
        // 7 reads the sample of shape 6 made here.
        BaseShapes[6][j] = static_cast<float>(0.3 * a(4) + 0.5 * a(2) + 0.1 * a(8));
        BaseShapes[7][j] = static_cast<float>(0.05 * a(16) + BaseShapes[6][j] + 0.02 * a(32));
        BaseShapes[8][j] = static_cast<float>(0.2 * a(2.2) + 0.3 * a(2) + 0.2 * a(2.4) + 0.2 * a(2.6) + 0.1 * a(2.8));
    }
    // Shape 8 would jump where the cycle repeats, so both ends are faded by i / 1023, from 0 at
    // the outermost sample to 1 at i = 1023.
    for (int32_t i = 0; i < 1024; ++i) {
        const float fade = static_cast<float>(i) * 0.0009775171f;
        BaseShapes[8][i] *= fade;
        BaseShapes[8][8191 - i] *= fade;
    }
    FillQuarterWave(BaseShapes[9], [](int32_t i) { return std::sqrt(HalfSine(i)); });
    // The exponent is 0.2, not 0.25: the shape is known by its sound.
    FillQuarterWave(BaseShapes[10], [](int32_t i) { return std::pow(HalfSine(i), 0.2); });
    FillQuarterWave(BaseShapes[11], [](int32_t) { return 1.0; });
    // Turns the rectangle's edges into ramps of i / 15, from 0 to 1 over 16 samples; the fill
    // above must come first.
    for (int32_t i = 0; i < 16; ++i) {
        const float v = static_cast<float>(i) * 0.06666667f;
        BaseShapes[11][i] = BaseShapes[11][4095 - i] = v;
        BaseShapes[11][4096 + i] = BaseShapes[11][8191 - i] = -v;
    }
    uint32_t noise = 0;
    for (int32_t j = 0; j < kLength; ++j) {
        BaseShapes[12][j] = 1 - static_cast<float>(j) * 0.00012207031f;
        BaseShapes[13][j] = 1 - static_cast<float>(j) * 0.00024414062f;
        noise = noise * 214013u + 2531011u;
        BaseShapes[14][j] = static_cast<float>((noise >> 16) & 32767) * 6.103702e-05f - 1;
        const uint32_t mess = static_cast<uint32_t>(j) * 0x4246859Au;
        BaseShapes[15][j] = static_cast<float>(((mess ^ 0xCCDD1122u) % 1000000) * 0.000002 - 1);
    }
}

template <typename Shape>
void FillStep(int32_t t, Shape shape) {
    for (int32_t i = 0; i < kStepLength; ++i) StepShapes[t][i] = static_cast<float>(shape(i));
}

// `from` must be filled already and differ from `to`: reversing in place would read samples
// already overwritten.
void Mirror(int32_t to, int32_t from) {
    for (int32_t i = 0; i < kStepLength; ++i) StepShapes[to][kStepLength - 1 - i] = StepShapes[from][i];
}

void FillStepShapes() {
    const auto x = [](int32_t i) { return i * 0.0009775171065493646; };
    const auto xf = [](int32_t i) { return static_cast<float>(i) * 0.0009775171f; };
    // Half a sine period, rising from 0 to 1 with flat ends; `sineSaw` runs twice as fast, up to 1
    // in the middle and back to 0.
    const auto sineUp = [](int32_t i) { return std::sin(i * 0.003070960560693835 - kPi / 2) * 0.5 + 0.5; };
    const auto sineSaw = [](int32_t i) { return std::sin(i * 0.00614192112138767 - kPi / 2) * 0.5 + 0.5; };
    FillStep(0, [](int32_t) { return 1.0; });
    FillStep(1, xf);
    FillStep(3, [&](int32_t i) { return xf(i) * xf(i); });
    FillStep(5, [&](int32_t i) { return std::pow(x(i), 4); });
    FillStep(7, [&](int32_t i) { return std::sqrt(x(i)); });
    FillStep(9, [&](int32_t i) { return std::pow(x(i), 0.25); });
    FillStep(11, sineUp);
    FillStep(13, [](int32_t i) { return std::pow(std::cos(i * 0.003070960560693835 - kPi / 2) * 0.5 + 0.5, 8); });
    FillStep(15, [](int32_t i) { return i <= 511 ? 0.0 : 1.0; });
    for (const int32_t t : {1, 3, 5, 7, 9, 11, 13, 15}) Mirror(t + 1, t);
    FillStep(17, [](int32_t i) { return 1 - std::abs(static_cast<float>(i) * 0.0019550342f - 1); });
    FillStep(18, [](int32_t i) { return std::abs(static_cast<float>(i) * 0.0019550342f - 1); });
    FillStep(19, sineSaw);
    FillStep(20, [&](int32_t i) { return 1 - sineSaw(i); });
    for (const double exponent : {1.6, 0.625}) {
        // Exponent 1.6 fills 21 to 24 with mirrors in 29 to 32, exponent 0.625 fills 25 to 28 with
        // mirrors in 33 to 36.
        const int32_t first = exponent > 1 ? 21 : 25;
        FillStep(first, [&](int32_t i) { return std::pow(x(i), exponent); });
        for (int32_t k = 2; k <= 4; ++k)
            FillStep(first + k - 1, [&](int32_t i) {
                // Runs the curve k times under a level growing from 0.8 to 1. For k = 2, sample
                // 511 lies at 1022 / 1023 of the first run and sample 512 at 1 / 1023 of the
                // second.
                return std::pow(std::fmod(k * i / 1023.0, 1.0), exponent) * (0.8 + i * 0.00019550342130987292);
            });
        for (int32_t k = 0; k < 4; ++k) Mirror(first + 8 + k, first + k);
    }
}

}  // namespace

void RSignalGenerator::FillShapeNames() {
    std::call_once(Built, [] {
        FillBaseShapes();
        FillStepShapes();
    });
}

// Throws `std::out_of_range` for an index outside the table, a negative one included. The pointer
// stays valid as long as the program runs.
const float* RSignalGenerator::GetBaseShape(int32_t k) {
    return BaseShapes.at(k).data();
}

const float* RSignalGenerator::GetStepShape(int32_t t) {
    return StepShapes.at(t).data();
}

RString RSignalGenerator::GetBaseShapeName(int32_t k) {
    return RString(kBaseNames.at(k));
}

RString RSignalGenerator::GetStepShapeName(int32_t t) {
    return RString(kStepNames.at(t));
}

double RSignalGenerator::GetDefaultShapePosition() {
    return DefaultShapePosition;
}

RString RSignalGenerator::FormatShapeMix(double position) {
    // Serves positions from 15 up: shape 14 with a full share of its neighbour gives the name of
    // shape 15, and `base + 1` stays within the names.
    int32_t base = kBaseShapeCount - 2;
    double fraction = 1.0;
    if (!(position >= kBaseShapeCount - 1)) {
        // A negative position, and one that is no number, counts as 0.
        position = position > 0 ? position : 0;
        base = static_cast<int32_t>(position);
        fraction = position - base;
    }
    const double scaled = fraction * 100;
    // Rounds halves up. Position 5.25 gives "75% Sine, 25% Harmonics", while 5.004 rounds to 0 and
    // 5.996 to 100, which leave one name.
    const auto percent = static_cast<int32_t>(std::floor(scaled) + (scaled - std::floor(scaled) >= 0.5 ? 1 : 0));
    if (percent == 0) return GetBaseShapeName(base);
    if (percent == 100) return GetBaseShapeName(base + 1);
    return RFormat("{0}% {1}, {2}% {3}"_s, 100 - percent, GetBaseShapeName(base), percent, GetBaseShapeName(base + 1));
}

RString RSignalGenerator::ModeName(int32_t mode) {
    return REnum<RSignalGeneratorMode>::GetName(static_cast<RSignalGeneratorMode>(mode));
}
