#pragma once

#include <cstdint>

#include "values/enumerations.h"

/// What a style reads of a standard control while it draws it. The controls that have such a state implement this;
/// a control without it draws as off, at position 0 and without progress.
class RStyledState {
public:
    virtual ~RStyledState() = default;

    virtual RCheckBoxState GetCheckState() const { return RCheckBoxState::Off; }
    /// Radio-group members are drawn as radio buttons.
    virtual bool IsRadioMember() const { return false; }
    /// The normalised values of a tracker, rotator or knob: none, one, or the two ends of a range.
    virtual int32_t GetValueCount() const { return 0; }
    virtual double GetNormalizedValue(int32_t /*index*/) const { return 0; }
    /// A tracker's own field for its value's text.
    virtual bool ShowsValueButton() const { return true; }
    /// A progress bar's value from 0 to 1.
    virtual double GetProgressFraction() const { return 0; }
};

/// What the style reads and changes of a scroll bar while it draws it and follows the mouse on it.
class RStyledScrollBar {
public:
    virtual ~RStyledScrollBar() = default;

    /// The range runs from the minimum to the maximum, both included; the page is how much of it shows.
    virtual int32_t GetMinimum() const = 0;
    virtual int32_t GetMaximum() const = 0;
    virtual int32_t GetPosition() const = 0;
    virtual int32_t GetPage() const = 0;
    virtual int32_t GetLineStep() const = 0;
    /// Each of these notifies the bar's listeners.
    virtual void SetPosition(int32_t position) = 0;
    virtual void PageForward() = 0;
    virtual void PageBack() = 0;

    /// Where the thumb lies along the bar, in pixels, both ends included; the style computes it when it draws.
    int32_t ThumbFirst = 0;
    int32_t ThumbLast = 0;
    /// Where the mouse took hold of the thumb, or -1.
    int32_t GrabOffset = -1;
    bool Dragging = false;
};
