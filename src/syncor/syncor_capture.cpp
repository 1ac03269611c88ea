#include "syncor/syncor_capture.h"

#include <algorithm>
#include <bit>

#include "syncor/syncor_correlator.h"

namespace {

/// The seconds that a capture's arrays are sized for, before their length is rounded up to a power of two. A capture
/// holds half as many samples as its arrays: 2.7 to 3.0 seconds at 44.1 to 192 kHz (131072 samples at 44.1 and 48
/// kHz).
constexpr double kCaptureSeconds = 4.0;

}  // namespace

int32_t SyncorCapture::GetLengthAt(double sampleRate) {
    const auto length = static_cast<int32_t>(sampleRate * kCaptureSeconds);
    return length > 2 ? static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(length))) : std::max(length, 0);
}

void SyncorCapture::Reset(int32_t length, int32_t channels) {
    const bool sized = length > 0 && channels > 0;
    // Written here, so that neither a block nor the analysis meets a fresh page.
    Samples.assign(sized ? length : 0, 0.0f);
    Samples.shrink_to_fit();
    Channels = sized ? channels : 0;
    Energy.assign(sized ? SyncorCorrelator::GetEnergySize(length / 2) : 0, 0.0);
    Energy.shrink_to_fit();
    Sampled.assign(sized ? SyncorCorrelator::GetSampledSize(length) : 0, 0.0f);
    Sampled.shrink_to_fit();
    Fill = 0;
}

bool SyncorCapture::Fits(int32_t length, int32_t channels) const {
    const bool sized = length > 0 && channels > 0;
    return GetLength() == (sized ? length : 0) && Channels == (sized ? channels : 0);
}
