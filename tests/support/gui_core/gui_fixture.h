#pragma once

#include <gtest/gtest.h>

#include <stdexcept>

#include "gui_core/control.h"
#include "gui_core/window.h"
#include "gui_core/windows.h"
#include "support/core/geometry_printers.h"
#include "support/gui_core/flat_style.h"
#include "support/gui_core/offscreen_window_system.h"

struct StartedGui;

/// Starts the GUI with the flat style and the off-screen window system, and stops it after the test.
class RGuiTest : public testing::Test {
private:
    explicit RGuiTest(StartedGui started);

protected:
    RGuiTest();
    ~RGuiTest() override;

    ROffscreenWindowSystem& System;
    RFlatStyle& Style;
};

/// A window that a test can build controls in and show.
class RTestWindow : public RWindow {
public:
    explicit RTestWindow(const RString& id = "Test", RSize size = {200, 150}, RControl* owner = nullptr);
};

/// The window of type `T` that was opened last as a dialog. Throws when none is open.
template <typename T>
T& OpenDialog() {
    T* found = nullptr;
    for (RControl* window : RWindows::Get().GetTopWindows()) {
        if (auto* typed = dynamic_cast<T*>(window); typed && typed->GetWindowState().IsOpenAsDialog()) found = typed;
    }
    if (!found) throw std::logic_error("no such window is open");
    return *found;
}
