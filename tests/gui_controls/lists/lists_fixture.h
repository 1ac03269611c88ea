#pragma once

#include "core/formatter.h"
#include "gui_controls/controls/controls_fixture.h"
#include "gui_controls/lists/list_box.h"

/// A shown window with list boxes in it, and input aimed at their rows.
class RListsTest : public RControlsTest {
protected:
    /// A list of `items` single-line items "Item0", "Item1", ...
    RListBox& AddList(int32_t items, RRect rect = {10, 10, 119, 99}, RListBoxOptions options = {}) {
        RListBox& list = Place<RListBox>(rect, "List");
        for (RListBoxOption option : kOptions) {
            if (options.Has(option)) list.SetOption(option);
        }
        for (int32_t i = 0; i < items; ++i) list.AddItem(RListBoxItem::Create(RFormat("Item{0}", i)));
        list.UpdateClientAreas();
        return list;
    }

    /// Resizes the list so that its client area has this size.
    static void SetClientSize(RListBox& list, RSize client) {
        const RSize now = list.GetClientRect().GetSize();
        list.SetSize({list.GetWidth() + client.Width - now.Width, list.GetHeight() + client.Height - now.Height});
        list.UpdateClientAreas();
    }

    /// The middle of the part of the item's row that the client area shows, in the window's coordinates.
    static RPoint RowCenter(const RListBox& list, int32_t index) {
        const RRect row = list.GetItemRect(index).Intersection(list.GetClientRect());
        return list.GetWindowPosition() + RPoint{(row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2};
    }

    void ClickRow(RListBox& list, int32_t index, RModifiers keys = {}) {
        const RPoint point = RowCenter(list, index);
        System.Press(*Window, point, RModifier::LeftButton, keys);
        System.Release(*Window, point, RModifier::LeftButton, keys);
    }

    static std::vector<std::string> Texts(const RListBox& list) {
        std::vector<std::string> texts;
        for (const RListBoxItem* item : list.GetItems()) texts.push_back(item->GetText().ToUtf8());
        return texts;
    }

    static std::vector<int32_t> Selected(const RListBox& list) {
        std::vector<int32_t> selected;
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            if (list.GetItemFlags(i).Has(RListItemFlag::Selected)) selected.push_back(i);
        }
        return selected;
    }

    static constexpr RListBoxOption kOptions[] = {RListBoxOption::MultiSelect,        RListBoxOption::SelectOnMove,
                                                  RListBoxOption::ItemChecks,         RListBoxOption::ItemMovable,
                                                  RListBoxOption::ComputeColumnCount, RListBoxOption::EnabledOnly,
                                                  RListBoxOption::AbsoluteItemHeight};
};
