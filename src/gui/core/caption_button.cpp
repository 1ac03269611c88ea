/*
 * Keeps a switchable caption button's on/off state in an XML attribute keyed by the button's name.
 */
#include "gui/core/caption_button.h"

#include "io/xml_item.h"

RCaptionButton::RCaptionButton(RString name, RShared<RContentData> content, bool switchable, RValueStorage<bool> state)
    : Name(std::move(name)), Content(std::move(content)), State(state), Switchable(switchable) {}

void RCaptionButton::OnToggled(bool switched) {
    // Stored before the click runs, so handlers that read the state see the new value.
    State.Set(switched);
    OnClick.Execute({this, this});
}

void RCaptionButton::SaveState(RXmlItem& item) const {
    if (Switchable) item.SetAttribute(Name, State.Get() ? 1 : 0);
}

void RCaptionButton::LoadState(const RXmlItem& item) {
    if (!Switchable) return;
    const RString* saved = item.FindAttribute(Name);
    // A missing attribute keeps the current state.
    State.Set(saved ? saved->ToInteger() != 0 : State.Get());
}
