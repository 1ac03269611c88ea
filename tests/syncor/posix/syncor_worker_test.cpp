#include <gtest/gtest.h>
#include <pthread.h>

#include "support/syncor/rate_and_block.h"
#include "support/syncor/syncor_track.h"
#include "support/wait.h"
#include "syncor/syncor_groups.h"

/// What the sanitizers' allocators hold, where the build has them: not every compiler ships their header.
extern "C" [[gnu::weak]] size_t __sanitizer_get_current_allocated_bytes();

namespace {

/// While it lives, a new thread asks for a stack that no system gives, so that creating one fails.
class NoThreadCanStart {
public:
    NoThreadCanStart() {
        pthread_getattr_default_np(&Former);
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        pthread_attr_setstacksize(&huge, size_t{1} << 46);
        pthread_setattr_default_np(&huge);
        pthread_attr_destroy(&huge);
    }
    ~NoThreadCanStart() {
        pthread_setattr_default_np(&Former);
        pthread_attr_destroy(&Former);
    }
    NoThreadCanStart(const NoThreadCanStart&) = delete;
    NoThreadCanStart& operator=(const NoThreadCanStart&) = delete;

private:
    pthread_attr_t Former;
};

TEST(SyncorWorker, AStartThatFailedIsTriedAgainByTheNextInstance) {
    RLock lock;
    SyncorGroups groups(lock);
    {
        const NoThreadCanStart failing;
        EXPECT_ANY_THROW(groups.AddInstance());
    }
    EXPECT_FALSE(groups.IsWorkerRunning());
    groups.AddInstance();
    EXPECT_TRUE(WaitUntil([&] { return groups.IsWorkerRunning(); }));
    groups.RemoveInstance();
    EXPECT_FALSE(groups.IsWorkerRunning());
}

TEST(SyncorWorker, TheProcessHoldsWhatItHeldBeforeAnAnalysisOnceTheWorkerWaits) {
    // The sanitizers' allocators tell how much memory is in use.
    if (!__sanitizer_get_current_allocated_bytes) GTEST_SKIP() << "Only a build with the sanitizers counts its memory.";
    const auto inUse = [] { return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes()); };
    const Signal source = Noise(static_cast<size_t>(kRate * 4), 7);
    SyncorTrack early(kRate, {source, source}), late(kRate, {MakeTrack(source, 9, 1.0f)});
    int64_t at = 0;
    const auto play = [&] {
        for (SyncorTrack* track : {&early, &late}) track->Process(at, kBlock);
        at += kBlock;
    };
    for (int32_t round = 0; round < 2; ++round) {
        // The blocks before hold the coherence measurement's frames, which stay, and the sum that the thread adding
        // up the group's spectra makes for it once, when it first takes a frame, as it does the last one here.
        for (int32_t block = 0; block < 16; ++block) play();
        EXPECT_TRUE(WaitUntil([] { return !SyncorAudioEffectPlugin::IsAddingUpCoherence(0); }));
        const int64_t before = inUse();
        PressAnalyse(early.GetEffect());
        // The press makes the transform and the captures: megabytes.
        EXPECT_GT(inUse() - before, int64_t{4} << 20);
        while (early.GetEffect().GetAnalysisState() == SyncorAudioEffectPlugin::AnalysisState::Capturing &&
               at + kBlock <= std::ssize(source)) {
            play();
        }
        EXPECT_EQ(early.GetEffect().GetComputedDelay(), 9);
        EXPECT_TRUE(WaitUntil([] { return !SyncorAudioEffectPlugin::HoldsAnalysisTransform(); }));
        // The first analysis of the process leaves less than a kilobyte.
        EXPECT_LT(inUse() - before, int64_t{16} << 10) << "round " << round;
        at = 0;
    }
}

}  // namespace
