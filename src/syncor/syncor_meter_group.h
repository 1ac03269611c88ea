#pragma once

#include <array>
#include <atomic>
#include <cstdint>

/// The levels behind the editor's three meters: "In", "C" and "CM". The audio thread feeds them and the meter
/// controls only read them, so the controls may come and go with the editor while audio runs. Every field is read and
/// written whole, without a lock; a reader may see a value one block old.
class SyncorMeterGroup {
public:
    enum Item : int32_t { kInput, kCoherence, kMinCoherence, kItemCount };

    /// The squared level of one item, falling by a constant factor per sample.
    struct Follower {
        std::atomic<double> State = 0.0;
        /// Raises the state to `level` squared, after the decay over `samples`.
        void Feed(double level, double decay, int32_t samples);
    };

    struct Meter {
        Follower First;
        Follower Second;
        /// The largest level seen since the last `ResetHold`: the input level, or the largest reduction.
        std::atomic<double> Hold = 0.0;
        /// The reduction held for two seconds.
        std::atomic<double> Peak = 0.0;
        std::atomic<int32_t> Elapsed = 0;
    };

    SyncorMeterGroup();

    /// Sets the decay and the hold length, and clears the followers and peaks.
    void SetSampleRate(double rate);
    double GetSampleRate() const { return SampleRate; }
    /// Clears the followers and peaks, not the holds.
    void ResetStates();
    void ResetHold(Item item) { Meters[item].Hold = 0.0; }

    /// How many channels the owner measures; at most one of them is shown.
    void SetChannelCount(int32_t count);
    int32_t GetChannelCount() const { return ChannelCount; }
    int32_t GetShownChannels() const { return ShownChannels; }
    int32_t GetFirstShownChannel() const { return FirstShownChannel; }
    void SetFirstShownChannel(int32_t channel);

    /// The first and second value of an item, for the owner's channel `channel`. Ignored for channels not shown.
    void FeedFirst(Item item, int32_t channel, double value, int32_t samples);
    void FeedSecond(Item item, int32_t channel, double value, int32_t samples);

    const Meter& Get(Item item) const { return Meters[item]; }

private:
    bool IsShown(int32_t channel) const;
    static bool IsReduction(Item item) { return item != kInput; }

    std::array<Meter, kItemCount> Meters;
    std::atomic<double> SampleRate = 0.0;
    std::atomic<double> Decay;
    std::atomic<int32_t> HoldLength = 256;
    std::atomic<int32_t> ChannelCount = 1;
    std::atomic<int32_t> ShownChannels = 1;
    std::atomic<int32_t> FirstShownChannel = 0;
};
