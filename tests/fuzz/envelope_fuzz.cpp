// Seeds: fixtures/dsp/generator

#include <cmath>
#include <vector>

#include "core/exception.h"
#include "dsp/envelope/envelope_computer.h"
#include "io/memory_stream.h"
#include "io/xml_exchange.h"
#include "io/xml_item.h"
#include "support/io/bytes.h"

namespace {

constexpr int32_t kBlock = 700;
constexpr float kGuard = 12345.0f;

/// Fills a guarded block in two uneven pieces, as a caller that renders block by block does; a write outside the
/// block or a position that goes back is a finding.
template <typename Sample, typename Render>
void RenderGuarded(REnvelopeComputer& computer, double x0, double dx, Render render, bool expectFinite) {
    std::vector<Sample> block(kBlock + 2, kGuard);
    constexpr int32_t kFirst = 123;
    render(computer, block.data() + 1, x0, dx, kFirst);
    render(computer, block.data() + 1 + kFirst, x0 + kFirst * dx, dx, kBlock - kFirst);
    if (block.front() != kGuard || block.back() != kGuard) __builtin_trap();
    if (expectFinite)
        for (int32_t i = 1; i <= kBlock; ++i)
            if (!std::isfinite(block[i])) __builtin_trap();
}

}  // namespace

// Envelopes as envelope graphs, presets and generators store them: each loads, builds or throws, and its blocks stay
// within their bounds. A root named "Ranged" also reads the ranges.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RXmlItem item;
    if (!LoadXmlBytes(item, {data, size})) return 0;
    REnvelope envelope;
    envelope.StoreRanges = item.GetName().EqualsNoCase("Ranged");
    envelope.SaveSettings({false, item});
    // Within the ranges that editors give, every value is a number.
    const bool ordinary = !envelope.StoreRanges;
    REnvelopeComputer computer;
    try {
        computer.Build(envelope);
    } catch (const RException&) {
        return 0;
    }
    const double x0 = envelope.MinX - 0.1, dx = (envelope.MaxX - envelope.MinX + 0.2) / kBlock;
    REnvelopeComputer copy = computer;
    RenderGuarded<float>(
        computer, x0, dx,
        [](REnvelopeComputer& c, float* out, double x, double d, int32_t n) { c.Render(out, x, d, n); }, ordinary);
    RenderGuarded<double>(
        copy, x0, dx,
        [](REnvelopeComputer& c, double* out, double x, double d, int32_t n) { c.RenderDouble(out, x, d, n); },
        ordinary);
    if (ordinary && !(computer.GetPosition() >= envelope.MaxX)) __builtin_trap();

    // What was read is written and read back to the same points as validating them once more gives: validation
    // parts points that share an X in the list's order, so a second one may still part, and drop, some of those.
    RXmlItem saved("Envelope"_s);
    envelope.SaveSettings({true, saved});
    REnvelope again;
    again.StoreRanges = envelope.StoreRanges;
    again.SaveSettings({false, saved});
    REnvelope validated = envelope;
    validated.ValidatePoints();
    if (again.Points.size() != validated.Points.size()) __builtin_trap();
    return 0;
}
