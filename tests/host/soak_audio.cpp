/*
 * Plays noise through the plugin instances in the slots on several threads that advance in
 * lockstep. Each thread processes its share of the slots for one block, then waits in EndRound;
 * the last to arrive moves the shared position on through NextRound and wakes the others. The
 * first sample that is not finite is kept as the failure text, which GetFailure returns.
 */
#include "soak_audio.h"

#include <windows.h>

#include <cmath>
#include <cstdio>

namespace TestHost {
namespace {

/// About 2.7 seconds at 48 kHz: an analysis hears the loop once, at most.
constexpr int32_t kSourceLength = 1 << 17;

std::string Describe(const SoakSlot& slot, size_t index) {
    return "instance " + std::to_string(index + 1) + " (" + (slot.Kind == Format::Vst2 ? "VST 2.4" : "VST 3") +
           ", group " + static_cast<char>('A' + slot.Group) + ")";
}

}  // namespace

SoakAudio::SoakAudio(std::array<SoakSlot, kSoakSlots>& slots, uint32_t seed, double rate, int32_t block)
    : Slots(slots),
      Source(Noise(kSourceLength, seed)),
      Rate(rate),
      Block(block),
      Frames(block),
      RoundSeed(seed),
      LastRound(GetTickCount64()),
      StartTick(GetTickCount64()) {
    for (int32_t thread = 0; thread < kSoakAudioThreads; ++thread)
        Threads.emplace_back([this, thread] { Play(thread); });
}

SoakAudio::~SoakAudio() {
    Stop();
}

void SoakAudio::Stop() {
    // Threads look at the flag only between rounds, so a round under way finishes first. The
    // joinable check lets the destructor call this again after an explicit stop.
    Stopping = true;
    for (std::thread& thread : Threads) {
        if (thread.joinable()) thread.join();
    }
}

std::string SoakAudio::GetFailure() const {
    const std::lock_guard lock(FailureLock);
    return Failure;
}

void SoakAudio::Fail(const std::string& failure) {
    const std::lock_guard lock(FailureLock);
    if (Failure.empty()) Failure = failure;
}

// A barrier for the playing threads. A leaving thread lowers the number awaited instead of
// arriving, and may itself complete the round: with four playing and three arrived, the fourth
// leaving makes it three of three, so nobody waits for it forever.
void SoakAudio::EndRound(bool leaving) {
    std::unique_lock lock(RoundLock);
    if (leaving) {
        --Playing;
    } else {
        ++Arrived;
    }
    if (Arrived >= Playing) {
        Arrived = 0;
        ++RoundNumber;
        NextRound();
        RoundEnded.notify_all();
        return;
    }
    if (leaving) return;
    const uint64_t round = RoundNumber;
    // Waits on the round number because Arrived is already back at 0 on waking, and a spurious
    // wake-up must not let a thread through early.
    RoundEnded.wait(lock, [&] { return RoundNumber != round; });
}

void SoakAudio::NextRound() {
    Position += Frames;
    PlayedSeconds += Frames / Rate;
    // Mostly whole blocks; now and then a shorter one, as hosts give at the end of a loop or around a jump.
    RoundSeed = RoundSeed * 1664525u + 1013904223u;
    const int32_t block = Block;
    // The top byte is below 32 in one of eight cases; the remainder can be 0, hence the minimum of
    // one frame.
    Frames = (RoundSeed >> 24) < 32 ? std::max(1, static_cast<int32_t>((RoundSeed >> 8) % block)) : block;
    LastRound = GetTickCount64();
    // Twice as fast as real time, so that analyses finish soon while the GUI keeps up.
    const double ahead = PlayedSeconds * 0.5 - static_cast<double>(GetTickCount64() - StartTick) * 0.001;
    // With 10 seconds played after 4 seconds of real time, this sleeps 1 second, holding all
    // threads at the barrier.
    if (ahead > 0.0) Sleep(static_cast<DWORD>(ahead * 1000.0));
}

void SoakAudio::Play(int32_t thread) {
    std::vector<std::vector<float>> buffers;
    while (!Stopping) {
        {
            const std::shared_lock round(Rounds);
            const int64_t position = Position;
            // Block may have shrunk since NextRound chose Frames.
            const int32_t frames = std::min<int32_t>(Frames, Block);
            for (size_t index = thread; index < Slots.size(); index += kSoakAudioThreads) {
                PlaySlot(Slots[index], position, frames, buffers);
            }
        }
        EndRound(false);
    }
    EndRound(true);
}

void SoakAudio::PlaySlot(SoakSlot& slot, int64_t position, int32_t frames, std::vector<std::vector<float>>& buffers) {
    // Held through Process, so whoever takes this lock to replace the instance waits for the block
    // to end.
    const std::lock_guard lock(slot.Lock);
    if (!slot.Plugin) return;
    Instance& plugin = *slot.Plugin;
    const int32_t inputs = std::max(plugin.GetInputCount(), 0);
    const int32_t outputs = std::max(plugin.GetOutputCount(), 0);
    buffers.resize(inputs + outputs);
    std::vector<float*> in, out;
    for (int32_t channel = 0; channel < inputs + outputs; ++channel) {
        std::vector<float>& buffer = buffers[channel];
        buffer.assign(frames, 0.0f);
        (channel < inputs ? in : out).push_back(buffer.data());
    }
    const float sign = slot.Inverted ? -1.0f : 1.0f;
    for (int32_t frame = 0; frame < frames; ++frame) {
        // The second remainder keeps the index from going negative: at position 0 with an offset
        // of 100, -100 becomes 130972.
        const int64_t at = ((position + frame - slot.Offset) % kSourceLength + kSourceLength) % kSourceLength;
        for (float* channel : in) channel[frame] = sign * Source[at];
    }
    Transport transport;
    transport.SampleRate = Rate;
    transport.Sample = position;
    plugin.Process(transport, in.data(), out.data(), frames);
    ++Blocks;
    for (size_t channel = 0; channel < out.size(); ++channel) {
        for (int32_t frame = 0; frame < frames; ++frame) {
            if (std::isfinite(out[channel][frame])) continue;
            const size_t index = &slot - Slots.data();
            Fail(Describe(slot, index) + " gave " + std::to_string(out[channel][frame]) + " in channel " +
                 std::to_string(channel + 1) + " at sample " + std::to_string(position + frame) + ", " +
                 std::to_string(Rate.load()) + " Hz, blocks of " + std::to_string(Block.load()));
            return;
        }
    }
}

}  // namespace TestHost
