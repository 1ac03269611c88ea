#include <gtest/gtest.h>

#include "plugin/plugin_module.h"
#include "support/core/printers.h"

namespace {

TEST(PluginModuleTest, NamesTheDataFolderAfterTheMakerAndTheProduct) {
    RModule::SetFactory(&RPluginModule::Create);
    {
        const RModule::Reference module;
        ASSERT_TRUE(RModule::Get());
        EXPECT_EQ(RModule::Get()->GetName(), "Korvane Syncor");
        EXPECT_EQ(RModule::Get()->GetDocumentationName(), "DocEffects");
    }
    RModule::SetFactory(nullptr);
}

}  // namespace
