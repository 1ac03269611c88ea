#pragma once

#include <vector>

#include "gui/core/control.h"

/// A control that draws a solid square of its own colour over the style's look, and records what reaches it.
class RTestControl : public RControl {
public:
    RTestControl(RControl* parent, const RString& id, RRect rect, RControlType type = RControlType::Control);

    /// Repaints itself, as a control does when its value changes.
    void SetMark(RColor mark);
    RColor GetMark() const { return Mark; }

    void DrawContent(RDrawer& drawer) override;
    bool ProcessEvent(const RSystemEvent& event) override;

    /// The kinds of the events that reached `ProcessEvent`, in order.
    std::vector<RSystemEvent::EventKind> Events;
    int32_t Clicks = 0;
    int32_t Presses = 0;
    int32_t Paints = 0;

private:
    RColor Mark = kTransparent;
};
