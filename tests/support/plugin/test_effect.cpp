/*
 * Builds an effect whose parameter and automation records cover the cases that tests need, and
 * counts the calls that reach it. The constructor fills the records and hands them to
 * `Description`; `Prepare` then sets up the delay lines, and `Process` scales each channel and
 * runs it through its line. Tests read the counters and the last values seen to learn what the
 * framework did.
 */
#include "support/plugin/test_effect.h"

#include "core/formatter.h"
#include "dsp/vector/vector.h"
#include "io/xml_item.h"

namespace {

constexpr const char* kModes[] = {"Soft", "Medium", "Hard"};

RString MillisecondText(RPluginParameterDescription& record, const RString& input) {
    // Works in both directions. An empty `input` asks for the text of the present value, so 0.01 s
    // is shown as 10 ms; otherwise the input is taken as milliseconds, so "25" stores 0.025.
    if (input.IsEmpty()) return RString::Number(record.Float.Value * 1000, 1) + " ms";
    record.Float.Value = input.ToDouble() * 0.001;
    return {};
}

}  // namespace

TestEffect::TestEffect() {
    DescribeParameters();
    DescribeAutomations();
    ++Alive;
}

RPluginParameterDescription& TestEffect::Describe(Index index, RParameterType type, const char* name) {
    RPluginParameterDescription& record = Records[index];
    record.Type = type;
    record.Name = record.Key = name;
    // Name and key start out equal, then the key loses its spaces: "Band 1" gets the key "Band1".
    record.Key.RemoveChar(u' ');
    return record;
}

void TestEffect::DescribeParameters() {
    auto& gain = Describe(kGain, RParameterType::Float, "Gain");
    gain.Float.Setup(0, 2, 1);
    gain.Interpolatable = gain.OutputGain = true;

    auto& offset = Describe(kOffset, RParameterType::Int, "Offset");
    offset.Int.Setup(-32, 32, 0);
    offset.Format = "{0} samples";

    auto& mode = Describe(kMode, RParameterType::Enum, "Mode");
    mode.Enum.Setup(kModes, 1);
    mode.UpdateAfterChange = false;

    Describe(kInvert, RParameterType::Switch, "Invert");

    auto& band = Describe(kBand, RParameterType::Group, "Band 1");
    // The record points at a member of this effect, so the switch state is shared with
    // `BandEnabled`.
    band.Group.Enabled = &BandEnabled;
    band.Group.EnabledByDefault = true;

    auto& time = Describe(kTime, RParameterType::Float, "Time 1");
    time.Float.Setup(0.0001, 1, 0.01, RParameterScale::Square);
    time.TextCallback = MillisecondText;

    auto& level = Describe(kLevel, RParameterType::Float, "Level 1");
    level.Float.Setup(0, 1, 0, RParameterScale::FourthPower);
    level.Qualifier = "Side";
    level.SubQualifier = "Left";

    auto& reset = Describe(kReset, RParameterType::Button, "Reset");
    // The action captures `this`, so it may run only while this effect lives at the same address.
    reset.Action = [this](int32_t /*index*/) { Extra = 0; };
    reset.HostParameter = false;
    reset.EndsGroup = true;

    Describe(kComment, RParameterType::Text, "Comment");
    Describe(kSpacer, RParameterType::None, "Spacer");
    Description.Parameters = Records;
}

void TestEffect::DescribeAutomations() {
    const char* const names[] = {"LFO", "Oscillator", "ADSR", "Envelope", "Graph", "Macros"};
    for (size_t i = 0; i < Automations.size(); ++i) {
        // The position is cast to the type, so `names` must keep the order of `RAutomationType`.
        Automations[i].Type = static_cast<RAutomationType>(i);
        Automations[i].Name = Automations[i].Qualifier = names[i];
    }
    Automations.back().Object = &Macros;
    Description.Automations = Automations;
}

int32_t TestEffect::Prepare(int32_t channels, double sampleRate) {
    ++Prepares;
    // Fresh lines drop the samples left from an earlier run. With a latency of 0 they stay as
    // constructed.
    Delays = {};
    if (Latency > 0) {
        for (auto& delay : Delays) delay.SetDelay(Latency);
    }
    return RAudioEffectMultiPlugin::Prepare(channels, sampleRate);
}

void TestEffect::Process(const RTimeInfo& time, const float* const* inputs, float* const* outputs, int32_t frames) {
    ++Blocks;
    // Runs before the time and frame count are stored, so the callback still finds those of the
    // previous block, while `Blocks` already counts this one.
    if (DuringBlock) DuringBlock();
    LastTime = time;
    LastFrames = frames;
    const auto gain = static_cast<float>(Records[kGain].GetProcessedFloat());
    for (int32_t c = 0; c < ChannelCount; ++c) {
        RVector::ScaleCopy(outputs[c], inputs[c], frames, Records[kInvert].Switch.Value ? -gain : gain);
        // Each channel has a line of its own, and there are eight of them, so `ChannelCount` must
        // not exceed 8.
        Delays[c].ProcessInPlace(outputs[c], frames);
    }
}

void TestEffect::StoreSettings(const RStoreRequest& request) {
    if (request.IsSaving()) {
        request.Item.SetAttribute("Extra", Extra.Get());
    } else {
        Extra = static_cast<int32_t>(request.Item.GetAttribute("Extra").ToInteger());
    }
}
