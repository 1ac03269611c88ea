#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/string_list.h"
#include "graphics/bitmap.h"
#include "gui_controls/lists/tree_control.h"
#include "gui_core/window.h"

class RLayout;
class RMenu;

/// One entry of the directory tree: a folder, a drive, a file or the root. Its children are read from the disk only
/// when the tree first needs them, and dropped again when it is closed.
///
/// Paths are in the framework's form; the root's name is the path the tree starts from, and empty stands for the whole
/// computer, whose children are the drives ("C:").
class RDirectoryTreeDynamic : public RTreeItemBase<RDirectoryTreeDynamic> {
public:
    static constexpr bool kLoadsLazily = true;

    struct Options {
        bool ListFiles = false;  ///< Files follow the folders among the children.
        bool LoadIcons = false;  ///< Each entry shows its icon, and a folder its name in the font of its settings.
    };

    /// A root, which starts open. It reads nothing from the disk.
    RDirectoryTreeDynamic(const RString& rootPath, Options options);
    /// An entry of the folder `parentPath`. With icons it reads its icon now, and a folder its directory settings.
    RDirectoryTreeDynamic(const RString& parentPath, const RString& name, bool isFile, Options options);

    /// As the file system lists it, or the root's path.
    const RString& GetName() const { return Name; }
    /// What renaming does; the paths of the children follow, as they are built from names.
    void SetName(const RString& name) { Name = name; }
    bool IsRoot() const { return GetParent() == nullptr; }
    Options GetOptions() const { return Flags; }
    /// Empty when there is none.
    const RBitmap& GetIcon() const { return Icon; }
    /// The font that the folder's settings name, if any.
    std::optional<RStdFont> GetFont() const { return Font; }

    /// The full path: the root's path joined with the names from the root down.
    RString GetPath() const;
    /// The names below the root, joined by "/"; empty for the root.
    RString GetRelativePath() const;

    /// What the root shows in place of its path; set by the tree.
    RShared<RContentData> RootContent;

    // What the tree asks of its items.

    /// The name, by which saved states and look-ups know the entry.
    RString GetItemText() const { return Name; }
    RShared<RContentData> GetItemContent() const;
    /// Asks the disk once whether the folder holds any folder, and remembers the answer until the children are read.
    /// A folder that cannot be asked counts as having some.
    bool MayHaveChildren() const;
    /// Appends the sub-folders in name order, then, when files are listed, the files. A listing that fails ends it
    /// quietly with what it has.
    void LoadChildren();

private:
    enum class Probe : uint8_t { NotAsked, HasFolders, NoFolders };

    RString Name;
    RString BasePath;  ///< The root's path; empty below the root.
    RBitmap Icon;
    std::optional<RStdFont> Font;
    Options Flags;
    bool File = false;
    mutable Probe Probed = Probe::NotAsked;
};

/// The tree of folders that the file selector shows beside its file list, and that definitions make with the tag
/// "directorytree". Its root row reads "Root"; its root is one folder, or the whole computer for an empty path. It also
/// carries the folder commands of the selector's button bar: create, rename, delete, the places and the drives.
///
/// The current item changes post `OnSelectionChange`. GUI thread; queries take the tree lock shared, changes exclusive.
class RDirectoryTreeControl : public RTreeControlT<RDirectoryTreeDynamic> {
public:
    /// The rows are at least 18 pixels high with icons.
    RDirectoryTreeControl(RControl* parent, const RString& id, const RString& rootPath, bool listFiles, bool loadIcons);
    ~RDirectoryTreeControl() override;

    /// Throws away every item and starts again from a new root, with `OnSelectionChange` and `OnNotify` when `notify`
    /// is set.
    void SetRootPath(const RString& path, bool notify);
    /// Makes the item that a path relative to the root names current, or the deepest one of the path that exists;
    /// opens its ancestors and scrolls it into view. Either separator may be used.
    void SelectPath(const RString& path, bool notify);
    /// The item that a path relative to the root names; with `nearest` the deepest that exists, else null when one is
    /// missing. A name that matches exactly wins over one that differs only in case or accents. The empty path is the
    /// root.
    RDirectoryTreeDynamic* FindNode(const RString& path, bool nearest);

    /// The full path of the item; the root's for null.
    RString GetItemPath(const RDirectoryTreeDynamic* item) const;
    /// The full path of the current item.
    RString GetCurrentPath() const;
    /// The path of the item below the root; empty for null and for the root.
    RString GetRelativeItemPath(const RDirectoryTreeDynamic* item) const;
    RString GetCurrentRelativePath() const;
    /// Empty for the whole computer.
    RString GetRootPath() const;

    /// Re-roots the tree at a place: a negative kind is the whole computer, any other an `RSystemPath`. Throws when
    /// the system has no such place.
    void OnPlaceClicked(int32_t kind);
    /// Re-roots the tree at the drive of that index in the drive menu; -1, for no choice, changes nothing.
    void OnDriveSelected(int64_t index);

    // The folder commands. Each asks the user first, and shows what fails in an error box.

    /// A new folder, or a path of them, below the current item.
    void OnCreateDirectory();
    /// Renames the current folder. Never the root or a drive.
    void OnRenameDirectory();
    /// Deletes the current folder with all it holds. Never the root or a drive; links are removed, never entered.
    void DeleteDirectory();
    /// Lists the drives afresh in a menu; choosing one re-roots the tree there.
    void ShowDrivesMenu();
    /// "create", "rename" and "delete" into `layout`, or a new bottom layout for null; for a tree of the whole
    /// computer a second bottom layout with the places "0" to "3" and "Drives". `plain` buttons draw no background.
    void AddButtons(RLayout* layout, bool plain);

    /// Scrolls to a current item that was chosen while the tree had no height yet.
    void UpdateClientArea() override;

    /// The drives of the last menu, in its order.
    const RStringList& GetDrivePaths() const { return DrivePaths; }
    RMenu* GetDrivesMenu() const { return DrivesMenu.get(); }

private:
    std::unique_ptr<RDirectoryTreeDynamic> MakeRoot(const RString& path) const;
    /// Whether the item is one that no command may rename or delete: the root or a drive.
    bool IsProtected(const RDirectoryTreeDynamic& item) const;
    void InstallRoot(std::unique_ptr<RDirectoryTreeDynamic> root);

    RDirectoryTreeDynamic::Options ItemOptions;
    RWindowPtr<RMenu> DrivesMenu;
    RStringList DrivePaths;
    std::vector<std::unique_ptr<RBitmap>> MenuIcons;
    bool RevealPending = false;
};
