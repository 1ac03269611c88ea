/*
 * Raises a block to a multiple of its rate and brings it back, with the same low-pass applied in
 * both directions. `Setup` takes the public settings over into the designed ones, and the block
 * calls go by those, so a changed setting has no effect on them until the next `Setup`. `Upsample`
 * comes first for each block, since it sizes both buffers and clears the one that `Downsample`
 * reads. In the linear-phase mode the samples pass through queues that turn host blocks of varying
 * length into the fixed blocks of the convolution.
 */
#include "dsp/filters/upsampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/vector/vector.h"

namespace {

constexpr float kGuard = RVector::kDenormalGuard;

/// The share of the host's rate at which each filter cuts off: 0.49 for the sinc, 20 kHz at 44.1 kHz for Butterworth.
constexpr double kSincCutoff = 0.49;
constexpr double kButterworthCutoff = 0.45351473922902497;
constexpr int32_t kButterworthSections = 10;

/// A stop band 170 dB down.
constexpr double kKaiserAttenuation = 170;

// A factor known at compile time lets the inner loop be unrolled; the samples are the same as from
// the general loop in `ConvertFloat`.
template <int32_t kFactor>
void StuffFixed(const float* in, int32_t n, float* out) {
    for (int32_t i = 0; i < n; ++i, out += kFactor) {
        out[0] = (in[i] + kGuard) * kFactor;
        for (int32_t j = 1; j < kFactor; ++j) out[j] = kGuard;
    }
}

}  // namespace

void RAudioBuffer::ConvertFloat(const float* in, int32_t n, float* out, int32_t factor) {
    if (factor == 2) return StuffFixed<2>(in, n, out);
    if (factor == 4) return StuffFixed<4>(in, n, out);
    const auto gain = static_cast<float>(factor);
    for (int32_t i = 0; i < n; ++i, out += factor) {
        out[0] = (in[i] + kGuard) * gain;
        std::fill(out + 1, out + factor, kGuard);
    }
}

template <int32_t kBlock>
void RUpsampler::FifoPair<kBlock>::Reset() {
    Tail.fill(0);
    In.Clear();
    Out.Clear();
    Out.PushZeros(kBlock);
}

// Builds the ideal low-pass sin(k * pi * r) / (k * pi) around the centre tap, where r is the
// cutoff over half the rate and also the limit at k = 0. At 44100 Hz and factor 2 the cutoff is
// 21609 Hz and r = 0.49.
template <int32_t kTaps, int32_t kBlock>
void RUpsampler::FIRStage<kTaps, kBlock>::Design(float cutoff, float rate) {
    constexpr int32_t kCentre = (kTaps - 1) / 2;
    const float relative = 2 * cutoff / rate;
    Taps[kCentre] = relative;
    for (int32_t k = 1; k <= kCentre; ++k) {
        const double value = std::sin(k * double{relative} * std::numbers::pi) / (k * std::numbers::pi);
        Taps[kCentre + k] = Taps[kCentre - k] = static_cast<float>(value);
    }

    // The window depends on the number of taps alone, so a later `Setup` reuses it.
    if (Window.Length != kTaps) {
        Window.KaiserAttenuation = kKaiserAttenuation;
        Window.Generate(kTaps, RSignalWindow::Kind::Kaiser);
    }
    RVector::Multiply(Taps.data(), Taps.data(), Window.WindowValues.data(), kTaps);
}

template <int32_t kTaps, int32_t kBlock>
void RUpsampler::FIRStage<kTaps, kBlock>::PrepareKernel() {
    Scratch.resize(kFftSize);
    // A block of 512 through 513 taps yields 1024 samples, exactly the transform size, so the
    // circular convolution does not wrap around. More taps or a longer block would break that.
    std::fill(std::copy(Taps.begin(), Taps.end(), Kernel.begin()), Kernel.end(), 0.0f);
    FFT.DivideInverse = true;
    FFT.Scale = 1;
    FFT.Setup(kFftSize);
    FFT.Forward(Kernel.data());
    RVector::AddConstant(Kernel.data(), kFftSize, kGuard);
}

template <int32_t kTaps, int32_t kBlock>
void RUpsampler::FIRStage<kTaps, kBlock>::Convolve(FifoPair<kBlock>& pair, float* data, int32_t n) {
    float* block = Scratch.data();
    pair.In.Push(data, n);
    while (pair.In.GetStored() >= kBlock) {
        pair.In.Pop(block, kBlock);
        // The empty second half leaves room for the part of the result that runs past the block.
        RVector::Zero(block + kBlock, kBlock);
        FFT.Forward(block);
        RVector::AddConstant(block, kFftSize, kGuard);
        RFFT::MultiplySpectra(block, block, Kernel.data(), kFftSize);
        FFT.Inverse(block);
        // The previous block's overhang belongs to the start of this one, and it has to be added
        // before the copy below replaces it.
        RVector::Add(block, pair.Tail.data(), kBlock);
        pair.Out.Push(block, kBlock);
        std::copy_n(block + kBlock, kBlock, pair.Tail.begin());
    }
    // Between calls the two queues together hold one block, so there are always `n` samples to
    // pop. With blocks of 512 and calls of 100, the sixth call has pushed 600: one block is
    // filtered, 88 samples wait in `In` and 424 in `Out`.
    pair.Out.Pop(data, n);
}

RUpsampler::RUpsampler() {
    Setup();
}

void RUpsampler::Setup() {
    DesignedFactor = std::max(Factor, 1);
    DesignedLinearPhase = LinearPhase;
    if (Factor <= 1) return;

    const double raisedRate = Factor * SampleRate;
    if (LinearPhase) {
        // At 44100 Hz factor 4 gives 176400 and stays with the short stage, while factor 8 gives
        // 352800 and takes the long one.
        UseLongStage = raisedRate > kLongStageRate;
        const auto cutoff = static_cast<float>(SampleRate * kSincCutoff);
        const auto rate = static_cast<float>(raisedRate);
        if (UseLongStage) {
            LongStage.Design(cutoff, rate);
            LongStage.PrepareKernel();
            LongUp.Reset();
            LongDown.Reset();
        } else {
            ShortStage.Design(cutoff, rate);
            ShortStage.PrepareKernel();
            ShortUp.Reset();
            ShortDown.Reset();
        }
    } else {
        ButterworthUp = {};
        ButterworthDown = {};
        Butterworth.DesignButterworthLowPass(SampleRate * kButterworthCutoff, raisedRate, kButterworthSections);
    }
}

int32_t RUpsampler::GetLatency() const {
    if (DesignedFactor < 2 || !DesignedLinearPhase) return 0;
    // The short stage delays by 512 + 256 = 768 raised samples per pass, so 1536 both ways, which
    // is 768 host samples at factor 2 and 384 at factor 4.
    const int32_t delay = 2 * (UseLongStage ? LongStageType::kDelay : ShortStageType::kDelay);
    return delay / DesignedFactor;
}

void RUpsampler::Upsample(const float* input, int32_t n) {
    n = std::max(n, 0);
    const auto raised = static_cast<size_t>(n) * DesignedFactor;
    // Only grows, so that a steady block allocates nothing.
    if (UpBuffer.size() < raised) {
        // Growing may move both buffers, so fetch their pointers after this call rather than
        // keeping them from an earlier block.
        UpBuffer.resize(raised);
        DownBuffer.resize(raised);
    }
    if (DesignedFactor > 1) {
        RAudioBuffer::ConvertFloat(input, n, UpBuffer.data(), DesignedFactor);
        Filter(UpBuffer.data(), static_cast<int32_t>(raised), true);
    } else {
        RVector::Copy(UpBuffer.data(), input, n);
    }
    RVector::Zero(DownBuffer.data(), static_cast<int32_t>(raised));
}

void RUpsampler::Downsample(float* output, int32_t n, bool add) {
    n = std::max(n, 0);
    const int32_t factor = DesignedFactor;
    // A block longer than `Upsample` has made room for leaves the output untouched.
    if (static_cast<size_t>(n) * factor > DownBuffer.size()) return;
    // The filter has to run at the raised rate, before samples are dropped, or content above the
    // host's range would fold back into it.
    if (factor > 1) Filter(DownBuffer.data(), n * factor, false);
    const float* down = DownBuffer.data();
    if (add) {
        for (int32_t i = 0; i < n; ++i) output[i] += down[i * factor];
    } else {
        for (int32_t i = 0; i < n; ++i) output[i] = down[i * factor];
    }
}

// The two directions share the coefficients or kernel but keep separate histories, since they
// carry different signals.
void RUpsampler::Filter(float* data, int32_t n, bool up) {
    if (!DesignedLinearPhase) {
        Butterworth.FilterBlock(up ? ButterworthUp : ButterworthDown, data, data, n);
    } else if (UseLongStage) {
        LongStage.Convolve(up ? LongUp : LongDown, data, n);
    } else {
        ShortStage.Convolve(up ? ShortUp : ShortDown, data, n);
    }
}

// The member templates are defined in this source file, so these instantiations are what other
// files link against. Their sizes must match the two stage types of the class.
template struct RUpsampler::FifoPair<512>;
template struct RUpsampler::FifoPair<2048>;
template struct RUpsampler::FIRStage<513, 512>;
template struct RUpsampler::FIRStage<2049, 2048>;
