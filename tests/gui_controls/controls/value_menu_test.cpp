/*
 * Drives the item menus of value buttons and switchers with simulated clicks and keys, then checks
 * the chosen index, the notifications and the active control. The tests bind a list to a control
 * in the fixture's window and show the window before they open a menu. Depending on the items,
 * either an RMenu or another window with a control per item becomes active.
 */
#include <array>
#include <map>
#include <set>

#include "gui_controls/controls/button.h"
#include "gui_controls/controls/controls_fixture.h"
#include "gui_controls/controls/value_control.h"
#include "gui_controls/lists/menu.h"
#include "values/value_list.h"

namespace {

constexpr const char* kThree[] = {"One", "Two", "Three"};

/// Twenty items with different first words, except items 5 to 9, which all begin with "Saw".
constexpr std::array<const char*, 20> kGrouped = {"Sine",  "Square", "Triangle", "Noise", "Pulse", "Saw 1",   "Saw 2",
                                                  "Saw 3", "Saw 4",  "Saw 5",    "Chirp", "Click", "Silence", "Burst",
                                                  "Sweep", "Ramp",   "Impulse",  "Tone",  "Hum",   "Wobble"};

class ValueMenus : public RControlsTest {
protected:
    RValueButton& MakeButton(RValue& value) { return Place<RValueButton>(RRect{10, 10, 109, 29}, "Value", &value); }

    // Null when the active control is of another type, so it also tells whether a plain menu is
    // open.
    RMenu* GetOpenMenu() const { return dynamic_cast<RMenu*>(System.GetActiveControl()); }
};

TEST_F(ValueMenus, APlainMenuOffersEveryItemAndSelectsTheChoice) {
    RValueList list(0, kThree);
    RValueButton& button = MakeButton(list);
    Show();
    // Count hands back a live counter; bound by reference, it shows later notifications too.
    const int32_t& notified = Count(button.OnNotify);
    ASSERT_TRUE(button.IsItemMenuMode());
    System.Click(*Window, At(button));
    RMenu* menu = GetOpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetCount(), 3);
    EXPECT_EQ(menu->GetItem(2)->GetText(), "Three");
    EXPECT_EQ(menu->GetItem(2)->GetValue(), 2);

    // The list stands at 0, so two steps down must end at 2.
    System.PressKey(RKey::Down);
    System.PressKey(RKey::Down);
    System.PressKey(RKey::Enter);
    EXPECT_EQ(list.GetIndex(), 2);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(System.GetActiveControl(), Window.get());

    // A cancelled menu changes nothing.
    System.Click(*Window, At(button));
    // Without an open menu, the Escape below would prove nothing.
    ASSERT_NE(GetOpenMenu(), nullptr);
    System.PressKey(RKey::Escape);
    EXPECT_EQ(list.GetIndex(), 2);
    EXPECT_EQ(notified, 1);
}

TEST_F(ValueMenus, AnOwnerMayForbidTheMenu) {
    RValueList list(0, kThree);
    RValueButton& button = MakeButton(list);
    button.SetMenuAllowed(false);
    Show();
    System.Click(*Window, At(button));
    EXPECT_EQ(GetOpenMenu(), nullptr);
    EXPECT_EQ(System.GetActiveControl(), Window.get());
}

TEST_F(ValueMenus, LongListsWithARunOfOneWordGetAColumnForEachGroup) {
    RValueList list(0, kGrouped);
    RValueButton& button = MakeButton(list);
    Show();
    const int32_t& notified = Count(button.OnNotify);
    std::vector<std::set<int32_t>> columns;
    // The script is set up before ShowValueMenu and runs while the item window is active. A failed
    // ASSERT leaves only this lambda; columns then stays empty and the comparison at the end fails
    // as well.
    System.Script([&] {
        RControl* window = System.GetActiveControl();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(dynamic_cast<RMenu*>(window), nullptr);
        std::map<int32_t, std::set<int32_t>> byLeft;
        for (int32_t i = 0; i < 20; ++i) {
            const RControl* item = window->FindControl(RString::Number(i));
            ASSERT_NE(item, nullptr);
            // Items with the same left edge share a column, and the map's order sorts the columns
            // from left to right.
            byLeft[item->GetPosition().X].insert(i);
        }
        for (const auto& [left, members] : byLeft) columns.push_back(members);
        const RControl& seventh = *window->FindControl("7");
        System.Click(*window, seventh.GetWindowPosition() + RPoint{3, 3});
    });
    button.ShowValueMenu();
    System.ProcessMessages();
    // The run of "Saw" items, 5 to 9, has a column to itself; the ten items after it share one.
    const std::vector<std::set<int32_t>> expected = {
        {0}, {1, 2, 3, 4}, {5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}};
    EXPECT_EQ(columns, expected);
    EXPECT_EQ(list.GetIndex(), 7);
    EXPECT_EQ(notified, 1);
}

TEST_F(ValueMenus, NineteenItemsAlwaysGetThePlainMenu) {
    // One item fewer than in the grouped test, so even a run of equal words must not bring up
    // columns.
    std::array<const char*, 19> same{};
    same.fill("Saw");
    RValueList list(0, same);
    RSwitcher& switcher = Place<RSwitcher>(RRect{10, 10, 149, 33}, "Switch", &list);
    Show();
    switcher.ShowValueMenu();
    RMenu* menu = GetOpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetCount(), 19);
    menu->Cancel();
}

}  // namespace
