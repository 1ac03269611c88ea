#include "gui_core/caption_button.h"

#include "io/xml_item.h"

RCaptionButton::RCaptionButton(RString name, RShared<RContentData> content, bool switchable, RValueStorage<bool> state)
    : Name(std::move(name)), Content(std::move(content)), State(state), Switchable(switchable) {}

void RCaptionButton::OnToggled(bool switched) {
    State.Set(switched);
    OnClick.Execute({this, this});
}

void RCaptionButton::SaveState(RXmlItem& item) const {
    if (Switchable && EnableSaveState) item.SetAttribute(Name, State.Get() ? 1 : 0);
}

void RCaptionButton::LoadState(const RXmlItem& item) {
    if (!Switchable || !EnableSaveState) return;
    StateLoaded = true;
    const RString* saved = item.FindAttribute(Name);
    if (!saved) return;
    // The state is a byte; the file's number counts with its low byte, as it always has.
    const bool switched = (saved->ToInteger() & 0xFF) != 0;
    if (switched != State.Get()) State.Set(switched);
}
