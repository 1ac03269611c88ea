#include "syncor/syncor_capture.h"

#include "syncor/syncor_correlator.h"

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
