/*
 * Drives a menu bar with simulated clicks, keys and pointer moves, and checks which menu drops,
 * which entry is hot and what the owner is told. The fixture fills the bar, shows the window and
 * records the bar's menu events in one list, so an empty list means that nothing was chosen. A
 * test usually clicks an entry's centre, steers the dropped menu with keys, then reads the bar,
 * the menus and that list. The last tests build entries from a definition and from menus that the
 * entry does not own.
 */
#include "gui_controls/lists/menu_bar.h"
#include "gui_controls/controls/controls_fixture.h"
#include "gui_controls/lists/menu.h"
#include "io/xml_item.h"

namespace {

/// A bar of "File" and "Edit", each with a menu of two rows, and the command "Help".
class MenuBars : public RControlsTest {
protected:
    MenuBars() {
        Bar = &Place<RMenuBar>(RRect{0, 0, 239, 19}, "Bar");
        File = AddMenuEntry("File", {"New", "Open"});
        Edit = AddMenuEntry("Edit", {"Cut", "Copy"});
        Help = &Bar->AddItem(std::make_unique<RMenuBar::Item>(RContentData::CreateFromText("Help")));
        // Copies the parameters of each event, so a test can check them after the input call has
        // returned.
        Bar->OnMenu.Connect([this](const ROnMenuParams& params) { Commands.push_back(params); });
        Show();
    }

    // Rows get the values 1, 2, ... in the order given, so "Open", the second row of "File", has
    // the value 2. The entry takes ownership of the menu; the returned pointer is borrowed.
    RMenu* AddMenuEntry(const char* caption, std::initializer_list<const char*> rows) {
        auto menu = MakeWindow<RMenu>(nullptr, RString(caption) + "Menu");
        int64_t value = 0;
        for (const char* row : rows) {
            menu->AddItem(std::make_unique<RMenuItem>(RContentData::CreateFromText(row), ++value));
        }
        // Taken before the move below, which gives the menu away.
        RMenu* shown = menu.get();
        Bar->AddItem(std::make_unique<RMenuBar::Item>(RContentData::CreateFromText(caption), std::move(menu)));
        return shown;
    }

    // The result is in the window's coordinates, as the simulated mouse expects. Tests that ask
    // the bar itself subtract the bar's position again.
    RPoint EntryCenter(int32_t index) const {
        const RRect rect = Bar->GetItemRect(index);
        return Bar->GetWindowPosition() + RPoint{(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2};
    }

    // All borrowed: the bar belongs to the window, and the entries and their menus hang on the
    // bar. None may be used once the bar is deleted.
    RMenuBar* Bar;
    RMenu* File;
    RMenu* Edit;
    RMenuBar::Item* Help;
    std::vector<ROnMenuParams> Commands;
};

TEST_F(MenuBars, EntriesStandSideBySideAndOverlapByTheStylesOverlap) {
    const int32_t left = Style.GetMetric(RStyleMetric::MenuBarLeftSize);
    const int32_t right = Style.GetMetric(RStyleMetric::MenuBarRightSize);
    const int32_t overlap = Style.GetMetric(RStyleMetric::MenuBarOverlapSize);
    int32_t widths = 0;
    for (int32_t i = 0; i < 3; ++i) widths += Bar->GetItem(i).GetSize().Width;
    EXPECT_GT(Bar->GetItem(0).GetSize().Width, 0);
    // Each of the three entries has a left and a right edge around its content, and each of the
    // two joints between them saves one overlap. With contents of 30, edges of 5 and an overlap of
    // 1, that is 90 + 30 - 2 = 118.
    EXPECT_EQ(Bar->ComputeContentSize().Width, widths + 3 * (left + right) - 2 * overlap);
    EXPECT_EQ(Bar->GetItemRect(1).Left,
              Bar->GetClientRect().Left + Bar->GetItem(0).GetSize().Width + left + right - overlap);
    EXPECT_EQ(Bar->ItemAtPoint(EntryCenter(2) - Bar->GetWindowPosition()), 2);
    // The bar is wider than its entries, so its last pixel column belongs to none of them.
    EXPECT_EQ(Bar->ItemAtPoint({Bar->GetWidth() - 1, 5}), -1);
}

TEST_F(MenuBars, AClickDropsAMenuBelowItsEntryAndThePointerSlidesFromMenuToMenu) {
    System.Click(*Window, EntryCenter(0));
    ASSERT_TRUE(File->IsNativeVisible());
    EXPECT_TRUE(Bar->IsOpen());
    // A dropped menu is placed on the screen, so the window's position is added to the bar's place
    // and the entry's left edge.
    const RPoint below =
        Window->GetPosition() + Bar->GetWindowPosition() + RPoint{Bar->GetItemRect(0).Left, Bar->GetHeight()};
    EXPECT_EQ(File->GetPosition(), below);

    // A move without a press is enough to switch menus while one is open.
    System.MoveMouse(*Window, EntryCenter(1));
    EXPECT_FALSE(File->IsNativeVisible());
    EXPECT_TRUE(Edit->IsNativeVisible());
    EXPECT_EQ(Bar->GetHotItem(), 1);
    // The dropped menu has the focus, yet the entries keep their hand.
    EXPECT_EQ(System.GetShownCursor(), RStdCursor::Link);

    // A second click on the open entry closes its menu.
    System.Click(*Window, EntryCenter(1));
    EXPECT_FALSE(Edit->IsNativeVisible());
    EXPECT_FALSE(Bar->IsOpen());
    EXPECT_TRUE(Commands.empty());
    System.MoveMouse(*Window, Bar->GetWindowPosition() + RPoint{Bar->GetWidth() - 2, 5});
    EXPECT_EQ(System.GetShownCursor(), RStdCursor::Arrow);
}

TEST_F(MenuBars, EscapeKeepsTheEntryHotAndAChoiceTellsTheOwner) {
    System.Click(*Window, EntryCenter(0));
    System.PressKey(RKey::Escape);
    EXPECT_FALSE(File->IsNativeVisible());
    EXPECT_EQ(Bar->GetHotItem(), 0);
    EXPECT_TRUE(Window->HasInputFocus());
    EXPECT_TRUE(Commands.empty());

    System.Click(*Window, EntryCenter(0));
    // The menu opens with its first row current, so one Down reaches "Open".
    System.PressKey(RKey::Down);
    System.PressKey(RKey::Enter);
    EXPECT_FALSE(File->IsNativeVisible());
    EXPECT_EQ(Bar->GetHotItem(), -1);
    ASSERT_EQ(Commands.size(), 1u);
    EXPECT_EQ(Commands[0].Bar, Bar);
    EXPECT_EQ(Commands[0].Menu, File);
    EXPECT_EQ(Commands[0].Item, File->GetItem(1));
}

TEST_F(MenuBars, AChosenItemThatAnEarlierHandlerDeletesReachesTheOwnerAsNull) {
    // After the choice this pointer dangles, so the checks below compare with null and never use
    // it.
    RMenuItem* open = File->GetItem(1);
    // The item's own event runs first, and takes the item away, as a list of recent files may.
    open->OnChosen.Connect([this, open] { File->RemoveItem(open); });
    System.Click(*Window, EntryCenter(0));
    System.PressKey(RKey::Down);
    System.PressKey(RKey::Enter);
    System.ProcessMessages();
    ASSERT_EQ(Commands.size(), 1u);
    EXPECT_EQ(Commands[0].Menu, File);
    EXPECT_EQ(Commands[0].Item, nullptr);
    EXPECT_EQ(File->GetChosenItem(), nullptr);
    // The value of "Open" outlives the item, so the result still tells which row was chosen.
    EXPECT_EQ(File->GetResult(), 2);
}

TEST_F(MenuBars, LeftAndRightInADroppedMenuMoveToTheNeighbouringMenu) {
    System.Click(*Window, EntryCenter(0));
    System.PressKey(RKey::Right);
    EXPECT_FALSE(File->IsNativeVisible());
    EXPECT_TRUE(Edit->IsNativeVisible());
    EXPECT_TRUE(Edit->HasInputFocus());
    System.PressKey(RKey::Right);  // "Help" has no menu to drop.
    // The entry becomes hot even without a menu, and "Edit" closes all the same.
    EXPECT_EQ(Bar->GetHotItem(), 2);
    EXPECT_FALSE(Edit->IsNativeVisible());
}

TEST_F(MenuBars, OnlyAnEnabledCommandEntryPostsItsEvents) {
    // A reference to a running count, so the later checks see further events without counting
    // anew.
    int32_t& notified = Count(Help->OnNotify);
    System.Click(*Window, EntryCenter(2));
    ASSERT_EQ(Commands.size(), 1u);
    EXPECT_EQ(Commands[0].Menu, nullptr);
    EXPECT_EQ(Commands[0].Item, nullptr);
    EXPECT_EQ(Commands[0].Entry, Help);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(Bar->GetHotItem(), -1);

    Help->SetEnabled(false);
    System.Click(*Window, EntryCenter(2));
    // Still the one command from the first click: the disabled entry added nothing.
    EXPECT_EQ(Commands.size(), 1u);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(Bar->GetCursor(EntryCenter(2) - Bar->GetWindowPosition()).Id, RStdCursor::Arrow);
    EXPECT_EQ(Bar->GetCursor(EntryCenter(0) - Bar->GetWindowPosition()).Id, RStdCursor::Link);
}

TEST_F(MenuBars, ADroppedMenuClosesWhenAnotherWindowTakesTheFocus) {
    System.Click(*Window, EntryCenter(0));
    ASSERT_TRUE(File->IsNativeVisible());
    auto other = MakeWindow<RTestWindow>("Other", RSize{50, 50});
    other->Show();
    // Lets the change of focus reach the menu before the checks.
    System.ProcessMessages();
    EXPECT_FALSE(File->IsNativeVisible());
    EXPECT_FALSE(Bar->IsOpen());
    EXPECT_TRUE(Commands.empty());
}

// An item with nested items becomes an entry that owns a menu of them, with each "id" as the row's
// value; an item without any becomes a plain command.
TEST_F(MenuBars, DefinitionsGiveEntriesAndTheirMenus) {
    RXmlItem definition("menubar");
    RXmlItem& file = definition.AddSubItem("item");
    file.SetAttribute("text", "File"_s);
    RXmlItem& row = file.AddSubItem("item");
    row.SetAttribute("text", "Quit"_s);
    row.SetAttribute("id", 9);
    definition.AddSubItem("item").SetAttribute("text", "About"_s);
    RMenuBar& defined = Place<RMenuBar>(RRect{0, 40, 239, 59}, "Defined");
    defined.ReadDefinition(definition);
    ASSERT_EQ(defined.GetCount(), 2);
    ASSERT_NE(defined.GetItem(0).GetMenu(), nullptr);
    EXPECT_TRUE(defined.GetItem(0).OwnsMenu());
    EXPECT_EQ(defined.GetItem(0).GetMenu()->GetItem(0)->GetValue(), 9);
    EXPECT_EQ(defined.GetItem(1).GetMenu(), nullptr);
    EXPECT_EQ(defined.GetItem(1).GetContent()->GetText(), "About");
    defined.MeasureItems(20);
    EXPECT_EQ(defined.GetItem(0).GetContent()->Alignment, RAlignment::Center);  // Every caption is centred.
}

// Entry and borrowed menu point at each other's lifetime without owning it, so whichever is
// destroyed first must leave the other usable.
TEST_F(MenuBars, AnEntryAndABorrowedMenuMayGoInEitherOrder) {
    auto borrowed = MakeWindow<RMenu>(nullptr, "Borrowed");
    RMenuBar::Item& entry =
        Bar->AddItem(std::make_unique<RMenuBar::Item>(RContentData::CreateFromText("More"), borrowed.get()));
    EXPECT_FALSE(entry.OwnsMenu());
    borrowed.reset();
    EXPECT_EQ(entry.GetMenu(), nullptr);
    // Index 3 is the new entry, after the fixture's three.
    System.Click(*Window, EntryCenter(3));  // Now a command.
    EXPECT_EQ(Commands.size(), 1u);

    auto survivor = MakeWindow<RMenu>(nullptr, "Survivor");
    Bar->AddItem(std::make_unique<RMenuBar::Item>(RContentData::CreateFromText("Last"), survivor.get()));
    // Here the entry goes first, with its bar; destroying the menu afterwards must not touch the
    // deleted entry.
    Window->DeleteChild(*Bar);
    survivor.reset();  // Clean under the address sanitizer.
}

}  // namespace
