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
    /// Where a scroll bar's thumb starts, and how much of the whole it covers, both from 0 to 1.
    virtual double GetScrollPosition() const { return 0; }
    virtual double GetScrollPage() const { return 1; }
};
