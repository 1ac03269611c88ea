#include "syncor/syncor_capture_maker.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/exception.h"
#include "syncor/syncor_groups.h"

// A press of "Analyse" in a group of 128 tracks at 48 kHz asks for 128 captures of a megabyte and more each, which the
// system hands out as fresh pages: made on the GUI thread, they stalled it for 80 to 150 ms. Here they are made where
// nobody waits, and the tracks start capturing once they are there, a few blocks after the press.

void SyncorCaptureMaker::AddInstance() {
    const RSynchronizer::Locker locker(InstanceLock);
    ++Instances;
    if (Running) return;
    try {
        Worker.Start();
        Running = true;
    } catch (const RException&) {
        // Without the thread each press makes what it needs itself; the next instance tries again.
    }
}

void SyncorCaptureMaker::RemoveInstance() {
    const RSynchronizer::Locker locker(InstanceLock);
    if (--Instances != 0 || !Running) return;
    Running = false;
    // What it made and did not hand over goes with it.
    Worker.Stop();
    Wanted = 0;
    TransformLength = 0;
}

void SyncorCaptureMaker::Make(SyncorGroup& group, int32_t transformLength) {
    if (!Running) {
        // No thread to hand them to: the press makes them, as a last resort.
        MakeCaptures(group);
        if (transformLength > 0) MakeTransform(transformLength);
        return;
    }
    if (transformLength > 0) TransformLength = transformLength;
    static_assert(kGroupCount <= 32, "a bit of `Wanted` for each group");
    Wanted |= uint32_t{1} << ClampSyncorGroup(group.GetIndex());
    Worker.WakeUp();
}

void SyncorCaptureMaker::MakeWanted() {
    // Busy before the request is taken, so that `IsMaking` never misses it in between.
    Busy = true;
    const uint32_t groups = Wanted.exchange(0);
    const int32_t length = TransformLength.exchange(0);
    for (int32_t group = 0; group < kGroupCount; ++group) {
        if (Worker.IsStopRequested()) break;
        if (groups & (uint32_t{1} << group)) MakeCaptures(Groups[group]);
    }
    // The captures first: the transform is needed only once they are complete, seconds later.
    if (length > 0 && !Worker.IsStopRequested()) MakeTransform(length);
    Busy = false;
}

void SyncorCaptureMaker::MakeTransform(int32_t length) {
    auto correlator = std::make_unique<SyncorCorrelator>();
    correlator->Setup(length);
    // The one that it replaces, if another press installed one meanwhile, goes here too.
    correlator = Groups.GetHandOver().Install(std::move(correlator));
}

void SyncorCaptureMaker::MakeCaptures(SyncorGroup& group) {
    struct Made {
        SyncorGroupTrack* Track = nullptr;
        int32_t Length = 0;
        int32_t Channels = 0;
        SyncorCapture Capture;
    };
    std::vector<Made> made;
    size_t room = 0;
    for (;;) {
        // The captures that the tracks gave up for the new ones go here, outside the lock.
        made.clear();
        made.reserve(room);
        {
            const RSynchronizer::Locker locker(group.GetLock());
            const std::vector<SyncorGroupTrack*>& tracks = group.GetTracks();
            const auto waits = [](const SyncorGroupTrack* track) {
                return track->IsCapturing() && !track->GetMemberRecord().CaptureMade;
            };
            const auto waiting = static_cast<size_t>(std::count_if(tracks.begin(), tracks.end(), waits));
            if (waiting == 0) return;
            if (waiting > made.capacity()) {
                // Nothing is allocated under the lock, which every audio thread takes.
                room = waiting;
                continue;
            }
            for (SyncorGroupTrack* track : tracks) {
                if (waits(track)) made.push_back({track, track->GetCaptureLength(), track->GetCaptureChannels(), {}});
            }
        }
        for (Made& capture : made) capture.Capture.Reset(capture.Length, capture.Channels);
        // One that a track does not take, as its rate or channels changed meanwhile, waits for the next round.
        const RSynchronizer::Locker locker(group.GetLock());
        for (Made& capture : made) group.GiveCapture(*capture.Track, capture.Capture);
    }
}
