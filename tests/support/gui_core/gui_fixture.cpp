#include "support/gui_core/gui_fixture.h"

#include "gui_core/control_loader.h"
#include "gui_core/windows.h"
#include "io/module.h"

/// The two parts that `RWindows` owns, for the test to reach.
struct StartedGui {
    ROffscreenWindowSystem& System;
    RFlatStyle& Style;
};

namespace {

StartedGui StartGui() {
    auto system = std::make_unique<ROffscreenWindowSystem>();
    auto style = std::make_unique<RFlatStyle>();
    StartedGui started{*system, *style};
    RWindows::Start(*RModule::EnsureGlobalResources(), std::move(style), std::move(system));
    return started;
}

/// Definitions below the product know the GUI core's own controls, which the product's start-up registers with all the
/// others. A test that starts the product up does so before the GUI.
void RegisterCoreControls() {
    if (RControl::RXmlLoader::FindCreator(kCoreControlTags[0].Tag)) return;
    RControl::RXmlLoader::RegisterControls(kCoreControlTags);
}

}  // namespace

RGuiTest::RGuiTest() : RGuiTest(StartGui()) {
    RegisterCoreControls();
}

RGuiTest::RGuiTest(StartedGui started) : System(started.System), Style(started.Style) {}

RGuiTest::~RGuiTest() {
    RWindows::Stop();
}

RTestWindow::RTestWindow(const RString& id, RSize size, RControl* owner)
    : RWindow(id, owner, id, {.Position = {100, 100}, .Size = size}) {
    ClearFlag(RControlFlag::AutoSaveState);
    ClearFlag(RControlFlag::AutoDetectMinimalSize);
}
