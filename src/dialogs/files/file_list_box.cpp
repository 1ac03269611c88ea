/*
 * Fills a list with the entries of one folder and renames or deletes the current file on disk.
 * Filling collects names, gives each entry its shown text and icon, sorts the entries and swaps
 * them in as a whole. The folder and filters of the last fill stay behind as shared state, from
 * which full paths, shown texts and the extension of a renamed file are derived. Both commands ask
 * first without the lock, then check that the same file is still current before they touch the
 * disk.
 */
#include "dialogs/files/file_list_box.h"

#include <algorithm>
#include <vector>

#include "core/exception.h"
#include "core/weak_ptr.h"
#include "dialogs/file_icon.h"
#include "dialogs/files/file_commands.h"
#include "gui_controls/controls/button.h"
#include "io/file.h"

namespace {

constexpr int32_t kIconSize = 16;
constexpr int32_t kIconRowHeight = 18;

}  // namespace

// Entries

RShared<RContentData> RFileListBoxItem::GetContent() const {
    RShared<RContentData> content = RContentData::CreateFromText(Text);
    RContentData& data = content.MakeUnique();
    if (Icon.GetWidth() > 0 && Icon.GetHeight() > 0) {
        data.Picture = &Icon;
        data.PictureAlignment = RAlignment::Left;
    } else if (IsFolder) {
        data.SetIcon(RStdIcon::Directory);
    }
    return content;
}

// Reads the kind before the text: a folder "Bass" against a file "Zed" gives 1, so the file comes
// first although B precedes Z.
int32_t RFileListBoxItem::Compare(const RFileListBoxItem& a, const RFileListBoxItem& b) {
    if (a.IsFolder != b.IsFolder) return a.IsFolder ? 1 : -1;
    return RString::CompareNoCase(a.Text, b.Text);
}

void SortFileEntries(RList<RFileListBoxItem>& entries) {
    std::vector<std::unique_ptr<RFileListBoxItem>> sorted;
    sorted.reserve(static_cast<size_t>(entries.GetCount()));
    // Taken from the end, so that a large folder costs no shifting of the rest at every step.
    while (!entries.IsEmpty()) sorted.push_back(entries.TakeAt(entries.GetCount() - 1));
    // Taking from the end reversed the entries; this restores their former order, without which
    // the stable sort would keep equal entries the wrong way round.
    std::reverse(sorted.begin(), sorted.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return RFileListBoxItem::Compare(*a, *b) < 0; });
    for (std::unique_ptr<RFileListBoxItem>& entry : sorted) entries.Add(std::move(entry));
}

// The list

RFileListBox::RFileListBox(RControl* parent, const RString& id, bool showFolders, bool showIcons)
    : RListBoxT(parent, id), ShowFolders(showFolders), ShowIcons(showIcons) {
    if (!showIcons) return;
    const auto lock = LockExclusive();
    // Only raises the height: 16 becomes 18, while a list that already has 24 keeps it.
    if (GetItemHeight() < kIconRowHeight) SetItemHeight(kIconRowHeight);
}

RFileListBox::~RFileListBox() = default;

bool RFileListBox::ShowsBareNames() const {
    // Under the single pattern "rpresets" a file "Lead.rpresets" shows as "Lead"; with two
    // patterns the extension stays, since it tells the files apart.
    return Filters && !Filters->IsEmpty() && RCountPatterns(Filters) == 1;
}

RString RFileListBox::GetItemText(const RString& name, bool isFolder) const {
    const auto lock = LockShared();
    return !isFolder && ShowsBareNames() ? RFile::GetFileTitle(name) : name;
}

void RFileListBox::Fill(const RString& path, const RFileFilterList* filters) {
    const auto lock = LockExclusive();
    // Both are set before anything is collected, because `GetItemText` reads the filters to decide
    // whether the extension is shown.
    Directory = path;
    Filters = filters;
    RList<RFileListBoxItem> entries;
    const auto collect = [&](RFileListing listing, bool withIcons) {
        RStringList names;
        RFile::CollectFiles(path, {.Listing = listing, .Base = path, .Filters = filters}, names);
        const bool folders = listing == RFileListing::Folders;
        for (const RString& name : names) {
            RFileListBoxItem& entry = *entries.Emplace();
            entry.Name = name;
            entry.IsFolder = folders;
            entry.Text = GetItemText(name, folders);
            // Loaded last, so that an entry whose icon fails with an exception already has its
            // name and text when `install` shows it.
            if (withIcons) RFileIcon::Load(RFileName::Combine(path, name), entry.Icon, kIconSize);
        }
    };
    // Whatever happens, the list shows what was read, and its current index lies inside it.
    const auto install = [&] {
        // The old entries are forgotten while they still exist; the assignment below destroys
        // them.
        for (const RFileListBoxItem* entry : GetItemList()) ForgetItem(entry);
        SortFileEntries(entries);
        GetItemList() = std::move(entries);
        InvalidateOnChange();
    };
    try {
        if (ShowFolders) collect(RFileListing::Folders, true);
        collect(RFileListing::Files, ShowIcons);
    } catch (...) {
        // If the folders were read and listing the files throws, the folders are still shown
        // before the failure goes on to the caller.
        install();
        throw;
    }
    install();
}

RString RFileListBox::GetDirectory() const {
    const auto lock = LockShared();
    return Directory;
}

// Part of the documented interface of `RFileListBox`; the product does not call it.
RString RFileListBox::GetCurrentName() const {
    const auto lock = LockShared();
    const RFileListBoxItem* entry = GetCurrentItem();
    return entry ? entry->Text : RString();
}

RFileListBoxItem* RFileListBox::GetCurrentFile() const {
    RFileListBoxItem* entry = GetCurrentItem();
    return entry && !entry->IsFolder ? entry : nullptr;
}

RString RFileListBox::GetCurrentFileName() const {
    const auto lock = LockShared();
    const RFileListBoxItem* entry = GetCurrentFile();
    return entry ? entry->Name : RString();
}

RString RFileListBox::GetCurrentFilePath() const {
    const auto lock = LockShared();
    const RString name = GetCurrentFileName();
    return name.IsEmpty() ? RString() : RFileName::Combine(Directory, name);
}

int32_t RFileListBox::FindItemByName(const RString& name) const {
    // Matches the entry's `Name`, not its shown text: pass "Lead.rpresets" even where the row
    // reads "Lead".
    return FindItemById(name);
}

void RFileListBox::SelectName(const RString& name) {
    const auto lock = LockExclusive();
    const int32_t index = FindItemByName(name);
    // An unknown name leaves the current entry and the selection as they were.
    if (index < 0) return;
    SetCurrentItem(index, false);
    if (!HasOption(RListBoxOption::MultiSelect)) return;
    // Clears first, as the other order would drop the entry just selected.
    SelectAll(false, false);
    SetItemSelected(index, true, false);
}

// File commands

void RFileListBox::RenameFile() {
    RFileListBoxItem* entry = GetCurrentFile();
    if (!entry) return;
    // The question runs a message loop in which this list may be destroyed, so `self` is tested
    // before any member is used again.
    const RWeakPtr self(this);
    const RString oldPath = GetCurrentFilePath();
    const RString shown = entry->Text;
    RString text = shown;
    if (!RAskForName(*this, "Rename file \"{0}\" to", shown, text) || !self) return;
    const auto lock = LockExclusive();
    // The dialog's loop may have refilled the list.
    if (GetCurrentFile() != entry || GetCurrentFilePath() != oldPath) return;
    // The typed name is checked before the extension is added: under the pattern "rpresets",
    // "Lead" passes as typed and becomes "Lead.rpresets".
    RString name = RCleanEnteredName(text);
    if (!RIsPlainFileName(name)) return RShowInvalidNameError(*this, name);
    if (RCountPatterns(Filters) == 1) name += "."_s + RFirstPattern(Filters);
    try {
        RFile::Rename(oldPath, RFileName::Combine(Directory, name));
    } catch (const RException& failure) {
        return RShowFileError(*this, failure);
    }
    // Reached only once the disk holds the new name, so a failed rename leaves the entry
    // unchanged.
    entry->Name = name;
    entry->Text = GetItemText(name, false);
    SortFileEntries(GetItemList());
    // Sorting may have moved the entry away from the current index, so it is found again by its
    // new name.
    SelectName(name);
    InvalidateOnChange();
}

void RFileListBox::DeleteFile() {
    RFileListBoxItem* entry = GetCurrentFile();
    if (!entry) return;
    const RWeakPtr self(this);
    const RString path = GetCurrentFilePath();
    if (!RConfirm(*this, "Are you sure you want to delete file \"{0}\"?", entry->Text) || !self) return;
    const auto lock = LockExclusive();
    if (GetCurrentFile() != entry || GetCurrentFilePath() != path) return;
    try {
        RFile::Delete(path);
        // Comes after the deletion and inside the same try, so a file that could not be deleted
        // keeps its row.
        RemoveItem(entry);
    } catch (const RException& failure) {
        RShowFileError(*this, failure);
    }
    InvalidateOnChange();
}

void RFileListBox::AddButtons(RLayout* layout, bool plain) {
    const auto lock = LockExclusive();
    RLayout& bar = layout ? *layout : RAddButtonRow(*this, 0);
    // Both buttons act on the file that is current when they are clicked; with a folder or nothing
    // current, the commands return without asking.
    RAddCommandButton(bar, "rename", "Rename", plain).OnClick.Connect(this, &RFileListBox::RenameFile);
    RAddCommandButton(bar, "delete", "Delete", plain).OnClick.Connect(this, &RFileListBox::DeleteFile);
}
