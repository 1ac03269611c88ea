#include "dsp/envelope/envelope_computer.h"

#include <gtest/gtest.h>

#include <vector>

#include "bench/bench.h"

namespace {

/// A curve of every kind of segment, with rounded corners.
REnvelope MixedEnvelope() {
    REnvelope envelope;
    constexpr int32_t kPoints = 13;
    for (int32_t i = 0; i < kPoints; ++i) {
        REnvelopePoint point;
        point.X = static_cast<double>(i) / (kPoints - 1);
        point.Y = i % 2 == 0 ? 0.2 : 0.9;
        point.Type = i % REnvelope::kControlTypeCount;
        point.Curvature = 0.4;
        point.SmoothX1 = i % 3 == 0 ? 0.3 : 0;
        envelope.Points.push_back(point);
    }
    return envelope;
}

/// A block of one cycle, as the signal generator renders it, against the same values found point by point.
TEST(EnvelopeBench, BlockAgainstPointEvaluation) {
    constexpr int32_t kCount = 8192;
    constexpr double kStep = 1.0 / kCount;
    REnvelopeComputer computer;
    computer.Build(MixedEnvelope());
    std::vector<float> out(kCount);
    const auto block = [&] {
        REnvelopeComputer fresh = computer;
        fresh.Render(out.data(), 0, kStep, kCount);
        bench::Keep(out);
    };
    const auto points = [&] {
        REnvelopeComputer fresh = computer;
        for (int32_t i = 0; i < kCount; ++i) {
            const double x = i * kStep;
            out[i] = static_cast<float>(fresh.GetItemAt(x).GetValue(x));
        }
        bench::Keep(out);
    };
    bench::Report("envelope_block_render", bench::Ratio(block, points), 0.8);
}

}  // namespace
