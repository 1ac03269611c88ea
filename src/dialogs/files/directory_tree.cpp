/*
 * Shows a folder tree that reads the disk lazily, and runs the commands that act on its current
 * folder. An item keeps only its own name and the root keeps the starting path, so full paths are
 * built by walking up the parents. Selecting goes the other way: FindNode walks down by names,
 * then SelectPath opens the ancestors and scrolls. Places, drives and SetRootPath replace the
 * whole tree, which ends the life of its items, so a command that waited in a dialog must look at
 * its item again before using it.
 */
#include "dialogs/files/directory_tree.h"

#include "core/exception.h"
#include "core/weak_ptr.h"
#include "dialogs/file_icon.h"
#include "dialogs/files/file_commands.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/lists/menu.h"
#include "io/file.h"

namespace {

constexpr int32_t kIconSize = 16;
// Two pixels more than the icon, and unscaled: the constructor scales it only to compare it with
// the present row height.
constexpr int32_t kIconRowHeight = 18;

/// The root row names the folder that the tree shows; the whole computer is "Root".
RShared<RContentData> MakeRootContent(const RString& path) {
    // For "C:/Work" the row reads "Work".
    RShared<RContentData> content =
        RContentData::CreateFromText(path.IsEmpty() ? RTranslate("Root") : RFile::GetFileName(path));
    // MakeUnique comes before the write, so that the italic font lands on content that no other
    // holder shares.
    content.MakeUnique().Font = RStdFont::Italic;
    return content;
}

// The place buttons under a tree of the whole computer: the kind is an `RSystemPath`, or negative for the drives.
struct Place {
    const char* Id;
    const char* Caption;
    int32_t Kind;
};

// AddButtons makes one button per entry, in this order. OnPlaceClicked tests for a negative kind
// before it casts the number back to an RSystemPath.
constexpr Place kPlaces[] = {
    {"0", "Root", -1},
    {"1", "Documents", static_cast<int32_t>(RSystemPath::UserDocuments)},
    {"2", "Home", static_cast<int32_t>(RSystemPath::User)},
    {"3", "Desktop", static_cast<int32_t>(RSystemPath::UserDesktop)},
};

}  // namespace

// The item

RDirectoryTreeDynamic::RDirectoryTreeDynamic(const RString& rootPath, Options options)
    : RTreeItemBase(false), Name(rootPath), BasePath(rootPath), Flags(options) {}

// The parent path serves only to read the icon and the font here and is not kept, so renaming a
// parent leaves nothing stale. The item cannot ask GetPath yet, as it has no parent until
// AppendChild.
RDirectoryTreeDynamic::RDirectoryTreeDynamic(const RString& parentPath, const RString& name, bool isFile,
                                             Options options)
    : RTreeItemBase(false), Name(name), Flags(options), File(isFile) {
    Open = false;
    // Without icons an entry costs no disk access of its own, which also means that it never gets
    // a folder font.
    if (!options.LoadIcons) return;
    const RString path = RFileName::Combine(parentPath, name);
    RFileIcon::Load(path, Icon, kIconSize);
    if (!isFile) Font = RDirectorySettings::ReadFont(path);
}

// With the root "C:/Data", item "b" in folder "a" starts as "b", grows to "a/b" and ends as
// "C:/Data/a/b". The item must hang in a tree: without a parent it counts as a root and answers
// with its BasePath, which is empty for an entry.
RString RDirectoryTreeDynamic::GetPath() const {
    if (IsRoot()) return BasePath;
    RString path = Name;
    const RDirectoryTreeDynamic* walk = GetParent();
    for (; !walk->IsRoot(); walk = walk->GetParent()) path = RFileName::Combine(walk->Name, path);
    return RFileName::Combine(walk->BasePath, path);
}

// Built from the item upwards: "b" first, then "a/b". The test for an empty path keeps a "/" from
// trailing the first name. FindNode takes the result back to the same item.
RString RDirectoryTreeDynamic::GetRelativePath() const {
    RString path;
    for (const RDirectoryTreeDynamic* walk = this; !walk->IsRoot(); walk = walk->GetParent()) {
        path = path.IsEmpty() ? walk->Name : walk->Name + u'/' + path;
    }
    return path;
}

RShared<RContentData> RDirectoryTreeDynamic::GetItemContent() const {
    if (IsRoot()) return RootContent;
    // The icon has no size when icons are off or none was loaded; the row then shows the name
    // alone.
    RShared<RContentData> content = Icon.GetWidth() > 0 && Icon.GetHeight() > 0
                                        ? RContentData::CreateFromTextAndBitmap(Name, Icon)
                                        : RContentData::CreateFromText(Name);
    RContentData& data = content.MakeUnique();
    data.TextFlags = kCaptionTextFlags;
    if (Font) data.Font = *Font;
    return content;
}

// The answer is cached in a mutable field, so this const query can be repeated without going to
// the disk each time. One entry is enough to decide, so the walk stops after the first Next.
bool RDirectoryTreeDynamic::MayHaveChildren() const {
    if (File) return false;
    if (Probed == Probe::NotAsked) {
        try {
            RFileEnumerator walk(GetPath(), RFileListing::Folders);
            RFileEntry entry;
            Probed = walk.Next(entry) ? Probe::HasFolders : Probe::NoFolders;
        } catch (const RException&) {
            // The failure is cached too, so an unreadable folder is not asked again until
            // LoadChildren resets the probe.
            Probed = Probe::HasFolders;
        }
    }
    return Probed == Probe::HasFolders;
}

void RDirectoryTreeDynamic::LoadChildren() {
    // A loaded item answers from its children; a later reload asks the disk again.
    Probed = Probe::NotAsked;
    if (File) return;
    const RString path = GetPath();
    // With the folder itself as Base the names come relative to it, which is the form that Name
    // and the path walks need.
    const auto append = [&](RFileListing listing) {
        RStringList names;
        RFile::CollectFiles(path, {.Listing = listing, .Base = path}, names);
        for (const RString& name : names) {
            AppendChild(std::make_unique<RDirectoryTreeDynamic>(path, name, listing == RFileListing::Files, Flags));
        }
    };
    // One try covers both listings: when reading the folders fails, the files are not tried.
    try {
        append(RFileListing::Folders);
        if (Flags.ListFiles) append(RFileListing::Files);
    } catch (const RException&) {
        // What was read stays; the folder is listed again when it is next opened.
    }
}

// The tree

RDirectoryTreeControl::RDirectoryTreeControl(RControl* parent, const RString& id, const RString& rootPath,
                                             bool listFiles, bool loadIcons)
    : RTreeControlT(parent, id), ItemOptions{.ListFiles = listFiles, .LoadIcons = loadIcons} {
    // The icons need their row, at the style's size factor as the rest of the row; a taller style row stays.
    if (loadIcons && GetRowHeight() < GetStyle().ScaleY(kIconRowHeight)) SetItemHeight(kIconRowHeight);
    // Comes after ItemOptions is set, since MakeRoot copies the options into the root and each
    // item hands them on to its children.
    InstallRoot(MakeRoot(rootPath));
}

// Members are destroyed in reverse order of declaration, so without this reset MenuIcons would go
// before the menu.
RDirectoryTreeControl::~RDirectoryTreeControl() {
    // The menu's items show the icons.
    DrivesMenu.reset();
}

std::unique_ptr<RDirectoryTreeDynamic> RDirectoryTreeControl::MakeRoot(const RString& path) const {
    // Every path of the tree is cut and joined at "/": a backslash left in the root would put a renamed folder
    // somewhere else.
    auto root = std::make_unique<RDirectoryTreeDynamic>(RFile::NormalizePath(path), ItemOptions);
    // An item without a parent answers with its BasePath, so the caption is made from the
    // normalized path.
    root->RootContent = MakeRootContent(root->GetPath());
    return root;
}

void RDirectoryTreeControl::InstallRoot(std::unique_ptr<RDirectoryTreeDynamic> root) {
    const auto lock = LockExclusive();
    root->Open = true;
    SetRoot(std::move(root));
}

// With `notify` off the caller must refresh whatever depends on the folder, as
// RFileDialog::SetPath does.
void RDirectoryTreeControl::SetRootPath(const RString& path, bool notify) {
    const auto lock = LockExclusive();
    InstallRoot(MakeRoot(path));
    InvalidateOnChange();
    if (!notify) return;
    PostNotify();
    OnSelectionChange.Post({this});
}

// Goes down one name at a time. For "a\b\c" where "a" has no "b", `nearest` gives "a" and
// otherwise the result is null.
RDirectoryTreeDynamic* RDirectoryTreeControl::FindNode(const RString& path, bool nearest) {
    const auto lock = LockExclusive();
    RDirectoryTreeDynamic* node = GetRoot();
    if (!node) return nullptr;
    RString parts = path;
    parts.ReplaceChar(u'\\', u"/"_s);
    for (const RString& part : parts.Split(u'/')) {
        const int32_t index = FindChildIndex(*node, part);
        if (index < 0) return nearest ? node : nullptr;
        node = node->GetChildren()[index];
    }
    node->EnsureLoaded();
    return node;
}

void RDirectoryTreeControl::SelectPath(const RString& path, bool notify) {
    const auto lock = LockExclusive();
    RDirectoryTreeDynamic* node = FindNode(path, true);
    if (!node) return;
    // The ancestors are opened before EnsureVisible, because an item below a closed one has no row
    // to scroll to. The item itself stays as it was.
    for (RDirectoryTreeDynamic* ancestor = node->GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        ancestor->Open = true;
    }
    Invalidate();
    InvalidateOnChange();
    EnsureVisible(node);
    SetCurrentItem(node, notify);
    // A dialog selects its folder before it is shown, when there are no rows to scroll yet.
    RevealPending = GetClientRect().GetHeight() < 1;
}

void RDirectoryTreeControl::UpdateClientArea() {
    const auto lock = LockExclusive();
    RTreeControlT::UpdateClientArea();
    // The base class has set the new area by now. While it still has no height the request stays
    // pending for a later layout.
    if (!RevealPending || GetClientRect().GetHeight() < 1) return;
    RevealPending = false;
    EnsureVisible(GetCurrentItem());
}

RString RDirectoryTreeControl::GetItemPath(const RDirectoryTreeDynamic* item) const {
    const auto lock = LockShared();
    if (item) return item->GetPath();
    return GetRoot() ? GetRoot()->GetPath() : RString();
}

// Without a current item this is the root's path, so a command that needs a real item has to test
// GetCurrentItem as well.
RString RDirectoryTreeControl::GetCurrentPath() const {
    const auto lock = LockShared();
    return GetItemPath(GetCurrentItem());
}

RString RDirectoryTreeControl::GetRelativeItemPath(const RDirectoryTreeDynamic* item) const {
    const auto lock = LockShared();
    return item ? item->GetRelativePath() : RString();
}

RString RDirectoryTreeControl::GetCurrentRelativePath() const {
    const auto lock = LockShared();
    return GetRelativeItemPath(GetCurrentItem());
}

RString RDirectoryTreeControl::GetRootPath() const {
    return GetItemPath(nullptr);
}

// The root is protected even when it is an ordinary folder: SetName would change its Name but not
// the BasePath that all paths start from.
bool RDirectoryTreeControl::IsProtected(const RDirectoryTreeDynamic& item) const {
    const RString path = item.GetPath();
    return item.IsRoot() || path.IsEmpty() || RFileName::IsBareDrive(path);
}

// Places and drives

void RDirectoryTreeControl::OnPlaceClicked(int32_t kind) {
    // GetSystemPath runs before SetRootPath, so when it throws the tree is unchanged.
    const auto lock = LockExclusive();
    SetRootPath(kind < 0 ? RString() : RFile::GetSystemPath(static_cast<RSystemPath>(kind)), true);
}

void RDirectoryTreeControl::OnDriveSelected(int64_t index) {
    // Checked on the 64-bit value, before it is narrowed to an index.
    if (index < 0 || index >= DrivePaths.GetCount()) return;
    SetRootPath(DrivePaths[static_cast<int32_t>(index)], true);
}

void RDirectoryTreeControl::ShowDrivesMenu() {
    // The old menu goes first, since its items show the bitmaps that the next line frees.
    DrivesMenu.reset();
    MenuIcons.clear();
    DrivePaths.Clear();
    RFile::GetLogicalDrives(DrivePaths);
    DrivesMenu = MakeWindow<RMenu>(this, RString());
    for (int32_t index = 0; index < DrivePaths.GetCount(); ++index) {
        // Each bitmap has its own allocation, so its address holds while the vector grows.
        RBitmap& icon = *MenuIcons.emplace_back(std::make_unique<RBitmap>());
        RFileIcon::Load(DrivePaths[index], icon, kIconSize);
        DrivesMenu->AddItem(std::make_unique<RMenuItem>(DrivePaths[index], icon, index));
    }
    RMenu* menu = DrivesMenu.get();
    // ShowModeless does not wait for the choice; it arrives here, as the index into DrivePaths
    // that was given to the item.
    menu->OnClose.Connect(this, [this, menu] { OnDriveSelected(menu->GetResult()); });
    menu->ShowModeless(this);
}

// Folder commands

void RDirectoryTreeControl::OnCreateDirectory() {
    // An empty path is the whole computer, which has no folder to create in.
    if (!GetCurrentItem() || GetCurrentPath().IsEmpty()) return;
    RString text;
    if (!RAskForName(*this, "Enter new directory name", {}, text)) return;
    const auto lock = LockExclusive();
    RDirectoryTreeDynamic* node = GetCurrentItem();
    // The dialog's loop may have changed the tree.
    if (!node || node->GetPath().IsEmpty()) return;
    // Separators are allowed here, unlike in renaming: "a/b" entered at "C:/x" gives "C:/x/a/b".
    const RString path = RFileName::Combine(node->GetPath(), RCleanEnteredName(text));
    try {
        RFile::CreatePath(path);
    } catch (const RException& failure) {
        RShowFileError(*this, failure);
    }
    // Also runs after a failure, since part of an entered path may have been made. SelectPath then
    // settles on the deepest folder that exists.
    ReloadChildren(*node);
    SelectPath(RFile::GetRelativePath(path, GetRootPath()), true);
    InvalidateOnChange();
}

void RDirectoryTreeControl::OnRenameDirectory() {
    RDirectoryTreeDynamic* node = GetCurrentItem();
    if (!node || IsProtected(*node)) return;
    // The control may be destroyed while the dialog runs its loop, so `self` is tested before any
    // member is touched.
    const RWeakPtr self(this);
    const RString oldName = node->GetName();
    RString text = oldName;
    if (!RAskForName(*this, "Rename directory \"{0}\" to", oldName, text) || !self) return;
    const auto lock = LockExclusive();
    // The dialog's loop may have changed the tree.
    if (GetCurrentItem() != node || !GetRoot()->Contains(node)) return;
    const RString name = RCleanEnteredName(text);
    if (!RIsPlainFileName(name)) return RShowInvalidNameError(*this, name);
    try {
        RFile::Rename(node->GetPath(), RFileName::Combine(node->GetParent()->GetPath(), name));
    } catch (const RException& failure) {
        return RShowFileError(*this, failure);
    }
    // Reached only when the disk has the new name, so tree and disk stay in step.
    node->SetName(name);
    RepaintItem(*node);
}

void RDirectoryTreeControl::DeleteDirectory() {
    RDirectoryTreeDynamic* node = GetCurrentItem();
    if (!node || IsProtected(*node)) return;
    const RWeakPtr self(this);
    if (!RConfirm(*this, "Are you sure you want to delete directory \"{0}\" and all subdirectories?",
                  node->GetName()) ||
        !self) {
        return;
    }
    const auto lock = LockExclusive();
    // The order matters: IsProtected dereferences the item, which is allowed only once Contains
    // has found it in the tree.
    if (GetCurrentItem() != node || !GetRoot()->Contains(node) || IsProtected(*node)) return;
    try {
        // Entries go one by one, so a failure midway leaves the rest on the disk, and the early
        // return keeps the row.
        RFile::ForEachFile(node->GetPath(), &RFile::DeleteEntry);
    } catch (const RException& failure) {
        return RShowFileError(*this, failure);
    }
    RemoveItem(*node, false);
    InvalidateOnChange();
    OnSelectionChange.Post({this});
}

void RDirectoryTreeControl::AddButtons(RLayout* layout, bool plain) {
    const auto lock = LockExclusive();
    RLayout& bar = layout ? *layout : RAddButtonRow(*this, 0);
    RAddCommandButton(bar, "create", "Create", plain).OnClick.Connect(this, &RDirectoryTreeControl::OnCreateDirectory);
    RAddCommandButton(bar, "rename", "Rename", plain).OnClick.Connect(this, &RDirectoryTreeControl::OnRenameDirectory);
    RAddCommandButton(bar, "delete", "Delete", plain).OnClick.Connect(this, &RDirectoryTreeControl::DeleteDirectory);
    // Decided once, at the time of this call: the row of places stays when the tree is later
    // re-rooted at one of them.
    if (!GetRootPath().IsEmpty()) return;
    // Position 1 puts the places behind the command row just added at 0; when the commands went
    // into a given layout there is no such row.
    RLayout& places = RAddButtonRow(*this, layout ? 0 : 1);
    for (const Place& place : kPlaces) {
        const int32_t kind = place.Kind;
        RAddCommandButton(places, place.Id, place.Caption, plain).OnClick.Connect(this, [this, kind] {
            OnPlaceClicked(kind);
        });
    }
    RAddCommandButton(places, "Drives", "Drives", plain).OnClick.Connect(this, &RDirectoryTreeControl::ShowDrivesMenu);
}
