#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/read_mostly_lock.h"
#include "plugin/effect/audio_effect_plugin.h"

/// The base of an effect class `T` whose instances work together in groups. They get the host's time, by which they
/// can tell that they are processing the same block.
template <typename T>
class RAudioEffectMultiPlugin : public RAudioEffectPlugin {
public:
    static constexpr int32_t kGroupCount = 26;

    /// What all instances of `T` in the process share.
    struct SharedState {
        /// Guards the other members. Taken after an instance lock, never before. A block that changes only its own
        /// instance's share of them may read instead.
        RReadMostlyLock Lock;
        /// The instances that registered themselves, in that order.
        std::vector<T*> Instances;
    };

    RAudioEffectMultiPlugin() { Description.WantsTimeInfo = true; }

    int32_t Prepare(int32_t channels, double sampleRate) override {
        RSynchronizer::Locker locker(Shared.Lock);
        ChannelCount = channels;
        SampleRate = sampleRate;
        CountedInCycle = false;
        return 0;
    }

    /// Called on the earlier instances when one registers.
    virtual void InstanceAdded(T& /*other*/) {}
    /// Called on the remaining instances when one unregisters.
    virtual void InstanceRemoved(T& /*other*/, int32_t /*formerPosition*/) {}

    /// The user may change it at any time: read it once for a piece of work.
    int32_t GetGroup() const { return std::clamp(GroupIndex->Get(), 0, kGroupCount - 1); }

protected:
    static inline SharedState Shared;

    /// 0 until `Prepare`.
    RLiveValue<int32_t> ChannelCount;
    RLiveValue<double> SampleRate;
    /// The effect may point this at a parameter's value.
    const RLiveValue<int32_t>* GroupIndex = &OwnGroupIndex;
    /// The instance took part in its group's present cycle. Guarded by the shared lock.
    bool CountedInCycle = false;

private:
    RLiveValue<int32_t> OwnGroupIndex;
};
