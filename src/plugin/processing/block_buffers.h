#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/page_allocator.h"
#include "plugin/processing/channel_layout.h"

/// The host's buffers for one direction of one block. The table and any of its slots may be null, and several slots
/// may point to one buffer.
class RHostChannels {
public:
    /// `declared` is the number of channels per group that the host announced, or negative when it announced none.
    RHostChannels(float* const* table, int32_t groups, int32_t channelsPerGroup, int32_t declared);

    /// The buffer that the host gave for a slot, or null.
    float* Get(int32_t slot) const;

    /// The buffer that stands for a slot: a missing channel repeats the one before it, and a mono group feeds both
    /// channels of a stereo one. Null where only silence is left.
    const float* Resolve(int32_t slot) const;

    /// Whether left and right of the first group are two different things.
    bool IsTruePair() const;

    void Silence(int32_t frames) const;

private:
    float* const* Table;
    int32_t Groups;
    int32_t ChannelsPerGroup;
    /// The slots of a group that may be read.
    int32_t Present;
    bool NoneDeclared;
};

/// The plug-in's own copy of a block. The effect works on it, so that it always finds complete tables of distinct
/// buffers, whatever the host handed over, and the host's inputs stay as they are. Audio thread only. Nothing of a
/// block stays in it for the next: a block writes every buffer that it reads.
class RBlockBuffers {
public:
    /// Allocates only for a block that is longer or wider than all before it.
    void EnsureScratchBuffers(const RChannelLayout& layout, int32_t frames);

    /// Fills `Inputs` and guards the channels that the mode deals with against denormal numbers.
    void ReadInputs(const RHostChannels& host, const RChannelLayout& layout, int32_t frames);

    /// Hands `Outputs` to the host, in place of what its buffers hold or added to it.
    void WriteOutputs(const RHostChannels& host, const RChannelLayout& layout, int32_t frames, bool replacing) const;

    RChannelTable Inputs{};
    RChannelTable Outputs{};

private:
    /// The input of a slot, then its output.
    std::array<RPageVector<float>, kChannelSlots> Storage;
};

/// The block buffers of one call. The plug-ins of the process share a few sets, each held by one call at a time: the
/// tracks that a host thread plays one after the other then work in the same memory, which stays in the core's caches
/// from one track to the next, where each track's own would come from further away at every block. A thread takes the
/// set that it had last, when that is free, so that a set stays with one core. When every set is held, the call uses
/// `own`, the plug-in's, which then grows as a shared set does. Audio thread only.
class RBlockBufferLease {
public:
    /// As many sets as host threads process at one time, with room to spare; a set's buffers stay empty until a block
    /// uses them.
    static constexpr int32_t kSharedSets = 16;

    explicit RBlockBufferLease(RBlockBuffers& own);
    ~RBlockBufferLease();
    RBlockBufferLease(const RBlockBufferLease&) = delete;
    RBlockBufferLease& operator=(const RBlockBufferLease&) = delete;

    RBlockBuffers& operator*() const { return *Held; }
    RBlockBuffers* operator->() const { return Held; }

    /// Makes the shared sets, so that no block does: with the first plug-in.
    static void MakeShared();

private:
    RBlockBuffers* Held;
    /// The shared set held, or -1 for `own`.
    int32_t Index = -1;
};
