/*
 * Creates the plug-in's module through the factory and checks its name, documentation settings and
 * menu behaviour.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "plugin/plugin_module.h"
#include "support/core/printers.h"

namespace {

TEST(PluginModuleTest, NamesTheDataFolderAfterTheMakerAndTheProduct) {
    RModule::SetFactory(&RPluginModule::Create);
    {
        // Get is queried while this reference is held; the factory has to be set first and is
        // cleared once the reference has gone.
        const RModule::Reference module;
        ASSERT_TRUE(RModule::Get());
        EXPECT_EQ(RModule::Get()->GetName(), "Korvane Syncor");
        EXPECT_EQ(RModule::Get()->GetDocumentationName(), "DocEffects");
        EXPECT_TRUE(RModule::Get()->GetDefinedMenuBarsTakeInactiveMouse());
        const RStringList& includes = RModule::Get()->GetDocumentationIncludes();
        EXPECT_NE(std::find(includes.begin(), includes.end(), "C:/GENDOC_MIDI.txt"_s), includes.end());
    }
    RModule::SetFactory(nullptr);
}

}  // namespace
