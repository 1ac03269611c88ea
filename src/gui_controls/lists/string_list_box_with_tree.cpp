/*
 * Keeps named entries in one vector and shows those of the tree's current group as list rows. A
 * row carries the index of its entry, which leads from a selection back to the entry. AddItem
 * records an entry and makes its groups but builds no rows. Rows come from InvalidateOnChange,
 * which runs on a new tree selection, on layout and in SelectItemByValue.
 */
#include "gui_controls/lists/string_list_box_with_tree.h"

#include <algorithm>

#include "core/exception.h"
#include "gui_controls/controls/splitter.h"

// The index stays right while entries are added, since they go to the end of the vector; a pointer
// into it could dangle once the vector grows.
RStringListBoxWithTree::Row::Row(const RString& text, int32_t entryIndex)
    : RListBoxItem(RContentData::CreateFromText(text)), EntryIndex(entryIndex) {}

RStringListBoxWithTree::RStringListBoxWithTree(RControl* parent, const RString& id, const RString& rootText)
    : RContainer(parent, id) {
    Splitter = &Add<RSplitter>("splitter");
    Splitter->SetPanes(2, 1);
    SetClientLayoutControl(Splitter);

    Tree = &Splitter->Add<RTreeControl>("tree");
    // The next line writes to the root, so the tree must have one by then.
    Tree->RemoveAllItems();
    Tree->GetRoot()->Content = RContentData::CreateFromText(rootText);
    Tree->SetShowRoot(true);
    Tree->MinimalClientSize = {200, 200};
    Tree->OnSelectionChange.Connect(this, [this] { InvalidateOnChange(); });

    List = &Splitter->Add<RowList>("list");
    List->MinimalClientSize = {200, 200};
    // A child of the container and not of the splitter, so it can show while the splitter is
    // hidden.
    SingleList = &Add<RowList>("listsingle");
    SingleList->MinimalClientSize = {300, 200};
    SingleList->SetVisible(false);

    Splitter->SetPane(0, 0, Tree);
    Splitter->SetPane(1, 0, List);
}

void RStringListBoxWithTree::AddItem(RStringList& path, int64_t value) {
    if (path.IsEmpty()) return;
    // Taken before the removal, so that what remains in the path names just the groups.
    RString text = path.GetLast();
    path.RemoveAt(path.GetCount() - 1);
    Entries.push_back({&FindOrMakeGroup(path), std::move(text), value});
}

// Walks down from the root and makes what is missing. For Filter, Low it looks up "Filter#Low"
// first; on a miss it tries "Filter", then "Filter#Low" again, and appends Low below Filter if
// only Filter is known.
RTreeControlItem& RStringListBoxWithTree::FindOrMakeGroup(const RStringList& groups) {
    RTreeControlItem* group = Tree->GetRoot();
    if (groups.IsEmpty()) return *group;
    if (RTreeControlItem** known = GroupIndex.Find(groups.Join("#"_s))) return **known;
    RString key;
    for (const RString& name : groups) {
        if (!key.IsEmpty()) key += u'#';
        key += name;
        if (RTreeControlItem** known = GroupIndex.Find(key)) {
            group = *known;
            continue;
        }
        group = &group->AppendChild(std::make_unique<RTreeControlItem>(RContentData::CreateFromText(name)));
        // The tree owns the item. The index and the entries hold plain pointers, so a group must
        // not be removed from the tree while they are in use.
        GroupIndex.Insert(key, group);
    }
    return *group;
}

// Takes just the entries directly in the group, not those of its subgroups. If entries 0 and 2 are
// in the current group and 1 is not, the rows carry 0 and 2. Without a current item the lists
// become empty, as an entry's group is never null.
void RStringListBoxWithTree::InvalidateOnChange() {
    const RTreeControlItem* group = Tree->GetCurrentItem();
    for (RowList* list : {List, SingleList}) {
        RList<Row> rows;
        for (size_t i = 0; i < Entries.size(); ++i) {
            if (Entries[i].Group == group) rows.Add(std::make_unique<Row>(Entries[i].Text, static_cast<int32_t>(i)));
        }
        // In one step, so that every layout keeps the current row where it was, the one chosen before the first too.
        list->ReplaceAllItems(std::move(rows));
    }
}

void RStringListBoxWithTree::UpdateClientArea() {
    // Groups hang below the root, so a child there means that some entry named a group.
    const bool groups = !Tree->GetRoot()->GetChildren().IsEmpty();
    RControl& shown = groups ? static_cast<RControl&>(*Splitter) : *SingleList;
    if (GetClientLayoutControl() != &shown) {
        Splitter->SetVisible(groups);
        SingleList->SetVisible(!groups);
        SetClientLayoutControl(&shown);
    }
    InvalidateOnChange();
    RControl::UpdateClientArea();
}

void RStringListBoxWithTree::SelectItemByValue(int64_t value) {
    // Searched before anything changes, so a throw leaves tree and lists as they were.
    const auto entry =
        std::find_if(Entries.begin(), Entries.end(), [value](const Entry& e) { return e.Value == value; });
    if (entry == Entries.end()) RThrow("Unknown item to set.");
    // Quietly: the owner chose it, and the rows are rebuilt right here.
    Tree->SetCurrentItem(entry->Group, false);
    // Without the event the constructor's handler does not run, and SelectRow finds the entry only
    // among the rows of its own group.
    InvalidateOnChange();
    const auto index = static_cast<int32_t>(entry - Entries.begin());
    SelectRow(*List, index);
    SelectRow(*SingleList, index);
}

// Leaves the list as it is when no row carries the index.
void RStringListBoxWithTree::SelectRow(RowList& list, int32_t entryIndex) {
    const RList<Row>& rows = list.GetItems();
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
        // By the entry, not by its text: two entries of one group may read the same.
        if (rows[i]->EntryIndex != entryIndex) continue;
        if (list.GetCurrentIndex() != i) list.SetCurrentItem(i, false);
        return;
    }
}

int32_t RStringListBoxWithTree::GetCurrentEntryIndex() const {
    const RowList& shown = SingleList->IsShownWithArea() ? *SingleList : *List;
    const Row* row = shown.GetCurrentItem();
    return row ? row->EntryIndex : -1;
}

RStringListBoxWithTreeWindow::RStringListBoxWithTreeWindow(const RString& id, const RString& title,
                                                           const RString& rootText)
    : RStringListBoxWithTree(nullptr, id, rootText) {
    Create(nullptr, title);
    ClearFlag(RControlFlag::SaveSubControlState);
    SetCaptionButtons(GetCaptionButtons().Without(RCaptionOption::Help));
    GetList().OnDoubleClick.Connect(this, &RStringListBoxWithTreeWindow::OnListDoubleClick);
    GetSingleList().OnDoubleClick.Connect(this, &RStringListBoxWithTreeWindow::OnListDoubleClick);
    Buttons.CreateOkCancel(*this, true);
}

void RStringListBoxWithTreeWindow::OnListDoubleClick() {
    // With no current row the index is -1 and the dialog stays open.
    if (GetCurrentEntryIndex() >= 0) EndModal(RModalValue::Ok);
}
