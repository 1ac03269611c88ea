/*
 * Creates the plug-in object as a host adapter would and checks that its preset manager has the
 * product's kind word and file name, belongs to the adapter and has no control to refresh.
 */
#include <gtest/gtest.h>

#include "plugin/adapter/effect_adapter.h"
#include "support/core/printers.h"
#include "support/hosts/host_fixture.h"

namespace {

using PluginObject = HostTest;

TEST_F(PluginObject, KeepsItsPresetsInTheProductsFile) {
    const std::unique_ptr<RAudioPlugin> plugin = RCreatePluginObject();
    ASSERT_NE(plugin, nullptr);
    auto& adapter = dynamic_cast<RAudioEffectPluginToAudioPluginAdapter&>(*plugin);
    EXPECT_EQ(adapter.PresetManager.KindWord, "Syncor");
    EXPECT_EQ(adapter.PresetManager.GetPresetsFileName(), "Syncorpresets.xml");
    EXPECT_EQ(adapter.PresetManager.Owner, &adapter);
    EXPECT_EQ(adapter.PresetManager.RefreshControl, nullptr);
}

}  // namespace
