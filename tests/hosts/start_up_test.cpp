/*
 * Checks what RStartUp adds to the process-wide registries by looking at them before the first
 * call, after it and after a second one. The first call has to supply the control tags, the
 * parameter kinds and the services, and the second must change nothing. The test therefore needs a
 * process in which start-up has not run yet.
 */
#include "hosts/start_up.h"

#include <gtest/gtest.h>

#include "editors/graphs/editor_parameter_kinds.h"
#include "gui_core/control_loader.h"
#include "gui_core/gui_services.h"
#include "io/module.h"

namespace {

TEST(StartUp, InstallsTheControlTagsAndTheDialogAndHelpServicesOnce) {
    // Before start-up the GUI core knows its ten layouts and no control.
    EXPECT_EQ(RControl::RXmlLoader::GetCreatorCount(), 10u);
    EXPECT_EQ(RControl::RXmlLoader::FindCreator("control"), nullptr);
    EXPECT_EQ(RMessageService::Find(), nullptr);
    EXPECT_EQ(RTextEntryService::Find(), nullptr);
    EXPECT_EQ(RHelpService::Find(), nullptr);
    EXPECT_EQ(RObjectParameterKinds::GetInstalled(), nullptr);
    RStartUp();
    EXPECT_NE(dynamic_cast<REditorParameterKinds*>(RObjectParameterKinds::GetInstalled()), nullptr);
    EXPECT_NE(RTextEntryService::Find(), nullptr);
    EXPECT_NE(RHelpService::Find(), nullptr);
    for (const char* tag : {"button", "splitter", "zoomer", "progressbar", "vector2deditor", "grid"}) {
        EXPECT_NE(RControl::RXmlLoader::FindCreator(tag), nullptr) << tag;
    }
    RMessageService* messages = RMessageService::Find();
    EXPECT_NE(messages, nullptr);
    // A second start-up that registered again would raise this count or replace the message
    // service.
    const size_t creators = RControl::RXmlLoader::GetCreatorCount();
    RStartUp();
    EXPECT_EQ(RControl::RXmlLoader::GetCreatorCount(), creators);
    EXPECT_EQ(RMessageService::Find(), messages);
}

}  // namespace
