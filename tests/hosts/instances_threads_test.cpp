/*
 * Four threads each create and close six instances, switching between VST2 and VST3, to show that
 * the formats share one module count without losing an update. A VST2 instance also processes a
 * block before it closes, while a VST3 one is only initialized and terminated. Once the threads
 * are joined, no module may be left.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "hosts/vst2/vst2_adapter.h"
#include "hosts/vst3/vst3_adapter.h"
#include "support/hosts/host_fixture.h"
#include "support/hosts/vst2_host.h"

namespace {

class Instances : public HostTest {};

/// Hosts create and close instances of both formats on several threads; the one module count for both must hold.
TEST_F(Instances, OfBothFormatsComeAndGoOnManyThreads) {
    std::vector<std::thread> threads;
    for (int32_t thread = 0; thread < 4; ++thread) {
        threads.emplace_back([thread] {
            for (int32_t round = 0; round < 6; ++round) {
                // Threads 0 and 2 start with VST2 and threads 1 and 3 with VST3, so both formats
                // come and go side by side.
                if ((thread + round) % 2 == 0) {
                    Vst2::AEffect* effect = RCreateVSTPluginMain(&Vst2VersionHost);
                    ASSERT_NE(effect, nullptr);
                    float* none[2] = {nullptr, nullptr};
                    std::vector<float> out(64);
                    // Both channels write to the same buffer, as the samples are not checked.
                    float* outputs[2] = {out.data(), out.data()};
                    effect->processReplacing(effect, none, outputs, 64);
                    effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f);
                } else {
                    RAudioPluginVST3Adapter* adapter = RCreateVST3Instance();
                    ASSERT_NE(adapter, nullptr);
                    static_cast<Vst3::IComponent*>(adapter)->initialize(nullptr);
                    static_cast<Vst3::IComponent*>(adapter)->terminate();
                    static_cast<Vst3::IComponent*>(adapter)->release();
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(RModule::Get(), nullptr);
}

}  // namespace
