#pragma once

#include <vector>

#include "gui_core/control.h"
#include "gui_core/style_reads.h"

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

/// A control of any kind that shows a value, a check state and a thumb, as the standard controls do, for drawing every
/// kind in its states through a style.
struct RStyledSample : RTestControl, RStyledState, RStyledScrollBar {
    RStyledSample(RControl* parent, RControlType type, RSize size);

    RDrawState GetDrawState() const override { return State; }
    RCheckBoxState GetCheckState() const override { return Check; }
    bool IsRadioMember() const override { return Radio; }
    int32_t GetValueCount() const override { return 1; }
    double GetNormalizedValue(int32_t) const override { return 0.62; }
    double GetProgressFraction() const override { return 0.62; }
    /// A thumb over the second quarter of the track between the arrows; where the arrows leave no track, a thumb of
    /// no length that still lies inside the control, whatever sizes a style gives.
    void ComputeThumb(int32_t arrow, int32_t) override;
    void HandleMouse(const RSystemEvent&, int32_t) override {}

    RDrawState State;
    RCheckBoxState Check = RCheckBoxState::Off;
    bool Radio = false;
};
