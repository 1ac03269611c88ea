#pragma once

#include <vector>

#include "gui_core/control_content.h"
#include "gui_core/style_reads.h"
#include "values/value_storage.h"

class RCheckBox;

/// A radio group: at most one member is on, the last one chosen. Whoever builds the group owns it and keeps it as
/// long as its boxes.
struct RCheckBoxGroup {
    /// The box is switched off when the group has a current member already; else, when it is on, it becomes that.
    void Join(RCheckBox& box);

    std::vector<RCheckBox*> Members;
    RCheckBox* Current = nullptr;
};

/// A check box, off, on or (three-state) grayed. The state may live in the owner's byte. Each change that the user
/// makes posts `OnNotify`; the state is saved as "check".
class RCheckBox : public RControlContent, public RStyledState {
public:
    RCheckBox(RControl* parent, const RString& id = {},
              RShared<RContentData> content = RContentData::CreateFromText({}, kCaptionTextFlags),
              RValueStorage<int8_t> state = RValueStorage<int8_t>(0));

    RCheckBoxState GetState() const;
    /// Every state is kept within off to grayed. A bound storage makes the box edit the owner's byte; an unbound one
    /// with a value sets the state; an unbound one without a value returns to the box's own state. In a group, a box
    /// that is given a state becomes the one that is on.
    void AttachValue(RValueStorage<int8_t> state);
    /// As a click does: the next state, then `OnNotify`.
    void Toggle();

    void SetThreeState(bool threeState);
    RCheckBoxGroup* GetGroup() const { return Group; }

    // RStyledState
    RCheckBoxState GetCheckState() const override { return GetState(); }
    bool IsRadioMember() const override { return Group != nullptr; }
    /// A check box has no pictures of its own: none for off, on and grayed. Throws for any other state.
    const RBitmap* GetStateImage(uint8_t state, uint8_t& alpha) const override;

    void ReadDefinition(const RXmlItem& item) override;
    bool SaveState(RXmlItem& item) override;
    void LoadState(const RXmlItem& item) override;
    RSize ComputeContentSize() override;
    bool ProcessEvent(const RSystemEvent& event) override;
    RCursorChoice GetCursor(RPoint /*point*/) override { return RStdCursor::Link; }

private:
    friend struct RCheckBoxGroup;

    /// Stores a state, kept within range, and lets the group follow. Returns whether anything changed.
    bool Store(int32_t state, bool withGroup);

    int8_t DefaultState = 0;
    RValueStorage<int8_t> State;
    int8_t OwnState = 0;  ///< Kept while the state is bound.
    RCheckBoxGroup* Group = nullptr;
    bool ThreeState = false;
};

/// A check box whose caption is a bold title over an information line.
class RCheckBoxWithInfo : public RCheckBox {
public:
    /// The texts are STML.
    RCheckBoxWithInfo(RControl* parent, const RString& id, const RString& title, const RString& info,
                      RValueStorage<int8_t> state = RValueStorage<int8_t>(0));
};
