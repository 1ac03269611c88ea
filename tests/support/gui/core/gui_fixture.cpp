/*
 * Starts the GUI for a test with an off-screen window system and a flat style, keeps raw pointers
 * to both after their ownership has moved to RWindows, and stops the GUI when the fixture goes.
 */
#include "support/gui/core/gui_fixture.h"

#include "gui/core/windows.h"
#include "io/module.h"

namespace {

template <typename T>
T& Keep(std::unique_ptr<T>& made, T*& kept) {
    kept = made.get();
    return *made;
}

ROffscreenWindowSystem* StartedSystem = nullptr;
RFlatStyle* StartedStyle = nullptr;

ROffscreenWindowSystem& StartGui() {
    auto system = std::make_unique<ROffscreenWindowSystem>();
    auto style = std::make_unique<RFlatStyle>();
    // The pointers must be taken before the moves below, which leave both unique_ptr objects
    // empty.
    Keep(system, StartedSystem);
    Keep(style, StartedStyle);
    RWindows::Start(*RModule::EnsureGlobalResources(), std::move(style), std::move(system));
    return *StartedSystem;
}

}  // namespace

RGuiTest::RGuiTest() : System(StartGui()), Style(*StartedStyle) {}

RGuiTest::~RGuiTest() {
    RWindows::Stop();
}

RTestWindow::RTestWindow(const RString& id, RSize size, RControl* owner)
    : RWindow(id, owner, id, {.Position = {100, 100}, .Size = size}) {
    ClearFlag(RControlFlag::AutoSaveState);
    ClearFlag(RControlFlag::AutoDetectMinimalSize);
}
