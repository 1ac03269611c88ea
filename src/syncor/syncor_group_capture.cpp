#include <algorithm>
#include <cmath>
#include <span>

#include "core/thread_checks.h"
#include "dsp/vector/vector.h"
#include "syncor/syncor_group.h"
#include "syncor/syncor_group_track.h"
#include "syncor/syncor_host_time.h"

// After "Analyse" every track of the group captures its input, on the group's timeline: the host's samples, with the
// jumps taken out that every track made together (a loop's seam). Once every capture is complete, the block that
// closes the cycle hands them over to the worker (`syncor_group_hand_over.cpp`), and a later one applies what the
// worker found (`syncor_group_results.cpp`).

namespace {

/// A block that starts further than this, in samples, from where the last one ended, does not continue it.
constexpr double kGapTolerance = 0.25;
/// Hosts that give only quarter notes round them to about this many.
constexpr double kQuarterRounding = 1e-4;

}  // namespace

bool SyncorGroup::GiveCapture(Track& track, SyncorCapture& capture) {
    R_ASSERT_HELD(Lock);
    // A track that left the group, or whose press was ended, since; one whose rate or channels changed meanwhile
    // waits for the next capture.
    if (std::find(Tracks.begin(), Tracks.end(), &track) == Tracks.end()) return false;
    SyncorMemberRecord& part = track.GetGroupPart();
    if (!track.IsCapturing() || part.CaptureMade) return false;
    if (!track.FitsCapture(capture)) return false;
    std::swap(part.CaptureData, capture);
    part.CaptureMade = true;
    return true;
}

void SyncorGroup::EndCapture(Track& track, SyncorAnalysisReason why, std::vector<SyncorCapture>* left) {
    R_ASSERT_HELD(Lock);
    SyncorMemberRecord& part = track.GetGroupPart();
    if (left && left->size() < left->capacity()) left->push_back(std::move(part.CaptureData));
    part.CaptureStart = SyncorMemberRecord::kNotCapturing;
    part.CaptureData.Reset(0, 0);
    // A capture that ends without a measurement leaves the old settings.
    if (track.GetAnalysisState() == Track::AnalysisState::Capturing) track.SetNotDone(why);
}

void SyncorGroup::Capture(Track& track, double position, double quarterTempo, const float* const* inputs,
                          int32_t frames, int32_t cycle) {
    R_ASSERT_HELD(Lock);
    SyncorMemberRecord& part = track.GetGroupPart();
    SyncorCapture& capture = part.CaptureData;
    const int32_t half = capture.GetHalf();
    // A capture still to be made starts once it is there, with the other tracks that waited for theirs.
    if (part.CaptureStart >= cycle || !part.CaptureMade || half < 1 || capture.Fill >= half || frames < 1) return;
    // Only a playing transport tells where a block lies in the host's time.
    double at = position;
    const double rate = track.GetSampleRate();
    if (at < 0.0 || !(rate > 0.0)) return;

    if (capture.Fill > 0 && capture.Rate != rate) RestartCaptures(SyncorCaptureTrouble::RateChanged);
    // The host's samples are exact; its quarter notes may be rounded.
    const double tolerance = quarterTempo > 0.0
                                 ? std::max(kGapTolerance, kQuarterRounding * kSecondsPerMinute * rate / quarterTempo)
                                 : kGapTolerance;
    double shift = 0;
    if (!FollowTimeline(capture, static_cast<uint32_t>(cycle), frames, at, shift, tolerance)) {
        // This track jumped where the others did not, or the other way round: they no longer play the same audio.
        RestartCaptures(SyncorCaptureTrouble::Jumped);
        FollowTimeline(capture, static_cast<uint32_t>(cycle), frames, at, shift, tolerance);
    }
    if (capture.Fill == 0) {
        capture.Start = at - shift;
        capture.Rate = rate;
    }
    capture.Shift = shift;
    capture.Next = at + frames;
    if (Line.Cycle == static_cast<uint32_t>(cycle) && Line.Host == at) Line.Next = capture.Next;
    Line.Played = true;

    const int32_t count = std::min(frames, half - capture.Fill);
    const int32_t channels = std::clamp<int32_t>(track.GetChannelCount(), 0, capture.Channels);
    float* samples = &capture.Samples[capture.Fill];
    if (channels > 0) RVector::Copy(samples, inputs[0], count);
    // Channel by channel, in the order in which the analysis has always added them up.
    for (int32_t channel = 1; channel < channels; ++channel) RVector::Add(samples, inputs[channel], count);
    capture.Fill += count;
}

bool SyncorGroup::FollowTimeline(const SyncorCapture& capture, uint32_t cycle, int32_t frames, double& at,
                                 double& shift, double tolerance) {
    Timeline& line = Line;
    const bool sameCycle = line.Known && line.Cycle == cycle;
    const bool sameBlock = sameCycle && std::fabs(line.Host - at) <= tolerance;
    if (capture.Fill > 0) {
        // A block that does not continue the capture is a seam of the timeline, such as a loop's, or a gap. The
        // tracks of one cycle may play different host positions, one of them ahead of the others, but the seams they
        // pass are the group's: a track that jumped where the others did not, or the other way round, no longer
        // plays what its capture holds at the place that the others' captures give it.
        const double along = capture.Next - capture.Shift;
        if (std::fabs(at - capture.Next) <= tolerance) {
            at = capture.Next;
            if (PassesSeam(along, frames, tolerance)) return false;
        } else if (!MatchSeam(capture, along, at - capture.Next, tolerance)) {
            return false;
        }
        shift = capture.Shift + (at - capture.Next);
        if (sameBlock) return true;
    } else if (sameBlock) {
        at = line.Host;
        shift = line.Shift;
        return true;
    } else if (line.Known) {
        if (std::fabs(at - line.Next) <= tolerance) at = line.Next;
        shift = line.Shift;
    }
    if (!sameBlock) line = {true, cycle, at, at, shift, line.Played, line.Trouble};
    return true;
}

bool SyncorGroup::PassesSeam(double along, int32_t frames, double tolerance) const {
    return std::any_of(Seams.begin(), Seams.begin() + SeamCount, [&](const Seam& seam) {
        return seam.At >= along - tolerance && seam.At < along + frames - tolerance;
    });
}

bool SyncorGroup::MatchSeam(const SyncorCapture& capture, double along, double by, double tolerance) {
    const auto seams = std::span(Seams).first(SeamCount);
    const auto known = std::find_if(seams.begin(), seams.end(),
                                    [&](const Seam& seam) { return std::fabs(seam.At - along) <= tolerance; });
    if (known != seams.end()) return std::fabs(known->By - by) <= tolerance;
    // The first capture at this place: any other that played past it did not jump there.
    double behind = along;
    for (const Track* track : Tracks) {
        const SyncorCapture& other = track->GetMemberRecord().CaptureData;
        if (&other == &capture || !track->IsCapturing() || other.Fill == 0) continue;
        const double otherAlong = other.Next - other.Shift;
        if (other.Start < along - tolerance && otherAlong > along + tolerance) return false;
        behind = std::min(behind, otherAlong);
    }
    // A seam that every capture has passed is done with; more at once than that, no loop makes.
    const auto passed = [&](const Seam& seam) { return seam.At < behind - tolerance; };
    SeamCount = static_cast<size_t>(std::remove_if(seams.begin(), seams.end(), passed) - seams.begin());
    if (SeamCount == kSeams) return false;
    Seams[SeamCount++] = {along, by};
    return true;
}

void SyncorGroup::RestartCaptures(SyncorCaptureTrouble why) {
    SeamCount = 0;
    for (Track* track : Tracks) {
        if (track->IsCapturing()) track->GetGroupPart().CaptureData.Fill = 0;
    }
    Line.Trouble = why;
}

SyncorCaptureTrouble SyncorGroup::GetCaptureTrouble() const {
    R_ASSERT_HELD(Lock);
    if (!Line.Played) return SyncorCaptureTrouble::NotPlaying;
    return Line.Trouble != SyncorCaptureTrouble::None ? Line.Trouble : SyncorCaptureTrouble::Stopped;
}
