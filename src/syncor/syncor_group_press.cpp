#include <algorithm>

#include "core/thread_checks.h"
#include "core/wrapping_count.h"
#include "syncor/syncor_group.h"

// A press of "Analyse" in the group: its number, the tracks that capture for it, and the room of the analysis' slots,
// which a press makes outside the lock and the group takes, grows into and lets go of.

void SyncorGroup::StartAnalysis(Room& room, uint32_t press) {
    R_ASSERT_GUI_THREAD();
    R_ASSERT_HELD(Lock);
    // The captures from now on are this press's, whether the present ones are or those after an analysis under way.
    Press = press;
    PressCycle = Record.Cycle;
    // The captures that the press keeps go on along the same timeline, and so do the seams that they passed: a track
    // that jumps back where another one did before the press still matches it. With no capture kept, they are
    // forgotten.
    const auto capturing = [](const Track* track) { return track->IsCapturing(); };
    if (std::none_of(Tracks.begin(), Tracks.end(), capturing)) SeamCount = 0;
    Line.Played = false;
    Line.Trouble = SyncorCaptureTrouble::None;
    if (Job.Step != Stage::Idle) {
        Job.Superseded = true;
        // Kept for the hand-over after the one under way, which may take more tracks than the slots hold now.
        if (room.size() > Spare.size()) Spare.swap(room);
    } else {
        Grow(room);
    }
}

void SyncorGroup::Enlist(Track& track) {
    R_ASSERT_GUI_THREAD();
    R_ASSERT_HELD(Lock);
    // A second "Analyse" during a capture keeps what it has collected, and its start; a capture sized for another rate
    // or channel count is replaced.
    SyncorMemberRecord& part = track.GetGroupPart();
    if (!track.IsCapturing() || !track.FitsCapture(part.CaptureData)) {
        part.CaptureMade = false;
        part.CaptureStart = static_cast<int32_t>(PressCycle);
    }
    part.AnalysisNumber = Press;
}

bool SyncorGroup::AwaitsCaptures(uint32_t press) const {
    const RSynchronizer::Locker locker(Lock);
    if (RIsLaterCount(press, Press) || Job.Step != Stage::Idle) return true;
    return std::any_of(Tracks.begin(), Tracks.end(), [](const Track* track) { return track->IsCapturing(); });
}

SyncorGroup::Room SyncorGroup::MakeRoom(size_t tracks) {
    return Room(tracks);
}

void SyncorGroup::Grow(Room& room) {
    if (room.size() <= Job.Members.size()) return;
    // The slots' buffers move; nothing is allocated or freed.
    for (size_t i = 0; i < Job.Members.size(); ++i) room[i] = std::move(Job.Members[i]);
    Job.Members.swap(room);
}

void SyncorGroup::ReleaseAnalysis() {
    std::vector<Slot> members;
    Room spare;
    {
        const RSynchronizer::Locker locker(Lock);
        members.swap(Job.Members);
        spare.swap(Spare);
        Job.Count = 0;
        Job.Measurement.Forget();
        Job.Step = Stage::Idle;
        // A press that superseded the analysis went with it: the next project's first results apply.
        Job.Superseded = false;
    }
    // Freed once the lock is let go.
}
