/*
 * Drives popup menus with simulated mouse and keyboard events and checks what opens, what closes
 * and which item is chosen. The Menus fixture shows a test window and has helpers that build a
 * menu and open it at a screen point. MenuChain adds three menus linked as submenus, with counters
 * for the root's closing and for the choice of the innermost row. A choice made in a submenu is
 * reported by the root, so the tests read the result and the chosen item there.
 */
#include <initializer_list>

#include "gui/controls/controls_fixture.h"
#include "gui/core/windows.h"
#include "gui/lists/menu.h"
#include "io/xml_item.h"
#include "stml/container.h"
#include "stml/objects.h"
#include "stml/stml.h"

namespace {

class Menus : public RControlsTest {
protected:
    // Open shows menus for this window and PointAt moves the mouse through it, so it has to be
    // visible before a test body runs.
    Menus() { Show(); }

    /// Puts the pointer at a point of the screen.
    void PointAt(RPoint screen) { System.MoveMouse(*Window, screen - Window->GetPosition()); }

    // The menu takes ownership of the row, so the returned reference is good only as long as the
    // menu keeps it.
    static RMenuItem& AddRow(RMenu& menu, const char* text, int64_t value) {
        return menu.AddItem(std::make_unique<RMenuItem>(RContentData::CreateFromText(text), value));
    }

    /// Rows of values 1, 2, 3 ...
    static RWindowPtr<RMenu> MakeMenu(const char* id, std::initializer_list<const char*> texts) {
        auto menu = MakeWindow<RMenu>(nullptr, id);
        int64_t value = 0;
        // Counted up before use, so the first row gets 1 and differs from a separator, whose value
        // is 0.
        for (const char* text : texts) AddRow(*menu, text, ++value);
        return menu;
    }

    /// Opens the menu at a point of the screen, for the test window.
    template <typename Menu>
    void Open(Menu& menu, RPoint at = {300, 300}) {
        // The pointer has to move first, because the menu opens where the pointer is.
        PointAt(at);
        menu.ShowModeless(Window.get());
        System.ProcessMessages();
    }

    static RPoint RowCenter(const RMenu& menu, int32_t index) {
        // In the menu's own coordinates, as the mouse calls on a menu take them. A row from 20 to
        // 39 gives 29.
        const RRect row = menu.GetItemRect(index);
        return {(row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2};
    }

    // Takes the base class, so it also serves menus with another item type.
    static bool IsOpen(const RControl& menu) { return menu.IsNativeVisible(); }
};

/// A menu "File" with a submenu "Recent" on its second row, which has a submenu "More" on its second row.
class MenuChain : public Menus {
protected:
    MenuChain() {
        // The links are plain pointers: the fixture's members go on owning the menus.
        Recent->GetItem(1)->SetSubmenu(More.get());
        Root->GetItem(1)->SetSubmenu(Recent.get());
        // Closed watches the root alone and Chosen only the row "b.txt", so choosing some other
        // row leaves Chosen at 0.
        Closed = &Count(Root->OnClose);
        Chosen = &Count(More->GetItem(0)->OnChosen);
    }

    /// Down onto "Recent", whose submenu opens, then Right into it.
    void EnterRecent() {
        // Puts both menus back on their first row, so one Down lands on "Recent" whatever row an
        // earlier pass left current. A test may therefore call this more than once.
        Root->SetCurrentItem(0, false);
        Recent->SetCurrentItem(0, false);
        Open(*Root);
        System.PressKey(RKey::Down);
        System.PressKey(RKey::Right);
    }

    // Members are destroyed in reverse order, so each submenu goes before the menu that points to
    // it.
    RWindowPtr<RMenu> Root = MakeMenu("File", {"Open", "Recent", "Quit"});
    RWindowPtr<RMenu> Recent = MakeMenu("Recent", {"a.txt", "More"});
    RWindowPtr<RMenu> More = MakeMenu("More", {"b.txt"});
    int32_t* Closed;
    int32_t* Chosen;
};

TEST_F(Menus, OpensAtThePointerAndSlidesOnlyAsFarAsTheWorkAreaNeeds) {
    auto menu = MakeMenu("Edit", {"Cut", "Copy", "Paste"});
    const RRect area = RControl::ComputeScreenRect(nullptr);
    // The four corners of the work area, where the menu may have to slide, and one inner point,
    // where it must stay at the pointer.
    for (const RPoint corner : {area.GetTopLeft(), RPoint{area.Right, area.Top}, RPoint{area.Left, area.Bottom},
                                RPoint{area.Right, area.Bottom}, RPoint{600, 500}}) {
        SCOPED_TRACE(testing::Message() << corner.X << "," << corner.Y);
        Open(*menu, corner);
        const RRect rect = RRect::FromSize(menu->GetPosition(), menu->GetSize());
        EXPECT_TRUE(area.Contains(rect));
        // The area's right and bottom edges are inclusive, hence the + 1. With a right edge of
        // 1919 and a width of 100 the menu starts at 1820 and its last column is 1919.
        EXPECT_EQ(rect.Left, corner.X == area.Right ? area.Right - rect.GetWidth() + 1 : corner.X);
        EXPECT_EQ(rect.Top, corner.Y == area.Bottom ? area.Bottom - rect.GetHeight() + 1 : corner.Y);
        // The same menu is opened again in the next round, so it must be closed first.
        menu->Cancel();
        EXPECT_FALSE(IsOpen(*menu));
    }
}

TEST_F(MenuChain, SubmenusOpenBesideTheirRowAndTakeTheKeyboardOnlyWithRight) {
    Open(*Root);
    // One Down reaches row 1, so a newly opened menu starts on row 0.
    System.PressKey(RKey::Down);
    ASSERT_EQ(Root->GetOpenSubmenu(), Recent.get());
    EXPECT_TRUE(IsOpen(*Recent));
    EXPECT_TRUE(Root->HasInputFocus());
    // The submenu starts at the parent's right edge, level with its row. A parent at (300, 300)
    // that is 80 wide, with the row's top at 20, gives (380, 320).
    const RPoint besideRow = Root->GetPosition() + RPoint{Root->GetWidth(), Root->GetItemRect(1).Top};
    EXPECT_EQ(Recent->GetPosition(), besideRow);

    System.PressKey(RKey::Right);
    EXPECT_TRUE(Recent->HasInputFocus());
    // Down makes "More" current in the second menu, which opens the third, and Right moves the
    // keyboard into it.
    System.PressKey(RKey::Down);
    System.PressKey(RKey::Right);
    ASSERT_TRUE(More->HasInputFocus());
    EXPECT_EQ(More->GetParentMenu(), Recent.get());

    // Left closes only the innermost menu and gives the keyboard back.
    System.PressKey(RKey::Left);
    EXPECT_FALSE(IsOpen(*More));
    EXPECT_TRUE(IsOpen(*Recent));
    EXPECT_TRUE(Recent->HasInputFocus());
    EXPECT_EQ(Recent->GetOpenSubmenu(), nullptr);

    System.PressKey(RKey::Right);
    System.PressKey(RKey::Enter);
    // Each menu numbers its rows from 1, so the root's own "Open" has the value 1 too. Only the
    // chosen item proves that "b.txt" was taken.
    EXPECT_EQ(Root->GetResult(), 1);
    EXPECT_EQ(Root->GetChosenItem(), More->GetItem(0));
    EXPECT_EQ(*Chosen, 1);
    // Three menus close, but the root posts a single close event.
    EXPECT_EQ(*Closed, 1);
    for (const RMenu* menu : {Root.get(), Recent.get(), More.get()}) EXPECT_FALSE(IsOpen(*menu));
    EXPECT_TRUE(Window->HasInputFocus());
}

TEST_F(MenuChain, EscapeAndLosingTheFocusEndTheChainWithoutACommand) {
    const auto escape = [this] { System.PressKey(RKey::Escape); };
    // The new window takes the focus away from the chain. It is destroyed when the lambda returns,
    // before the checks run.
    const auto otherWindow = [this] {
        auto other = MakeWindow<RTestWindow>("Other", RSize{50, 50});
        other->Show();
        System.ProcessMessages();
    };
    // The two lambdas have different types, so std::function gives the list one element type.
    for (const auto& end : {std::function<void()>(escape), std::function<void()>(otherWindow)}) {
        *Closed = 0;
        EnterRecent();
        // Makes "More" current and so opens it: all three menus are open when the chain is ended.
        System.PressKey(RKey::Down);
        ASSERT_TRUE(IsOpen(*More));
        end();
        // Closed is zeroed in each pass, so this means one event per pass. Chosen is not reset and
        // has to stay 0 through both.
        EXPECT_EQ(*Closed, 1);
        EXPECT_EQ(*Chosen, 0);
        EXPECT_EQ(Root->GetResult(), RMenu::kNoResult);
        EXPECT_EQ(Root->GetChosenItem(), nullptr);
        for (const RMenu* menu : {Root.get(), Recent.get(), More.get()}) EXPECT_FALSE(IsOpen(*menu));
    }
}

TEST_F(MenuChain, EnterOnARowWithASubmenuOpensItAndChoosesNothing) {
    Open(*Root);
    Root->SetCurrentItem(1, false);  // Without the event that would open the submenu.
    ASSERT_FALSE(IsOpen(*Recent));
    // "Recent" has a value of its own, 2, but its submenu takes precedence and Enter does not
    // return that value.
    System.PressKey(RKey::Enter);
    EXPECT_TRUE(IsOpen(*Root));
    EXPECT_TRUE(IsOpen(*Recent));
    EXPECT_EQ(*Closed, 0);
}

TEST_F(MenuChain, PointingAtARowOpensOrClosesSubmenusButASeparatorChangesNothing) {
    // Becomes row 3, below "Quit".
    Root->AddSeparator();
    Open(*Root);
    System.MoveMouse(*Root, RowCenter(*Root, 1));
    EXPECT_EQ(Root->GetCurrentIndex(), 1);
    EXPECT_TRUE(IsOpen(*Recent));
    EXPECT_TRUE(Root->HasInputFocus());

    // Pointing at the separator leaves both the current row and the open submenu as they were.
    System.MoveMouse(*Root, RowCenter(*Root, 3));
    EXPECT_EQ(Root->GetCurrentIndex(), 1);
    EXPECT_TRUE(IsOpen(*Recent));

    // "Quit" has no submenu, so making it current closes the one that was open.
    System.MoveMouse(*Root, RowCenter(*Root, 2));
    EXPECT_EQ(Root->GetCurrentIndex(), 2);
    EXPECT_FALSE(IsOpen(*Recent));

    // Clicking into an open submenu keeps the chain.
    System.MoveMouse(*Root, RowCenter(*Root, 1));
    // The click goes to a different window than the root. Were that treated as losing the focus,
    // the chain would end without a choice; instead the result is 1, the value of "a.txt".
    System.Click(*Recent, RowCenter(*Recent, 0));
    EXPECT_EQ(Root->GetResult(), 1);
    EXPECT_EQ(Root->GetChosenItem(), Recent->GetItem(0));
}

TEST_F(Menus, KeysMayRestOnSeparatorsAndDisabledRowsWhichCannotBeChosen) {
    auto menu = MakeMenu("Edit", {"Cut"});
    menu->AddSeparator();
    AddRow(*menu, "Paste", 3).SetEnabled(false);
    EXPECT_FALSE(menu->GetItem(1)->IsEnabled());
    EXPECT_EQ(menu->GetItem(1)->GetValue(), 0);
    // A plain line, in the style's shape colour at the line's own alpha.
    const RSTML* separator = menu->GetItem(1)->GetContent()->GetSTML();
    // Stops the test here if there is no markup or no single child, since the next line reads the
    // first child.
    ASSERT_TRUE(separator && separator->GetItems().Children.size() == 1);
    const auto* line = dynamic_cast<const RSTMLLine*>(separator->GetItems().Children[0].get());
    ASSERT_NE(line, nullptr);
    // Compared with a default line rather than with fixed numbers, so the test follows the default
    // if it changes.
    EXPECT_EQ(line->Color, RSTMLLine().Color);
    EXPECT_EQ(line->Alpha, RSTMLLine().Alpha);
    // A reference to the live counter, so closings after this line show in it.
    const int32_t& closed = Count(menu->OnClose);
    Open(*menu);
    // Row 1 is the separator and row 2 the disabled "Paste". Down stops on both, but neither Enter
    // nor a click may close the menu.
    for (const int32_t row : {1, 2}) {
        System.PressKey(RKey::Down);
        EXPECT_EQ(menu->GetCurrentIndex(), row);
        System.PressKey(RKey::Enter);
        System.Click(*menu, RowCenter(*menu, row));
        EXPECT_TRUE(IsOpen(*menu));
    }
    EXPECT_EQ(closed, 0);
    // The wheel scrolls nothing and moves nothing.
    System.Wheel(*menu, RowCenter(*menu, 0), 120);
    EXPECT_EQ(menu->GetCurrentIndex(), 2);
}

TEST_F(Menus, ALeftReleaseOverTheCurrentRowChoosesIt) {
    auto menu = MakeMenu("Edit", {"Cut", "Copy", "Paste"});
    const int32_t& chosen = Count(menu->GetItem(2)->OnChosen);
    Open(*menu);
    System.Press(*menu, RowCenter(*menu, 0));
    // Negative coordinates lie above and to the left of the menu, so the button goes up without
    // choosing "Cut".
    System.Release(*menu, {-5, -5});  // Outside the rows.
    EXPECT_TRUE(IsOpen(*menu));
    // Pressed on "Copy" but released on "Paste": the row under the release counts, so the result
    // is 3.
    System.Press(*menu, RowCenter(*menu, 1));
    System.MoveMouse(*menu, RowCenter(*menu, 2));
    System.Release(*menu, RowCenter(*menu, 2));
    EXPECT_FALSE(IsOpen(*menu));
    EXPECT_EQ(menu->GetResult(), 3);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(menu->GetCursor(RowCenter(*menu, 0)).Id, RStdCursor::Link);
    EXPECT_EQ(menu->GetCursor({-5, -5}).Id, RStdCursor::No);
}

TEST_F(Menus, ShowModalTellsAChoiceFromACancelExceptForTheValueMinusOne) {
    auto menu = MakeMenu("Edit", {"Cut", "Copy"});
    AddRow(*menu, "Close", -1);
    const auto choose = [&](int32_t downs, RKey last) {
        // ShowModal returns only when the menu has closed, so the keys must be queued beforehand.
        // One Down and Enter choose "Copy", with the value 2.
        for (int32_t i = 0; i < downs; ++i) System.Script([this] { System.PressKey(RKey::Down); });
        System.Script([this, last] { System.PressKey(last); });
        PointAt({300, 300});
        return menu->ShowModal(Window.get());
    };
    EXPECT_EQ(choose(1, RKey::Enter), RModalValue::Ok);
    EXPECT_EQ(menu->GetResult(), 2);
    EXPECT_EQ(choose(0, RKey::Escape), RModalValue::Cancel);
    EXPECT_EQ(menu->GetChosenItem(), nullptr);
    // The "Close" row ends the menu like a cancel; only the chosen item tells them apart.
    EXPECT_EQ(choose(2, RKey::Enter), RModalValue::Cancel);
    EXPECT_EQ(menu->GetChosenItem(), menu->GetItem(2));
}

TEST_F(Menus, RowsThatDoNotFitTheMonitorGoIntoColumnsWhoseCountNeverShrinks) {
    auto menu = MakeWindow<RMenu>(nullptr, "Long");
    for (int32_t i = 0; i < 300; ++i) AddRow(*menu, "Row", i);
    Open(*menu);
    const RRect area = RControl::ComputeScreenRect(nullptr);
    const int32_t columns = menu->GetColumnCount();
    // These two checks pin the count to the smallest that fits. With an area 1000 high and rows of
    // 20, 300 rows need 6000: six columns hold them and five, with 5000, do not.
    EXPECT_GE(columns * area.GetHeight(), 300 * menu->GetItemHeight());
    EXPECT_LT((columns - 1) * area.GetHeight(), 300 * menu->GetItemHeight());
    EXPECT_TRUE(area.Contains(RRect::FromSize(menu->GetPosition(), menu->GetSize())));
    EXPECT_FALSE(menu->GetItemRect(299).IsEmpty());  // Every row is shown: a menu never scrolls.
    EXPECT_EQ(menu->GetFirstVisible(), 0);
    menu->Cancel();

    // A single row would fit into one column, yet the count reached by the first opening has to
    // remain.
    menu->RemoveAllItems();
    AddRow(*menu, "Only", 0);
    Open(*menu);
    EXPECT_EQ(menu->GetColumnCount(), columns);
}

TEST_F(Menus, TheArrowColumnIsLaidOutOnlyWhenSomeRowHasASubmenu) {
    auto menu = MakeMenu("Edit", {"Cut", "Copy"});
    auto submenu = MakeMenu("Sub", {"More"});
    // Measured before a submenu is attached, as the base for the comparison below.
    const int32_t plain = menu->ComputeContentSize().Width;
    EXPECT_FALSE(menu->HasSubmenus());
    menu->GetItem(0)->SetSubmenu(submenu.get());
    EXPECT_EQ(menu->ComputeContentSize().Width, plain + RMenu::kArrowSpace);
    EXPECT_TRUE(menu->HasSubmenus());
    // A borrowed submenu that goes first is forgotten.
    submenu.reset();
    EXPECT_EQ(menu->GetItem(0)->GetSubmenu(), nullptr);
}

// What a row shows is placed as it is drawn: inside the row, clear of the submenus' arrow column, and wide enough for
// its caption, since the menu is measured for its rows.
TEST_F(Menus, EachShownRowTellsWhereItsCaptionGoes) {
    auto menu = MakeMenu("Edit", {"Cut", "Select everything"});
    auto submenu = MakeMenu("Sub", {"More"});
    Open(*menu);
    // The caption's place while no row has a submenu, kept for the comparison after the loop.
    const RRect plainRow = menu->GetShownItem(1).Place;
    menu->Cancel();
    menu->GetItem(0)->SetSubmenu(submenu.get());
    Open(*menu);
    const auto drawer = menu->CreateMeasuringDrawer();
    for (int32_t i = 0; i < menu->GetCount(); ++i) {
        const RListBoxBase::ShownItem shown = menu->GetShownItem(i);
        const RRect row = menu->GetItemRect(i);
        ASSERT_NE(shown.Content, nullptr);
        EXPECT_EQ(shown.Content->GetText(), menu->GetItem(i)->GetContent()->GetText());
        EXPECT_TRUE(row.Contains(shown.Place)) << i;
        EXPECT_LE(shown.Place.Right, row.Right - RMenu::kArrowSpace) << i;
        EXPECT_GE(shown.Place.GetWidth(), shown.Content->ComputeSize(*drawer).Width) << i;
    }
    // The arrow column is taken from the right side, so the captions do not move.
    EXPECT_EQ(menu->GetShownItem(1).Place.Left, plainRow.Left);
    // Index 2 is one past the last row: the answer is an item without content, not a failure.
    EXPECT_EQ(menu->GetShownItem(2).Content, nullptr);
    menu->Cancel();
}

TEST_F(Menus, DefinitionsGiveRowsValuesIconsAndOwnedSubmenus) {
    RXmlItem definition("menu");
    const auto addRow = [](RXmlItem& parent, const char* text, const char* id) -> RXmlItem& {
        RXmlItem& row = parent.AddSubItem("item");
        row.SetAttribute("text", RString(text));
        // Without an id the attribute is left out, and the row must then read back with the value
        // 0.
        if (id) row.SetAttribute("id", RString(id));
        return row;
    };
    addRow(definition, "Open", "7").SetAttribute("icon", "load"_s);
    // The inner call returns the "Recent" row and the outer one adds "a.txt" inside it; an item
    // nested like this becomes a submenu.
    addRow(addRow(definition, "Recent", "-5"), "a.txt", "12");
    addRow(definition, "Plain", nullptr);
    auto menu = MakeWindow<RMenu>(nullptr, "Defined");
    menu->ReadDefinition(definition);
    ASSERT_EQ(menu->GetCount(), 3);
    EXPECT_EQ(menu->GetItem(0)->GetValue(), 7);
    EXPECT_EQ(menu->GetItem(1)->GetValue(), -5);
    EXPECT_EQ(menu->GetItem(2)->GetValue(), 0);
    EXPECT_NE(menu->GetItem(0)->GetContent()->GetSTML(), nullptr);
    RMenuT<RMenuItem>* submenu = menu->GetItem(1)->GetSubmenu();
    ASSERT_NE(submenu, nullptr);
    // Nobody else holds a submenu made from a definition, so its row owns it, unlike one lent
    // through SetSubmenu.
    EXPECT_TRUE(menu->GetItem(1)->OwnsSubmenu());
    ASSERT_EQ(submenu->GetCount(), 1);
    EXPECT_EQ(submenu->GetItem(0)->GetValue(), 12);
}

TEST_F(Menus, RichCaptionsMeasureByTheirLines) {
    auto menu = MakeWindow<RMenu>(nullptr, "Rich");
    RBitmap drive(RSize{12, 12});
    const RMenuItem plain("Copy", RStdIcon::ClipboardCopy, 1);
    const RMenuItem described("Randomize", "Mixes two presets", RStdIcon::Process, 2);
    const RMenuItem pictured("C:", drive, 3);
    for (const RMenuItem* item : {&plain, &described, &pictured}) {
        ASSERT_NE(item->GetContent()->GetSTML(), nullptr);
        EXPECT_GT(item->MeasureContent(*menu, 0), 0);
    }
    // The description adds a line below the title, which makes the row taller.
    EXPECT_GT(described.MeasureContent(*menu, 0), plain.MeasureContent(*menu, 0));
    // Wrapped to a narrow width, a text takes more lines.
    const RMenuItem wrapping(RContentData::CreateFromText("Mixes the settings of two presets", RTextFlags::VCenter), 4);
    // A width of 40 forces line breaks, while 0 measures the text unwrapped.
    EXPECT_GT(wrapping.MeasureContent(*menu, 40), wrapping.MeasureContent(*menu, 0));
}

/// An item type of its own, without submenus, as the combo edit's list has.
struct RTextRow : RWeakReferable {
    RListItemFlags GetFlags() const { return Flags; }
    void SetFlags(RListItemFlags flags) { Flags = flags; }
    RString GetText() const { return Content->GetText(); }
    RShared<RContentData> GetContent() const { return Content; }
    // What this returns becomes the menu's result: 20 for the second row below.
    int64_t Choose() { return Value; }

    RListItemFlags Flags;
    RShared<RContentData> Content;
    int64_t Value = 0;
};

TEST_F(Menus, AnyListItemTypeMakesAMenu) {
    auto menu = MakeWindow<RMenuT<RTextRow>>(nullptr, "Combo");
    for (const int64_t value : {10, 20, 30}) {
        auto row = std::make_unique<RTextRow>();
        row->Content = RContentData::CreateFromText(RString::Number(value));
        row->Value = value;
        // Moves the row into the menu and leaves `row` empty, so its fields have to be set before.
        menu->AddItem(std::move(row));
    }
    Open(*menu);
    EXPECT_FALSE(menu->HasSubmenus());
    System.PressKey(RKey::Down);
    System.PressKey(RKey::Right);  // No submenu to enter, and no menu bar to ask.
    System.PressKey(RKey::Enter);
    EXPECT_EQ(menu->GetResult(), 20);
    EXPECT_EQ(menu->GetChosenItem(), menu->GetItem(1));
    EXPECT_FALSE(IsOpen(*menu));
}

TEST_F(Menus, LoadingAStateSelectsAndChecksNothing) {
    auto menu = MakeMenu("Edit", {"Cut", "Copy"});
    // Changes a copy and writes it back, so the row is checked and selected before the state is
    // loaded.
    RListItemFlags flags = menu->GetItem(0)->GetFlags();
    flags.SetCheck(1);
    flags.Set(RListItemFlag::Selected);
    menu->GetItem(0)->SetFlags(flags);
    RXmlItem state("Edit");
    // Holds if the menu saves nothing, and also if it saves something without a selection.
    EXPECT_FALSE(menu->SaveState(state) && state.HasAttribute("selected"));
    menu->LoadState(state);
    // The check and the selection are gone, but the row is still enabled and keeps its check box.
    EXPECT_EQ(menu->GetItem(0)->GetFlags(), RListItemFlags(RListItemFlag::Enabled | RListItemFlag::HasCheckBox));
}

}  // namespace
