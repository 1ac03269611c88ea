#include "syncor/syncor_audio_effect_plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <numbers>
#include <thread>

#include "core/entry_guard.h"
#include "editors/graphs/peak_meter.h"
#include "io/xml_item.h"
#include "plugin/effect/time_info.h"
#include "support/syncor/syncor_track.h"
#include "support/wait.h"
#include "syncor/syncor_editor_link.h"
#include "syncor/syncor_group.h"
#include "syncor/syncor_hand_over.h"

namespace {

using Syncor = SyncorAudioEffectPlugin;

/// An effect made through the interface entry, as the plug-in system makes it.
struct EffectDeleter {
    void operator()(Syncor* effect) const {
        RPluginArgs none;
        effect->Dispatch(RPluginOpcode::Release, none);
    }
};
using EffectPointer = std::unique_ptr<Syncor, EffectDeleter>;

EffectPointer MakeEffect(double rate = 48000) {
    auto* effect = reinterpret_cast<Syncor*>(
        SyncorAudioEffectPluginInterface(nullptr, static_cast<uint64_t>(RPluginOpcode::GetEffect), nullptr));
    effect->StartProcessing(2, rate);
    return EffectPointer(effect);
}

int32_t CountGroup(Syncor& effect) {
    int32_t count = 0;
    effect.ForEachGroupInstance([&](Syncor&) { ++count; });
    return count;
}

RTimeInfo At(double position) {
    RTimeInfo time;
    time.Tempo = 120;
    time.Position = position;
    return time;
}

TEST(SyncorEffect, InterfaceMakesARegisteredEffectWithFiveRecords) {
    EffectPointer effect = MakeEffect();
    EXPECT_EQ(CountGroup(*effect), 1);
    EffectPointer other = MakeEffect();
    EXPECT_EQ(CountGroup(*effect), 2);
    other.reset();
    EXPECT_EQ(CountGroup(*effect), 1);

    RPluginArgs none;
    const auto* description =
        reinterpret_cast<const RPluginDescription*>(effect->Dispatch(RPluginOpcode::GetDescription, none));
    ASSERT_EQ(description->Parameters.size(), 5u);
    const char* keys[] = {"Group", "Algorithm", "MaxDelay", "Delay", "NoiseFloor"};
    for (size_t i = 0; i < 5; ++i) {
        const RPluginParameterDescription& record = description->Parameters[i];
        EXPECT_EQ(record.Key, RString(keys[i]));
        // Only "Delay" is the host's, and it is never ramped: that would cut the blocks into pieces.
        EXPECT_EQ(record.HostParameter, i == Syncor::kDelay);
        EXPECT_FALSE(record.Interpolatable);
        EXPECT_TRUE(record.Randomizable);
        EXPECT_EQ(record.UpdateAfterChange, i == Syncor::kDelay || i == Syncor::kMaxDelay);
    }
    EXPECT_EQ(description->MaxBlockSize, INT32_MAX);
    // The panel keeps still, so that the graph under the controls has the rest of the editor.
    EXPECT_TRUE(description->NoScroll);
    EXPECT_FALSE(description->WithAreas);
    EXPECT_EQ(effect->Records[Syncor::kAlgorithm].Enum.Value, 1);
    EXPECT_DOUBLE_EQ(effect->Records[Syncor::kMaxDelay].Float.Value, 0.01);
}

TEST(SyncorEffect, TextCallbacks) {
    EffectPointer effect = MakeEffect();
    RPluginParameterDescription& maxDelay = effect->Records[Syncor::kMaxDelay];
    EXPECT_TRUE(maxDelay.TextCallback(maxDelay, "5").IsEmpty());
    EXPECT_DOUBLE_EQ(maxDelay.Float.Value, 0.005);

    RPluginParameterDescription& floor = effect->Records[Syncor::kNoiseFloor];
    EXPECT_EQ(floor.TextCallback(floor, {}), RString("-80.0 dB"));
    EXPECT_TRUE(floor.TextCallback(floor, "-40").IsEmpty());
    EXPECT_NEAR(floor.Float.Value, 0.1, 1e-12);
    floor.Float.Value = 0.9;
    EXPECT_EQ(floor.TextCallback(floor, {}), RString("-1.83 dB"));
    floor.Float.Value = 0;
    EXPECT_EQ(floor.TextCallback(floor, {}), RString("silence"));

    // A value field offers the text that it shows for editing: confirmed as it stands, it keeps the value.
    const struct {
        int32_t Record;
        double Value, Tolerance;
    } shown[] = {{Syncor::kNoiseFloor, 0.0, 0.0},   {Syncor::kNoiseFloor, 0.01, 1e-6}, {Syncor::kNoiseFloor, 1.0, 0.0},
                 {Syncor::kMaxDelay, 0.0001, 1e-9}, {Syncor::kMaxDelay, 0.01, 1e-9},   {Syncor::kMaxDelay, 1.0, 1e-9}};
    for (const auto& test : shown) {
        RPluginParameterDescription& record = effect->Records[test.Record];
        record.Float.Value = test.Value;
        const RString text = record.TextCallback(record, {});
        record.TextCallback(record, text);
        EXPECT_NEAR(record.Float.Value, test.Value, test.Tolerance) << text.ToUtf8();
    }
}

TEST(SyncorEffect, DelayIsTheTailNeverTheLatency) {
    const struct { int32_t Computed, Manual, Tail; } cases[] = {{10, -32, 0}, {0, 5, 5}, {40, -8, 32}};
    for (const auto& test : cases) {
        SyncorTrack track(48000, {Signal(16), Signal(16)});
        track.ChangeSettings([&](RXmlItem& item) {
            item.SetAttribute("RequestedDelay", test.Computed);
            item.SetAttribute("parameterDelay", test.Manual);
        });
        EXPECT_EQ(track.GetEffect().GetDelay(), test.Tail);
        EXPECT_EQ(track.GetPlugin().ComputeTail(), test.Tail);
        EXPECT_EQ(track.GetPlugin().ComputeLatency(), 0);
    }
}

TEST(SyncorEffect, HostSeesOnlyTheDelay) {
    SyncorTrack track(48000, {Signal(16), Signal(16)});
    RAudioPlugin& plugin = track.GetPlugin();
    int32_t found = -1;
    for (int32_t index = 0; index < plugin.GetParameterCount(); ++index) {
        const RString name = plugin.GetParameterName(index);
        EXPECT_FALSE(name == RString("Group") || name == RString("Algorithm") || name == RString("Maximum delay") ||
                     name == RString("Noise floor"));
        if (name == RString("Delay")) found = index;
    }
    ASSERT_GE(found, 0);
    plugin.SetParameter(found, 1.0);
    EXPECT_EQ(track.GetEffect().Records[Syncor::kDelay].Int.Value, 32);
}

TEST(SyncorState, FreshStateKeys) {
    EffectPointer effect = MakeEffect();
    RXmlItem item("settings");
    effect->SaveSettings(item);
    const struct {
        const char *Key, *Value;
    } expected[] = {{"parameterGroupEnum", "A"},
                    {"parameterAlgorithmEnum", "Standard with phase"},
                    {"parameterMaxDelay", "0.01"},
                    {"parameterNoiseFloor", "0.01"},
                    {"parameterDelay", "0"},
                    {"RequestedDelay", "0"},
                    {"MainTrack", "0"},
                    {"InvertPhase", "0"},
                    {"GroupBypass", "0"}};
    for (const auto& key : expected) EXPECT_EQ(item.GetAttribute(key.Key), RString(key.Value)) << key.Key;
}

TEST(SyncorState, LoadedKeys) {
    const struct {
        const char *Key, *Value;
        int32_t Group, Delay, Requested;
        double MaxDelay;
    } cases[] = {
        {"parameterGroupEnum", "c", 2, 0, 0, 0.01},
        {"parameterGroup", "30", 25, 0, 0, 0.01},
        {"parameterDelay", "-40", 0, -32, 0, 0.01},
        {"parameterDelay", "12abc", 0, 12, 0, 0.01},
        {"parameterDelay", "abc", 0, 0, 0, 0.01},
        {"RequestedDelay", "-5", 0, 0, -5, 0.01},
        // A foreign state could have the lines allocate without bound.
        {"RequestedDelay", "99999999999", 0, 0, Syncor::kMaxRequestedDelay, 0.01},
        {"RequestedDelay", "-99999999999", 0, 0, -Syncor::kMaxRequestedDelay, 0.01},
        {"parameterMaxDelay", "7", 0, 0, 0, 1.0},
        {"parameterMaxDelay", "1e999", 0, 0, 0, 0.01},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Value);
        EffectPointer effect = MakeEffect();
        RXmlItem item("settings");
        item.SetAttribute(test.Key, RString(test.Value));
        effect->LoadSettings(item);
        EXPECT_EQ(effect->GetGroup(), test.Group);
        EXPECT_EQ(effect->Records[Syncor::kDelay].Int.Value, test.Delay);
        EXPECT_EQ(effect->GetComputedDelay(), test.Requested);
        EXPECT_DOUBLE_EQ(effect->Records[Syncor::kMaxDelay].Float.Value, test.MaxDelay);
    }
}

TEST(SyncorState, GroupBypassIsTheGroups) {
    EffectPointer first = MakeEffect(), second = MakeEffect(), elsewhere = MakeEffect();
    RXmlItem item("settings");
    item.SetAttribute("parameterGroupEnum", "D");
    item.SetAttribute("GroupBypass", "1");
    item.SetAttribute("MainTrack", "1");
    item.SetAttribute("InvertPhase", "256");
    first->LoadSettings(item);
    item.RemoveAttribute("GroupBypass");
    item.RemoveAttribute("MainTrack");
    second->LoadSettings(item);
    EXPECT_TRUE(first->IsMainTrack());
    // Stored as a byte.
    EXPECT_FALSE(first->IsPhaseInverted());
    // The last load wins.
    EXPECT_FALSE(first->IsGroupBypassed());
    second->ToggleGroupBypass();
    EXPECT_TRUE(first->IsGroupBypassed());
    EXPECT_FALSE(elsewhere->IsGroupBypassed());
    RXmlItem saved("settings");
    first->SaveSettings(saved);
    EXPECT_EQ(saved.GetAttribute("GroupBypass"), RString("1"));
    second->ToggleGroupBypass();
}

TEST(SyncorGroup, CyclesCloseOnANewPosition) {
    EffectPointer a1 = MakeEffect(), a2 = MakeEffect(), b = MakeEffect();
    RXmlItem groupB("settings");
    groupB.SetAttribute("parameterGroupEnum", "B");
    b->LoadSettings(groupB);
    b->StartProcessing(2, 48000);

    const int32_t start = a1->SyncGroup(At(10.0));
    EXPECT_EQ(a2->SyncGroup(At(10.000001)), start);
    EXPECT_EQ(a1->SyncGroup(At(10.000009)), start);
    const int32_t other = b->SyncGroup(At(10.0));
    // Positions 1e-4 apart are two blocks.
    EXPECT_EQ(a1->SyncGroup(At(10.0001)), start + 1);
    EXPECT_EQ(a2->SyncGroup(At(10.0001)), start + 1);
    EXPECT_EQ(b->SyncGroup(At(10.0)), other);
    EXPECT_EQ(b->SyncGroup(At(10.5)), other + 1);
    // A stop resets the group: no cycle closes while stopped, and the first played block only sets the time.
    EXPECT_EQ(a1->SyncGroup(At(-1)), start + 2);
    EXPECT_EQ(a2->SyncGroup(At(-1)), start + 2);
    EXPECT_EQ(a1->SyncGroup(At(-1)), start + 2);
    EXPECT_EQ(a1->SyncGroup(At(20)), start + 2);
    EXPECT_EQ(a2->SyncGroup(At(20)), start + 2);
    EXPECT_EQ(a1->SyncGroup(At(20.5)), start + 3);
}

TEST(SyncorGroup, AnInstanceCalledFirstJoinsTheNewCycle) {
    EffectPointer a = MakeEffect(), b = MakeEffect(), late = MakeEffect();
    for (int32_t block = 0; block < 8; ++block) {
        // Skipped at first, as a bypassed track is, then called first.
        const int32_t early = block >= 4 ? late->SyncGroup(At(block)) : -1;
        const int32_t cycle = a->SyncGroup(At(block));
        EXPECT_EQ(b->SyncGroup(At(block)), cycle);
        if (block > 4) {
            EXPECT_EQ(early, cycle) << block;
        }
    }
}

TEST(SyncorGroup, OnlyABlockThatJoinsTheOpenCycleSyncsSteadily) {
    // The blocks that may pass beside the others' on the shared side of the lock: none that opens or closes a cycle.
    RLock lock;
    SyncorGroup group(0, lock);
    EffectPointer first = MakeEffect(), second = MakeEffect();
    const RSynchronizer::Locker locker(group.GetLock());
    group.Join(*first);
    group.Join(*second);
    // No cycle is open, and none opens steadily.
    EXPECT_FALSE(group.SyncSteady(*first, 0, 512, true));
    const uint32_t cycle = group.Sync(*first, 0, 512);
    EXPECT_EQ(group.SyncSteady(*second, 0, 512, true), cycle);
    // The track that played the cycle closes it with its next block; the other then joins the next one.
    EXPECT_FALSE(group.SyncSteady(*first, 512, 512, true));
    const uint32_t next = group.Sync(*first, 512, 512);
    EXPECT_EQ(next, cycle + 1);
    EXPECT_EQ(group.SyncSteady(*second, 512, 512, true), next);
    EXPECT_FALSE(group.SyncSteady(*second, 1024, 512, true));
    // Once the transport stops, the next block opens a cycle under the lock.
    group.ResetCycle();
    EXPECT_FALSE(group.SyncSteady(*first, -1, 512, true));
}

TEST(SyncorGroup, AFreshGroupMeasuresItsTracksWithTheAnalysisRunByHand) {
    // A group of its own, with no worker: the test runs the analysis where the worker would.
    RLock lock;
    SyncorGroup group(0, lock);
    class Idle : public RThread {
    } hand;
    std::unique_ptr<SyncorCorrelator> correlator;
    const Signal source = Noise(48000 * 4, 4);
    const Signal late = MakeTrack(source, 25, -1.0f);
    EffectPointer first = MakeEffect(), second = MakeEffect();
    const RSynchronizer::Locker locker(group.GetLock());
    group.Join(*first);
    group.Join(*second);
    PressAnalyse(*first);
    ContinueCycles(group, *first);
    // The press gives the process's group its slots; this group gets its own, through a hand-over of its own.
    SyncorHandOver handOver;
    handOver.Prepare(group.GetIndex(), 0, 2).Start(group);
    int32_t cycle = 0;
    bool handedOver = false;
    for (int64_t at = 0; at + 512 <= std::ssize(source) && first->IsCapturing(); at += 512) {
        RTimeInfo time = At(0);
        time.SamplePosition = static_cast<double>(at);
        for (const auto& [effect, signal] : {std::pair{first.get(), &source}, std::pair{second.get(), &late}}) {
            cycle = static_cast<int32_t>(group.Sync(*effect, time.SamplePosition, 512));
            const float* inputs[] = {signal->data() + at, signal->data() + at};
            group.Capture(*effect, time.SamplePosition, 0.0, inputs, 512, cycle);
        }
        if (group.IsAnalysing()) {
            // The results apply at the next cycle, to both tracks at once.
            handedOver = true;
            EXPECT_TRUE(group.RunAnalysis(hand, correlator));
            EXPECT_FALSE(group.IsAnalysing());
        }
    }
    EXPECT_TRUE(handedOver);
    EXPECT_FALSE(group.RunAnalysis(hand, correlator));
    EXPECT_EQ(first->GetAnalysisState(), Syncor::AnalysisState::Measured);
    EXPECT_EQ(first->GetComputedDelay(), 25);
    EXPECT_EQ(second->GetComputedDelay(), 0);
    EXPECT_NE(first->IsPhaseInverted(), second->IsPhaseInverted());
    group.Leave(*first);
    group.Leave(*second);
    EXPECT_TRUE(group.GetTracks().empty());
    // The group keeps no transform: the caller owns it.
    EXPECT_TRUE(correlator);
}

/// Two tracks, the second 25 samples late, in a group of their own whose analysis the test runs by hand; the second
/// starts with a measured delay of 7.
struct GroupAnalysedByHand {
    GroupAnalysedByHand() : source(Noise(48000 * 4, 4)), late(MakeTrack(source, 25, 1.0f)) {
        RXmlItem settings("settings");
        settings.SetAttribute("RequestedDelay", 7);
        second->LoadSettings(settings);
        group.Join(*first);
        group.Join(*second);
    }
    /// Plays both tracks until the captures are handed over.
    void PlayUntilHandedOver() {
        PressAnalyse(*first);
        ContinueCycles(group, *first);
        handOver.Prepare(group.GetIndex(), 0, 2).Start(group);
        for (int64_t at = 0; at + 512 <= std::ssize(source) && !group.IsAnalysing(); at += 512) {
            for (const auto& [effect, signal] : {std::pair{first.get(), &source}, std::pair{second.get(), &late}}) {
                const int32_t cycle = static_cast<int32_t>(group.Sync(*effect, static_cast<double>(at), 512));
                const float* inputs[] = {signal->data() + at, signal->data() + at};
                group.Capture(*effect, static_cast<double>(at), 0.0, inputs, 512, cycle);
            }
        }
        ASSERT_TRUE(group.IsAnalysing());
    }
    /// One block of `track` at `at` (a stopped transport below 0), and the delay that it played with.
    int32_t Play(Syncor& track, double at) {
        group.Sync(track, at, 512);
        return track.GetPlayedDelay();
    }
    /// Each block played with the old delays or with the new ones, never with a mixture, and the last with the new.
    static void ExpectNoMixture(const std::vector<std::pair<int32_t, int32_t>>& blocks) {
        const std::pair before{0, 7}, after{25, 0};
        for (const auto& delays : blocks) {
            EXPECT_TRUE(delays == before || delays == after) << delays.first << " " << delays.second;
        }
        EXPECT_EQ(blocks.back(), after);
    }

    RLock lock;
    SyncorGroup group{0, lock};
    SyncorHandOver handOver;
    const RSynchronizer::Locker locker{lock};
    class Idle : public RThread {
    } hand;
    std::unique_ptr<SyncorCorrelator> correlator;
    Signal source, late;
    EffectPointer first = MakeEffect(), second = MakeEffect();
};

TEST(SyncorGroup, ResultsReadyWhileTheTransportIsStoppedApplyToEveryTrackOfOneBlock) {
    GroupAnalysedByHand hand;
    hand.PlayUntilHandedOver();
    // The transport stops; the worker finishes between the two tracks' calls of one stopped block.
    std::vector<std::pair<int32_t, int32_t>> blocks;
    for (int32_t block = 0; block < 4; ++block) {
        const int32_t first = hand.Play(*hand.first, -1.0);
        if (block == 1) {
            EXPECT_TRUE(hand.group.RunAnalysis(hand.hand, hand.correlator));
        }
        blocks.emplace_back(first, hand.Play(*hand.second, -1.0));
    }
    GroupAnalysedByHand::ExpectNoMixture(blocks);
}

TEST(SyncorGroup, ResultsApplyToNoBlockThatATrackPlayedAhead) {
    GroupAnalysedByHand hand;
    hand.PlayUntilHandedOver();
    // The host skips the first track for one block; the worker finishes then. The first track comes back before the
    // second brings the same block, and so plays it before the cycle closes.
    double at = 1 << 20;
    hand.Play(*hand.second, at);
    EXPECT_TRUE(hand.group.RunAnalysis(hand.hand, hand.correlator));
    std::vector<std::pair<int32_t, int32_t>> blocks;
    for (int32_t block = 0; block < 3; ++block) {
        at += 512;
        const int32_t first = hand.Play(*hand.first, at);
        blocks.emplace_back(first, hand.Play(*hand.second, at));
    }
    GroupAnalysedByHand::ExpectNoMixture(blocks);
}

TEST(SyncorGroup, ResultsReadyAtTheSeamOfALoopApplyAfterIt) {
    GroupAnalysedByHand hand;
    hand.PlayUntilHandedOver();
    // The transport loops over two blocks, far shorter than a host runs a track ahead; the worker finishes at the end
    // of a pass, where both tracks ended their blocks. No block of the loop reaches that place again.
    const double loop = 1 << 20;
    for (Syncor* track : {hand.first.get(), hand.second.get()}) hand.Play(*track, loop + 512);
    EXPECT_TRUE(hand.group.RunAnalysis(hand.hand, hand.correlator));
    std::vector<std::pair<int32_t, int32_t>> blocks;
    for (int32_t block = 0; block < 4; ++block) {
        const double at = loop + 512 * (block % 2);
        const int32_t first = hand.Play(*hand.first, at);
        blocks.emplace_back(first, hand.Play(*hand.second, at));
    }
    const std::pair after{25, 0};
    for (const auto& delays : blocks) EXPECT_EQ(delays, after) << delays.first << " " << delays.second;
}

TEST(SyncorGroup, TheFirstAnalysisAfterTheLastInstanceWentAppliesItsResults) {
    GroupAnalysedByHand hand;
    hand.PlayUntilHandedOver();
    // "Analyse" is pressed again while the worker holds the captures; then the last instance goes, and the process
    // lets go of what the group's analysis held.
    hand.handOver.Prepare(hand.group.GetIndex(), 0, 2).Start(hand.group);
    hand.group.ReleaseAnalysis();
    // The instances of the next project use the group afresh.
    hand.PlayUntilHandedOver();
    EXPECT_TRUE(hand.group.RunAnalysis(hand.hand, hand.correlator));
    for (Syncor* track : {hand.first.get(), hand.second.get()}) hand.group.Sync(*track, 1 << 22, 512);
    EXPECT_EQ(hand.first->GetAnalysisState(), Syncor::AnalysisState::Measured);
    EXPECT_EQ(hand.first->GetComputedDelay(), 25);
    EXPECT_EQ(hand.second->GetComputedDelay(), 0);
    EXPECT_FALSE(hand.first->IsCapturing());
}

TEST(SyncorGroup, ResultsReadyBetweenThePiecesOfAHostBlockApplyAtTheStartOfTheNext) {
    // The plug-in cuts each host block into two pieces, as it does while a parameter ramps; the worker finishes
    // between the first track's pieces. Each piece is a cycle of its own while the transport plays.
    for (const bool playing : {false, true}) {
        GroupAnalysedByHand hand;
        hand.PlayUntilHandedOver();
        const int64_t from = 1 << 20;
        std::vector<std::array<int32_t, 4>> blocks;
        for (int32_t block = 0; block < 4; ++block) {
            std::array<int32_t, 4> delays{};
            int32_t played = 0;
            for (Syncor* track : {hand.first.get(), hand.second.get()}) {
                for (int32_t piece = 0; piece < 2; ++piece) {
                    const double position = playing ? static_cast<double>(from + 512 * block + 256 * piece) : -1.0;
                    hand.group.Sync(*track, position, 256, piece == 0);
                    delays[played++] = track->GetPlayedDelay();
                    if (block == 1 && played == 1) {
                        EXPECT_TRUE(hand.group.RunAnalysis(hand.hand, hand.correlator));
                    }
                }
            }
            blocks.push_back(delays);
        }
        // Every piece of a host block plays with the old delays or every one with the new ones.
        const std::array before{0, 0, 7, 7}, after{25, 25, 0, 0};
        for (size_t block = 0; block < blocks.size(); ++block) {
            EXPECT_TRUE(blocks[block] == before || blocks[block] == after)
                << (playing ? "playing" : "stopped") << ", block " << block << ": " << blocks[block][0] << " "
                << blocks[block][1] << " " << blocks[block][2] << " " << blocks[block][3];
        }
        EXPECT_EQ(blocks.back(), after) << (playing ? "playing" : "stopped");
    }
}

TEST(SyncorGroup, AnAnalysisWhoseTracksAllWentFinishesSilently) {
    static std::atomic<int32_t> finished = 0;
    RSetDiagnosticListener([](const RString& text) { finished += text == "Analysis finished"; });
    GroupAnalysedByHand hand;
    hand.PlayUntilHandedOver();
    EXPECT_TRUE(hand.group.RunAnalysis(hand.hand, hand.correlator));
    // Both tracks move away; one that came since closes the group's next cycles.
    hand.group.Leave(*hand.first);
    hand.group.Leave(*hand.second);
    EffectPointer third = MakeEffect();
    hand.group.Join(*third);
    for (int32_t block = 0; block < 3; ++block) hand.group.Sync(*third, 512.0 * block, 512);
    RSetDiagnosticListener(nullptr);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(third->GetAnalysisState(), Syncor::AnalysisState::Idle);
}

/// A track through the plug-in with a measured delay set as a state would set it.
struct ProcessedCase {
    int32_t Computed, Manual;
    bool Inverted, Bypassed;
    int32_t ExpectedDelay;
    float ExpectedSign;
};

TEST(SyncorProcessing, DelayPolarityAndBypass) {
    const ProcessedCase cases[] = {
        {0, 0, false, false, 0, 1.0f},  {0, 0, true, false, 0, -1.0f},   {5, -5, false, false, 0, 1.0f},
        {5, -4, false, false, 1, 1.0f}, {30, 2, true, false, 32, -1.0f}, {30, 2, true, true, 0, 1.0f},
        {-5, 0, false, false, 0, 1.0f},
    };
    for (const ProcessedCase& test : cases) {
        SCOPED_TRACE(testing::Message() << test.Computed << " " << test.Manual << " " << test.Inverted);
        const Signal input = Noise(4096, 2);
        SyncorTrack track(48000, {input, Noise(4096, 3)});
        track.ChangeSettings([&](RXmlItem& item) {
            item.SetAttribute("RequestedDelay", test.Computed);
            item.SetAttribute("parameterDelay", test.Manual);
            item.SetAttribute("InvertPhase", test.Inverted ? 1 : 0);
            item.SetAttribute("GroupBypass", test.Bypassed ? 1 : 0);
        });
        for (int32_t at = 0; at < 4096; at += 256) track.Process(at, 256);
        const Signal expected = MakeTrack(input, test.ExpectedDelay, test.ExpectedSign);
        EXPECT_LT(MaxDifference(track.Output[0], expected), 1e-6);
    }
}

TEST(SyncorProcessing, EveryPieceOfAHostBlockPlaysWithTheDelayTakenAtItsStart) {
    // The plug-in cuts a host block into pieces of its buffers, one after the other; the delay changes between them.
    EffectPointer effect = MakeEffect();
    const Signal input = Noise(512, 5);
    Signal left(512), right(512);
    const auto process = [&](int32_t from, int32_t frames) {
        const float* inputs[] = {input.data() + from, input.data() + from};
        float* outputs[] = {left.data() + from, right.data() + from};
        effect->Process(RTimeInfo{}, inputs, outputs, frames);
    };
    process(0, 256);
    RXmlItem settings("settings");
    settings.SetAttribute("RequestedDelay", 3);
    effect->LoadSettings(settings);
    process(256, 256);
    EXPECT_TRUE(std::equal(left.begin(), left.end(), input.begin()));
    // The next host block starts its buffers afresh, and plays with the new delay: the lines, which took nothing
    // while there was none, begin with silence.
    process(0, 256);
    EXPECT_TRUE(std::all_of(left.begin(), left.begin() + 3, [](float sample) { return sample == 0.0f; }));
    EXPECT_TRUE(std::equal(left.begin() + 3, left.begin() + 256, input.begin()));
}

TEST(SyncorProcessing, LinesGoOnDuringBypass) {
    const Signal input = Noise(8192, 4);
    SyncorTrack track(44100, {input, input});
    track.ChangeSettings([](RXmlItem& item) { item.SetAttribute("RequestedDelay", 100); });
    for (int32_t at = 0; at < 8192; at += 512) {
        if (at == 2048 || at == 4096) track.GetEffect().ToggleGroupBypass();
        track.Process(at, 512);
    }
    const Signal delayed = MakeTrack(input, 100, 1.0f);
    const auto part = [](const Signal& signal, size_t from, size_t to) {
        return Signal(signal.begin() + static_cast<ptrdiff_t>(from), signal.begin() + static_cast<ptrdiff_t>(to));
    };
    EXPECT_LT(MaxDifference(part(track.Output[0], 2048, 4096), part(input, 2048, 4096)), 1e-6);
    // Seamless: the line took the input while bypassed.
    EXPECT_LT(MaxDifference(part(track.Output[0], 4096, 8192), part(delayed, 4096, 8192)), 1e-6);
}

/// Two tracks of one source in a group of their own, played until the coherence spectra have settled.
SyncorGroupRecord& PlayPair(int32_t group, int32_t lag, float gain) {
    const double rate = 48000;
    const Signal source = Noise(2 * 48000, 21);
    SyncorTrack first(rate, {source, source}, group);
    const Signal moved = MakeTrack(source, lag, gain);
    SyncorTrack second(rate, {moved, moved}, group);
    // Preparing starts the group's spectra at full coherence.
    first.GetPlugin().InitProcessing();
    second.GetPlugin().InitProcessing();
    SyncorGroupRecord& record = Syncor::GetGroupRecord(group);
    for (const float value : record.CopySpectrum(0)) EXPECT_EQ(value, 1.0f);
    for (int64_t at = 0; at + 512 <= std::ssize(source); at += 512) {
        first.Process(at, 512);
        second.Process(at, 512);
    }
    return record;
}

TEST(SyncorCoherence, SpectraShowHowTheTracksAddUp) {
    // In phase: nothing cancels.
    SyncorGroupRecord& same = PlayPair(20, 0, 1.0f);
    for (const int32_t index : {0, 1}) {
        const SyncorGroupRecord::Spectrum spectrum = same.CopySpectrum(index);
        EXPECT_GT(*std::min_element(spectrum.begin(), spectrum.end()), 0.999f) << index;
    }
    EXPECT_GT(same.BandCoherence, 0.999);
    EXPECT_GT(same.MinWeightedCoherence, 0.999);

    // Opposite polarity: everything cancels, and the meters fall at once.
    SyncorGroupRecord& inverted = PlayPair(21, 0, -1.0f);
    const SyncorGroupRecord::Spectrum cancelled = inverted.CopySpectrum(0);
    EXPECT_LT(*std::max_element(cancelled.begin(), cancelled.end()), 0.01f);
    EXPECT_LT(inverted.BandCoherence, 0.01);
    EXPECT_LT(inverted.MinCoherence, 0.01);
    // Weighted by loudness, a frequency counts as much as it is loud against the loudest one.
    const SyncorGroupRecord::Spectrum weighted = inverted.CopySpectrum(1);
    for (size_t bin = 0; bin < weighted.size(); ++bin) EXPECT_GE(weighted[bin], cancelled[bin]) << bin;
    EXPECT_LT(*std::min_element(weighted.begin(), weighted.end()), 0.6f);
    EXPECT_GT(*std::max_element(weighted.begin(), weighted.end()), 0.8f);
    EXPECT_LT(inverted.MinWeightedCoherence, 0.6);

    // Four samples apart: a comb with its first notch at a quarter of the rate over four, 6 kHz (bin 512).
    SyncorGroupRecord& comb = PlayPair(22, 4, 1.0f);
    const SyncorGroupRecord::Spectrum notched = comb.CopySpectrum(0);
    EXPECT_NEAR(notched[256], std::cos(std::numbers::pi / 4), 0.05);
    EXPECT_LT(notched[512], 0.1f);
    EXPECT_GT(notched[1024], 0.95f);
    EXPECT_LT(comb.MinCoherence, 0.1);
    EXPECT_GT(comb.BandCoherence, comb.MinCoherence + 0.2);
}

}  // namespace

namespace {

/// An editor that only counts what the effect asks of it.
class CountingLink : public SyncorEditorLink {
public:
    void FormatLogView() override { ++Formats; }
    void MetersReset() override { ++Resets; }
    void Refresh(bool withLogView) override { Refreshes += withLogView ? 10 : 1; }

    int32_t Formats = 0, Resets = 0, Refreshes = 0;
};

TEST(SyncorMeters, FedOnlyWhileAnEditorIsOpen) {
    // A group of its own: the coherence of a group that other tests played is still recovering.
    SyncorTrack track(48000, {Signal(2048, 0.5f), Signal(2048, -0.25f)}, Syncor::kGroupCount - 1);
    RPeakMeter& meters = track.GetEffect().GetMeters();
    track.Process(0, 512);
    EXPECT_EQ(meters.Get(SyncorAudioEffectPlugin::kInputMeter).First.State, 0.0);

    CountingLink link;
    track.GetEffect().SetEditorLink(&link);
    track.Process(512, 512);
    EXPECT_NEAR(meters.Get(SyncorAudioEffectPlugin::kInputMeter).First.State, 0.25, 1e-6);
    // No reduction: every coherence is 1 before any frame was measured.
    EXPECT_NEAR(meters.Get(SyncorAudioEffectPlugin::kCoherenceMeter).First.State, 0.0, 1e-12);
    track.GetEffect().ProcessUpdate();
    EXPECT_EQ(link.Refreshes, 10);
    track.ChangeSettings([](RXmlItem& item) { item.SetAttribute("RequestedDelay", 3); });
    EXPECT_EQ(link.Formats, 1);
    EXPECT_GE(link.Resets, 1);

    RPluginEditorContext context;
    track.GetEffect().EditorClosed(context);
    track.GetEffect().ProcessUpdate();
    EXPECT_EQ(link.Refreshes, 10);
}

/// An editor whose meter reset asks whether another track's block could pass the process-wide lock meanwhile: the
/// reset works on controls, which takes its time.
class LockProbeLink : public SyncorEditorLink {
public:
    explicit LockProbeLink(Syncor& effect) : Effect(effect) {}
    void FormatLogView() override {}
    void Refresh(bool /*withLogView*/) override {}
    void MetersReset() override {
        Other = std::thread([this] {
            Effect.ForEachGroupInstance([](Syncor&) {});
            Passed = true;
        });
        Free = WaitUntil([this] { return Passed.load(); });
    }

    Syncor& Effect;
    std::thread Other;
    std::atomic<bool> Passed = false;
    bool Free = false;
};

TEST(SyncorMeters, AResetOfTheEditorsMetersHoldsNoTrackUp) {
    EffectPointer effect = MakeEffect();
    LockProbeLink link(*effect);
    effect->SetEditorLink(&link);
    effect->Prepare(2, 44100);
    link.Other.join();
    effect->SetEditorLink(nullptr);
    EXPECT_TRUE(link.Free);
}

TEST(SyncorEffect, LogViewText) {
    EffectPointer effect = MakeEffect(44100);
    RXmlItem item("settings");
    item.SetAttribute("RequestedDelay", 44);
    effect->LoadSettings(item);
    const RString text = effect->GetLogViewText();
    for (const char* part : {">44</l3> samples", ">1.00</l3> ms", ">34.2</l3> cm", ">13.5</l3> inch"}) {
        EXPECT_GE(text.Find(RString(part)), 0) << part;
    }
}

}  // namespace

namespace {

TEST(SyncorEffect, LogViewRefreshWaitsForASampleRate) {
    EffectPointer effect(reinterpret_cast<Syncor*>(
        SyncorAudioEffectPluginInterface(nullptr, static_cast<uint64_t>(RPluginOpcode::GetEffect), nullptr)));
    CountingLink link;
    effect->SetEditorLink(&link);
    effect->Update();
    effect->ProcessUpdate();
    EXPECT_EQ(link.Refreshes, 1);
    // A row formatted meanwhile shows a delay of no duration, not a division by zero.
    EXPECT_GE(effect->GetLogViewText().Find(RString(">0.00</l3> ms")), 0);
    EXPECT_GE(effect->GetLogViewText().Find(RString(">0.0</l3> inch")), 0);
    effect->StartProcessing(2, 44100);
    effect->ProcessUpdate();
    EXPECT_EQ(link.Refreshes, 11);
    effect->SetEditorLink(nullptr);
}

}  // namespace
