#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui_controls/controls/controls_fixture.h"
#include "gui_controls/lists/tree_control.h"

/// A shown window with a tree of 14-pixel rows in a client area of 120 pixels: 8 whole rows and part of a ninth.
class RTreeTest : public RControlsTest {
protected:
    /// Items from lines of text, one level deeper for every two leading spaces: "A\n  A1\nB" gives A with A1, and B.
    static void Fill(RTreeControlItem& root, std::string_view lines) {
        std::vector<RTreeControlItem*> parents{&root};
        while (!lines.empty()) {
            const size_t end = std::min(lines.find('\n'), lines.size());
            const std::string_view line = lines.substr(0, end);
            lines.remove_prefix(std::min(end + 1, lines.size()));
            const size_t indent = std::min(line.find_first_not_of(' '), line.size());
            parents.resize(indent / 2 + 1);
            RTreeControlItem& item = parents.back()->AppendChild(std::make_unique<RTreeControlItem>());
            item.Content.MakeUnique().SetText(RString::FromUtf8(line.substr(indent)));
            parents.push_back(&item);
        }
    }

    /// A tree with a hidden root holding `lines`, shown.
    RTreeControl& MakeTree(std::string_view lines, bool showRoot = false) {
        auto& tree = Place<RTreeControl>(RRect{10, 10, 149, 131}, "Tree");
        tree.RemoveAllItems();
        tree.GetRoot()->Content.MakeUnique().SetText("Root"_s);
        tree.SetShowRoot(showRoot);
        Fill(*tree.GetRoot(), lines);
        Show();
        tree.InvalidateOnChange();
        return tree;
    }

    template <typename Item>
    static std::string TextOf(const Item* item) {
        return item ? item->GetItemText().ToUtf8() : "-";
    }

    /// The rows in display order, joined by spaces.
    template <typename Tree>
    static std::string Rows(Tree& tree) {
        std::string rows;
        for (auto* item = tree.GetFirstItem(); item; item = tree.GetNextItem(*item)) {
            rows += (rows.empty() ? "" : " ") + TextOf(item);
        }
        return rows;
    }

    /// The first item with this text, depth first.
    static RTreeControlItem* Find(RTreeControlItem& from, const std::string& text) {
        if (TextOf(&from) == text) return &from;
        for (RTreeControlItem* child : from.GetChildren()) {
            if (RTreeControlItem* found = Find(*child, text)) return found;
        }
        return nullptr;
    }

    /// The middle of the item's row, or of the given x in it, in the window's coordinates.
    template <typename Tree, typename Item>
    RPoint RowPoint(Tree& tree, const Item& item, int32_t x = 60) {
        RRect rect;
        EXPECT_GE(tree.GetItemRect(item, rect), 0) << "not on screen";
        return tree.GetWindowPosition() + RPoint{x, (rect.Top + rect.Bottom) / 2};
    }
};
