#pragma once

// The audio side of the soak: the instances' places and the host threads that play them.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "plugin_host.h"

namespace TestHost {

constexpr int32_t kSoakSlots = 16;
constexpr int32_t kSoakAudioThreads = 4;

/// The place of one instance in the soak: a track of the host, which may be empty. The audio thread that owns it holds
/// `Lock` while it processes a block; the GUI thread takes it to put an instance in or take it out.
struct SoakSlot {
    std::mutex Lock;
    std::unique_ptr<Instance> Plugin;
    Format Kind = Format::Vst3;
    /// The group letter, 0 for "A".
    int32_t Group = 0;
    /// How much later the track plays the common source, and whether it plays it inverted.
    int32_t Offset = 0;
    bool Inverted = false;
    /// The window of the open editor, or none.
    std::unique_ptr<HostWindow> Window;
};

/// The host's audio threads: each plays its share of the slots, block by block, all at one transport position, and
/// checks every sample that comes out. Between two blocks a change may hold them all.
class SoakAudio {
public:
    SoakAudio(std::array<SoakSlot, kSoakSlots>& slots, uint32_t seed, double rate, int32_t block);
    ~SoakAudio();
    SoakAudio(const SoakAudio&) = delete;
    SoakAudio& operator=(const SoakAudio&) = delete;

    /// Until the threads stop, the rate and block size change only inside `change`.
    template <typename Change>
    void Hold(Change&& change) {
        const std::unique_lock hold(Rounds);
        change();
    }
    double GetRate() const { return Rate; }
    int32_t GetBlock() const { return Block; }
    /// Inside `Hold` only.
    void SetFormat(double rate, int32_t block) {
        Rate = rate;
        Block = block;
    }

    void Stop();

    /// What went wrong in the audio, empty while nothing did.
    std::string GetFailure() const;
    int64_t GetBlocks() const { return Blocks; }
    /// The tick count of the last round that all threads finished.
    uint64_t GetLastRound() const { return LastRound; }

private:
    void Play(int32_t thread);
    /// Waits until every thread has played the round, and the last one moves the transport on. A thread that leaves
    /// plays no more rounds.
    void EndRound(bool leaving);
    void NextRound();
    void PlaySlot(SoakSlot& slot, int64_t position, int32_t frames, std::vector<std::vector<float>>& buffers);
    void Fail(const std::string& failure);

    std::array<SoakSlot, kSoakSlots>& Slots;
    const std::vector<float> Source;
    std::atomic<double> Rate;
    std::atomic<int32_t> Block;
    /// Of the round in progress; the round's end moves them on.
    std::atomic<int64_t> Position = 0;
    std::atomic<int32_t> Frames;
    uint32_t RoundSeed;
    std::atomic<int64_t> Blocks = 0;
    std::atomic<uint64_t> LastRound;
    /// Audio time against the clock, for a pace of about twice real time.
    double PlayedSeconds = 0.0;
    uint64_t StartTick;

    mutable std::mutex FailureLock;
    std::string Failure;
    std::atomic<bool> Stopping = false;
    std::shared_mutex Rounds;
    std::mutex RoundLock;
    std::condition_variable RoundEnded;
    int32_t Playing = kSoakAudioThreads, Arrived = 0;
    uint64_t RoundNumber = 0;
    std::vector<std::thread> Threads;
};

}  // namespace TestHost
