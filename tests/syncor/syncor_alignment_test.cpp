#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <numeric>
#include <random>
#include <thread>

#include "core/library.h"
#include "core/lock.h"
#include "plugin/state_chunk.h"
#include "support/syncor/rate_and_block.h"
#include "support/syncor/syncor_track.h"
#include "syncor/syncor_group.h"

// Tracks of one source at known offsets, some inverted, go through the plug-in as hosts drive it; the analysis must
// line them up exactly, or end as "not done", but never give a wrong delay.

namespace {

using State = SyncorAudioEffectPlugin::AnalysisState;

/// A track of the session: how much its copy of the source lags, and with which sign.
struct Part {
    int32_t Lag;
    float Gain;
};

/// The tracks of one group: the shared source and, per track, an independent noise.
class Session {
public:
    Session(double rate, const Signal& source, std::vector<Part> parts, int32_t group = 0, float noise = 0)
        : Rate(rate), Parts(std::move(parts)) {
        for (size_t j = 0; j < Parts.size(); ++j) {
            Shared.push_back(MakeTrack(source, Parts[j].Lag, Parts[j].Gain));
            Own.push_back(MakeTrack(Noise(source.size(), 100 + j + 10 * group), 0, noise));
            Signal input = Shared.back();
            for (size_t i = 0; i < input.size(); ++i) input[i] += Own.back()[i];
            Tracks.push_back(std::make_unique<SyncorTrack>(rate, std::vector<Signal>{input, input}, group));
        }
    }

    SyncorAudioEffectPlugin& Effect(size_t j) { return Tracks[j]->GetEffect(); }

    /// The measured tracks line up with the latest of them and agree in polarity; the others kept delay 0.
    void ExpectConsistent() {
        int32_t aligned = INT32_MIN, latest = INT32_MIN;
        int32_t polarity = -1;
        for (size_t j = 0; j < Parts.size(); ++j) {
            SyncorAudioEffectPlugin& effect = Effect(j);
            if (effect.GetAnalysisState() != State::Measured) {
                EXPECT_EQ(effect.GetComputedDelay(), 0) << "track " << j;
                continue;
            }
            const int32_t end = effect.GetComputedDelay() + Parts[j].Lag;
            if (aligned == INT32_MIN) aligned = end;
            EXPECT_EQ(end, aligned) << "track " << j;
            latest = std::max(latest, Parts[j].Lag);
            const int32_t sign = (Parts[j].Gain < 0) != effect.IsPhaseInverted();
            if (polarity < 0) polarity = sign;
            EXPECT_EQ(sign, polarity) << "track " << j;
        }
        if (aligned != INT32_MIN) {
            EXPECT_EQ(aligned, latest);
        }
    }

    /// Every track measured, and the exact delays.
    void ExpectExact() {
        for (size_t j = 0; j < Parts.size(); ++j) EXPECT_EQ(Effect(j).GetAnalysisState(), State::Measured) << j;
        ExpectConsistent();
    }

    /// The shared parts of the outputs, with their polarity, cancel once the new delays have settled; each track's own
    /// noise, moved as the track was, is taken out first.
    void ExpectNull(size_t from, double limit) {
        std::vector<Signal> aligned;
        for (size_t j = 0; j < Parts.size(); ++j) {
            SyncorAudioEffectPlugin& effect = Effect(j);
            const float sign = effect.IsPhaseInverted() ? -1.0f : 1.0f;
            const Signal own = MakeTrack(Own[j], effect.GetComputedDelay(), sign);
            Signal out = Tracks[j]->Output[0];
            for (size_t i = 0; i < out.size(); ++i) out[i] = (out[i] - own[i]) / std::fabs(Parts[j].Gain);
            EXPECT_EQ(MaxDifference(Tracks[j]->Output[0], Tracks[j]->Output[1]), 0) << "track " << j;
            aligned.push_back(std::move(out));
        }
        for (size_t j = 1; j < aligned.size(); ++j) EXPECT_LT(NullDepth(aligned[0], aligned[j], from), limit) << j;
    }

    double Rate;
    std::vector<Part> Parts;
    std::vector<Signal> Shared, Own;
    std::vector<std::unique_ptr<SyncorTrack>> Tracks;
};

/// Plays `sessions` block by block in track order, and presses "Analyse" on the first track of each at `pressAt`.
void Play(std::vector<Session*> sessions, int64_t length, int64_t pressAt) {
    for (int64_t at = 0; at < length; at += kBlock) {
        if (at == pressAt) {
            for (Session* session : sessions) PressAnalyse(session->Effect(0));
        }
        const auto frames = static_cast<int32_t>(std::min<int64_t>(kBlock, length - at));
        for (Session* session : sessions) {
            for (auto& track : session->Tracks) track->Process(at, frames);
        }
    }
}

const std::vector<Part> kFourTracks = {{5, 1.0f}, {17, -1.0f}, {0, 1.0f}, {31, 1.0f}};

TEST(SyncorAlignment, NoiseTracksLineUpAtEveryRate) {
    for (const double rate : {44100.0, 48000.0, 96000.0}) {
        SCOPED_TRACE(rate);
        const auto length = static_cast<int64_t>(rate * 4.5);
        Session session(rate, Noise(length, 3), kFourTracks);
        Play({&session}, length, kBlock * 8);
        session.ExpectExact();
        session.ExpectNull(static_cast<size_t>(rate * 4), -120);
    }
}

TEST(SyncorAlignment, SpeechWithIndependentNoiseLinesUp) {
    const int64_t length = 4.5 * kRate;
    Session session(kRate, SpeechLike(length, kRate), {{0, 1.0f}, {12, 0.7f}, {40, -0.5f}, {3, 1.2f}}, 0, 0.003f);
    Play({&session}, length, kBlock * 8);
    session.ExpectExact();
    session.ExpectNull(static_cast<size_t>(kRate * 4), -120);
}

TEST(SyncorAlignment, GroupsDoNotAffectEachOther) {
    const double rate = 44100;
    const int64_t length = 4.5 * rate;
    Session a(rate, Noise(length, 5), {{0, 1.0f}, {9, 1.0f}, {20, -1.0f}}, 0);
    Session b(rate, Noise(length, 6), {{15, 1.0f}, {3, -1.0f}, {0, 1.0f}}, 1);
    Session idle(rate, Noise(length, 7), {{0, 1.0f}, {11, 1.0f}}, 2);
    std::vector<Session*> pressed = {&a, &b};
    for (int64_t at = 0; at + kBlock <= length; at += kBlock) {
        if (at == kBlock * 4) PressAnalyse(a.Effect(1));
        if (at == kBlock * 40) PressAnalyse(b.Effect(2));
        // The groups' tracks interleave.
        for (size_t j = 0; j < 3; ++j) {
            for (Session* session : {&a, &b, &idle}) {
                if (j < session->Tracks.size()) session->Tracks[j]->Process(at, kBlock);
            }
        }
    }
    a.ExpectExact();
    b.ExpectExact();
    for (size_t j = 0; j < 2; ++j) {
        EXPECT_EQ(idle.Effect(j).GetAnalysisState(), State::Idle);
        EXPECT_EQ(idle.Effect(j).GetComputedDelay(), 0);
    }
}

TEST(SyncorAlignment, MainTrackIsTheReference) {
    const int64_t length = 4 * kRate;
    Session session(kRate, Noise(length, 8), {{0, 1.0f}, {10, -1.0f}, {4, 1.0f}});
    session.Effect(2).ToggleMainTrack();
    session.Effect(1).ToggleMainTrack();
    EXPECT_FALSE(session.Effect(2).IsMainTrack());
    Play({&session}, length, kBlock * 2);
    session.ExpectExact();
    // The reference is never inverted, so the other two are.
    EXPECT_FALSE(session.Effect(1).IsPhaseInverted());
    EXPECT_TRUE(session.Effect(0).IsPhaseInverted());
    EXPECT_TRUE(session.Effect(2).IsPhaseInverted());
}

TEST(SyncorAlignment, WithoutAMainTrackTheFewestTracksAreInverted) {
    // Whichever track is the reference, every track lines up with the same sum; the reference is never inverted, so
    // an inverted one as the reference would invert the other six. The first track, which every track measures as
    // well as any other, is one of the two inverted ones.
    const int64_t length = 4 * kRate;
    Session session(kRate, Noise(length, 12),
                    {{0, -1.0f}, {7, 1.0f}, {3, 1.0f}, {12, 1.0f}, {5, 1.0f}, {9, -1.0f}, {1, 1.0f}, {15, 1.0f}});
    Play({&session}, length, kBlock * 2);
    session.ExpectExact();
    int32_t inverted = 0;
    for (int32_t i = 0; i < 8; ++i) inverted += session.Effect(i).IsPhaseInverted();
    EXPECT_EQ(inverted, 2);
    EXPECT_TRUE(session.Effect(0).IsPhaseInverted());
    EXPECT_TRUE(session.Effect(5).IsPhaseInverted());
}

TEST(SyncorAlignment, StandardAlgorithmInvertsNothing) {
    const int64_t length = 4 * kRate;
    Session session(kRate, Noise(length, 9), {{0, 1.0f}, {10, -1.0f}});
    session.Tracks[0]->ChangeSettings([](RXmlItem& item) { item.SetAttribute("parameterAlgorithmEnum", "Standard"); });
    Play({&session}, length, kBlock * 2);
    EXPECT_EQ(session.Effect(0).GetComputedDelay() + 0, session.Effect(1).GetComputedDelay() + 10);
    EXPECT_FALSE(session.Effect(0).IsPhaseInverted());
    EXPECT_FALSE(session.Effect(1).IsPhaseInverted());
}

TEST(SyncorAlignment, TracksBelowTheNoiseFloorAreLeftOut) {
    const int64_t length = 4 * kRate;
    Session session(kRate, Noise(length, 10), {{0, 1.0f}, {6, 1.0f}, {2, 1e-5f}});
    session.Effect(2).ToggleMainTrack();
    session.Tracks[2]->ChangeSettings([](RXmlItem& item) { item.SetAttribute("RequestedDelay", 7); });
    Play({&session}, length, kBlock * 2);
    EXPECT_EQ(session.Effect(0).GetComputedDelay(), 6);
    EXPECT_EQ(session.Effect(1).GetComputedDelay(), 0);
    EXPECT_EQ(session.Effect(2).GetAnalysisState(), State::NotDone);
    EXPECT_EQ(session.Effect(2).GetComputedDelay(), 7);
    EXPECT_FALSE(session.Effect(2).IsCapturing());
}

TEST(SyncorAlignment, TracksAreMeasuredByTheSumOfTheirChannels) {
    const int64_t length = 4 * kRate;
    const Signal source = Noise(length, 12), silent(length, 0.0f);
    const Signal early = MakeTrack(source, 0, 1.0f), late = MakeTrack(source, 6, 1.0f);
    // The source in the first of three channels, in the last of two, and in two channels that cancel.
    SyncorTrack first(kRate, {early, silent, silent});
    SyncorTrack second(kRate, {silent, late});
    SyncorTrack cancelled(kRate, {late, MakeTrack(source, 6, -1.0f)});
    for (int64_t at = 0; at < length; at += kBlock) {
        if (at == kBlock * 2) PressAnalyse(first.GetEffect());
        for (SyncorTrack* track : {&first, &second, &cancelled}) track->Process(at, kBlock);
    }
    EXPECT_EQ(first.GetEffect().GetAnalysisState(), State::Measured);
    EXPECT_EQ(first.GetEffect().GetComputedDelay(), 6);
    EXPECT_EQ(second.GetEffect().GetComputedDelay(), 0);
    EXPECT_EQ(cancelled.GetEffect().GetAnalysisReason(), SyncorAnalysisReason::BelowNoiseFloor);
}

TEST(SyncorAlignment, OneSourceIsMeasuredAsTheShortFramesMeasureIt) {
    // Where every track plainly hears one source, the whole captures answer alone; each group must come out as the
    // short frames measure it, track by track: delay, polarity, reason and reference. Copies of one noise, in groups
    // that probe where the two could part: the reference's choice, a main track, two tracks, tracks near the edge of
    // the 10 ms searched and beyond it, one under its noise floor, noise of each track's own.
    struct Case {
        std::vector<Part> Parts;
        int32_t Main = -1;
        bool Standard = false;
        float Noise = 0;
    };
    const std::vector<Part> eight = {{0, -1.0f}, {7, 1.0f},  {3, 1.0f}, {12, 1.0f},
                                     {5, 1.0f},  {9, -1.0f}, {1, 1.0f}, {15, 1.0f}};
    const std::vector<Case> cases = {
        {eight},
        {eight, 5},
        {{{0, 1.0f}, {10, -1.0f}}},
        {{{0, 1.0f}, {10, -1.0f}}, -1, true},
        {{{0, -1.0f}, {10, 1.0f}}, 0},
        {{{0, 1.0f}, {425, 1.0f}, {-420, -1.0f}, {6, 1.0f}}},
        {{{0, 1.0f}, {425, 1.0f}, {-420, -1.0f}, {6, 1.0f}}, 3},
        {{{0, 1.0f}, {450, 1.0f}, {3, -1.0f}}},
        {{{0, 1.0f}, {600, 1.0f}, {5, 1.0f}}},
        {{{0, 1.0f}, {6, 1.0f}, {2, 1e-5f}}},
        {{{0, 1.0f}, {37, -1.0f}, {-120, 1.0f}}, -1, false, 0.3f},
        {{{0, 1.0f}, {400, -1.0f}, {6, 1.0f}, {9, -1.0f}, {12, 1.0f}, {15, -1.0f}, {18, 1.0f}, {-300, -1.0f}}},
    };
    struct Outcome {
        State Kind;
        SyncorAnalysisReason Why;
        int32_t Delay, ReasonLag;
        bool Inverted, Reference;
        bool operator==(const Outcome&) const = default;
    };
    const int64_t length = 4 * kRate;
    const Signal source = Noise(length, 21);
    for (size_t c = 0; c < cases.size(); ++c) {
        const Case& group = cases[c];
        std::vector<Outcome> answers[2];
        for (const bool alone : {true, false}) {
            SyncorGroup::AnswersOneSource = alone;
            Session session(kRate, source, group.Parts, 0, group.Noise);
            if (group.Main >= 0) session.Effect(static_cast<size_t>(group.Main)).ToggleMainTrack();
            if (group.Standard) {
                session.Tracks[0]->ChangeSettings(
                    [](RXmlItem& item) { item.SetAttribute("parameterAlgorithmEnum", "Standard"); });
            }
            Play({&session}, length, kBlock * 2);
            if (!group.Standard) session.ExpectConsistent();
            for (size_t j = 0; j < group.Parts.size(); ++j) {
                const SyncorAudioEffectPlugin& effect = session.Effect(j);
                answers[alone].push_back({effect.GetAnalysisState(), effect.GetAnalysisReason(),
                                          effect.GetComputedDelay(), effect.GetReasonLag(), effect.IsPhaseInverted(),
                                          effect.IsAnalysisReference()});
            }
        }
        SyncorGroup::AnswersOneSource = true;
        for (size_t j = 0; j < group.Parts.size(); ++j) {
            EXPECT_TRUE(answers[1][j] == answers[0][j]) << "case " << c << ", track " << j;
        }
    }
}

TEST(SyncorAlignment, ATrackAloneIsNotDone) {
    const int64_t length = 4 * kRate;
    Session session(kRate, Noise(length, 11), {{0, 1.0f}});
    Play({&session}, length, kBlock * 2);
    EXPECT_EQ(session.Effect(0).GetAnalysisState(), State::NotDone);
    EXPECT_EQ(session.Effect(0).GetAnalysisReason(), SyncorAnalysisReason::Alone);
    EXPECT_FALSE(session.Effect(0).IsCapturing());
}

TEST(SyncorAlignment, ATrackThatTheHostStopsCallingIsNotPlayed) {
    // The host stops calling the third track a few blocks into the capture: the other two are measured without it,
    // and it keeps its delay, saying why.
    const int64_t length = 4 * kRate;
    const int64_t pressAt = kBlock * 2, stopAt = pressAt + kBlock * 8;
    Session session(kRate, Noise(length, 13), {{0, 1.0f}, {6, 1.0f}, {9, 1.0f}});
    for (int64_t at = 0; at < length; at += kBlock) {
        if (at == pressAt) PressAnalyse(session.Effect(0));
        for (size_t j = 0; j < session.Tracks.size(); ++j) {
            if (j < 2 || at < stopAt) session.Tracks[j]->Process(at, kBlock);
        }
    }
    EXPECT_EQ(session.Effect(0).GetAnalysisState(), State::Measured);
    EXPECT_EQ(session.Effect(0).GetComputedDelay(), 6);
    EXPECT_EQ(session.Effect(1).GetAnalysisState(), State::Measured);
    EXPECT_EQ(session.Effect(1).GetComputedDelay(), 0);
    const SyncorAudioEffectPlugin& stopped = session.Effect(2);
    EXPECT_EQ(stopped.GetAnalysisState(), State::NotDone);
    EXPECT_EQ(stopped.GetAnalysisReason(), SyncorAnalysisReason::NotPlayed);
    EXPECT_EQ(stopped.GetComputedDelay(), 0);
    EXPECT_FALSE(stopped.IsCapturing());
}

TEST(SyncorAlignment, OnlyTracksWithoutAMainTrackDrawFromTheRandomState) {
    // The draw that picked the reference once: the measurement picks it now, and the draw stays, so that whatever else
    // draws from the process's random state sees the same sequence. A track alone, or a main track, takes none.
    struct Case {
        std::vector<Part> Parts;
        bool Main;
        int32_t Draws;
    };
    const int64_t length = 4 * kRate;
    const std::vector<Part> two = {{0, 1.0f}, {10, 1.0f}};
    for (const Case& test : {Case{two, false, 1}, Case{two, true, 0}, Case{{{0, 1.0f}}, false, 0}}) {
        SCOPED_TRACE(testing::Message() << test.Parts.size() << " tracks, main " << test.Main);
        Session session(kRate, Noise(length, 15), test.Parts);
        if (test.Main) session.Effect(1).ToggleMainTrack();
        constexpr uint32_t kSeed = 1;
        RLibrary::RandomSeed = kSeed;
        Play({&session}, length, kBlock * 2);
        EXPECT_FALSE(session.Effect(0).IsCapturing());
        uint32_t expected = kSeed;
        for (int32_t i = 0; i < test.Draws; ++i) expected = RLibrary::AdvanceSeed(expected);
        EXPECT_EQ(RLibrary::RandomSeed.load(), expected);
    }
}

TEST(SyncorAlignment, AnalysePressedWhereNoRateIsKnownYet) {
    const int64_t length = 4 * kRate;
    Session session(kRate, Noise(length, 14), {{0, 1.0f}, {13, 1.0f}, {6, -1.0f}});
    // An editor may be open before the host prepares its instance: the search must not shrink to nothing.
    const auto release = [](SyncorAudioEffectPlugin* effect) {
        RPluginArgs none;
        effect->Dispatch(RPluginOpcode::Release, none);
    };
    std::unique_ptr<SyncorAudioEffectPlugin, decltype(release)> unprepared(
        reinterpret_cast<SyncorAudioEffectPlugin*>(
            SyncorAudioEffectPluginInterface(nullptr, static_cast<uint64_t>(RPluginOpcode::GetEffect), nullptr)),
        release);
    PressAnalyse(*unprepared);
    for (int64_t at = 0; at + kBlock <= length; at += kBlock) {
        for (auto& track : session.Tracks) track->Process(at, kBlock);
    }
    session.ExpectExact();
    EXPECT_EQ(unprepared->GetAnalysisState(), State::NotDone);
    EXPECT_FALSE(unprepared->IsCapturing());
}

TEST(SyncorAlignment, ASecondAnalyseDuringTheCaptureKeepsWhatItCollected) {
    const int64_t captured = 131072;  // Half of the capture at this rate.
    Session session(kRate, Noise(4 * kRate, 15), {{0, 1.0f}, {9, -1.0f}, {23, 1.0f}});
    int64_t at = 0;
    const auto playUntil = [&](int64_t end) {
        for (; at < end; at += kBlock) {
            for (auto& track : session.Tracks) track->Process(at, kBlock);
        }
    };
    PressAnalyse(session.Effect(0));
    playUntil(captured / 2);
    PressAnalyse(session.Effect(1));
    EXPECT_EQ(session.Effect(2).GetAnalysisState(), State::Capturing);
    // Done when the first press's capture is full; a capture started afresh would need another half of it.
    playUntil(captured + 4 * kBlock);
    session.ExpectExact();
}

// A press between two tracks' blocks just after a loop point: the seam that the first track's jump back made stays
// the group's, and the others' jumps there keep what the captures collected.
TEST(SyncorAlignment, ASecondAnalyseAsALoopIsPassedKeepsWhatItCollected) {
    const int64_t loop = 188 * kBlock;  // Shorter than half of the capture: the captures go on through the seam.
    const int64_t captured = 131072;    // Half of the capture at this rate.
    Session session(kRate, Noise(loop, 17), {{0, 1.0f}, {11, -1.0f}, {26, 1.0f}});
    for (auto& track : session.Tracks) track->Clock.Loop = loop;
    PressAnalyse(session.Effect(0));
    for (int64_t at = 0; at < captured + 4 * kBlock; at += kBlock) {
        for (size_t j = 0; j < session.Tracks.size(); ++j) {
            // The first track has jumped back to the loop's start, the others have yet to.
            if (at == loop && j == 1) PressAnalyse(session.Effect(2));
            session.Tracks[j]->Process(at, kBlock);
        }
    }
    // Done when the first press's capture is full; a capture started afresh at the seam would need another half.
    session.ExpectExact();
}

TEST(SyncorAlignment, ASecondAnalyseAfterARateChangeStartsAfresh) {
    const int64_t length = 4 * kRate;
    Session session(kRate, Noise(length, 13), {{0, 1.0f}, {21, 1.0f}});
    // An unfinished capture at a higher rate leaves a longer capture behind.
    RAudioPlugin& plugin = session.Tracks[1]->GetPlugin();
    plugin.SetSampleRate(96000);
    plugin.InitProcessing();
    PressAnalyse(session.Effect(0));
    for (int64_t at = 0; at < 40 * kBlock; at += kBlock) {
        for (auto& track : session.Tracks) track->Process(at, kBlock);
    }
    plugin.SetSampleRate(kRate);
    plugin.InitProcessing();
    Play({&session}, length, kBlock * 44);
    session.ExpectExact();
}

TEST(SyncorAlignment, ARateChangeDuringTheCaptureSearchesTheSpanOfTheNewRate) {
    const double rate = 96000;
    const int64_t length = 4 * rate;
    // 600 samples are within the default 10 ms at this rate, but not at the rate the capture began with.
    Session session(rate, Noise(length, 16), {{0, 1.0f}, {600, -1.0f}});
    for (auto& track : session.Tracks) {
        track->GetPlugin().SetSampleRate(44100);
        track->GetPlugin().InitProcessing();
    }
    PressAnalyse(session.Effect(0));
    for (int64_t at = 0; at < 8 * kBlock; at += kBlock) {
        for (auto& track : session.Tracks) track->Process(at, kBlock);
    }
    for (auto& track : session.Tracks) {
        track->GetPlugin().SetSampleRate(rate);
        track->GetPlugin().InitProcessing();
    }
    for (int64_t at = 8 * kBlock; at + kBlock <= length; at += kBlock) {
        for (auto& track : session.Tracks) track->Process(at, kBlock);
    }
    session.ExpectExact();
}

// One table of host schedules. The ordinary ones must give the exact delays; the others the exact delays or "not
// done".

enum class Schedule {
    InOrder,
    AnyOrder,
    ThreadPerTrack,
    OneTrackAhead,
    VaryingBlockSizes,
    InsertedBeforeAnalyse,
    InsertedDuringPlayFirst,
    UnbypassedDuringPlayFirst,
    StateSaveDuringCapture,
    Loop,
    Stop,
    PressedWhileStopped,
    FirstBlockShownStopped,
    BehindWhenPressed,
    SkippedWhenPressed,
    SplitBlocksOnOneTrack,
    BlockSizeChange,
    PressedTwice,
    OtherSampleRate,
    SoakThreads,
};

struct ScheduleCase {
    const char* Name;
    Schedule Kind;
    bool MustBeExact;
};

/// Holds a plug-in's processing lock from another thread, as a state save on the host's GUI thread does.
class ProcessingBlocker {
public:
    explicit ProcessingBlocker(RAudioPlugin& plugin) {
        Thread = std::thread([&] {
            const RSynchronizer::Locker locker(plugin.ProcessingLock);
            std::unique_lock lock(Mutex);
            Held = true;
            Changed.notify_all();
            Changed.wait(lock, [&] { return Done; });
        });
        std::unique_lock lock(Mutex);
        Changed.wait(lock, [&] { return Held; });
    }
    ~ProcessingBlocker() {
        {
            const std::lock_guard lock(Mutex);
            Done = true;
        }
        Changed.notify_all();
        Thread.join();
    }

private:
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Held = false, Done = false;
    std::thread Thread;
};

class ScheduleRun {
public:
    static constexpr auto kLength = static_cast<int64_t>(6 * kRate);

    explicit ScheduleRun(Schedule kind)
        : Kind(kind), Source(Noise(kLength + kBlock * 8, 12)), Tracks(kRate, Source, kFourTracks) {
        for (auto& track : Tracks.Tracks) WidenSearch(*track);
        if (Kind == Schedule::OtherSampleRate) {
            // A track of another project, at another rate and on its own timeline, in the same group.
            Odd = std::make_unique<SyncorTrack>(44100, std::vector<Signal>{Source, Source});
        }
    }

    void Run() {
        if (Kind == Schedule::ThreadPerTrack) return RunThreads();
        if (Kind == Schedule::SoakThreads) return RunSoakThreads();
        std::mt19937 random(1);
        int64_t at = 0;
        for (int64_t step = 0; at + 2048 <= kLength; ++step) {
            const int32_t frames = Kind == Schedule::VaryingBlockSizes
                                       ? std::uniform_int_distribution<int32_t>(1, 2048)(random)
                                   : Kind == Schedule::BlockSizeChange && step >= kEventStep ? kBlock / 2
                                                                                             : kBlock;
            const int64_t hostAt = HostPosition(step, at);
            if (step == PressStep()) PressAnalyse(Tracks.Effect(0));
            Events(step);
            std::vector<size_t> order(Tracks.Tracks.size());
            std::iota(order.begin(), order.end(), 0);
            if (Kind == Schedule::AnyOrder) std::shuffle(order.begin(), order.end(), random);
            if (Kind == Schedule::UnbypassedDuringPlayFirst && step >= kEventStep) std::swap(order[0], order[2]);
            if (Late && Late->Output.size()) Late->Process(hostAt, frames);
            if (Odd) Odd->Process(at, frames);
            for (size_t j : order) ProcessTrack(j, step, hostAt, frames);
            if (hostAt >= 0 || Kind != Schedule::Stop) at += frames;
        }
    }

    void Check(bool mustBeExact) {
        if (mustBeExact) {
            Tracks.ExpectExact();
        } else {
            Tracks.ExpectConsistent();
        }
        for (SyncorTrack* extra : {Late.get(), Odd.get()}) {
            if (!extra) continue;
            EXPECT_NE(extra->GetEffect().GetAnalysisState(), State::Measured);
            EXPECT_EQ(extra->GetEffect().GetComputedDelay(), 0);
        }
        if (Odd) {
            EXPECT_EQ(Odd->GetEffect().GetAnalysisReason(), SyncorAnalysisReason::OtherSampleRate);
        }
    }

private:
    static constexpr int64_t kPressStep = 12;
    static constexpr int64_t kEventStep = 90;
    /// Where the transport starts in the schedules that begin stopped.
    static constexpr int64_t kStartStep = 20;

    bool StartsStopped() const {
        return Kind == Schedule::PressedWhileStopped || Kind == Schedule::FirstBlockShownStopped;
    }
    int64_t PressStep() const { return StartsStopped() ? 3 : kPressStep; }

    /// A search wider than a block, so that a capture that slipped by a block would show as a wrong delay.
    static void WidenSearch(SyncorTrack& track) {
        track.ChangeSettings([](RXmlItem& item) { item.SetAttribute("parameterMaxDelay", "0.025"); });
    }

    /// Where the host is at this step: stopped at first, or looping, or stopped for a while.
    int64_t HostPosition(int64_t step, int64_t at) const {
        switch (Kind) {
            case Schedule::PressedWhileStopped:
            case Schedule::FirstBlockShownStopped: return step < kStartStep ? -1 : at - kStartStep * kBlock;
            // Shorter than a capture: every track passes the seam in the same block, so the capture goes on.
            case Schedule::Loop: return at % (kBlock * 200);
            case Schedule::Stop: return step >= kEventStep && step < kEventStep + 30 ? -1 : at;
            default: return at;
        }
    }

    void Events(int64_t step) {
        if (Kind == Schedule::InsertedBeforeAnalyse && step == 4) Insert();
        if (Kind == Schedule::InsertedDuringPlayFirst && step == kEventStep) {
            Late = std::make_unique<SyncorTrack>(kRate, std::vector<Signal>{Source, Source});
        }
        if (Kind == Schedule::UnbypassedDuringPlayFirst && step == 0) Tracks.Tracks[2]->GetPlugin().BypassFlag = true;
        if (Kind == Schedule::StateSaveDuringCapture && step == kEventStep) {
            EXPECT_FALSE(SaveStateChunk(Tracks.Tracks[1]->GetPlugin()).empty());
        }
        if (Kind == Schedule::PressedTwice && step == kEventStep) PressAnalyse(Tracks.Effect(2));
        if (Kind == Schedule::BlockSizeChange && step == kEventStep) {
            // As a host re-initialises processing for a new block size.
            for (auto& track : Tracks.Tracks) track->GetPlugin().InitProcessing();
        }
    }

    /// The fourth track arrives late and is called first from then on.
    void Insert() {
        auto track = std::move(Tracks.Tracks.back());
        auto fresh = std::make_unique<SyncorTrack>(kRate, track->Input);
        WidenSearch(*fresh);
        Tracks.Tracks.back() = std::move(fresh);
        std::rotate(Tracks.Tracks.begin(), Tracks.Tracks.end() - 1, Tracks.Tracks.end());
        std::rotate(Tracks.Parts.begin(), Tracks.Parts.end() - 1, Tracks.Parts.end());
    }

    void ProcessTrack(size_t j, int64_t step, int64_t hostAt, int32_t frames) {
        SyncorTrack& track = *Tracks.Tracks[j];
        if (Kind == Schedule::UnbypassedDuringPlayFirst && j == 2 && step == kEventStep) {
            track.GetPlugin().BypassFlag = false;
        }
        if (Kind == Schedule::OneTrackAhead && j == 0) return track.Process(hostAt + 3 * kBlock, frames);
        if (Kind == Schedule::BehindWhenPressed && j == 0) return ProcessBehind(track, step, hostAt, frames);
        // The jump rule of a host adapter can show the first played block as stopped.
        if (Kind == Schedule::FirstBlockShownStopped && j == 1 && step == kStartStep) {
            return track.Process(hostAt, frames, true);
        }
        // Its capture starts a block after the others, which therefore complete first.
        if (Kind == Schedule::SkippedWhenPressed && j == 2 && step == kPressStep) return;
        if (Kind == Schedule::SplitBlocksOnOneTrack && j == 1) {
            for (int32_t piece = 0; piece < frames; piece += frames / 8) track.Process(hostAt + piece, frames / 8);
            return;
        }
        if (Kind == Schedule::StateSaveDuringCapture && j == 1 && step == kEventStep) {
            const ProcessingBlocker saving(track.GetPlugin());
            return track.Process(hostAt, frames);
        }
        track.Process(hostAt, frames);
    }

    /// The track's thread falls a block behind just before "Analyse" and catches up a few blocks later.
    static void ProcessBehind(SyncorTrack& track, int64_t step, int64_t hostAt, int32_t frames) {
        const int64_t from = kPressStep - 2, to = kPressStep + 2;
        if (step == from) return;
        if (step > from && step <= to) track.Process(hostAt - frames, frames);
        if (step < from || step >= to) track.Process(hostAt, frames);
    }

    void RunThreads() {
        const size_t count = Tracks.Tracks.size();
        int64_t at = 0;
        BlockBarrier sync(count, [&] {
            at += kBlock;
            if (at == kPressStep * kBlock) PressAnalyse(Tracks.Effect(0));
        });
        std::vector<std::thread> threads;
        for (size_t j = 0; j < count; ++j) {
            threads.emplace_back([&, j] {
                while (sync.Read(at) + 2048 <= kLength) {
                    Tracks.Tracks[j]->Process(sync.Read(at), kBlock);
                    sync.ArriveAndWait();
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
    }

    /// As the host's soak plays: the tracks of two other groups beside these, all shared out in turn over four threads
    /// that start each block together, and now and then a block shorter than the others.
    void RunSoakThreads() {
        constexpr size_t kThreads = 4;
        Session second(kRate, Source, kFourTracks, 1), third(kRate, Source, kFourTracks, 2);
        std::vector<SyncorTrack*> tracks;
        for (size_t j = 0; j < kFourTracks.size(); ++j) {
            for (Session* session : {&Tracks, &second, &third}) tracks.push_back(session->Tracks[j].get());
        }
        int64_t at = 0, step = 0;
        int32_t frames = kBlock;
        uint32_t seed = 580085571;
        BlockBarrier sync(kThreads, [&] {
            at += frames;
            seed = seed * 1664525u + 1013904223u;
            frames = (seed >> 24) < 32 ? std::max<int32_t>(1, static_cast<int32_t>((seed >> 8) % kBlock)) : kBlock;
            if (++step == kPressStep) PressAnalyse(Tracks.Effect(0));
        });
        std::vector<std::thread> threads;
        for (size_t thread = 0; thread < kThreads; ++thread) {
            threads.emplace_back([&, thread] {
                while (sync.Read(at) + 2048 <= kLength) {
                    const int64_t from = sync.Read(at);
                    const int32_t length = sync.Read(frames);
                    for (size_t j = thread; j < tracks.size(); j += kThreads) tracks[j]->Process(from, length);
                    sync.ArriveAndWait();
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
    }

    /// Lets the threads of the tracks start each block together, as a host's audio threads do. The last one to
    /// arrive runs `next` before any goes on.
    class BlockBarrier {
    public:
        BlockBarrier(size_t count, std::function<void()> next) : Count(count), Next(std::move(next)) {}

        void ArriveAndWait() {
            std::unique_lock lock(Mutex);
            const uint64_t round = Round;
            if (++Arrived == Count) {
                Arrived = 0;
                Next();
                ++Round;
                Changed.notify_all();
                return;
            }
            Changed.wait(lock, [&] { return Round != round; });
        }

        template <typename T>
        T Read(const T& value) {
            const std::lock_guard lock(Mutex);
            return value;
        }

    private:
        const size_t Count;
        std::function<void()> Next;
        std::mutex Mutex;
        std::condition_variable Changed;
        size_t Arrived = 0;
        uint64_t Round = 0;
    };

    Schedule Kind;
    Signal Source;
    Session Tracks;
    std::unique_ptr<SyncorTrack> Late;
    std::unique_ptr<SyncorTrack> Odd;
};

TEST(SyncorAlignment, HostSchedules) {
    const ScheduleCase cases[] = {
        {"in order", Schedule::InOrder, true},
        {"any order", Schedule::AnyOrder, true},
        {"a thread per track", Schedule::ThreadPerTrack, true},
        {"one track some blocks ahead", Schedule::OneTrackAhead, false},
        {"varying block sizes", Schedule::VaryingBlockSizes, true},
        {"a track inserted before Analyse", Schedule::InsertedBeforeAnalyse, true},
        {"a track inserted during play, called first", Schedule::InsertedDuringPlayFirst, false},
        {"a track un-bypassed during play, called first", Schedule::UnbypassedDuringPlayFirst, false},
        {"a state save during capture", Schedule::StateSaveDuringCapture, false},
        {"a loop", Schedule::Loop, true},
        {"a stop", Schedule::Stop, false},
        {"Analyse pressed while stopped", Schedule::PressedWhileStopped, true},
        {"the first played block of a track shown as stopped", Schedule::FirstBlockShownStopped, true},
        {"a track a block behind when Analyse is pressed", Schedule::BehindWhenPressed, true},
        {"a track skipped for the block after Analyse", Schedule::SkippedWhenPressed, true},
        {"a track whose blocks come in pieces", Schedule::SplitBlocksOnOneTrack, true},
        {"a change of block size with re-initialisation", Schedule::BlockSizeChange, true},
        {"Analyse pressed again during the capture", Schedule::PressedTwice, true},
        {"a track at another sample rate", Schedule::OtherSampleRate, true},
        {"the soak's three groups on four threads, with short blocks", Schedule::SoakThreads, true},
    };
    for (const ScheduleCase& test : cases) {
        SCOPED_TRACE(test.Name);
        ScheduleRun run(test.Kind);
        run.Run();
        run.Check(test.MustBeExact);
    }
}

}  // namespace
