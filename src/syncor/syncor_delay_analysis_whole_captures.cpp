#include <algorithm>
#include <vector>

#include "syncor/syncor_delay_analysis.h"
#include "syncor/syncor_delay_analysis_constants.h"

using namespace syncor_delay;

namespace {

/// A track shares sound with another where their whole captures' normalised correlation reaches this high at some
/// offset within the frames' reach, however unclear its peak. (On the simulated recordings, an unrelated kit reached at
/// most 0.15 against every track of the set but one, which `kSharedWith` answers; of the tracks that share the set's
/// sound and were left out for several sources or no common signal, none stayed below 0.25 against every other, choir
/// microphones in a hall that were told they share nothing reached 0.28 to 0.52.)
constexpr double kShared = 0.2;

/// With more than one track to share with, a track whose short frames found no peak that stands out against any of
/// them shares sound with the others only where a track without an instrument of its own reaches `kShared`, or at
/// least this many tracks do: a close microphone alone may meet it by chance. (On the simulated recordings, an
/// unrelated kit reached it with one track alone, 0.242 against the floor tom's microphone, its next 0.188, and was
/// told that it shares sound, or lies beyond "Maximum delay", at every main track. On them and on 25 batches of other
/// seeds, the tracks of a set that reached it with one track alone were far room microphones, 0.21 to 0.25 against
/// the room's, and a choir's bass microphone, 0.30 to 0.35 against a spot microphone, whose peaks in the frames stood
/// out; with any one track at all, a far room microphone whose frames found none was told that it shares no sound.
/// So, only a choir's hall microphone, at one press of ten and left out for an untrue reason before, is now told that
/// it shares no sound instead of hearing several sources.)
constexpr size_t kSharedWith = 2;

}  // namespace

SyncorCorrelator::Track SyncorDelayAnalysis::GetCorrelatorTrack(const Slot& slot) {
    return {slot.Capture.Samples.data(), slot.Capture.Sampled.data(), &slot.Capture.Energy, slot.StartOffset};
}

void SyncorDelayAnalysis::TransformWhole(size_t j, Marks& marks) {
    const Slots& tracks = Tracks;
    SyncorCorrelator& correlator = *Correlator;
    SyncorCapture& capture = tracks[j]->Capture;
    // The whole capture's spectrum places a lag to the sample where the short frames find it.
    correlator.Setup(capture.GetLength());
    correlator.Transform(capture.Samples.data(), capture.Sampled);
    marks.Transformed[j] = true;
}

SyncorCorrelator::Result SyncorDelayAnalysis::CorrelateWholeAbout(int32_t reference, size_t j, int32_t lag) {
    return Correlator->Correlate(GetCorrelatorTrack(*Tracks[static_cast<size_t>(reference)]),
                                 GetCorrelatorTrack(*Tracks[j]), lag, kPlacementReach, false);
}

SyncorCorrelator::Far SyncorDelayAnalysis::FindWholeFar(int32_t reference, int32_t j, int32_t farthest) {
    return Correlator->FindFar(GetCorrelatorTrack(*Tracks[static_cast<size_t>(reference)]),
                               GetCorrelatorTrack(*Tracks[static_cast<size_t>(j)]), MaxLag, farthest);
}

std::vector<bool> SyncorDelayAnalysis::FindUnrelated(int32_t reference) {
    const Slots& tracks = Tracks;
    SyncorCorrelator& correlator = *Correlator;
    const SyncorSourceMap& map = correlator.Sources;
    const size_t count = tracks.size();
    std::vector<bool> unrelated(count, false);
    // Where no two instruments stand beside microphones of their own, the tracks may be one source under loud noise
    // of their own, whose whitened correlation hardly stands out: the plain one still places them.
    if (map.CountClose() < 2) return unrelated;
    const SyncorCapture& capture = tracks.front()->Capture;
    const auto lowest = static_cast<int32_t>(SyncorCorrelator::kWaveformLowest * capture.GetLength() / capture.Rate);
    // Each pair is measured once, and only until a track is found to share with one.
    std::vector<int8_t> known(count * count, 0);
    const auto shares = [&](size_t a, size_t b) {
        int8_t& pair = known[std::min(a, b) * count + std::max(a, b)];
        if (pair == 0) {
            const double stands = correlator.MeasureSharedWaveform(
                GetCorrelatorTrack(*tracks[a]), GetCorrelatorTrack(*tracks[b]), lowest, map.GetFarthest());
            pair = stands >= SyncorCorrelator::kSharedWaveform ? 1 : -1;
        }
        return pair > 0;
    };
    const auto first = static_cast<size_t>(reference);
    for (size_t j = 0; j < count; ++j) {
        if (j == first || shares(first, j)) continue;
        bool any = false;
        for (size_t k = 0; k < count && !any; ++k) any = k != j && k != first && shares(k, j);
        unrelated[j] = !any;
    }
    return unrelated;
}

bool SyncorDelayAnalysis::SharesSound(int32_t reference, int32_t j, int32_t reach, const std::vector<bool>& partners) {
    const Slots& tracks = Tracks;
    const SyncorCorrelator::Track track = GetCorrelatorTrack(*tracks[static_cast<size_t>(j)]);
    const auto shares = [&](size_t k) {
        return Correlator->PeakHeight(GetCorrelatorTrack(*tracks[k]), track, reach) >= kShared;
    };
    // Where there are several to share with and the short frames found no peak that stands out against any of them,
    // one close microphone alone is not enough: a low drum rings at one pitch for long, so that another kit's drum of
    // about that pitch meets it at some offset by chance.
    const SyncorSourceMap& map = Correlator->Sources;
    size_t asked = 0, shared = 0;
    for (size_t k = 0; k < tracks.size(); ++k) {
        asked += k != static_cast<size_t>(j) && (k == static_cast<size_t>(reference) || partners[k]);
    }
    const bool doubt = asked > 1 && !map.SharesAnything(j, reference);
    const auto enough = [&](size_t k) {
        ++shared;
        return !doubt || shared >= kSharedWith || !map.IsClose(static_cast<int32_t>(k));
    };
    // The reference first: most tracks share with it, and the others need not be asked once enough have.
    if (shares(static_cast<size_t>(reference)) && enough(static_cast<size_t>(reference))) return true;
    for (size_t k = 0; k < tracks.size(); ++k) {
        if (k != static_cast<size_t>(j) && k != static_cast<size_t>(reference) && partners[k] && shares(k) &&
            enough(k)) {
            return true;
        }
    }
    return false;
}
