#pragma once

#include <deque>
#include <string>
#include <vector>

#include "gui_core/layout_side.h"
#include "support/gui_core/gui_fixture.h"

/// A shown window for the standard controls, and counters for their posted events.
class RControlsTest : public RGuiTest {
protected:
    RControlsTest() : Window(MakeWindow<RTestWindow>("Controls", RSize{240, 180})) {}

    /// Shows the window and lays it out.
    void Show() {
        Window->Show();
        System.ProcessMessages();
    }

    /// A point inside the control, in the window's coordinates.
    static RPoint At(const RControl& control, RPoint offset = {5, 5}) { return control.GetWindowPosition() + offset; }

    /// Places a child freely.
    template <typename T, typename... Args>
    T& Place(RRect rect, Args&&... args) {
        T& control = Window->Add<T>(std::forward<Args>(args)...);
        control.StorePosition({rect.Left, rect.Top});
        control.StoreSize(rect.GetSize());
        control.ClearFlag(RControlFlag::AutoSize);
        return control;
    }

    /// Counts the posts of `event` from now on, and writes `name` into `Log` for each.
    template <typename Params>
    int32_t& Count(REvent<Params>& event, std::string name = {}) {
        int32_t& counter = Counters.emplace_back(0);
        event.Connect([this, &counter, name] {
            ++counter;
            if (!name.empty()) Log.push_back(name);
        });
        return counter;
    }

    RWindowPtr<RTestWindow> Window;
    std::deque<int32_t> Counters;
    std::vector<std::string> Log;
};
