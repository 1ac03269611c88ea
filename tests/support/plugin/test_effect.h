#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <vector>

#include "dsp/filters/delay.h"
#include "plugin/effect/audio_effect_multi_plugin.h"
#include "plugin/parameters/automation_adapter.h"

/// An adapter over a few plain values.
class TestAdapter : public RAudioPlugin::AutomationAdapter {
public:
    explicit TestAdapter(int32_t count) : Values(count) { Count = count; }

    void SetValue(int32_t sub, double value, bool /*quiet*/) override { Values.at(sub) = value; }
    double GetValue(int32_t sub) const override { return Values.at(sub); }
    RString GetName(int32_t sub) const override { return "Value "_s + RString::Number(sub + 1); }

    std::vector<RLiveValue<double>> Values;
};

/// An effect with a record of every type. It multiplies by "Gain", inverts by "Invert" and delays by `Latency`, so by
/// default it passes its input through.
class TestEffect : public RAudioEffectMultiPlugin<TestEffect> {
public:
    /// The indices of the records. Those up to `kLevel` are also their host indices; the two values of `Macros` follow.
    enum Index : int32_t {
        kGain,    ///< 0 to 2, default 1; interpolatable; the output gain
        kOffset,  ///< integer, -32 to 32, with a format
        kMode,    ///< "Soft", "Medium" (the default), "Hard"; does not ask for an update
        kInvert,  ///< switch
        kBand,    ///< header of the group "Band 1", with a switch that is on
        kTime,    ///< 0.0001 to 1 s on the square scale, default 0.01; shown in ms through a callback
        kLevel,   ///< 0 to 1 on the fourth-power scale; qualified "Side - Left"
        kReset,   ///< button; ends the group
        kComment,
        kSpacer,
        kRecordCount,
    };
    static constexpr int32_t kHostParameterCount = kLevel + 1 + 2;

    /// The interface function.
    static int64_t Interface(void* object, uint64_t opcode, RPluginArgs* args) {
        return RPluginInterface<TestEffect>(object, opcode, args);
    }

    TestEffect();
    ~TestEffect() override { --Alive; }

    int32_t Prepare(int32_t channels, double sampleRate) override;
    void Process(const RTimeInfo& time, const float* const* inputs, float* const* outputs, int32_t frames) override;
    int32_t GetLatency() override { return Latency; }
    void ParameterChanged(int32_t index) override { LastChanged = index; }
    void Update() override { ++Updates; }
    void SettingsChanged() override { ++SettingsChanges; }
    void ProcessUpdate() override { ++ProcessUpdates; }
    /// Keeps `Extra` under the key "Extra".
    void StoreSettings(const RStoreRequest& request) override;

    using RAudioEffectMultiPlugin::CallHost;
    using RAudioEffectMultiPlugin::ChannelCount;
    using RAudioEffectMultiPlugin::CountedInCycle;
    using RAudioEffectMultiPlugin::SampleRate;
    using RAudioEffectMultiPlugin::Shared;

    static inline std::atomic<int32_t> Alive = 0;

    std::array<RPluginParameterDescription, kRecordCount> Records;
    RLiveValue<bool> BandEnabled = true;
    /// One of each type, in the order of `RAutomationType`. Only the ready-made one, `Macros`, has an object.
    std::array<RPluginAutomationDescription, 6> Automations;
    TestAdapter Macros{2};

    /// Takes effect at the next `Prepare`.
    RLiveValue<int32_t> Latency;
    RLiveValue<int32_t> Extra;

    /// Runs in every block, for a test that acts from the audio path.
    std::function<void()> DuringBlock;

    // What the framework did.
    std::atomic<int32_t> Prepares = 0;
    std::atomic<int32_t> Updates = 0;
    std::atomic<int32_t> SettingsChanges = 0;
    std::atomic<int32_t> ProcessUpdates = 0;
    std::atomic<int32_t> Blocks = 0;
    RLiveValue<int32_t> LastChanged = INT32_MIN;
    RTimeInfo LastTime;
    int32_t LastFrames = 0;

private:
    void DescribeParameters();
    void DescribeAutomations();
    RPluginParameterDescription& Describe(Index index, RParameterType type, const char* name);

    std::array<RAudioFilters::Delay<float>, 8> Delays;
};
