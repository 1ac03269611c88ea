#include "gui_controls/controls/check_box.h"

#include <algorithm>

#include "core/exception.h"
#include "core/formatter.h"
#include "gui_core/style.h"
#include "gui_core/xml_attributes.h"
#include "io/xml_item.h"

namespace {

/// Anything from a file, a definition or an owner's byte is taken into range: the style knows three states only.
int8_t ClampState(int64_t state) {
    return static_cast<int8_t>(std::clamp<int64_t>(state, 0, 2));
}

}  // namespace

void RCheckBoxGroup::Join(RCheckBox& box) {
    Members.push_back(&box);
    box.Group = this;
    if (Current) {
        box.State.Set(0);
        box.Invalidate();
    } else if (box.State.Get() != 0) {
        Current = &box;
    }
}

RCheckBox::RCheckBox(RControl* parent, const RString& id, RShared<RContentData> content, RValueStorage<int8_t> state)
    : RControlContent(parent, id, std::move(content)), State(state) {
    State.Set(ClampState(State.Get()));
    DefaultState = State.Get();
    SetControlType(RControlType::CheckBox);
    SetFlag(RControlFlag::Pressable);
    Placement.Ratio.Y = 0;
    InitSizeFromStyle();
    Repaint();
}

RCheckBoxState RCheckBox::GetState() const {
    const auto lock = LockShared();
    return static_cast<RCheckBoxState>(ClampState(State.Get()));
}

const RBitmap* RCheckBox::GetStateImage(uint8_t state, uint8_t& /*alpha*/) const {
    const auto lock = LockShared();
    if (state > static_cast<uint8_t>(RCheckBoxState::Grayed)) RThrow("Invalid checkbox state to get image to.");
    return nullptr;
}

void RCheckBox::SetThreeState(bool threeState) {
    if (std::exchange(ThreeState, threeState) != threeState) Repaint();
}

bool RCheckBox::Store(int32_t state, bool withGroup) {
    const auto lock = LockExclusive();
    const bool changed = State.Set(ClampState(state));
    if (changed) Invalidate();
    if (!withGroup || !Group) return changed;
    // The box that was given a state is the one that is on; a click on it while on sets it back at once.
    for (RCheckBox* member : Group->Members) {
        if (member->State.SetUnmarked(member == this ? 1 : 0)) {
            member->State.Set(member->State.Get());
            member->Invalidate();
        }
    }
    Group->Current = this;
    return true;
}

void RCheckBox::AttachValue(RValueStorage<int8_t> state) {
    const auto lock = LockExclusive();
    if (state.IsBound()) {
        if (state.GetBound() == State.GetBound()) return;
        if (!State.IsBound()) OwnState = State.Get();
        State = state;
        Store(State.Get(), true);
        Invalidate();
        return;
    }
    if (!state.IsChanged()) {
        if (!State.IsBound()) return;
        State = RValueStorage<int8_t>(OwnState);
        Invalidate();
        return;
    }
    if (State.Get() == ClampState(state.Get())) return;
    Store(state.Get(), true);
}

void RCheckBox::Toggle() {
    const auto lock = LockExclusive();
    const int8_t state = State.Get();
    const int32_t next = ThreeState ? (state + 1) % 3 : (state == 0 ? 1 : 0);
    AttachValue(RValueStorage<int8_t>(static_cast<int8_t>(next)));
    PostNotify();
}

bool RCheckBox::ProcessEvent(const RSystemEvent& event) {
    switch (event.Kind) {
        case RSystemEvent::LeftButtonDown:
            // A check box changes when the button goes down.
            if (IsPointInShape(event.Position)) Toggle();
            return true;
        case RSystemEvent::KeyDown:
            if (event.Key != RKey::Enter) break;
            Toggle();
            return true;
        case RSystemEvent::KeyUp:
            if (event.Key == RKey::Enter) return true;
            break;
        default: break;
    }
    return RControlContent::ProcessEvent(event);
}

RSize RCheckBox::ComputeContentSize() {
    RSize size = RControlContent::ComputeContentSize();
    // The mark sits left of the content: a style that moves the content past it gives the room it takes, and the
    // content must still fit beside it.
    const RStyle& style = GetStyle();
    const int32_t frame = style.ComputeSizeWithFrame(*this, {}, RFramePart::Content).Width / 2;
    const int32_t moved = style.GetClientRect(*this).Content.Left - frame;
    size.Width += std::max(style.GetMetric(RStyleMetric::CheckBoxIconSize), moved);
    return size;
}

void RCheckBox::ReadDefinition(const RXmlItem& item) {
    RControlContent::ReadDefinition(item);
    if (bool on = false; ReadSwitchAttribute(item, "threestate", on)) SetThreeState(on);
    if (int32_t given = 0; ReadIntegerAttribute(item, "default", given)) DefaultState = ClampState(given);
    if (int32_t check = 0; ReadIntegerAttribute(item, "check", check)) {
        AttachValue(RValueStorage<int8_t>(ClampState(check)));
    }
}

bool RCheckBox::SaveState(RXmlItem& item) {
    const auto lock = LockShared();
    RControlContent::SaveState(item);
    item.SetAttribute("check", static_cast<int32_t>(ClampState(State.Get())));
    return true;
}

void RCheckBox::LoadState(const RXmlItem& item) {
    const auto lock = LockExclusive();
    RControlContent::LoadState(item);
    const int32_t state = GetIntegerAttribute(item, "check", DefaultState);
    const int8_t clamped = ClampState(state);
    State.Set(clamped);
    // Of a group, only the last member that the file turns on stays on.
    if (!Group) return;
    if (clamped != 0) {
        for (RCheckBox* member : Group->Members) {
            if (member != this) member->State.Set(0);
        }
        Group->Current = this;
    } else if (Group->Current == this) {
        Group->Current = nullptr;
    }
}

RCheckBoxWithInfo::RCheckBoxWithInfo(RControl* parent, const RString& id, const RString& title, const RString& info,
                                     RValueStorage<int8_t> state)
    : RCheckBox(parent, id, RContentData::CreateFromText({}, kCaptionTextFlags), state) {
    SetContent(RContentData::CreateFromSTML(RFormat("<b>{0}</b><p>{1}", title, info)));
    const auto lock = LockExclusive();
    const RSynchronizer::Locker contentLock(ContentLock);
    GetContentData().MakeUnique().Alignment = RAlignment::Left;
}
