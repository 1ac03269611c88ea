#include <algorithm>
#include <cmath>
#include <span>

#include "core/library.h"
#include "syncor/syncor_group.h"
#include "syncor/syncor_group_track.h"

// The hand-over of the captures: the block that closes a cycle in which every capture of the group is complete finds
// which of them can be measured together and where each started, and swaps them into the analysis' slots for the
// worker.

namespace {

/// Captures whose starts on the timeline lie further than this, in samples, from whole samples apart did not play the
/// same samples.
constexpr double kStartTolerance = 0.25;

}  // namespace

void SyncorGroup::HandOver(const Track& closing) {
    if (Job.Step != Stage::Idle) return;
    Instances& members = CaptureList;
    members.clear();
    for (Track* track : Tracks) {
        if (track->IsCapturing()) members.push_back(track);
    }
    if (members.empty() || WaitForCaptures(members)) return;
    LeaveOutBeyondRoom(members);

    Instances& tracks = MeasureList;
    FindComparableCaptures(closing, members, tracks);
    // In samples of the rate that the captures ran at: the pressing instance may not have known its rate, and a track
    // may have changed its rate since.
    const int32_t maxLag = tracks.empty() ? 0 : tracks.front()->GetMaxLag();
    if (tracks.size() >= 2) {
        if (const SyncorCaptureTrouble trouble = FindStarts(members, tracks, maxLag);
            trouble != SyncorCaptureTrouble::None) {
            return RestartCaptures(trouble);
        }
    }

    bool main = false;
    for (size_t i = 0; i < members.size(); ++i) {
        Track& track = *members[i];
        SyncorMemberRecord& part = track.GetGroupPart();
        Slot& slot = Job.Members[i];
        slot.Track = &track;
        slot.Analysed = std::find(tracks.begin(), tracks.end(), &track) != tracks.end();
        slot.Main = track.IsMainTrack();
        main |= slot.Analysed && slot.Main;
        slot.NoiseFloor = static_cast<float>(track.GetNoiseFloorAmplitude());
        slot.UserDelay = track.GetUserDelay();
        slot.Played = {std::max(track.GetComputedDelay() + slot.UserDelay, 0), track.IsPhaseInverted()};
        slot.Measured = {};
        if (!slot.Analysed) {
            slot.Measured.Why = part.CaptureData.IsComplete() ? SyncorAnalysisReason::OtherSampleRate
                                : track.IsHostBypassed()      ? SyncorAnalysisReason::Bypassed
                                                              : SyncorAnalysisReason::NotPlayed;
        }
        // The worker takes the audio, and frees it: the track keeps an empty capture until the results come.
        std::swap(slot.Capture, part.CaptureData);
    }
    Job.Count = members.size();
    Job.Failed = false;
    Job.Press = Press;
    Job.Measurement.Configure(maxLag, tracks.empty() || tracks.front()->AnalysesWithPhase());
    // An analysis of two tracks or more without a main track takes one draw from the process's random state, here on
    // the audio thread where that state is guarded, so that whatever else draws from it, as the preset randomiser,
    // sees the same sequence. The reference itself is chosen by what the tracks measure; a track alone draws nothing.
    if (!main && tracks.size() >= 2) RLibrary::NextRandom();
    Job.Step = Stage::HandedOver;
    if (Worker) Worker->WakeUp();
}

void SyncorGroup::LeaveOutBeyondRoom(Instances& members) {
    if (members.size() > Job.Members.size()) Grow(Spare);
    if (members.size() <= Job.Members.size()) return;
    // Tracks that joined the group while "Analyse" was being pressed, beyond the room that the press made: slots made
    // here would be made in an audio block. The capture stays with the track until the next "Analyse" frees it.
    for (Track* track : std::span(members).subspan(Job.Members.size())) {
        track->GetGroupPart().CaptureStart = SyncorMemberRecord::kNotCapturing;
        if (track->GetAnalysisState() == Track::AnalysisState::Capturing)
            track->SetNotDone(SyncorAnalysisReason::AddedDuringAnalysis);
    }
    members.resize(Job.Members.size());
}

SyncorCaptureTrouble SyncorGroup::FindStarts(const Instances& members, const Instances& tracks, int32_t maxLag) {
    const SyncorCapture& first = tracks.front()->GetGroupPart().CaptureData;
    const double origin = first.Start;
    const int32_t limit = first.GetHalf() / 2;
    int32_t earliest = 0, latest = 0;
    for (size_t i = 0; i < members.size(); ++i) {
        const Track* track = members[i];
        if (std::find(tracks.begin(), tracks.end(), track) == tracks.end()) continue;
        const double exact = track->GetMemberRecord().CaptureData.Start - origin;
        const double whole = std::round(exact);
        // Between two samples: the tracks did not play the same samples.
        if (std::fabs(exact - whole) > kStartTolerance) return SyncorCaptureTrouble::Jumped;
        // The slot that `HandOver` gives the track.
        int32_t& offset = Job.Members[i].StartOffset;
        offset = static_cast<int32_t>(whole);
        earliest = std::min(earliest, offset);
        latest = std::max(latest, offset);
    }
    // So far apart that too little audio is common to both.
    return latest - earliest + maxLag > limit ? SyncorCaptureTrouble::FarApart : SyncorCaptureTrouble::None;
}

bool SyncorGroup::WaitForCaptures(const Instances& members) const {
    return std::any_of(members.begin(), members.end(), [&](const Track* track) {
        const SyncorMemberRecord& part = track->GetMemberRecord();
        const SyncorCapture& capture = part.CaptureData;
        // One whose capture is being made waits for it, however long the maker takes.
        if (!part.CaptureMade) return true;
        return capture.GetLength() > 0 && !capture.IsComplete() && Record.Cycle - part.LastCycle <= kStalledCycles;
    });
}

void SyncorGroup::FindComparableCaptures(const Track& closing, const Instances& members, Instances& comparable) {
    const auto captureOf = [](const Track* track) -> const SyncorCapture& {
        return track->GetMemberRecord().CaptureData;
    };
    const auto countLike = [&](const Track* model) {
        return std::count_if(members.begin(), members.end(), [&](const Track* track) {
            return captureOf(track).IsComplete() && captureOf(track).IsComparable(captureOf(model));
        });
    };
    // The most tracks that one measurement can take; on a tie, the closing track's.
    const Track* model = nullptr;
    ptrdiff_t most = 0;
    if (captureOf(&closing).IsComplete() && closing.IsCapturing()) {
        model = &closing;
        most = countLike(&closing);
    }
    for (const Track* track : members) {
        if (!captureOf(track).IsComplete()) continue;
        if (const ptrdiff_t count = countLike(track); count > most) {
            model = track;
            most = count;
        }
    }
    comparable.clear();
    if (!model) return;
    for (Track* track : members) {
        if (captureOf(track).IsComplete() && captureOf(track).IsComparable(captureOf(model))) {
            comparable.push_back(track);
        }
    }
}
