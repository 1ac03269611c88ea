#include "support/editors/graphs/label_fit.h"

#include <gtest/gtest.h>

#include "gui_controls/controls/controls_fixture.h"
#include "gui_controls/lists/list_box.h"
#include "gui_controls/lists/menu.h"
#include "gui_controls/lists/menu_bar.h"
#include "gui_controls/lists/tree_control.h"

namespace {

class LabelFit : public RControlsTest {};

// The check reads what list rows and menu entries show: a row narrower than its text is found, one wide enough is
// not, and a row that the list shows only in part is one that the user scrolls to.
TEST_F(LabelFit, ListRowsAndMenuEntriesAreRead) {
    Window->SetSize({400, 300});
    auto& narrow = Place<RListBox>(RRect{0, 0, 59, 99}, "Narrow");
    auto& wide = Place<RListBox>(RRect{100, 0, 399, 99}, "Wide");
    for (RListBox* list : {&narrow, &wide}) {
        list->AddItem(RListBoxItem::Create("Short"_s));
        list->AddItem(RListBoxItem::Create("A row of many words"_s));
        list->InvalidateOnChange();
    }
    Show();
    const std::vector<RCutLabel> cut = FindCutLabels(*Window);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].Text, "A row of many words");
    EXPECT_NE(cut[0].Where.find("Narrow/1"), std::string::npos) << cut[0];

    // A menu is measured for its entries: each shows whole, beside the column of the submenus' arrows.
    auto menu = MakeWindow<RMenu>(nullptr, "Menu");
    menu->AddItem(std::make_unique<RMenuItem>(RContentData::CreateFromText("Open the file of many words"), 1));
    auto submenu = MakeWindow<RMenu>(nullptr, "Submenu");
    menu->GetItem(0)->SetSubmenu(submenu.get());
    menu->ShowModeless(Window.get());
    System.ProcessMessages();
    EXPECT_TRUE(FindCutLabels(*menu).empty());
    menu->Cancel();

    // An entry taller than the screen is not shown at all, even by a menu that scrolls, and is found.
    auto tall = MakeWindow<RMenu>(nullptr, "Tall");
    tall->SetItemHeight(5000);
    tall->AddItem(std::make_unique<RMenuItem>(RContentData::CreateFromText("Out of reach"), 1));
    tall->ShowModeless(Window.get());
    System.ProcessMessages();
    const std::vector<RCutLabel> hidden = FindCutLabels(*tall);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0].Text, "Out of reach");
    EXPECT_EQ(hidden[0].Given.Width, 0) << hidden[0];
    tall->Cancel();
}

// Tree rows are read where they are drawn, right of their lines and indent, and so are the entries of a menu bar: in a
// narrow tree the deeper row is cut and the shallow one is not; a bar too narrow for its entries cuts the last.
TEST_F(LabelFit, TreeRowsAndMenuBarEntriesAreRead) {
    Window->SetSize({400, 300});
    for (const auto& [id, rect] :
         {std::pair("Narrow", RRect{0, 0, 109, 99}), std::pair("Wide", RRect{100, 0, 399, 99})}) {
        auto& tree = Place<RTreeControl>(rect, id);
        tree.RemoveAllItems();
        tree.SetShowRoot(false);
        RTreeControlItem& top = tree.GetRoot()->AppendChild(std::make_unique<RTreeControlItem>());
        top.Content.MakeUnique().SetText("Presets"_s);
        top.Open = true;
        RTreeControlItem& inner = top.AppendChild(std::make_unique<RTreeControlItem>());
        inner.Content.MakeUnique().SetText("Drums and cymbals"_s);
        tree.InvalidateOnChange();
    }
    auto& bar = Place<RMenuBar>(RRect{0, 120, 89, 139}, "Bar");
    auto& roomy = Place<RMenuBar>(RRect{0, 150, 399, 169}, "Roomy");
    for (RMenuBar* entries : {&bar, &roomy}) {
        for (const char* caption : {"File", "Edit", "Help"}) {
            entries->AddItem(std::make_unique<RMenuBar::Item>(RContentData::CreateFromText(caption)));
        }
    }
    Show();
    std::vector<std::string> where;
    for (const RCutLabel& cut : FindCutLabels(*Window)) where.push_back(cut.Where.substr(cut.Where.find('/') + 1));
    EXPECT_EQ(where, (std::vector<std::string>{"Narrow/1", "Bar/2"}));
}

}  // namespace
