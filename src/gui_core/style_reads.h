#pragma once

#include <cstdint>

#include "gui_core/gui_enumerations.h"

class RBitmap;
struct RSystemEvent;

/// What a style reads of a standard control while it draws it. The controls that have such a state implement this;
/// a control without it draws as off, at position 0 and without progress.
class RStyledState {
public:
    virtual ~RStyledState() = default;

    virtual RCheckBoxState GetCheckState() const { return RCheckBoxState::Off; }
    /// Radio-group members are drawn as radio buttons.
    virtual bool IsRadioMember() const { return false; }
    /// A check box's own picture for the check state `state` (0 to 2), with its opacity in `alpha`; without one the
    /// style draws its own mark.
    virtual const RBitmap* GetStateImage(uint8_t /*state*/, uint8_t& /*alpha*/) const { return nullptr; }
    /// The normalised values of a tracker, rotator or knob: none, one, or the two ends of a range.
    virtual int32_t GetValueCount() const { return 0; }
    virtual double GetNormalizedValue(int32_t /*index*/) const { return 0; }
    /// A tracker's own field for its value's text.
    virtual bool ShowsValueButton() const { return true; }
    /// The width that the texts of the value need in that field, which the style widens to fit them; 0 leaves the
    /// field as the style draws it.
    virtual int32_t GetValueTextWidth() const { return 0; }
    /// A progress bar's value from 0 to 1.
    virtual double GetProgressFraction() const { return 0; }
};

/// What the style asks of a scroll bar while it draws it and follows the mouse on it. The bar owns its geometry; the
/// style only supplies its arrow length and its least thumb length.
class RStyledScrollBar {
public:
    virtual ~RStyledScrollBar() = default;

    /// Places the thumb on the track between two arrows of `arrow` pixels, at least `minimumThumb` pixels long. The
    /// style calls it each time it draws the bar.
    virtual void ComputeThumb(int32_t arrow, int32_t minimumThumb) = 0;
    /// What a press, move or release at `event` does to the arrows, the track and the thumb of the last drawing.
    virtual void HandleMouse(const RSystemEvent& event, int32_t arrow) = 0;

    /// Where the thumb lies along the bar, in pixels, both ends included, as of the last drawing.
    int32_t ThumbFirst = 0;
    int32_t ThumbLast = 0;
    /// Where the mouse took hold of the thumb, or -1.
    int32_t GrabOffset = -1;
    bool Dragging = false;
};
