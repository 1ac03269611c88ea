#pragma once

#include <memory>

#include "core/event.h"
#include "core/geometry.h"
#include "core/string.h"
#include "gui_core/content_data.h"
#include "values/value_storage.h"

class RXmlItem;

/// Describes a button for a control's caption bar. It is no control: the style makes one for it each time the caption
/// is laid out, so repaint the owner after changing a field.
class RCaptionButton : public REventTarget {
public:
    /// `state` is a first value, or a pointer to the owner's variable.
    RCaptionButton(RString name, RShared<RContentData> content, bool switchable = false,
                   RValueStorage<bool> state = {});

    /// Raised at once, after the new state is stored.
    REvent<ROnItemParams<RCaptionButton*>> OnClick;

    /// Also the key of the saved state.
    RString Name;
    RShared<RContentData> Content;
    /// Shown while switched on, unless it is null.
    RShared<RContentData> SwitchedContent;
    RValueStorage<bool> State;
    RSize MinimalClientSize;

    bool Visible = true;
    bool Enabled = true;
    bool Switchable;
    /// A click can switch it off again.
    bool Unswitchable = true;
    /// Stands a little apart from its neighbour.
    bool Separated = false;
    /// Clear it for a button bound to state that its owner keeps, a plug-in's say: the window state then neither saves
    /// nor restores it, so that opening a window never overwrites what a project holds. Controls have the flag of the
    /// same name.
    bool EnableSaveState = true;

    /// What the style keeps for this button.
    std::unique_ptr<RObject> StyleData;

    /// STML.
    const RString& GetHelp() const { return Help; }
    void SetHelp(const RString& help) { Help = help; }

    /// For the style: its button control was clicked and now has this state. A handler may delete the button.
    void OnToggled(bool switched);

    /// Only a switchable button with `EnableSaveState` has a state to keep, as "0" or "1" under its name.
    void SaveState(RXmlItem& item) const;
    /// A missing attribute keeps the present state.
    void LoadState(const RXmlItem& item);
    /// Whether `LoadState` has run for this switchable button.
    bool IsStateLoaded() const { return StateLoaded; }

private:
    RString Help;
    bool StateLoaded = false;
};
