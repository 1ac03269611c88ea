#pragma once

#include <memory>
#include <vector>

#include "core/owned.h"
#include "gui_core/control_content.h"
#include "gui_core/style_reads.h"
#include "gui_core/window.h"
#include "values/value.h"

class RMenu;

/// The base of the controls that show and edit one value, or a range of two: it keeps the value's text as its content,
/// steps, resets, positions and cycles the value, and opens a text entry for it. Every change that the user makes
/// repaints the control and posts `OnNotify`.
///
/// A borrowed value belongs to the owner (a plug-in parameter, say): the window state neither saves nor restores it, so
/// opening a window never overwrites what a project holds. Owned values, such as those of definitions, are saved.
class RControlValue : public RControlContent, public RStyledState {
public:
    /// A value handed over as a `std::unique_ptr` goes with the control; a plain pointer is borrowed.
    RControlValue(RControl* parent, const RString& id, ROwnedPtr<RValue> value, ROwnedPtr<RValue> maximum = {});
    ~RControlValue() override;

    RValue* GetValue() const { return Value.Get(); }
    RValue* GetMaximum() const { return Maximum.Get(); }
    /// Shows and edits `value`, which must not be null, in place of the value that the control had, which goes if the
    /// control owned it. For an owner that moves the control from one variable to another.
    void SetValue(std::unique_ptr<RValue> value);

    void StepValue(int32_t steps, bool onMaximum);
    void ResetToDefault();
    /// Positions outside 0 to 1 are clamped; one that is not a number counts as 1.
    void SetNormalizedValue(double position, bool onMaximum);
    /// The next or previous item of an item value, wrapping around.
    void CycleItem(int32_t delta);
    bool HasItems() const;
    /// Opens the text entry for the value or the maximum, when there is one.
    void EnterValueAsText(bool onMaximum);
    /// Offers every item of the value to pick from, at the mouse pointer, when the menu is allowed: a popup menu, or
    /// for 20 items and more of which some fall into a group by their first word, a window with a column for each
    /// group. The popup returns at once; the choice arrives when it closes.
    virtual void ShowValueMenu();

    /// Creates a control for `value` by `kind` (0 and 1 a tracker, 2 a value button) and adds it with `label` beside
    /// it to the parent's last layout. Returns none for any other kind, and an owned value then goes.
    static RControlValue* CreateTracker(RControl& parent, int32_t kind, RShared<RContentData> label, const RString& id,
                                        ROwnedPtr<RValue> value);
    /// As `CreateTracker`, but kind 1 is a knob that shows the label as its caption and covers two grid columns.
    static RControlValue* CreateValueControl(RControl& parent, int32_t kind, RShared<RContentData> label,
                                             const RString& id, ROwnedPtr<RValue> value);

    /// The two switches are kept for the owners that may forbid the menu or the text entry; the product forbids none.
    bool IsMenuAllowed() const { return MenuAllowed; }
    void SetMenuAllowed(bool allowed) { MenuAllowed = allowed; }
    bool IsTextEntryAllowed() const { return TextEntryAllowed; }
    void SetTextEntryAllowed(bool allowed) { TextEntryAllowed = allowed; }
    /// 0 draws no position bar under the text; otherwise the bar's opacity, out of 256.
    void SetFillAlpha(uint8_t alpha);
    /// Texts that the value may show besides its present one, such as the widest that its own formatting makes: the
    /// control is measured to hold each of them, so that a window laid out for one value does not cut the text of
    /// another.
    void SetTextSamples(std::vector<RString> samples);
    bool IsDragging() const { return Drag.Relative || Drag.Absolute; }

    // RStyledState
    int32_t GetValueCount() const override;
    double GetNormalizedValue(int32_t index) const override;
    /// The widest of the value's texts at its two ends and now.
    int32_t GetValueTextWidth() const override;

    void ReadDefinition(const RXmlItem& item) override;
    /// The present text, widened to the widest of the text samples.
    RSize ComputeContentSize() override;
    void UpdateClientArea() override;
    /// The position bar, then the text.
    void DrawContent(RDrawer& drawer) override;
    /// Rebuilds the shown text from the value.
    void InvalidateOnChange() override;
    bool SaveState(RXmlItem& item) override;
    void LoadState(const RXmlItem& item) override;

protected:
    /// The drag that every value control shares: a relative one steps the value by the pointer's vertical movement and
    /// holds the pointer in place; an absolute one follows the pointer. Escape puts back what the drag started from.
    struct DragState {
        RPoint Press{};
        double StartValue = 0;
        double StartMaximum = 0;
        bool Relative = false;
        bool Absolute = false;
        /// The drag moves the maximum.
        bool OnMaximum = false;
    };

    /// Records where the drag starts from: both positions.
    void RecordStart();
    void StartRelativeDrag(RPoint point, bool onMaximum);
    /// Steps `factor` times the upward movement since the press, and puts the pointer back.
    void MoveRelativeDrag(RPoint point, int32_t factor);
    /// Puts back the positions of the drag's start and notifies.
    void RestoreDragStart();
    void EndDrags() { Drag.Relative = Drag.Absolute = false; }
    /// Ends any drag when the mouse capture is lost: no release will come.
    bool ProcessEvent(const RSystemEvent& event) override;
    void OnCaptureLost() override;

    /// The event's position in the control.
    RPoint ToLocal(RPoint windowPoint) const { return FromWindow(windowPoint); }
    static int32_t WheelSteps(int32_t delta);
    void ChangedByUser();
    /// End and Home set either end of the value, or of the maximum; Left and Down step it down, Up and Right up.
    /// Returns whether `key` is one of these.
    bool StepByKey(RKey key, bool onMaximum);
    /// Whether `key` is one of `StepByKey`'s, whose release the control takes too.
    static bool IsStepKey(RKey key) { return key >= RKey::End && key <= RKey::Down; }
    /// The input of the knob and the rotator. A press on the text area leaves the decision to the release.
    bool ProcessRotaryEvent(const RSystemEvent& event, bool onTextArea);

    DragState Drag;

private:
    void ShowPlainValueMenu(const std::vector<RString>& texts);
    /// Runs the window of groups modally; `columns` gives each item's column.
    void ShowGroupedValueMenu(const std::vector<RString>& texts, const std::vector<int32_t>& columns);
    /// A cancelled menu gives a negative result, and changes nothing.
    void OnValueMenuClosed(int64_t result);
    void SelectValueItem(int32_t index);

    ROwnedPtr<RValue> Value;
    ROwnedPtr<RValue> Maximum;
    bool MenuAllowed = true;
    bool TextEntryAllowed = true;
    uint8_t FillAlpha = 0;
    std::vector<RString> TextSamples;
    RWindowPtr<> EntryDialog;
    /// The last item menu; the next one replaces it.
    RWindowPtr<RMenu> ValueMenu;
};

/// A rotary control with a caption above the value's text, right of the picture. Dragged vertically.
class RKnob : public RControlValue {
public:
    RKnob(RControl* parent, const RString& id = {}, ROwnedPtr<RValue> value = {});

    /// Drawn in bold when the control's font is the normal one.
    void SetCaption(RShared<RContentData> caption);
    RShared<RContentData> GetCaption() const;

    RExpandFlags GetExpandFlags() const override { return RExpand::Horizontal; }
    void BuildHelp(RXmlItem& item) override;
    bool HasOwnHelp() const override { return true; }
    bool ProcessEvent(const RSystemEvent& event) override;
    RCursorChoice GetCursor(RPoint point) override;
    void DrawContent(RDrawer& drawer) override;
    RSize ComputeContentSize() override;

private:
    bool IsOnTextArea(RPoint point) const;
    /// The caption as drawn: bold where the control's font is the normal one.
    RShared<RContentData> GetDrawnCaption() const;

    RShared<RContentData> Caption;
};

/// A rotary control with the value's text over the picture. Dragged vertically.
class RRotator : public RControlValue {
public:
    explicit RRotator(RControl* parent, const RString& id = {});

    void BuildHelp(RXmlItem& item) override;
    bool HasOwnHelp() const override { return true; }
    bool ProcessEvent(const RSystemEvent& event) override;
    RCursorChoice GetCursor(RPoint point) override;
};

/// A slider: a click jumps and drags, Ctrl or the middle button drags finely. With a maximum it edits a range: the
/// left button moves the lower value, the right button the upper one, and Alt sends keys and the wheel to the upper.
class RTracker : public RControlValue {
public:
    RTracker(RControl* parent, const RString& id = {}, ROwnedPtr<RValue> value = {}, ROwnedPtr<RValue> maximum = {});

    bool ShowsValueButton() const override { return HasTextArea; }
    /// Without its text area the tracker shows no value text, and its groove takes the whole width.
    void SetTextArea(bool on) { HasTextArea = on; }

    RExpandFlags GetExpandFlags() const override { return RExpand::Horizontal; }
    void BuildHelp(RXmlItem& item) override;
    bool HasOwnHelp() const override { return true; }
    bool ProcessEvent(const RSystemEvent& event) override;
    RCursorChoice GetCursor(RPoint point) override;

private:
    bool IsOnTextArea(RPoint point) const;
    double PositionAt(RPoint point) const;
    /// Alt sends the keys, the wheel and a fine drag to the maximum, when there is one.
    bool TargetsMaximum(const RSystemEvent& event) const;
    /// Whether a press or release asks for the text entry rather than a drag: with Shift, or on the text area.
    bool IsTextGesture(const RSystemEvent& event) const;
    /// The control follows the pointer; `onMaximum` for the right button of a range.
    void StartAbsoluteDrag(RPoint point, bool onMaximum);

    // Each returns whether it took the event.
    bool OnPress(const RSystemEvent& event);
    bool OnLeftRelease(const RSystemEvent& event);
    /// Only a range takes the right button's release; it ends a fine drag either way.
    bool OnRightRelease(const RSystemEvent& event);
    bool OnMouseMove(RPoint point);
    /// Escape and Backspace during a drag put back where it started; the rest step the value.
    bool OnKeyDown(const RSystemEvent& event);

    bool HasTextArea = true;
};

class RRepeaterButton;

/// Shows the text of a value with a few values and steps through it: with the two arrow buttons at its right, the Up
/// and Down keys and the wheel. A click or Enter offers all values.
class RSwitcher : public RControlValue {
public:
    RSwitcher(RControl* parent, const RString& id = {}, ROwnedPtr<RValue> value = {});

    RRepeaterButton& GetUpButton() const { return *UpButton; }
    RRepeaterButton& GetDownButton() const { return *DownButton; }

    RExpandFlags GetExpandFlags() const override { return RExpand::Horizontal; }
    void BuildHelp(RXmlItem& item) override;
    bool HasOwnHelp() const override { return true; }
    bool ProcessEvent(const RSystemEvent& event) override;
    RCursorChoice GetCursor(RPoint point) override;

private:
    void OnUpClicked() { Increment(1); }
    void OnDownClicked() { Increment(-1); }
    /// Moves the value by `delta` increments.
    void Increment(int32_t delta);

    RRepeaterButton* UpButton = nullptr;
    RRepeaterButton* DownButton = nullptr;
};

/// The smallest value control: the value's text over a faint position bar, changed by vertical dragging, the wheel and
/// the keys. For a value with a few items a click offers them instead.
class RValueButton : public RControlValue {
public:
    RValueButton(RControl* parent, const RString& id = {}, ROwnedPtr<RValue> value = {});

    bool IsItemMenuMode() const { return ItemMenuMode; }
    /// In step-click mode a left click selects the next item and a right click the previous one.
    bool IsStepClickMode() const { return StepClickMode; }
    /// Kept for the documented step-click mode; the product's buttons do not use it.
    void SetStepClickMode(bool on) { StepClickMode = on; }

    RExpandFlags GetExpandFlags() const override { return RExpand::Horizontal; }
    void BuildHelp(RXmlItem& item) override;
    bool HasOwnHelp() const override { return true; }
    bool ProcessEvent(const RSystemEvent& event) override;
    RCursorChoice GetCursor(RPoint point) override;

private:
    static constexpr int32_t kMaxMenuItems = 19;

    bool ItemMenuMode = false;
    bool StepClickMode = false;
};
