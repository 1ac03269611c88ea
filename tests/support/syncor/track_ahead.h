#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "support/syncor/rate_and_block.h"
#include "support/syncor/syncor_track.h"
#include "support/wait.h"

/// Three tracks of one source, 0, 6 and 14 samples late, whose host plays the first `Lead` blocks ahead of the others,
/// as hosts do with look-ahead; on threads of their own that play each block together, or one after the other. The
/// analysis gives them delays of 14, 8 and 0.
class TrackAhead {
public:
    TrackAhead(int32_t lead, bool onThreads) : Lead(lead), OnThreads(onThreads), Source(Noise(4 * 48000, 36 + lead)) {
        for (const int32_t lag : {0, 6, 14}) {
            const Signal input = MakeTrack(Source, lag, 1.0f);
            Tracks.push_back(std::make_unique<SyncorTrack>(kRate, std::vector<Signal>{input, input}));
            // A host does not wait for the worker.
            Tracks.back()->WaitsForAnalysis = false;
        }
    }

    void Play() {
        const auto play = [&](size_t track) { Tracks[track]->Process(At + (track == 0 ? Lead * kBlock : 0), kBlock); };
        if (OnThreads) {
            std::vector<std::thread> threads;
            for (size_t track = 0; track < Tracks.size(); ++track) threads.emplace_back(play, track);
            for (std::thread& thread : threads) thread.join();
        } else {
            for (size_t track = 0; track < Tracks.size(); ++track) play(track);
        }
        At += kBlock;
    }

    /// Presses "Analyse" and plays until a block has applied what the worker found, waiting for the worker after
    /// each block that handed the captures over, as a host does not.
    void PlayUntilMeasured() {
        SyncorAudioEffectPlugin& pressed = Tracks[0]->GetEffect();
        PressAnalyse(pressed);
        while (At + (Lead + 1) * kBlock <= std::ssize(Source) && !IsMeasured()) {
            Play();
            if (pressed.IsAnalysisPending()) {
                EXPECT_TRUE(WaitUntil([&] { return !pressed.IsAnalysing(); }));
            }
        }
        ASSERT_TRUE(IsMeasured());
    }

    bool IsMeasured() {
        return Tracks[0]->GetEffect().GetAnalysisState() == SyncorAudioEffectPlugin::AnalysisState::Measured;
    }

    /// The delay that `track` played in its block at `at`: `before` or `after`, else -1. Read at the end of the
    /// block, beyond what the delay line held from before.
    int32_t PlayedDelay(size_t track, int64_t at, int32_t before, int32_t after) const {
        const Signal& in = Tracks[track]->Input[0];
        const Signal& out = Tracks[track]->Output[0];
        for (const int32_t delay : {before, after}) {
            bool same = true;
            for (int64_t i = at + kBlock - 64; i < at + kBlock; ++i) same &= out[i] == in[i - delay];
            if (same) return delay;
        }
        return -1;
    }

    /// Every place of the song that every track played has the old delays on every track or the new ones on every
    /// track, and once the new ones, for ever.
    void ExpectOnePlaceOfSwitching() const {
        bool switched = false;
        for (int64_t at = Lead * kBlock; at < At; at += kBlock) {
            const int32_t first = PlayedDelay(0, at, 0, 14), second = PlayedDelay(1, at, 0, 8);
            EXPECT_TRUE((first == 0 && second == 0 && !switched) || (first == 14 && second == 8))
                << "at block " << at / kBlock << ": " << first << " " << second;
            switched = first == 14;
        }
        EXPECT_TRUE(switched);
    }

    int32_t Lead;
    bool OnThreads;
    Signal Source;
    std::vector<std::unique_ptr<SyncorTrack>> Tracks;
    int64_t At = 0;
};
