// The packaged library as hosts see it, through the test host's independent declarations of both formats.

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "hosts/win32/host_program.h"
#include "hosts/win32/packaged_library.h"
#include "plugin_host.h"
#include "support/syncor/rate_and_block.h"

using namespace TestHost;

namespace {

// The ID under which the tests find the VST 3 bypass. They look it up by ID, because its position
// depends on how many parameters the plug-in has of its own.
constexpr uint32_t kBypassID = 32767;
/// Far longer than the host takes to play a few blocks, on a busy machine.
constexpr ULONGLONG kHostPatience = 300000;

// Each TEST_P of this fixture runs once per format, and GetParam() says which one the run is for.
class Formats : public PackagedLibraryTest<testing::TestWithParam<Format>> {
protected:
    /// An impulse at sample 1000, through an instance whose "Delay" is set to `value`.
    int32_t ImpulseAt(Format format, double value) {
        std::unique_ptr<Instance> instance = Create(format);
        // No sample has the index -1, so a missing instance fails the caller's comparison as well.
        if (!instance) return -1;
        const int64_t delay = instance->FindParameter("Delay");
        // An EXPECT and not an ASSERT: the fatal macros return without a value, which a function
        // that returns int32_t does not allow.
        EXPECT_GE(delay, 0);
        instance->SetParameter(static_cast<uint32_t>(delay), value);
        Channels input(2, std::vector<float>(8192));
        input[0][1000] = input[1][1000] = 1.0f;
        const Channels output = Render(*instance, input, kRate, kBlock);
        // The comparison is by magnitude, so an inverted impulse counts too. Of equal peaks the
        // first wins, and a silent output gives 0.
        const auto peak = std::max_element(output[0].begin(), output[0].end(),
                                           [](float a, float b) { return std::abs(a) < std::abs(b); });
        return static_cast<int32_t>(peak - output[0].begin());
    }
};

TEST_P(Formats, ShowTheIdentityAndTheParameters) {
    std::unique_ptr<Instance> instance = Create(GetParam());
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetName(), "Syncor");
    EXPECT_EQ(instance->GetVendor(), "Korvane");
    EXPECT_EQ(instance->GetIdentity(),
              GetParam() == Format::Vst2 ? "SyKo 1" : "KorvSyncVst3Cls0 7.10 Fx|Tools Audio Module Class");
    const std::vector<ParameterInfo> parameters = instance->GetParameters();
    EXPECT_EQ(instance->FindParameter("Delay"), 0);
    if (GetParam() == Format::Vst3) {
        const auto bypass = std::find_if(parameters.begin(), parameters.end(),
                                         [](const ParameterInfo& info) { return info.ID == kBypassID; });
        ASSERT_NE(bypass, parameters.end());
        EXPECT_EQ(bypass->Name, "Bypass");
        EXPECT_EQ(bypass->Flags, 0x10001);
        // The plug-in's own, then the bypass, then 130 controllers.
        ASSERT_GT(parameters.size(), 131u);
        EXPECT_EQ(parameters[parameters.size() - 131].ID, kBypassID);
        EXPECT_EQ(parameters[parameters.size() - 130].Name, "Controller 1");
        EXPECT_EQ(parameters[parameters.size() - 130].ID, 10000u);
        EXPECT_EQ(parameters.back().Name, "Controller 130");
        EXPECT_EQ(parameters.back().ID, 10129u);
    }
}

TEST_P(Formats, DelayMovesTheAudio) {
    // The middle of the range must leave the impulse where it was, which also rules out a constant
    // latency that would otherwise hide in the second figure.
    const int32_t still = ImpulseAt(GetParam(), 0.5);
    EXPECT_EQ(still, 1000);
    // The top of the range moves the peak 32 samples later, from 1000 to 1032.
    EXPECT_EQ(ImpulseAt(GetParam(), 1.0), still + 32);
}

TEST_P(Formats, RestoreADelayAndLineTracksUp) {
    const std::vector<float> source = Noise(static_cast<int32_t>(kRate / 2), 7);
    std::vector<std::unique_ptr<Instance>> instances;
    // Plain pointers for RenderAll; `instances` keeps the ownership and has to outlive them.
    // Growth of that vector moves the unique_ptrs but not the instances they point to.
    std::vector<Instance*> playing;
    std::vector<Channels> tracks;
    for (int32_t track = 0; track < 3; ++track) {
        instances.push_back(Create(GetParam()));
        ASSERT_NE(instances.back(), nullptr);
        // Delay and offset add up to 100 on each track: 100 + 0, 50 + 50 and 0 + 100. That is why
        // the outputs must line up although the inputs do not.
        ASSERT_TRUE(instances.back()->LoadState(DelayState((2 - track) * 50)));
        playing.push_back(instances.back().get());
        tracks.push_back(Track(source, track * 50));
    }
    const std::vector<Channels> outputs = RenderAll(playing, tracks, kRate, kBlock);
    for (int32_t track = 1; track < 3; ++track) EXPECT_EQ(Lag(outputs[0][0], outputs[track][0], 200), 0) << track;
    // Lag 0 between the outputs would also hold if they were all shifted alike, so the first
    // output is measured against its own input as well: its offset is 0 and its delay 100.
    EXPECT_EQ(Lag(tracks[0][0], outputs[0][0], 200), 100);
    // The delay is the tail, which only VST 3 has a way to report; the latency stays 0.
    EXPECT_EQ(playing[0]->GetTail(), GetParam() == Format::Vst3 ? 100 : -1);
    // The last track was restored with a delay of 0, so its tail is 0 where the format can tell
    // it.
    EXPECT_EQ(playing[2]->GetTail(), GetParam() == Format::Vst3 ? 0 : -1);
    EXPECT_EQ(playing[0]->GetLatency(), 0);
}

/// What validators do with every parameter: set each to a random value and read it back, then move the state into a
/// new instance and compare. The preset triggers are actions, not settings, and stay at rest.
TEST_P(Formats, EveryParameterReadsBackAtOnceAndComesBackWithTheState) {
    std::unique_ptr<Instance> instance = Create(GetParam());
    ASSERT_NE(instance, nullptr);
    const std::vector<ParameterInfo> parameters = instance->GetParameters();
    ASSERT_FALSE(parameters.empty());
    // A fixed seed, so that a failing value comes up again on the next run.
    std::mt19937 random(23);
    for (const ParameterInfo& parameter : parameters) {
        // Triggers are recognized by the start of their name. They draw no random number, so the
        // values of the others depend only on their order among the non-triggers.
        const bool trigger = parameter.Name.starts_with("Preset trigger");
        const double value = trigger ? 0.0 : std::uniform_real_distribution<double>(0.0, 1.0)(random);
        instance->SetParameter(parameter.ID, value);
        const double shown = instance->GetParameter(parameter.ID);
        if (GetParam() == Format::Vst3) {
            // Before the next block, which is when the processor takes it.
            EXPECT_EQ(shown, value) << parameter.Name;
        } else {
            // The plug-in takes it at once, in its own steps: what it shows, it takes as it is.
            instance->SetParameter(parameter.ID, shown);
            EXPECT_EQ(instance->GetParameter(parameter.ID), shown) << parameter.Name;
        }
    }
    // One block hands the pending VST 3 values to the processor before the state is saved.
    Render(*instance, Track(Noise(kBlock, 3), 0), kRate, kBlock);
    std::vector<double> held;
    // The comparison is with what the instance holds after the block, not with the values first
    // asked for, since VST 2 may have rounded those to its steps.
    for (const ParameterInfo& parameter : parameters) held.push_back(instance->GetParameter(parameter.ID));

    std::unique_ptr<Instance> restored = Create(GetParam());
    ASSERT_NE(restored, nullptr);
    ASSERT_TRUE(restored->LoadState(instance->SaveState()));
    // A state keeps twelve significant digits, and VST 2.4 hands values over as 32-bit floats: within those, a value
    // comes back as it was.
    const double precision = GetParam() == Format::Vst3 ? 1e-11 : 1e-7;
    for (size_t index = 0; index < parameters.size(); ++index) {
        EXPECT_NEAR(restored->GetParameter(parameters[index].ID), held[index], precision) << parameters[index].Name;
    }
}

// The last argument turns the parameter into the end of the test's name, as in
// Both/Formats.DelayMovesTheAudio/Vst2.
INSTANTIATE_TEST_SUITE_P(Both, Formats, testing::Values(Format::Vst2, Format::Vst3),
                         [](const auto& info) { return info.param == Format::Vst2 ? "Vst2" : "Vst3"; });

using OneLibrary = PackagedLibraryTest<>;

TEST_F(OneLibrary, BothFormatsRenderTheSameAudio) {
    const Channels input = Track(Noise(20000, 3), 0);
    std::unique_ptr<Instance> two = Create(Format::Vst2);
    std::unique_ptr<Instance> three = Create(Format::Vst3);
    ASSERT_TRUE(two && three);
    for (Instance* instance : {two.get(), three.get()}) {
        // 0.75 is exact in a 32-bit float, so VST 2 loses nothing in passing it on and both
        // instances get the same delay.
        instance->SetParameter(static_cast<uint32_t>(instance->FindParameter("Delay")), 0.75);
    }
    const Channels first = Render(*two, input, kRate, kBlock);
    const Channels second = Render(*three, input, kRate, kBlock);
    ASSERT_EQ(first[0].size(), second[0].size());
    for (size_t channel = 0; channel < 2; ++channel) {
        for (size_t frame = 0; frame < first[channel].size(); ++frame) {
            // Exact equality, with no tolerance. ASSERT stops at the first difference instead of
            // reporting up to 40000 of them.
            ASSERT_EQ(first[channel][frame], second[channel][frame]) << channel << ", " << frame;
        }
    }
}

TEST_F(OneLibrary, ClosingOneFormatLeavesTheOtherWorking) {
    // Both directions are tried, since either format could be the one that tears down something
    // they share.
    for (const auto& [closed, kept] : {std::pair(Format::Vst2, Format::Vst3), std::pair(Format::Vst3, Format::Vst2)}) {
        std::unique_ptr<Instance> survivor = Create(kept);
        {
            // Two instances of the other format come and go while the survivor exists. They end
            // with this block, before the survivor is used.
            std::unique_ptr<Instance> first = Create(closed);
            std::unique_ptr<Instance> second = Create(closed);
        }
        ASSERT_NE(survivor, nullptr);
        const Channels input = Track(Noise(4096, 5), 0);
        const Channels output = Render(*survivor, input, kRate, kBlock);
        EXPECT_NEAR(output[0][3000], input[0][3000], 1e-6);
        EXPECT_EQ(survivor->GetName(), "Syncor");
        EXPECT_FALSE(survivor->SaveState().empty());
    }
}

TEST_F(OneLibrary, Vst3SurvivesWhatHostsAndValidatorsDo) {
    std::unique_ptr<Instance> instance = Create(Format::Vst3);
    ASSERT_NE(instance, nullptr);
    // The baseline for the parameter count, compared after each reinitialization and once more at
    // the end.
    const size_t parameters = instance->GetParameters().size();
    std::unique_ptr<Instance> bypassed = Create(Format::Vst3);
    bypassed->SetParameter(kBypassID, 1.0);
    // The block delivers the bypass to the processor, so that the saved state holds it.
    Render(*bypassed, Track(Noise(512, 1), 0), kRate, kBlock);
    const std::vector<uint8_t> state = bypassed->SaveState();
    ASSERT_FALSE(state.empty());
    EXPECT_EQ(state[0], 0x78);

    // A fresh instance shows the bypass before its first block.
    std::unique_ptr<Instance> restored = Create(Format::Vst3);
    ASSERT_TRUE(restored->LoadState(state));
    EXPECT_EQ(restored->GetParameter(kBypassID), 1.0);
    // This begins with the same byte as a real state, as 'x' is 0x78, so the first byte alone must
    // not be enough. The refused load has to leave the bypass as it was, which the next line
    // checks.
    EXPECT_FALSE(restored->LoadState({'x', 'y'}));
    EXPECT_EQ(restored->GetParameter(kBypassID), 1.0);

    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(instance->Reinitialize(), std::make_pair(static_cast<int32_t>(parameters), 2));
    }
    instance->Prepare(kRate, kBlock);
    // A call without samples delivers its changes.
    const auto delay = static_cast<uint32_t>(instance->FindParameter("Delay"));
    instance->SetParameter(delay, 1.0);
    instance->ProcessWithout(0, true, true);
    EXPECT_EQ(instance->GetParameter(delay), 1.0);
    // With the call above, these cover the four combinations of the two flags. Nothing is compared
    // afterwards: the calls only have to return.
    instance->ProcessWithout(256, false, true);
    instance->ProcessWithout(256, true, false);
    instance->ProcessWithout(256, false, false);

    // Rates far below and far above the usual ones. Sample 5000 lies in the second block of 4096,
    // so it also depends on what the first one left behind.
    for (const double rate : {1234.0, 1234567.0}) {
        instance->Prepare(rate, 4096);
        const Channels output = Render(*instance, Track(Noise(8192, 2), 0), rate, 4096);
        EXPECT_TRUE(std::isfinite(output[0][5000])) << rate;
    }
    EXPECT_EQ(instance->GetParameters().size(), parameters);
}

TEST_F(OneLibrary, AStateSavedInOneProcessRestoresInAnother) {
    std::unique_ptr<Instance> instance = Create(Format::Vst2);
    ASSERT_NE(instance, nullptr);
    const int64_t delay = instance->FindParameter("Delay");
    instance->SetParameter(static_cast<uint32_t>(delay), 0.75);
    const std::string text = instance->GetParameterText(static_cast<uint32_t>(delay));
    const std::vector<uint8_t> state = instance->SaveState();
    const char* file = "saved_state.bin";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the host opens it. RunHost passes on the current directory, where the bare file name
    // is found again.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(state.data()), state.size());

    const std::string shown =
        RunHost("--vst3 --tracks 1 --seconds 0.1 --load-state saved_state.bin", kHostPatience).second;
    // The comma closes the value: without it, a text of "1" would also be found in "12".
    EXPECT_NE(shown.find("Delay " + text + ","), std::string::npos) << shown;
    std::remove(file);
}

}  // namespace

namespace {

TEST(TestHost, PlaysWavFilesThroughEitherFormat) {
    const Channels input = Track(Noise(12000, 9), 0);
    WriteWav("host_input.wav", input, 44100.0);
    for (const char* format : {"--vst2", "--vst3"}) {
        // 12000 frames make exactly 40 blocks of 300.
        RunHost(std::string(format) + " --block 300 --out host_output.wav host_input.wav", kHostPatience);
        double rate = 0.0;
        const Channels output = ReadWav("host_output.wav", rate);
        EXPECT_EQ(rate, 44100.0);
        ASSERT_EQ(output.size(), 2u);
        ASSERT_EQ(output[0].size(), input[0].size());
        // A step of 97 shares no factor with the block of 300, so the 124 frames checked fall on
        // different positions within a block.
        for (size_t frame = 0; frame < input[0].size(); frame += 97) {
            ASSERT_NEAR(output[1][frame], input[1][frame], 1e-6) << frame;
        }
        // Removed between the runs, so that a second host that writes nothing cannot pass on the
        // first one's file.
        std::remove("host_output.wav");
    }
    std::remove("host_input.wav");
}

}  // namespace
