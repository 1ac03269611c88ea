#pragma once

#include "gui_core/control_content.h"
#include "values/value_storage.h"

/// A push button, or with `Switchable` a switch. It presses on a left release over its shape and on the release of
/// an Enter that went down on it; a press posts `OnClick` (for a switch `OnNotify` first) and, with a modal value, ends
/// its window's modal loop. A default button takes the Enter that nobody else in its window handles.
///
/// Click handlers run after the current message, so one may delete the button's window.
class RButton : public RControlContent {
public:
    /// The buttons that every dialog has.
    enum class Kind : int32_t { Ok, Cancel, Close, Yes, No, Process };

    RButton(RControl* parent, const RString& id = {},
            RShared<RContentData> content = RContentData::CreateFromText({}, kCaptionTextFlags));
    /// A translated text with an icon, and the kind's modal value.
    RButton(RControl* parent, const RString& id, Kind kind);

    /// Presses as the user does: switches a switch, posts the events and ends a dialog. Returns whether `OnClick`
    /// had a handler. `position` is in the top window's coordinates.
    virtual bool Press(RPoint position);

    bool IsSwitchable() const { return Switchable; }
    void SetSwitchable(bool switchable) { Switchable = switchable; }
    /// Without it a press switches the switch on but never off again.
    void SetSwitchOffByClick(bool on) { SwitchOffByClick = on; }
    bool IsSwitched() const;
    /// Repaints only when the state changes; posts nothing.
    void SetSwitched(bool switched);
    /// Shown in place of the content while the button is switched on; null shows the content in either state.
    void SetSwitchedContent(RShared<RContentData> content);
    /// The switched state lives in the owner's variable, which must outlive the button, and is then left out of the
    /// window state. An unbound storage with a value sets the state; one without returns to the button's own state.
    void AttachSwitchedValue(RValueStorage<bool> storage);

    RModalValue GetModalValue() const { return ModalValue; }
    void SetModalValue(RModalValue value) { ModalValue = value; }
    /// Bold, and registered with its window for the Enter that nobody handles.
    void SetDefault();
    bool IsDefault() const { return Default; }
    bool IsHeldByMouse() const { return HeldByMouse; }
    bool IsHeldByEnter() const { return HeldByEnter; }

    void ReadDefinition(const RXmlItem& item) override;
    bool SaveState(RXmlItem& item) override;
    void LoadState(const RXmlItem& item) override;
    RDrawState GetDrawState() const override;
    void Draw(RDrawer& drawer) override;
    /// Shifted by the style while the button looks pressed.
    void DrawContent(RDrawer& drawer) override;
    bool ProcessEvent(const RSystemEvent& event) override;
    bool HandleWindowEvent(const RSystemEvent& event) override;
    RCursorChoice GetCursor(RPoint point) override;
    RShared<RContentData> GetShownContent() const override;

protected:
    /// Centres the content, in a copy of the button's own.
    void PrepareContent(RShared<RContentData>& content) override;

    // The four steps of a press by mouse or Enter; the held flag is set before a begin and cleared before an end.
    virtual void BeginMousePress(RPoint /*position*/) {}
    /// Presses when the release lies over the button's shape.
    virtual void EndMousePress(RPoint position);
    virtual void BeginKeyPress(RPoint /*position*/) {}
    virtual void EndKeyPress(RPoint position) { Press(position); }

    /// Clears the held flags without pressing, the mouse's only or both; true when one was set.
    bool DropHold(bool mouseOnly);
    /// After `DropHold` cleared a flag.
    virtual void OnHoldDropped() {}

private:
    bool OnEnter(const RSystemEvent& event);
    void Init();

    RShared<RContentData> SwitchedContent;
    RModalValue ModalValue = RModalValue::None;
    RValueStorage<bool> State{false};
    bool OwnSwitched = false;  ///< Kept while the state is bound.
    bool Switchable = false;
    bool SwitchOffByClick = true;
    bool HasSwitchedContent = false;
    bool Default = false;
    bool HeldByMouse = false;
    bool HeldByEnter = false;
};
