#include <algorithm>
#include <cmath>

#include "core/thread_checks.h"
#include "editors/graphs/peak_meter.h"
#include "syncor/syncor_audio_effect_plugin.h"
#include "syncor/syncor_editor_link.h"
#include "syncor/syncor_group.h"

// Preparing a track for the host's channels and rate: its part of the group's cycle and of the coherence measurement
// starts afresh, and so do the group's spectra and the track's meters.

namespace {

constexpr int32_t kFrameSize = SyncorCoherenceTrack::kFrameSize;

constexpr double kNothing = 1e-50;
/// The coherence spectra follow with this time constant, in seconds.
constexpr double kCoherenceSeconds = 0.2;

}  // namespace

int32_t SyncorAudioEffectPlugin::Prepare(int32_t channels, double sampleRate) {
    {
        const RSynchronizer::Locker shared(Shared.Lock);
        RAudioEffectMultiPlugin::Prepare(channels, sampleRate);
        const double updatesPerTimeConstant = sampleRate * kCoherenceSeconds / kFrameSize;
        R_ASSERT_HELD(Shared.Lock);
        SyncorGroup::StartTrackAfresh(
            *this, std::fabs(updatesPerTimeConstant) < kNothing ? 0.0 : std::exp(-1.0 / updatesPerTimeConstant));

        // A capture under way goes on with the channels that it began with: a buffer for a channel that was added
        // would be made under the lock that every track's block waits for, and hold silence for the start of the
        // capture.

        SyncorGroup& group = JoinGroup();
        group.FinishCombining();
        group.ResetCycle();
        SyncorGroupRecord& record = group.Record;
        {
            const RSynchronizer::Locker locker(record.Lock);
            record.CoherenceSpectrum.fill(1.0f);
            record.WeightedCoherenceSpectrum.fill(1.0f);
        }
    }

    // The meters are the instance's own, and an open editor resets its controls: outside the lock that every track's
    // block waits for. The instance lock, which the host holds meanwhile, keeps the editor open.
    Meters->SetSampleRate(sampleRate);
    if (SyncorEditorLink* link = EditorLink) link->MetersReset();
    return 0;
}
