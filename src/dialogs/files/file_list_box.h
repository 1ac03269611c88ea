#pragma once

#include <cstdint>
#include <memory>

#include "graphics/bitmap.h"
#include "gui_controls/lists/list_box.h"
#include "io/file_filter.h"

class RLayout;

/// One entry of the file list: a file or a folder of the listed folder.
struct RFileListBoxItem {
    RListItemFlags Flags;
    /// With the extension: the key by which states and look-ups know the entry.
    RString Name;
    /// What the row shows: the name, or without its extension for a file when the filters hold one pattern in all.
    RString Text;
    bool IsFolder = false;
    /// Empty when none was loaded.
    RBitmap Icon;

    RListItemFlags GetFlags() const { return Flags; }
    void SetFlags(RListItemFlags flags) { Flags = flags; }
    RString GetText() const { return Name; }
    /// The text and the icon; a folder without an icon shows the standard folder icon. The icon is borrowed.
    RShared<RContentData> GetContent() const;

    /// Files before folders, then by the shown text, ignoring case and accents.
    static int32_t Compare(const RFileListBoxItem& a, const RFileListBoxItem& b);
};

/// Sorts the entries by `RFileListBoxItem::Compare`, keeping the order of those that compare equal.
void SortFileEntries(RList<RFileListBoxItem>& entries);

/// The list of one folder's entries that the file selector shows beside its directory tree, and that definitions make
/// with the tag "filelistbox": optionally its sub-folders, and those of its files that the filters admit, each with
/// its icon. It also carries the file commands of the selector's button bar: rename and delete.
///
/// GUI thread; queries take the tree lock shared, changes exclusive.
class RFileListBox : public RListBoxT<RFileListBoxItem> {
public:
    /// With icons, the rows are at least 18 pixels high.
    RFileListBox(RControl* parent, const RString& id, bool showFolders, bool showIcons);
    ~RFileListBox() override;

    /// Lists the folder afresh. The current index stays where it was, within the new list, also when the listing
    /// fails part of the way; that failure passes on. `filters` is borrowed until the next fill.
    void Fill(const RString& path, const RFileFilterList* filters);

    RString GetDirectory() const;
    /// The current entry's shown text; empty without a current entry.
    RString GetCurrentName() const;
    /// The current entry's name, when it is a file; else empty.
    RString GetCurrentFileName() const;
    /// The current file's full path; empty when there is no current file.
    RString GetCurrentFilePath() const;
    /// The entry of that name, the exact one first, else one that differs only in case or accents; -1 for none.
    int32_t FindItemByName(const RString& name) const;
    /// What `Fill` shows for an entry of this name and kind under the present filters.
    RString GetItemText(const RString& name, bool isFolder) const;
    /// Makes the entry of that name current, without any event, and in a multiple selection the only selected one.
    void SelectName(const RString& name);

    // The file commands. Each asks the user first, and shows what fails in an error box.

    /// Renames the current file; under a one-pattern filter the pattern is the new name's extension.
    void RenameFile();
    void DeleteFile();
    /// "rename" and "delete" into `layout`, or a new bottom layout for null. `plain` buttons draw no background.
    void AddButtons(RLayout* layout, bool plain);

private:
    bool ShowsBareNames() const;
    /// The current entry, when it is a file.
    RFileListBoxItem* GetCurrentFile() const;

    RString Directory;
    const RFileFilterList* Filters = nullptr;
    bool ShowFolders;
    bool ShowIcons;
};
