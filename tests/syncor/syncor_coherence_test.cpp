#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "dsp/filters/signal_window.h"
#include "dsp/vector/fft.h"
#include "dsp/vector/vector.h"
#include "support/syncor/rate_and_block.h"
#include "support/syncor/syncor_track.h"
#include "support/wait.h"
#include "syncor/syncor_audio_effect_plugin.h"
#include "syncor/syncor_coherence_track.h"

namespace {

using Syncor = SyncorAudioEffectPlugin;

constexpr int32_t kHostBlock = 512;
constexpr int32_t kFrame = 4096;
constexpr int32_t kBins = kFrame / 2;

/// The coherence measurement done wholly by the call that closes a cycle, one track after the other: the plain
/// reference for the tracks' own transforms.
class ReferenceCoherence {
public:
    explicit ReferenceCoherence(const SyncorGroupRecord& record) : Transform(kFrame) {
        Window.Generate(kFrame, RSignalWindow::Kind::Hann);
        Now.Plain.fill(1.0f);
        Now.Weighted.fill(1.0f);
        Now.Band = record.BandCoherence;
        Now.Min = record.MinCoherence;
        Now.BandWeighted = record.BandWeightedCoherence;
        Now.MinWeighted = record.MinWeightedCoherence;
        Before = Now;
    }

    struct Track {
        std::vector<float> Frame = std::vector<float>(kFrame);
        int32_t Fill = 0;
        /// The sum of the channels of its last block.
        std::vector<float> Block;
    };

    void Close(const std::vector<Track*>& cycle) {
        for (int32_t offset = 0;;) {
            const int32_t start = cycle.front()->Fill;
            bool complete = true;
            int32_t taken = 0;
            for (Track* track : cycle) {
                track->Fill = start;
                const int32_t count = std::min(static_cast<int32_t>(track->Block.size()) - offset, kFrame - start);
                if (count < 1) {
                    if (start < kFrame) return;
                    break;
                }
                taken = count;
                std::copy_n(track->Block.begin() + offset, count, track->Frame.begin() + start);
                track->Fill += count;
                if (track->Fill < kFrame) {
                    complete = false;
                    continue;
                }
                float* frame = track->Frame.data();
                RVector::Multiply(frame, frame, Window.WindowValues.data(), kFrame);
                Transform.Forward(frame);
                RVector::AddConstant(frame, kFrame, RVector::kDenormalGuard);
            }
            if (!complete) return;
            offset += taken;
            Before = Now;
            Blend(cycle);
            ++Frames;
        }
    }

    /// The spectra and the meter values.
    struct State {
        SyncorGroupRecord::Spectrum Plain, Weighted;
        double Band = 1, Min = 1, BandWeighted = 1, MinWeighted = 1;
    };
    /// As they are, and as they were before the last frame.
    State Now, Before;
    /// The frames blended so far.
    int32_t Frames = 0;

private:
    void Blend(const std::vector<Track*>& cycle) {
        std::vector<float> sum(kFrame), magnitudes(kBins), ratio(kBins), weighted(kBins);
        for (Track* track : cycle) {
            track->Fill = 0;
            float* frame = track->Frame.data();
            RVector::Add(sum.data(), frame, kFrame);
            RFFT::Magnitudes(frame, frame, kFrame);
            RVector::Add(magnitudes.data(), frame, kBins);
        }
        RFFT::Magnitudes(sum.data(), sum.data(), kFrame);
        const float floor = 1e-10f;
        const float loudest = std::max(*std::max_element(magnitudes.begin(), magnitudes.end()), floor);
        for (int32_t bin = 0; bin < kBins; ++bin) {
            ratio[bin] = std::max(sum[bin], floor) / std::max(magnitudes[bin], floor);
            const float weight = std::max(magnitudes[bin], floor) / loudest;
            weighted[bin] = ratio[bin] * weight - weight + 1.0f;
        }
        const double decay = std::exp(-1.0 / (kRate * 0.2 / kFrame));
        RVector::BlendInto(Now.Plain.data(), Now.Plain.data(), ratio.data(), kBins, static_cast<float>(decay));
        RVector::BlendInto(Now.Weighted.data(), Now.Weighted.data(), weighted.data(), kBins, static_cast<float>(decay));
        const auto bandMinimum = [](const SyncorGroupRecord::Spectrum& spectrum) {
            double total = 0;
            int32_t bands = 0;
            for (int32_t start = 0; start < kBins; ++bands) {
                const int32_t size = std::min(start + 1, kBins - start);
                total += *std::min_element(spectrum.begin() + start, spectrum.begin() + start + size);
                start += size;
            }
            return total / bands;
        };
        const auto recover = [&](double& value, double measured) {
            value = std::min(measured, (1.0 - decay) + decay * value);
        };
        recover(Now.Band, bandMinimum(Now.Plain));
        recover(Now.Min, *std::min_element(Now.Plain.begin(), Now.Plain.end()));
        recover(Now.BandWeighted, bandMinimum(Now.Weighted));
        recover(Now.MinWeighted, *std::min_element(Now.Weighted.begin(), Now.Weighted.end()));
    }

    RFFT Transform;
    RSignalWindow Window;
};

/// How the host calls the tracks of one group, block after block.
struct Schedule {
    const char* Name;
    /// The block at which the last track is first called.
    int32_t LateStart;
    /// In how many blocks of a hundred the third track is not called.
    int32_t MissedPercent;
    /// In how many of a hundred the second track gets a block of another length than the others.
    int32_t OddPercent;
    /// In how many of a hundred every track gets a block longer than a frame.
    int32_t LongPercent;
};

/// Who adds up the spectra that the closing calls lend.
enum class Adding {
    /// The thread that adds them up, which the test waits for after each block.
    Aside,
    /// The next cycle's closing call: the thread is held, and always late.
    NextCycle,
    /// The closing call of the next frame: the thread is held, and never late.
    NextFrame,
};

/// Holds the thread that adds up the lent spectra, and sets how late it may be, while it lives.
struct HeldAdder {
    explicit HeldAdder(Adding adding) {
        SyncorCoherenceCombiner::AddsUpAside = adding == Adding::Aside;
        SyncorCoherenceCombiner::Patience = adding == Adding::NextCycle ? 0.0 : adding == Adding::NextFrame ? 1e9 : 1.0;
    }
    ~HeldAdder() {
        SyncorCoherenceCombiner::AddsUpAside = true;
        SyncorCoherenceCombiner::Patience = 1.0;
    }
};

TEST(SyncorCoherence, TracksTransformingTheirOwnFramesGiveTheSpectraOfTheClosingCall) {
    const Schedule schedules[] = {
        {"in step", 0, 0, 0, 0},
        {"a track that joins late", 37, 0, 0, 0},
        {"a track that misses cycles", 0, 12, 0, 0},
        {"a block of another length", 0, 0, 10, 0},
        {"blocks of several frames", 0, 0, 0, 8},
        {"all of it", 53, 10, 10, 6},
    };
    constexpr int32_t kBlocks = 360;
    constexpr int32_t kTracks = 4;
    const std::vector<int32_t> longBlocks = {4096, 5000, 9000};
    const std::vector<int32_t> oddBlocks = {1, 256, 700, 4095};
    const Signal source = Noise(kBlocks * kHostBlock + 10000, 7);
    // The spectra of a frame are added up on a thread of their own, in the order of the cycle, and blended into the
    // record by the next cycle's closing call; when that thread is late, by the closing call itself, and at the latest
    // by the closing call that blends the next frame. Until then the record shows the frame before.
    int32_t lagged = 0;
    for (const Adding adding : {Adding::Aside, Adding::NextCycle, Adding::NextFrame}) {
        for (const Schedule& schedule : schedules) {
            SCOPED_TRACE(schedule.Name);
            SCOPED_TRACE(adding == Adding::Aside       ? "added up aside"
                         : adding == Adding::NextCycle ? "added up by the next cycle"
                                                       : "added up by the next frame");
            const HeldAdder holding(adding);
            std::vector<std::unique_ptr<SyncorTrack>> tracks;
            for (int32_t j = 0; j < kTracks; ++j) {
                // Two different channels, so that the frames hold their sum, and tracks that partly cancel.
                const Signal left = MakeTrack(source, 3 * j, j == 2 ? -0.7f : 1.0f, 0.3f, 10 + j);
                const Signal right = MakeTrack(source, 5 * j, 0.5f, 0.5f, 20 + j);
                tracks.push_back(std::make_unique<SyncorTrack>(kRate, std::vector<Signal>{left, right}));
            }
            SyncorGroupRecord& record = Syncor::GetGroupRecord(0);
            ReferenceCoherence reference(record);
            std::vector<ReferenceCoherence::Track> kept(kTracks);
            std::vector<ReferenceCoherence::Track*> cycle;
            std::mt19937 random(11);
            const auto chance = [&](int32_t percent) { return static_cast<int32_t>(random() % 100) < percent; };
            int32_t framesBefore = 0;
            for (int32_t block = 0; block < kBlocks && !HasFailure(); ++block) {
                const int64_t at = int64_t{block} * kHostBlock;
                const int32_t frames =
                    chance(schedule.LongPercent) ? longBlocks[random() % longBlocks.size()] : kHostBlock;
                const bool odd = chance(schedule.OddPercent);
                const int32_t oddFrames = oddBlocks[random() % oddBlocks.size()];
                const bool missed = chance(schedule.MissedPercent);
                // The first call with the new position closes the cycle of the last one.
                if (!cycle.empty()) reference.Close(cycle);
                cycle.clear();
                for (int32_t j = 0; j < kTracks; ++j) {
                    if ((j == kTracks - 1 && block < schedule.LateStart) || (j == 2 && missed)) continue;
                    const int32_t length = j == 1 && odd ? oddFrames : frames;
                    SyncorTrack& track = *tracks[j];
                    track.Process(at, length);
                    std::vector<float>& sum = kept[j].Block;
                    sum.assign(track.Output[0].begin() + at, track.Output[0].begin() + at + length);
                    RVector::Add(sum.data(), track.Output[1].data() + at, length);
                    cycle.push_back(&kept[j]);
                }
                if (adding == Adding::Aside) {
                    ASSERT_TRUE(WaitUntil([] { return !Syncor::IsAddingUpCoherence(0); })) << "block " << block;
                }
                const bool behind = Syncor::IsCoherenceBehind(0);
                // At most the frame of the cycle just closed is missing, unless the closing calls leave it to the next
                // frame.
                const bool newFrame = reference.Frames > framesBefore;
                if (adding != Adding::NextFrame) {
                    ASSERT_TRUE(!behind || newFrame) << "block " << block;
                }
                if (behind && !newFrame) ++lagged;
                framesBefore = reference.Frames;
                const ReferenceCoherence::State& expected = behind ? reference.Before : reference.Now;
                const SyncorGroupRecord::Spectrum plain = record.CopySpectrum(0);
                const SyncorGroupRecord::Spectrum weighted = record.CopySpectrum(1);
                ASSERT_TRUE(std::equal(plain.begin(), plain.end(), expected.Plain.begin())) << "block " << block;
                ASSERT_TRUE(std::equal(weighted.begin(), weighted.end(), expected.Weighted.begin()))
                    << "block " << block;
                ASSERT_EQ(record.BandCoherence, expected.Band) << "block " << block;
                ASSERT_EQ(record.MinCoherence, expected.Min) << "block " << block;
                ASSERT_EQ(record.BandWeightedCoherence, expected.BandWeighted) << "block " << block;
                ASSERT_EQ(record.MinWeightedCoherence, expected.MinWeighted) << "block " << block;
            }
            // The tracks cancel in part: the spectra moved.
            EXPECT_LT(reference.Now.Min, 0.9);
        }
    }
    // Left to the next frame, the frames of the tracks in step waited for its closing call.
    EXPECT_GT(lagged, kBlocks / 2);
}

TEST(SyncorCoherence, ATrackLateWithItsBlockMakesItsPartFromTheBlockThatTheCycleTook) {
    // The track's thread was still in its block when another track's closed the cycle, which took the block shown
    // before: the track's part of that cycle is made from that block, though the track shows the next one by then.
    SyncorCoherenceTrack track;
    const std::vector<float> first(kHostBlock, 0.25f), second(kHostBlock / 2, 0.5f);
    const float* firstChannels[] = {first.data()};
    const float* secondChannels[] = {second.data()};
    track.Keep(firstChannels, 1, kHostBlock);
    ASSERT_TRUE(track.ContinuesSteadily(0, kHostBlock, false));
    track.Keep(secondChannels, 1, kHostBlock / 2);
    track.MakeSteadyPart({});
    EXPECT_EQ(track.GetFill(), kHostBlock);
    track.Follow();
    // The next cycle takes the second block, as steadily.
    EXPECT_TRUE(track.ContinuesSteadily(kHostBlock, kHostBlock / 2, false));
    track.MakeSteadyPart({});
    EXPECT_EQ(track.GetFill(), kHostBlock + kHostBlock / 2);
}

}  // namespace
