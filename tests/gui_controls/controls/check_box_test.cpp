/*
 * Checks how a check box moves between its states by click, key, binding, loaded state and
 * definition, and how a radio group keeps one member on. The state is a byte from 0 to 2 which the
 * box holds itself or shares with an owner's variable, so several tests read that variable to see
 * that a change was written back. Loaded states come from one XML item that the fixture reuses.
 */
#include "gui_controls/controls/check_box.h"

#include "core/exception.h"
#include "core/formatter.h"
#include "gui_controls/controls/controls_fixture.h"
#include "io/xml_item.h"

namespace {

class CheckBoxes : public RControlsTest {
protected:
    RCheckBox& AddBox(int32_t row, RValueStorage<int8_t> state = RValueStorage<int8_t>(0)) {
        // Rows are 25 apart and end 19 below their top (row 1 runs from 35 to 54), so boxes do not
        // overlap and a click meets one of them.
        return Place<RCheckBox>(RRect{10, 10 + row * 25, 109, 29 + row * 25}, RFormat("Box{0}", row),
                                RContentData::CreateFromText("Option"), state);
    }

    /// A state item with "check", or without it for null.
    const RXmlItem& StateWith(const char* check) {
        // Item is shared by all calls, so the old value has to go first; otherwise a null check
        // would still carry the previous one. The returned reference shows the latest call's
        // content.
        Item.RemoveAttribute("check");
        if (check) Item.SetAttribute("check", check);
        return Item;
    }

    RXmlItem Item{"Box"};
};

TEST_F(CheckBoxes, AClickTogglesWhenTheButtonGoesDown) {
    RCheckBox& two = AddBox(0);
    RCheckBox& three = AddBox(1);
    three.SetThreeState(true);
    Show();
    const int32_t& notified = Count(two.OnNotify);

    System.Press(*Window, At(two));
    EXPECT_EQ(two.GetState(), RCheckBoxState::On);
    EXPECT_EQ(notified, 1);
    System.Release(*Window, At(two));
    EXPECT_EQ(two.GetState(), RCheckBoxState::On);

    // A two-state box in the third state goes off.
    two.AttachValue(RValueStorage<int8_t>(2));
    System.Click(*Window, At(two));
    EXPECT_EQ(two.GetState(), RCheckBoxState::Off);

    std::vector<RCheckBoxState> cycle;
    // The fourth click shows the wrap: 1, 2, 0 and then 1 again.
    for (int32_t i = 0; i < 4; ++i) {
        System.Click(*Window, At(three));
        cycle.push_back(three.GetState());
    }
    EXPECT_EQ(cycle,
              (std::vector{RCheckBoxState::On, RCheckBoxState::Grayed, RCheckBoxState::Off, RCheckBoxState::On}));

    // Enter toggles once per press.
    two.Activate();
    // The box is off here, so a second toggle when the key goes up would show as Off.
    System.PressKey(RKey::Enter);
    EXPECT_EQ(two.GetState(), RCheckBoxState::On);
}

TEST_F(CheckBoxes, ARadioGroupKeepsTheLastChosenMemberOn) {
    RCheckBoxGroup group;
    RCheckBox* boxes[] = {&AddBox(0), &AddBox(1, RValueStorage<int8_t>(1)), &AddBox(2)};
    for (RCheckBox* box : boxes) group.Join(*box);
    Show();
    // The second box was on when it joined, which makes it the current one.
    EXPECT_EQ(group.Current, boxes[1]);
    EXPECT_TRUE(boxes[0]->IsRadioMember());

    System.Click(*Window, At(*boxes[2]));
    EXPECT_EQ(boxes[1]->GetState(), RCheckBoxState::Off);
    EXPECT_EQ(boxes[2]->GetState(), RCheckBoxState::On);
    // Clicking the member that is on does not turn it off, so the group is not left empty.
    System.Click(*Window, At(*boxes[2]));
    EXPECT_EQ(boxes[2]->GetState(), RCheckBoxState::On);

    // Binding a member makes it the one that is on; binding it again to the same byte changes nothing.
    int8_t outside = 0;
    boxes[0]->AttachValue(RValueStorage<int8_t>(&outside));
    EXPECT_EQ(outside, 1);
    // Choosing another member turns the first box off through its binding, so outside goes back to
    // 0.
    System.Click(*Window, At(*boxes[2]));
    EXPECT_EQ(outside, 0);
    boxes[0]->AttachValue(RValueStorage<int8_t>(&outside));
    EXPECT_EQ(boxes[2]->GetState(), RCheckBoxState::On);
    EXPECT_EQ(outside, 0);

    // A late member of a group with a current one starts off.
    RCheckBox& late = AddBox(3, RValueStorage<int8_t>(1));
    group.Join(late);
    EXPECT_EQ(late.GetState(), RCheckBoxState::Off);
}

TEST_F(CheckBoxes, DamagedNumbersAreKeptInRangeAndOneRadioMemberStaysOn) {
    int8_t owners = 9;
    // The box corrects the bound byte as it is built: 9 is above the range and becomes 2.
    RCheckBox& bound = AddBox(0, &owners);
    EXPECT_EQ(owners, 2);

    const struct {
        const char* Check;
        RCheckBoxState Expected;
    } cases[] = {{"7", RCheckBoxState::Grayed},
                 {"-3", RCheckBoxState::Off},
                 {"99999999999", RCheckBoxState::Grayed},
                 {"x", RCheckBoxState::Off},
                 {"1", RCheckBoxState::On}};
    for (const auto& test : cases) {
        bound.LoadState(StateWith(test.Check));
        EXPECT_EQ(bound.GetState(), test.Expected) << test.Check;
        EXPECT_EQ(owners, static_cast<int8_t>(test.Expected)) << test.Check;
    }
    RXmlItem definition("checkbox");
    // 200 does not fit into int8_t; narrowed first it would be -56 and end as 0. The 2 shows that
    // the range is applied before the narrowing.
    definition.SetAttribute("check", "200");
    bound.ReadDefinition(definition);
    EXPECT_EQ(owners, 2);

    // The file says on for two members: the later one wins.
    RCheckBoxGroup group;
    RCheckBox* boxes[] = {&AddBox(1), &AddBox(2)};
    for (RCheckBox* box : boxes) group.Join(*box);
    boxes[0]->LoadState(StateWith("1"));
    // Turning the second box on has to turn the first one off, as a click would.
    boxes[1]->LoadState(StateWith("1"));
    EXPECT_EQ(boxes[0]->GetState(), RCheckBoxState::Off);
    EXPECT_EQ(boxes[1]->GetState(), RCheckBoxState::On);
    EXPECT_EQ(group.Current, boxes[1]);
}

TEST_F(CheckBoxes, AStateWithoutCheckRestoresTheDefault) {
    RCheckBox& box = AddBox(0, RValueStorage<int8_t>(1));
    // The default is the state given at construction, 1; binding a new value changes the state but
    // not the default.
    box.AttachValue(RValueStorage<int8_t>(0));
    box.LoadState(StateWith(nullptr));
    EXPECT_EQ(box.GetState(), RCheckBoxState::On);

    RXmlItem definition("checkbox");
    // A default in the definition replaces the one from construction.
    definition.SetAttribute("default", "2");
    box.ReadDefinition(definition);
    box.LoadState(StateWith(nullptr));
    EXPECT_EQ(box.GetState(), RCheckBoxState::Grayed);

    RXmlItem saved("Box");
    EXPECT_TRUE(box.SaveState(saved));
    EXPECT_EQ(saved.GetAttribute("check"), RString("2"));
}

TEST_F(CheckBoxes, HaveNoPicturesOfTheirOwnAndRefuseOtherStates) {
    RCheckBox& box = AddBox(0);
    uint8_t alpha = 255;
    for (uint8_t state = 0; state <= 2; ++state) EXPECT_EQ(box.GetStateImage(state, alpha), nullptr);
    EXPECT_THROW(box.GetStateImage(3, alpha), RException);
}

}  // namespace
