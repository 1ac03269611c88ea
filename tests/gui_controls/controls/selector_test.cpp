/*
 * Checks a selector, a row of items of which one is chosen, together with the integer that holds
 * the chosen index. The fixture binds it to a list whose index is a member of the fixture, so a
 * click or key can be followed from the control into that variable. Indexes from outside, whether
 * bound or loaded, must end up within the items. Notifications are counted throughout: a choice by
 * the user that changes the index reports, while binding, loading and the owner's own change stay
 * silent.
 */
#include "gui_controls/controls/selector.h"

#include "gui_controls/controls/controls_fixture.h"
#include "io/xml_item.h"
#include "values/value_list.h"

namespace {

constexpr const char* kItems[] = {"One", "Two", "Three", "Four", "Five"};

class Selector : public RControlsTest {
protected:
    Selector() {
        // Index already holds 2 here, as member initialisers run before the constructor's body, so
        // the selector starts on the third item.
        Select = &Place<RSelector>(RRect{10, 10, 109, 29}, "Select", std::make_unique<RValueList>(&Index, kItems));
        Show();
        Notified = &Count(Select->OnNotify);
    }

    RPoint OnItem(int32_t item) const {
        // Two pixels in from the corner, to land inside the item and not on its edge.
        return Select->GetWindowPosition() + Select->GetItemRect(item).GetTopLeft() + RPoint{2, 2};
    }

    int32_t Index = 2;
    RSelector* Select;
    int32_t* Notified;
};

TEST_F(Selector, ItemsShareTheWidthAndFollowTheValue) {
    EXPECT_EQ(Select->GetItemCount(), 5);
    EXPECT_EQ(Select->GetSelected(), 2);
    const RRect client = Select->GetClientRect();
    int32_t left = client.Left;
    for (int32_t i = 0; i < 5; ++i) {
        const RRect rect = Select->GetItemRect(i);
        EXPECT_EQ(rect.Left, left);
        // Right is the last pixel of an item, so the next one starts one further on. The check
        // after the loop makes sure that no pixel is left over at the end.
        left = rect.Right + 1;
    }
    EXPECT_EQ(left, client.Right + 1);
    EXPECT_EQ(Select->GetItemRect(5), (RRect{0, 0, -1, -1}));
    EXPECT_EQ(Select->ItemAtPoint({-5, -5}), -1);

    // The owner changes the value and asks the selector to follow.
    Index = 4;
    Select->InvalidateOnChange();
    EXPECT_EQ(Select->GetSelected(), 4);
    EXPECT_EQ(*Notified, 0);
}

TEST_F(Selector, ClicksAndKeysChooseAndNotifyOnlyOnChange) {
    System.Click(*Window, OnItem(0));
    EXPECT_EQ(Select->GetSelected(), 0);
    EXPECT_EQ(Index, 0);
    EXPECT_EQ(*Notified, 1);
    System.Click(*Window, OnItem(0));
    EXPECT_EQ(*Notified, 1);

    Select->SetFlag(RControlFlag::TabStop);
    Select->Activate();
    EXPECT_TRUE(System.PressKey(RKey::Left));  // Handled, but the first item has none before it.
    EXPECT_EQ(*Notified, 1);
    EXPECT_TRUE(System.PressKey(RKey::Right));
    EXPECT_EQ(Index, 1);
    Select->AttachValue(RValueStorage<int32_t>(4), false);
    // The bound 4 is the last of five items, so the key is handled but has nowhere to go, and the
    // count stays at 2.
    EXPECT_TRUE(System.PressKey(RKey::Right));
    EXPECT_EQ(*Notified, 2);

    System.MoveMouse(*Window, OnItem(3));
    EXPECT_EQ(Select->GetHotItem(), 3);
    System.MoveMouse(*Window, {200, 150});
    EXPECT_EQ(Select->GetHotItem(), -1);
}

TEST_F(Selector, BindingsAndStateAreKeptWithinTheItems) {
    int32_t outside = 9;
    Select->AttachValue(RValueStorage<int32_t>(&outside), false);
    // The 9 is cut to the last item in the bound variable itself, and the list's own index
    // follows.
    EXPECT_EQ(outside, 4);
    EXPECT_EQ(Index, 4);
    // Binding the index that is already in use changes nothing, not even the value.
    outside = 1;
    Select->AttachValue(RValueStorage<int32_t>(&outside), true);
    System.ProcessMessages();
    EXPECT_EQ(Index, 4);
    Select->AttachValue(RValueStorage<int32_t>(), false);
    EXPECT_EQ(Select->GetSelected(), 2);

    RXmlItem state("Select");
    for (const char* text : {"99", "-3", "x"}) {
        state.SetAttribute("selected", text);
        Select->LoadState(state);
        // Just the range is checked, since too large, negative and unreadable texts need not lead
        // to the same item.
        EXPECT_GE(Select->GetSelected(), 0) << text;
        EXPECT_LE(Select->GetSelected(), 4) << text;
    }
    RXmlItem saved("Select");
    Select->SaveState(saved);
    EXPECT_EQ(saved.GetAttribute("selected"), RString::Number(Select->GetSelected()));
    EXPECT_EQ(*Notified, 0);
}

TEST_F(Selector, ItemsWithoutAValue) {
    RSelector& plain = Window->Add<RSelector>("Plain");
    EXPECT_EQ(plain.ComputeContentSize(), (RSize{0, 2}));
    plain.AddItem(RContentData::CreateFromText("A"));
    plain.AddItem(RContentData::CreateFromText("B"));
    plain.SetGradient(true);
    EXPECT_EQ(plain.GetSelected(), 0);
    plain.AttachValue(RValueStorage<int32_t>(7), false);
    // With two items the 7 is cut to 1.
    EXPECT_EQ(plain.GetSelected(), 1);
}

}  // namespace
