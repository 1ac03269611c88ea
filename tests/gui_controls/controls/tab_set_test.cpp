/*
 * Tests a strip of tabs: how it shares or scrolls its width, how the selection drives the pages,
 * and when it notifies. Most tests build the strip in the fixture's window and then click at a
 * tab's centre, press keys or call the strip directly. The selection may live in the strip or in
 * an attached variable, and it can be saved to and loaded from XML. One test uses a window and a
 * style of its own, because it needs icons that have a size.
 */
#include "gui_controls/controls/tab_set.h"
#include "gui_controls/controls/button_variants.h"
#include "gui_controls/controls/controls_fixture.h"
#include "gui_controls/lists/menu.h"
#include "gui_core/windows.h"
#include "io/xml_item.h"

namespace {

/// A style whose every icon is a square of 10 pixels, so that icons take room.
class RIconStyle : public RFlatStyle {
public:
    RIconStyle() { Icon.Fill(RColor::FromRGB(200, 0, 0)); }
    // The same bitmap serves each icon and belongs to the style, so the style has to outlive the
    // windows that draw with it.
    RBitmap* GetIcon(RStdIcon, const RControl*, RDrawState) override { return &Icon; }

private:
    RBitmap Icon{RSize{10, 10}};
};

class TabSets : public RControlsTest {
protected:
    // The strip is 200 pixels wide. An empty caption list gives a strip without tabs, for tests
    // that add their own pages. A given `width` goes to each tab, so that a test can make them too
    // wide together, as five tabs of 60 are.
    RTabSet& MakeTabs(std::initializer_list<const char*> captions, bool fitAll = false, int32_t width = 0) {
        RTabSet& tabs = Place<RTabSet>(RRect{10, 10, 209, 33}, "Tabs", fitAll);
        for (const char* caption : captions) tabs.AddItem(RContentData::CreateFromText(caption), nullptr, width);
        return tabs;
    }

    static RPoint TabCenter(const RTabSet& tabs, int32_t index) {
        // Tab rectangles count from the strip's corner, while clicks need window coordinates.
        const RRect rect = tabs.GetTabRect(index);
        return tabs.GetWindowPosition() + RPoint{(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2};
    }
};

TEST_F(TabSets, FitAllSharesTheWidthAndNeverScrollsNorOffersAMenu) {
    RTabSet& tabs = MakeTabs({"One", "Two", "Three"}, true);
    Show();
    const RRect area = tabs.GetClientRect();
    EXPECT_EQ(tabs.GetTabRect(0).Left, area.Left);
    EXPECT_EQ(tabs.GetTabRect(2).Right, area.Right);
    for (int32_t i = 1; i < 3; ++i) {
        // A width that three does not divide leaves spare pixels, so the tabs may differ by one.
        EXPECT_LE(std::abs(tabs.GetTabRect(i).GetWidth() - tabs.GetTabRect(0).GetWidth()), 1);
    }
    EXPECT_FALSE(tabs.GetScrollLeftButton().IsVisible());
    EXPECT_FALSE(tabs.GetScrollRightButton().IsVisible());
    System.Click(*Window, TabCenter(tabs, 1), RModifier::RightButton);
    // An opened menu would have become the active control; the window still is.
    EXPECT_EQ(System.GetActiveControl(), Window.get());
}

TEST_F(TabSets, TheSelectedTabIsScrolledIntoViewAndTheButtonsFollow) {
    RTabSet& tabs = MakeTabs({"First", "Second", "Third", "Fourth", "Fifth"}, false, 60);
    Show();
    // The keys go to the active control, so the strip must be it before the first key press.
    tabs.Activate();
    EXPECT_FALSE(tabs.GetScrollLeftButton().IsEnabled());
    EXPECT_TRUE(tabs.GetScrollRightButton().IsEnabled());
    for (int32_t i = 0; i < 4; ++i) System.PressKey(RKey::Right);
    EXPECT_EQ(tabs.GetSelected(), 4);
    // The strip scrolls just far enough: the last tab ends exactly at the right edge of the client
    // area.
    EXPECT_EQ(tabs.GetTabRect(4).Right, tabs.GetClientRect().Right);
    EXPECT_TRUE(tabs.GetScrollLeftButton().IsEnabled());
    EXPECT_FALSE(tabs.GetScrollRightButton().IsEnabled());
    System.PressKey(RKey::Right);  // Nothing beyond the last.
    EXPECT_EQ(tabs.GetSelected(), 4);
    for (int32_t i = 0; i < 4; ++i) System.PressKey(RKey::Left);
    EXPECT_EQ(tabs.GetScrollOffset(), 0);

    // The arrow buttons scroll tab by tab without selecting.
    // The test style's icons have no size, so the arrows have none either: press one as a click would.
    tabs.GetScrollRightButton().Press(tabs.GetScrollRightButton().GetWindowPosition());
    // The scroll offset is read after the messages of the press have been handled.
    System.ProcessMessages();
    EXPECT_GT(tabs.GetScrollOffset(), 0);
    EXPECT_EQ(tabs.GetSelected(), 0);
}

TEST_F(TabSets, ASingleTabNeverScrollsAndItsButtonsAreShownDisabled) {
    RTabSet& tabs = MakeTabs({"A rather long caption that does not fit"});
    Show();
    // Even a direct request to scroll to the tab leaves the offset at 0.
    tabs.ScrollToTab(0);
    EXPECT_EQ(tabs.GetScrollOffset(), 0);
    EXPECT_TRUE(tabs.GetScrollLeftButton().IsVisible());
    EXPECT_FALSE(tabs.GetScrollLeftButton().IsEnabled());
    EXPECT_FALSE(tabs.GetScrollRightButton().IsEnabled());
}

// Two pages share one place in the window, and the selected tab decides which of them is visible.
// Clicking the other tab notifies once, and clicking it again does not.
TEST_F(TabSets, PagesFollowTheSelectionAndOnlyUserChoicesNotify) {
    RTabSet& tabs = MakeTabs({});
    auto& first = Place<RControl>(RRect{10, 40, 100, 100}, "First");
    auto& second = Place<RControl>(RRect{10, 40, 100, 100}, "Second");
    tabs.AddItem(RContentData::CreateFromText("First"), &first);
    tabs.AddItem(RContentData::CreateFromText("Second"), &second);
    Show();
    const int32_t& notified = Count(tabs.OnNotify);
    EXPECT_TRUE(first.IsVisible());
    EXPECT_FALSE(second.IsVisible());

    System.Click(*Window, TabCenter(tabs, 1));
    EXPECT_EQ(tabs.GetSelected(), 1);
    EXPECT_FALSE(first.IsVisible());
    EXPECT_TRUE(second.IsVisible());
    EXPECT_EQ(notified, 1);
    System.Click(*Window, TabCenter(tabs, 1));  // Already selected.
    EXPECT_EQ(notified, 1);

    // An outside variable takes the selection over; unbinding returns to the tab set's own.
    int32_t chosen = 0;
    tabs.AttachValue(&chosen, false);
    // The variable holds 0 while the click had selected 1: attaching takes the variable's number,
    // switches the page and, with false, stays silent.
    EXPECT_EQ(tabs.GetSelected(), 0);
    EXPECT_TRUE(first.IsVisible());
    // A selection is written through to the attached variable.
    tabs.Select(1, false);
    EXPECT_EQ(chosen, 1);
    // Another variable is a change, even with the same number, and is announced when asked.
    int32_t other = 1;
    tabs.AttachValue(&other, true);
    tabs.AttachValue(&other, true);  // The same one again is none.
    System.ProcessMessages();
    EXPECT_EQ(notified, 2);
    // Also ends the binding while `other` still exists; the strip lives on in the fixture's window
    // after this test's locals are gone.
    tabs.AttachValue({}, false);
    EXPECT_EQ(tabs.GetSelected(), 1);
    System.ProcessMessages();
    EXPECT_EQ(notified, 2);
}

// The shortcuts are connected to the pages, yet the active control is the strip. Both pages use
// the same key, so the recorded order shows that the selected page alone got each press.
TEST_F(TabSets, KeysOfTheTabSetReachTheSelectedPagesShortcuts) {
    RTabSet& tabs = MakeTabs({});
    auto& first = Place<RControl>(RRect{10, 40, 100, 100}, "First");
    auto& second = Place<RControl>(RRect{10, 40, 100, 100}, "Second");
    tabs.AddItem(RContentData::CreateFromText("First"), &first);
    tabs.AddItem(RContentData::CreateFromText("Second"), &second);
    std::vector<std::string> reached;
    first.OnKeyboardShortcut.Connect({RKey{'R'}, RModifier::Ctrl}, &first, [&] { reached.push_back("first"); });
    second.OnKeyboardShortcut.Connect({RKey{'R'}, RModifier::Ctrl}, &second, [&] { reached.push_back("second"); });
    Show();
    tabs.Activate();
    System.PressKey(RKey{'R'}, RModifier::Ctrl);
    tabs.Select(1, false);
    System.PressKey(RKey{'R'}, RModifier::Ctrl);
    EXPECT_EQ(reached, (std::vector<std::string>{"first", "second"}));
}

TEST_F(TabSets, SavedSelectionsAreKeptWithinTheTabs) {
    RTabSet& tabs = MakeTabs({"One", "Two", "Three"});
    Show();
    const int32_t& notified = Count(tabs.OnNotify);
    // Numbers outside the three tabs are moved to the nearest one: 7 becomes 2 and -1 becomes 0.
    // Saving then writes the corrected index, not the one that was loaded.
    for (const auto& [saved, expected] : {std::pair{"7", 2}, std::pair{"-1", 0}, std::pair{"1", 1}}) {
        RXmlItem state("Tabs");
        state.SetAttribute("selected", RString(saved));
        tabs.LoadState(state);
        EXPECT_EQ(tabs.GetSelected(), expected) << saved;
        RXmlItem written("Tabs");
        EXPECT_TRUE(tabs.SaveState(written));
        EXPECT_EQ(written.GetAttribute("selected"), RString::Number(expected));
    }
    // Lets a waiting notification arrive, so that a count of 0 really means that loading was
    // silent.
    System.ProcessMessages();
    EXPECT_EQ(notified, 0);
}

TEST_F(TabSets, TheContextMenuSelectsATabAndNotifiesOnceEvenForTheSelectedOne) {
    RTabSet& tabs = MakeTabs({"One", "Two", "Three"});
    Show();
    const int32_t& notified = Count(tabs.OnNotify);
    for (const int32_t downs : {2, 0}) {
        System.Click(*Window, TabCenter(tabs, 0), RModifier::RightButton);
        auto* menu = dynamic_cast<RMenu*>(System.GetActiveControl());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->GetCount(), 3);
        // A known starting item, so that the number of Down presses equals the index chosen.
        menu->SetCurrentItem(0, false);
        for (int32_t i = 0; i < downs; ++i) System.PressKey(RKey::Down);
        System.PressKey(RKey::Enter);
        EXPECT_EQ(tabs.GetSelected(), downs);
    }
    // One notification for each of the two rounds.
    EXPECT_EQ(notified, 2);
    // A cancelled menu changes nothing.
    System.Click(*Window, TabCenter(tabs, 0), RModifier::RightButton);
    System.PressKey(RKey::Escape);
    EXPECT_EQ(tabs.GetSelected(), 0);
    EXPECT_EQ(notified, 2);
}

TEST_F(TabSets, TheEnableSwitchTogglesWithoutSelecting) {
    RIconStyle style;
    // The style is set up before the window uses it.
    style.SetOwner(&RWindows::Get());
    auto window = MakeWindow<RTestWindow>("Icons", RSize{240, 60});
    window->SetStyle(&style);
    RTabSet& tabs = window->Add<RTabSet>("Tabs");
    tabs.StorePosition({5, 5});
    tabs.StoreSize({200, 24});
    // Without this flag the strip keeps the size stored above.
    tabs.ClearFlag(RControlFlag::AutoSize);
    tabs.AddItem(RContentData::CreateFromText("One"));
    bool enabled = true;
    // The tab keeps a pointer to this variable, and the switch in its icon changes the variable
    // itself.
    tabs.AddItem(RContentData::CreateFromText("Two"), nullptr).EnableFlag = &enabled;
    int32_t& switched = Count(tabs.OnItemEnable);
    window->Show();
    System.ProcessMessages();
    const RRect icon = tabs.GetItem(1).IconRect;
    // Without an icon area there is no switch to click, and the steps below would mean nothing.
    ASSERT_FALSE(icon.IsEmpty());
    System.Click(*window, tabs.GetWindowPosition() + RPoint{icon.Right - 1, (icon.Top + icon.Bottom) / 2});
    EXPECT_FALSE(enabled);
    EXPECT_EQ(switched, 1);
    EXPECT_EQ(tabs.GetSelected(), 0);
    // Past the part that the first tab overlaps, and short of the icon.
    const int32_t pastOverlap = tabs.GetTabRect(1).Left + style.GetMetric(RStyleMetric::TabSetOverlapSize) + 1;
    System.Click(*window, tabs.GetWindowPosition() + RPoint{pastOverlap, 5});
    EXPECT_EQ(tabs.GetSelected(), 1);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(switched, 1);
    // Ends the window while `enabled` still exists. That variable was declared later than the
    // window and would otherwise go first, leaving the tab with a pointer to nothing.
    window.reset();
}

TEST_F(TabSets, DefinitionsGiveTabsAndTheFitAllSwitch) {
    RXmlItem definition("tabset");
    definition.SetAttribute("fitallbuttons", 1);
    RXmlItem& items = definition.AddSubItem("items");
    items.AddSubItem("item").SetAttribute("text", "Input"_s);
    RXmlItem& sized = items.AddSubItem("item");
    sized.SetAttribute("text", "Output"_s);
    sized.SetAttribute("size", 77);
    // Built without fit-all, so the switch read back below must come from the definition.
    RTabSet& tabs = MakeTabs({});
    tabs.ReadDefinition(definition);
    EXPECT_TRUE(tabs.IsFitAll());
    ASSERT_EQ(tabs.GetCount(), 2);
    EXPECT_EQ(tabs.GetItem(1).Width, 77);
    // A tab without a size in the definition still gets a width of its own.
    EXPECT_GT(tabs.GetItem(0).Width, 0);
    EXPECT_EQ(tabs.GetItem(0).Content->GetText(), "Input");
}

}  // namespace
