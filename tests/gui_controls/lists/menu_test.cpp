#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "core/formatter.h"
#include "gui_controls/controls/controls_fixture.h"
#include "gui_controls/lists/menu.h"
#include "gui_core/drawer_using_style.h"
#include "gui_core/windows.h"
#include "io/xml_item.h"
#include "stml/container.h"
#include "stml/objects.h"
#include "stml/stml.h"
#include "support/graphics/pictures.h"

namespace {

class Menus : public RControlsTest {
protected:
    Menus() { Show(); }

    /// Puts the pointer at a point of the screen.
    void PointAt(RPoint screen) { System.MoveMouse(*Window, screen - Window->GetPosition()); }

    static RMenuItem& AddRow(RMenu& menu, const char* text, int64_t value) {
        return menu.AddItem(std::make_unique<RMenuItem>(RContentData::CreateFromText(text), value));
    }

    /// Rows of values 1, 2, 3 ...
    static RWindowPtr<RMenu> MakeMenu(const char* id, std::initializer_list<const char*> texts) {
        auto menu = MakeWindow<RMenu>(nullptr, id);
        int64_t value = 0;
        for (const char* text : texts) AddRow(*menu, text, ++value);
        return menu;
    }

    /// Opens the menu at a point of the screen, for the test window.
    template <typename Menu>
    void Open(Menu& menu, RPoint at = {300, 300}) {
        PointAt(at);
        menu.ShowModeless(Window.get());
        System.ProcessMessages();
    }

    static RPoint RowCenter(const RMenu& menu, int32_t index) {
        const RRect row = menu.GetItemRect(index);
        return {(row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2};
    }

    static bool IsOpen(const RControl& menu) { return menu.IsNativeVisible(); }
};

/// A menu "File" with a submenu "Recent" on its second row, which has a submenu "More" on its second row.
class MenuChain : public Menus {
protected:
    MenuChain() {
        Recent->GetItem(1)->SetSubmenu(More.get());
        Root->GetItem(1)->SetSubmenu(Recent.get());
        Closed = &Count(Root->OnClose);
        Chosen = &Count(More->GetItem(0)->OnChosen);
    }

    /// Down onto "Recent", whose submenu opens, then Right into it.
    void EnterRecent() {
        Root->SetCurrentItem(0, false);
        Recent->SetCurrentItem(0, false);
        Open(*Root);
        System.PressKey(RKey::Down);
        System.PressKey(RKey::Right);
    }

    RWindowPtr<RMenu> Root = MakeMenu("File", {"Open", "Recent", "Quit"});
    RWindowPtr<RMenu> Recent = MakeMenu("Recent", {"a.txt", "More"});
    RWindowPtr<RMenu> More = MakeMenu("More", {"b.txt"});
    int32_t* Closed;
    int32_t* Chosen;
};

TEST_F(Menus, OpensAtThePointerAndSlidesOnlyAsFarAsTheWorkAreaNeeds) {
    auto menu = MakeMenu("Edit", {"Cut", "Copy", "Paste"});
    const RRect area = RControl::ComputeScreenRect(nullptr);
    for (const RPoint corner : {area.GetTopLeft(), RPoint{area.Right, area.Top}, RPoint{area.Left, area.Bottom},
                                RPoint{area.Right, area.Bottom}, RPoint{600, 500}}) {
        SCOPED_TRACE(testing::Message() << corner.X << "," << corner.Y);
        Open(*menu, corner);
        const RRect rect = RRect::FromSize(menu->GetPosition(), menu->GetSize());
        EXPECT_TRUE(area.Contains(rect));
        EXPECT_EQ(rect.Left, corner.X == area.Right ? area.Right - rect.GetWidth() + 1 : corner.X);
        EXPECT_EQ(rect.Top, corner.Y == area.Bottom ? area.Bottom - rect.GetHeight() + 1 : corner.Y);
        menu->Cancel();
        EXPECT_FALSE(IsOpen(*menu));
    }
}

TEST_F(MenuChain, SubmenusOpenBesideTheirRowAndTakeTheKeyboardOnlyWithRight) {
    Open(*Root);
    System.PressKey(RKey::Down);
    ASSERT_EQ(Root->GetOpenSubmenu(), Recent.get());
    EXPECT_TRUE(IsOpen(*Recent));
    EXPECT_TRUE(Root->HasInputFocus());
    const RPoint besideRow = Root->GetPosition() + RPoint{Root->GetWidth(), Root->GetItemRect(1).Top};
    EXPECT_EQ(Recent->GetPosition(), besideRow);

    System.PressKey(RKey::Right);
    EXPECT_TRUE(Recent->HasInputFocus());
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
    EXPECT_EQ(Root->GetResult(), 1);
    EXPECT_EQ(Root->GetChosenItem(), More->GetItem(0));
    EXPECT_EQ(*Chosen, 1);
    EXPECT_EQ(*Closed, 1);
    for (const RMenu* menu : {Root.get(), Recent.get(), More.get()}) EXPECT_FALSE(IsOpen(*menu));
    EXPECT_TRUE(Window->HasInputFocus());
}

TEST_F(MenuChain, EscapeAndLosingTheFocusEndTheChainWithoutACommand) {
    const auto escape = [this] { System.PressKey(RKey::Escape); };
    const auto otherWindow = [this] {
        auto other = MakeWindow<RTestWindow>("Other", RSize{50, 50});
        other->Show();
        System.ProcessMessages();
    };
    for (const auto& end : {std::function<void()>(escape), std::function<void()>(otherWindow)}) {
        *Closed = 0;
        EnterRecent();
        System.PressKey(RKey::Down);
        ASSERT_TRUE(IsOpen(*More));
        end();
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
    System.PressKey(RKey::Enter);
    EXPECT_TRUE(IsOpen(*Root));
    EXPECT_TRUE(IsOpen(*Recent));
    EXPECT_EQ(*Closed, 0);
}

TEST_F(MenuChain, PointingAtARowOpensOrClosesSubmenusButASeparatorChangesNothing) {
    Root->AddSeparator();
    Open(*Root);
    System.MoveMouse(*Root, RowCenter(*Root, 1));
    EXPECT_EQ(Root->GetCurrentIndex(), 1);
    EXPECT_TRUE(IsOpen(*Recent));
    EXPECT_TRUE(Root->HasInputFocus());

    System.MoveMouse(*Root, RowCenter(*Root, 3));
    EXPECT_EQ(Root->GetCurrentIndex(), 1);
    EXPECT_TRUE(IsOpen(*Recent));

    System.MoveMouse(*Root, RowCenter(*Root, 2));
    EXPECT_EQ(Root->GetCurrentIndex(), 2);
    EXPECT_FALSE(IsOpen(*Recent));

    // Clicking into an open submenu keeps the chain.
    System.MoveMouse(*Root, RowCenter(*Root, 1));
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
    ASSERT_TRUE(separator && separator->GetItems().Children.size() == 1);
    const auto* line = dynamic_cast<const RSTMLLine*>(separator->GetItems().Children[0].get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Color, RSTMLLine().Color);
    EXPECT_EQ(line->Alpha, RSTMLLine().Alpha);
    const int32_t& closed = Count(menu->OnClose);
    Open(*menu);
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
    System.Release(*menu, {-5, -5});  // Outside the rows.
    EXPECT_TRUE(IsOpen(*menu));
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
    EXPECT_GE(columns * area.GetHeight(), 300 * menu->GetItemHeight());
    EXPECT_LT((columns - 1) * area.GetHeight(), 300 * menu->GetItemHeight());
    EXPECT_TRUE(area.Contains(RRect::FromSize(menu->GetPosition(), menu->GetSize())));
    // Every row is shown: a menu that columns can hold does not scroll.
    EXPECT_FALSE(menu->GetItemRect(299).IsEmpty());
    EXPECT_FALSE(menu->Scrolls());
    EXPECT_EQ(menu->GetFirstVisible(), 0);
    menu->Cancel();

    menu->RemoveAllItems();
    AddRow(*menu, "Only", 0);
    Open(*menu);
    EXPECT_EQ(menu->GetColumnCount(), columns);
}

// Rows too wide for two columns side by side and too tall for one: the menu takes the work area's height, scrolls,
// and every row can still be reached, pointed at and chosen.
TEST_F(Menus, RowsThatFitInNoNumberOfColumnsScrollAndStayWithinReach) {
    const RRect area = RControl::ComputeScreenRect(nullptr);
    auto menu = MakeWindow<RMenu>(nullptr, "Tall");
    constexpr int32_t kRows = 20;
    for (int32_t i = 0; i < kRows; ++i) {
        const RString row = RFormat("<tr height=300><td width={0}>Row {1}</td></tr>", area.GetWidth() * 6 / 10, i);
        menu->AddItem(std::make_unique<RMenuItem>(RContentData::CreateFromSTML(row), i));
    }
    auto submenu = MakeMenu("Sub", {"More"});
    menu->GetItem(kRows - 1)->SetSubmenu(submenu.get());
    Open(*menu);
    ASSERT_TRUE(menu->Scrolls());
    EXPECT_EQ(menu->GetPosition().Y, area.Top);
    EXPECT_EQ(menu->GetHeight(), area.GetHeight());
    EXPECT_EQ(menu->GetColumnCount(), 1);
    const RRect client = menu->GetClientRect();
    EXPECT_TRUE(menu->GetItemRect(kRows - 1).IsEmpty());

    // The wheel scrolls by a row and moves nothing; the pointer then picks the rows that came into view.
    System.Wheel(*menu, RowCenter(*menu, 0), -240);
    EXPECT_EQ(menu->GetFirstVisible(), 2);
    EXPECT_EQ(menu->GetCurrentIndex(), 0);
    System.MoveMouse(*menu, RowCenter(*menu, 3));
    EXPECT_EQ(menu->GetCurrentIndex(), 3);
    System.Wheel(*menu, RowCenter(*menu, 3), 120);
    EXPECT_EQ(menu->GetFirstVisible(), 1);

    // The keys keep the current row in view, and the last row's submenu opens beside it.
    System.PressKey(RKey::End);
    System.ProcessMessages();
    const RRect last = menu->GetItemRect(kRows - 1);
    EXPECT_TRUE(client.Contains(last));
    ASSERT_TRUE(IsOpen(*submenu));
    const RPoint beside = menu->GetPosition() + RPoint{menu->GetWidth(), last.Top};
    EXPECT_EQ(submenu->GetPosition(), beside);
    System.PressKey(RKey::Home);
    EXPECT_EQ(menu->GetFirstVisible(), 0);
    EXPECT_FALSE(IsOpen(*submenu));
    for (int32_t row = 1; row < kRows; ++row) {
        System.PressKey(RKey::Down);
        EXPECT_TRUE(client.Contains(menu->GetItemRect(row))) << row;
    }
    // A click on the scroll bar, which the style turns into a page or a drag, leaves the menu open and chooses nothing.
    const RScrollBar& bar = menu->GetScrollBar();
    System.Click(*menu, bar.GetWindowPosition() + RPoint{bar.GetWidth() / 2, bar.GetHeight() / 2});
    System.ProcessMessages();
    ASSERT_TRUE(IsOpen(*menu));
    EXPECT_EQ(menu->GetResult(), RMenu::kNoResult);

    System.Wheel(*menu, RowCenter(*menu, kRows - 1), 120);
    const int32_t chosen = menu->GetFirstVisible();
    System.Click(*menu, RowCenter(*menu, chosen));
    EXPECT_FALSE(IsOpen(*menu));
    EXPECT_EQ(menu->GetResult(), chosen);
}

// Pointing at a row that the bottom edge cuts must not scroll the menu under the pointer: the click that follows would
// choose the row that moved there, or nothing.
TEST_F(Menus, APartlyShownRowIsChosenWhereThePointerFindsIt) {
    const RRect area = RControl::ComputeScreenRect(nullptr);
    auto menu = MakeWindow<RMenu>(nullptr, "Tall");
    for (int32_t i = 0; i < 12; ++i) {
        const RString row = RFormat("<tr height={0}><td width={1}>Row {2}</td></tr>", area.GetHeight() * 2 / 5,
                                    area.GetWidth() * 6 / 10, i);
        menu->AddItem(std::make_unique<RMenuItem>(RContentData::CreateFromSTML(row), i));
    }
    Open(*menu);
    ASSERT_TRUE(menu->Scrolls());
    const RRect client = menu->GetClientRect();
    // Rows 0 and 1 are whole, row 2 is cut by the edge.
    const RRect cut = menu->GetItemRect(2);
    ASSERT_FALSE(cut.IsEmpty());
    ASSERT_GT(cut.Bottom, client.Bottom);
    const RPoint point{(cut.Left + cut.Right) / 2, (cut.Top + client.Bottom) / 2};
    System.MoveMouse(*menu, point);
    EXPECT_EQ(menu->GetCurrentIndex(), 2);
    EXPECT_EQ(menu->GetFirstVisible(), 0);
    System.Click(*menu, point);
    EXPECT_FALSE(IsOpen(*menu));
    EXPECT_EQ(menu->GetResult(), 2);
}

TEST_F(Menus, TheArrowColumnIsLaidOutOnlyWhenSomeRowHasASubmenu) {
    auto menu = MakeMenu("Edit", {"Cut", "Copy"});
    auto submenu = MakeMenu("Sub", {"More"});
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
    EXPECT_EQ(menu->GetShownItem(1).Place.Left, plainRow.Left);
    EXPECT_EQ(menu->GetShownItem(2).Content, nullptr);
    menu->Cancel();
}

TEST_F(Menus, DefinitionsGiveRowsValuesIconsAndOwnedSubmenus) {
    RXmlItem definition("menu");
    const auto addRow = [](RXmlItem& parent, const char* text, const char* id) -> RXmlItem& {
        RXmlItem& row = parent.AddSubItem("item");
        row.SetAttribute("text", RString(text));
        if (id) row.SetAttribute("id", RString(id));
        return row;
    };
    addRow(definition, "Open", "7").SetAttribute("icon", "load"_s);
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
    EXPECT_GT(described.MeasureContent(*menu, 0), plain.MeasureContent(*menu, 0));
    // Wrapped to a narrow width, a text takes more lines.
    const RMenuItem wrapping(RContentData::CreateFromText("Mixes the settings of two presets", RTextFlags::VCenter), 4);
    EXPECT_GT(wrapping.MeasureContent(*menu, 40), wrapping.MeasureContent(*menu, 0));
}

// A wrapped description reads as plain text, also where a short word stands alone before a long one: its line keeps
// its letters together at the left instead of spreading them over the row.
TEST_F(Menus, WrappedDescriptionsAreAlignedLeft) {
    const RMenuItem item("Mail support", "Opens support@korvane.example in your mail client.", RStdIcon::Mail, 1);
    RDrawerUsingStyle drawer(Style);
    const RContentData& content = *item.GetContent();
    // At its narrowest the row holds the address alone, and "Opens" has a line of its own.
    const int32_t width = content.ComputeMinimalWidth(drawer);
    RBitmap picture(RSize{width, content.ComputeHeightForWidth(drawer, width)});
    picture.Fill(kWhite);
    drawer.SetTarget(&picture);
    content.Draw(drawer, RRect::FromSize({0, 0}, picture.GetSize()));
    SavePicture(picture, "menu-wrapped-description");

    RSTML opens;
    opens.SetText("Opens");
    int32_t opensWidth = 0;
    opens.ComputeHeightForWidth(drawer, width, &opensWidth, std::nullopt);
    // The icon's cell is filled; the text's cell begins where the top row turns white. There the lines of text are the
    // bands of rows with ink, and the second is the word.
    int32_t textLeft = 0;
    while (textLeft < width && picture.GetPixel(textLeft, 0) != kWhite) ++textLeft;
    struct Ink {
        int32_t Left = std::numeric_limits<int32_t>::max();
        int32_t Right = -1;
    };
    std::vector<Ink> lines;
    bool inLine = false;
    for (int32_t y = 0; y < picture.GetHeight(); ++y) {
        Ink row;
        for (int32_t x = textLeft; x < width; ++x) {
            if (picture.GetPixel(x, y) == kWhite) continue;
            row.Left = std::min(row.Left, x);
            row.Right = std::max(row.Right, x);
        }
        if (row.Right < 0) {
            inLine = false;
            continue;
        }
        if (!std::exchange(inLine, true)) lines.emplace_back();
        lines.back() = {std::min(lines.back().Left, row.Left), std::max(lines.back().Right, row.Right)};
    }
    ASSERT_EQ(lines.size(), 4U);  // The title, "Opens", the address and the rest.
    const int32_t left = lines[1].Left;
    const int32_t right = lines[1].Right;
    ASSERT_GT(width - textLeft, 2 * opensWidth);  // Room that justification would have spread the word over.
    EXPECT_LE(std::abs(left - lines[2].Left), 2);
    EXPECT_LE(right - left + 1, opensWidth + 2);
}

/// An item type of its own, without submenus, as the combo edit's list has.
struct RTextRow : RWeakReferable {
    RListItemFlags GetFlags() const { return Flags; }
    void SetFlags(RListItemFlags flags) { Flags = flags; }
    RString GetText() const { return Content->GetText(); }
    RShared<RContentData> GetContent() const { return Content; }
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
    RListItemFlags flags = menu->GetItem(0)->GetFlags();
    flags.SetCheck(1);
    flags.Set(RListItemFlag::Selected);
    menu->GetItem(0)->SetFlags(flags);
    RXmlItem state("Edit");
    EXPECT_FALSE(menu->SaveState(state) && state.HasAttribute("selected"));
    menu->LoadState(state);
    EXPECT_EQ(menu->GetItem(0)->GetFlags(), RListItemFlags(RListItemFlag::Enabled | RListItemFlag::HasCheckBox));
}

}  // namespace
