#include "plugin/processing/block_buffers.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>

#include "dsp/vector/vector.h"

namespace {

constexpr int32_t kSharedSets = RBlockBufferLease::kSharedSets;

/// A set and whether a call holds it, on lines of their own: the threads that hold the others never take them over.
struct alignas(64) SharedSet {
    std::atomic<bool> Held = false;
    RBlockBuffers Buffers;
};

std::array<SharedSet, kSharedSets>& GetShared() {
    static std::array<SharedSet, kSharedSets> shared;
    return shared;
}

/// Each thread starts with a set of its own, so that two threads whose calls seldom meet do not pass one set back
/// and forth between their cores.
std::atomic<int32_t> NextSet = 0;

/// The set that the thread held last, or -1: a plain word, which a thread that ends leaves nothing to destroy.
thread_local int32_t LastSet = -1;

}  // namespace

RHostChannels::RHostChannels(float* const* table, int32_t groups, int32_t channelsPerGroup, int32_t declared)
    : Table(table),
      Groups(table ? std::min(groups, kMaxChannelGroups) : 0),
      ChannelsPerGroup(channelsPerGroup),
      Present(declared > 0 ? std::min(declared, channelsPerGroup) : channelsPerGroup),
      NoneDeclared(declared == 0) {}

float* RHostChannels::Get(int32_t slot) const {
    return slot / kGroupStride < Groups && slot % kGroupStride < Present ? Table[slot] : nullptr;
}

const float* RHostChannels::Resolve(int32_t slot) const {
    if (NoneDeclared) return Get(slot);

    const int32_t channel = slot % kGroupStride;
    const float* first = Get(slot - channel);
    if (!first) return nullptr;
    if (channel >= Present) return ChannelsPerGroup == 2 ? first : nullptr;

    while (!Table[slot]) --slot;
    return Table[slot];
}

bool RHostChannels::IsTruePair() const {
    return Present == 1 ? Get(0) != nullptr : Resolve(0) != Resolve(1);
}

void RHostChannels::Silence(int32_t frames) const {
    ForEachSlot(Groups, Present, [&](int32_t slot) {
        if (Table[slot]) RVector::Zero(Table[slot], frames);
    });
}

void RBlockBuffers::EnsureScratchBuffers(const RChannelLayout& layout, int32_t frames) {
    const size_t capacity = std::bit_ceil(static_cast<size_t>(frames));
    ForEachSlot(layout.GetGroupCount(), layout.Width, [&](int32_t slot) {
        RPageVector<float>& storage = Storage[slot];
        if (storage.size() >= 2 * capacity) return;
        storage.resize(2 * capacity);
        Inputs[slot] = storage.data();
        Outputs[slot] = storage.data() + capacity;
    });
}

void RBlockBuffers::ReadInputs(const RHostChannels& host, const RChannelLayout& layout, int32_t frames) {
    ForEachSlot(layout.GetGroupCount(), layout.Width, [&](int32_t slot) {
        if (const float* source = host.Resolve(slot)) {
            RVector::Copy(Inputs[slot], source, frames);
        } else {
            RVector::Zero(Inputs[slot], frames);
        }
    });
    ForEachSlot(layout.InputGroups, layout.InputChannelsPerGroup,
                [&](int32_t slot) { RVector::AddConstant(Inputs[slot], frames, RVector::kDenormalGuard); });
}

void RBlockBuffers::WriteOutputs(const RHostChannels& host, const RChannelLayout& layout, int32_t frames,
                                 bool replacing) const {
    // Backwards, so that a buffer that serves several channels ends up with the first of them.
    for (int32_t slot = layout.OutputGroups * kGroupStride - 1; slot >= 0; --slot) {
        float* target = slot % kGroupStride < layout.Width ? host.Get(slot) : nullptr;
        if (!target) continue;
        if (replacing) {
            RVector::Copy(target, Outputs[slot], frames);
        } else {
            RVector::Add(target, Outputs[slot], frames);
        }
    }
}

RBlockBufferLease::RBlockBufferLease(RBlockBuffers& own) : Held(&own) {
    auto& shared = GetShared();
    if (LastSet < 0) LastSet = NextSet.fetch_add(1, std::memory_order_relaxed) % kSharedSets;
    for (int32_t step = 0; step < kSharedSets; ++step) {
        const int32_t index = (LastSet + step) % kSharedSets;
        SharedSet& set = shared[index];
        if (set.Held.exchange(true, std::memory_order_acquire)) continue;
        LastSet = index;
        Index = index;
        Held = &set.Buffers;
        return;
    }
}

RBlockBufferLease::~RBlockBufferLease() {
    if (Index >= 0) GetShared()[Index].Held.store(false, std::memory_order_release);
}

void RBlockBufferLease::MakeShared() {
    GetShared();
}
