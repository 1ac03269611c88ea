#pragma once

#include <cstdint>
#include <vector>

#include "core/string_list.h"
#include "core/string_map.h"
#include "gui_controls/controls/dialog_button_row.h"
#include "gui_controls/lists/list_box.h"
#include "gui_controls/lists/tree_control.h"
#include "gui_core/panel.h"

class RSplitter;

/// Chooses one of many named entries that are sorted into groups: the tree at the left shows the groups, the list at
/// the right the entries of the group that is current in the tree. While no entry has a group, one wide list stands in
/// for both.
///
///     auto& chooser = panel.Add<RStringListBoxWithTree>("Parameters", "All"_s);
///     RStringList path = "Filter - Low - Cutoff"_s.Split(" - "_s);
///     chooser.AddItem(path, index);  // The group Filter, in it the group Low, in it the entry Cutoff.
///     chooser.SelectItemByValue(index);
///
/// Entries are never removed. GUI thread only.
class RStringListBoxWithTree : public RContainer {
public:
    struct Entry {
        RTreeControlItem* Group;  ///< The tree's root for an entry without a group.
        RString Text;
        int64_t Value;  ///< The owner's, never interpreted.
    };

    /// A row of the lists, which knows its entry.
    struct Row : RListBoxItem {
        Row(const RString& text, int32_t entryIndex);
        int32_t EntryIndex;
    };
    using RowList = RListBoxT<Row>;

    /// The tree's root, shown, reads `rootText`.
    RStringListBoxWithTree(RControl* parent, const RString& id, const RString& rootText);

    /// The last element of `path` is the entry's text and is taken off the list; those before it name its groups,
    /// outermost first, which are made where missing. Group names are matched ignoring case and accents, and keep the
    /// spelling that came first. An empty path adds nothing. Nothing is shown until the next layout or selection.
    void AddItem(RStringList& path, int64_t value);
    /// Makes the first entry with this value current: its group in the tree, without an event, and its row in both
    /// lists. Throws "Unknown item to set." when no entry has the value, and then changes nothing.
    void SelectItemByValue(int64_t value);

    const std::vector<Entry>& GetEntries() const { return Entries; }
    /// The index in `GetEntries` of the current row of the list that is shown, or -1.
    int32_t GetCurrentEntryIndex() const;

    RTreeControl& GetTree() const { return *Tree; }
    RSplitter& GetSplitter() const { return *Splitter; }
    /// Beside the tree.
    RowList& GetList() const { return *List; }
    /// In place of tree and list while no entry has a group.
    RowList& GetSingleList() const { return *SingleList; }

    /// Shows the tree and its list when there are groups, else the single list; then rebuilds the rows.
    void UpdateClientArea() override;
    /// Rebuilds the rows for the tree's current group.
    void InvalidateOnChange() override;

private:
    RTreeControlItem& FindOrMakeGroup(const RStringList& groups);
    static void SelectRow(RowList& list, int32_t entryIndex);

    RSplitter* Splitter;
    RTreeControl* Tree;
    RowList* List;
    RowList* SingleList;
    std::vector<Entry> Entries;
    /// The group items by their path, joined by "#".
    RStringMap<RTreeControlItem*> GroupIndex;
};

/// The same as a dialog with Ok and Cancel, which a double click on an entry ends as Ok does.
///
///     RStringListBoxWithTreeWindow window("ChooseParameter"_s, "Parameters"_s, "All"_s);
///     ... AddItem, SelectItemByValue ...
///     if (window.ShowModal(editor) == RModalValue::Ok) Use(window.GetEntries()[window.GetCurrentEntryIndex()]);
class RStringListBoxWithTreeWindow : public RStringListBoxWithTree {
public:
    RStringListBoxWithTreeWindow(const RString& id, const RString& title, const RString& rootText);

private:
    void OnListDoubleClick();

    RDialogButtonRow Buttons;
};
