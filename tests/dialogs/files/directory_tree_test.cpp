/*
 * Drives a directory tree control against real folders on disk: listing, selecting by path,
 * creating, renaming, deleting and changing the root. A test builds its folders, makes a tree in
 * the main window and queues replies with Type, Answer or Acknowledge before the call that opens
 * the box, because that call returns only once the box is closed. Then it compares the tree, the
 * disk and the recorded messages. An empty root stands for the whole computer, with the drives as
 * its children. A pending count of zero means that the queued replies were used up.
 */
#include "dialogs/files/directory_tree.h"

#include "dialogs/files/file_selection_fixture.h"
#include "gui_controls/lists/menu.h"

namespace {

class DirectoryTree : public FileSelectionTest {
protected:
    // Adds one more tree to the main window, so trees made earlier in a test stay usable. The size
    // is fixed and AutoSize cleared, and the messages are processed before the tree is returned,
    // so that it is laid out when the test starts.
    RDirectoryTreeControl& MakeTree(const RString& root, bool listFiles = false) {
        auto& tree = Main->Add<RDirectoryTreeControl>("Tree", root, listFiles, false);
        tree.StorePosition({10, 10});
        tree.StoreSize({200, 240});
        tree.ClearFlag(RControlFlag::AutoSize);
        Main->UpdateClientAreas();
        tree.InvalidateOnChange();
        System.ProcessMessages();
        return tree;
    }

    /// The names of the item's children, joined by spaces.
    static std::string Children(RDirectoryTreeDynamic& item) {
        // Reading the names loads the children, so calling this changes an item that was not
        // loaded yet.
        item.EnsureLoaded();
        std::string names;
        for (const RDirectoryTreeDynamic* child : item.GetChildren()) {
            names += (names.empty() ? "" : " ") + child->GetName().ToUtf8();
        }
        return names;
    }

    static std::string Current(const RDirectoryTreeControl& tree) { return tree.GetCurrentRelativePath().ToUtf8(); }
};

TEST_F(DirectoryTree, ListsDrivesOrFoldersLazilyWithTheirPaths) {
    RDirectoryTreeControl& computer = MakeTree({});
    RStringList drives;
    RFile::GetLogicalDrives(drives);
    EXPECT_EQ(Children(*computer.GetRoot()), drives.Join(" "_s).ToUtf8());
    RDirectoryTreeDynamic& drive = *computer.GetRoot()->GetChildren()[0];
    EXPECT_EQ(drive.GetPath(), "C:");
    EXPECT_EQ(computer.GetItemPath(nullptr), "");
    computer.SelectPath(Folder, false);
    EXPECT_EQ(computer.GetCurrentPath(), Folder);
    // Below the whole computer there is no root path to cut off, so the relative path is the full
    // one.
    EXPECT_EQ(computer.GetCurrentRelativePath(), Folder);

    for (const char* folder : {"Presets/Old", "Presets/New", "empty", "Bass"}) RFile::CreatePath(At(folder));
    Write(At("Presets/readme.txt"));
    RDirectoryTreeControl& tree = MakeTree(Folder, true);
    RDirectoryTreeDynamic& root = *tree.GetRoot();
    EXPECT_EQ(root.GetItemContent()->GetText(), RFile::GetFileName(Folder));
    EXPECT_EQ(root.GetItemContent()->Font, RStdFont::Italic);
    // Sorted without regard to case: by character codes "empty" would come after "Presets".
    EXPECT_EQ(Children(root), "Bass empty Presets");
    RDirectoryTreeDynamic& presets = *root.GetChildren()[2];
    EXPECT_EQ(presets.GetPath(), At("Presets"));
    EXPECT_EQ(Children(presets), "New Old readme.txt");
    EXPECT_TRUE(presets.GetChildren()[2]->IsEmpty());
    // Known from one look at the disk, before the children are read.
    RDirectoryTreeDynamic& empty = *root.GetChildren()[1];
    EXPECT_TRUE(empty.IsEmpty());

    // Closing forgets the children; opening again shows what the disk holds now.
    tree.SelectPath("presets/old", false);
    EXPECT_EQ(Current(tree), "Presets/Old");
    EXPECT_TRUE(presets.Open);
    // Presets is open, so the first toggle closes it and the second one reads the disk again. Only
    // its children are replaced; the reference to the item itself stays valid.
    tree.ToggleOpen(presets);
    RFile::CreatePath(At("Presets/Newer"));
    tree.ToggleOpen(presets);
    EXPECT_EQ(Children(presets), "New Newer Old readme.txt");

    // Selecting a path that does not exist stops at the deepest folder that does, here Presets,
    // whereas FindNode gives null for the same path.
    tree.SelectPath("Presets/Missing", false);
    EXPECT_EQ(Current(tree), "Presets");
    EXPECT_EQ(tree.FindNode("Presets/Missing", false), nullptr);
    tree.SelectPath("Presets\\New", false);
    EXPECT_EQ(Current(tree), "Presets/New");
    tree.SelectPath({}, false);
    EXPECT_EQ(tree.GetCurrentItem(), &root);
}

TEST_F(DirectoryTree, AnExactNameWinsOverOneThatDiffersOnlyInAccents) {
    RFile::CreatePath(At("resume"));
    RFile::CreatePath(At(u"r\u00e9sum\u00e9"_s));
    RDirectoryTreeControl& tree = MakeTree(Folder);
    for (const RString& name : {u"r\u00e9sum\u00e9"_s, "resume"_s}) {
        tree.SelectPath(name, false);
        EXPECT_EQ(tree.GetCurrentItem()->GetName(), name);
    }
    // Neither folder is spelled like this, so no exact match can decide and the looser comparison
    // has to find one.
    tree.SelectPath("RESUME", false);
    EXPECT_TRUE(tree.GetCurrentItem()->GetName().EqualsNoCase("resume"));
}

TEST_F(DirectoryTree, CreatesFoldersBelowTheCurrentOne) {
    RFile::CreatePath(At("Base"));
    // The numbers are padded to two digits, Sub00 to Sub29, so sorting by name keeps them in
    // numeric order.
    for (int32_t i = 0; i < 30; ++i) RFile::CreatePath(At("Base/Sub" + RString::Number(i, 10, 2, u'0')));
    RDirectoryTreeControl& tree = MakeTree(Folder);
    // Selecting Sub25 loads the children of Base, so that FindNode has a row for Sub20 to return
    // below.
    tree.SelectPath("Base/Sub25", false);
    // The top row lies among the children that the refresh deletes.
    tree.SetFirstVisible(tree.FindNode("Base/Sub20", false));
    tree.SelectPath("Base", false);

    // The blanks and the tab around the name are trimmed before the folder is created.
    Type("  Samples \t");
    tree.OnCreateDirectory();
    EXPECT_TRUE(RFile::IsDirectory(At("Base/Samples")));
    EXPECT_EQ(Current(tree), "Base/Samples");
    // Drawing starts at the first visible row, so it would fail here if that still pointed to a
    // deleted child.
    tree.DrawContent(*Main->CreateMeasuringDrawer());

    // The new folder has become the current one, so this path is created below Samples, with both
    // levels at once.
    Type("a/b");
    tree.OnCreateDirectory();
    EXPECT_TRUE(RFile::IsDirectory(At("Base/Samples/a/b")));
    EXPECT_EQ(Current(tree), "Base/Samples/a/b");

    // Blanks only: the current folder itself, which stays current.
    Type("   ");
    tree.OnCreateDirectory();
    EXPECT_EQ(Current(tree), "Base/Samples/a/b");

    // Null in place of a text: the box takes its step, but no folder is created.
    Type(nullptr);
    tree.OnCreateDirectory();
    EXPECT_EQ(Children(*tree.FindNode("Base/Samples/a/b", false)), "");
    EXPECT_EQ(System.GetPendingSteps(), 0u);

    // The whole computer has no folder of its own to create in: nothing is asked.
    RDirectoryTreeControl& computer = MakeTree({});
    computer.SelectPath({}, false);
    computer.OnCreateDirectory();
    EXPECT_EQ(computer.GetCurrentItem(), computer.GetRoot());
}

TEST_F(DirectoryTree, RenamesOnlyRealFoldersToPlainNames) {
    RFile::CreatePath(At("Presets/Old"));
    RFile::CreatePath(At("resume"));
    RDirectoryTreeControl& tree = MakeTree(Folder);
    // Loads the children of Presets first, so that the rename is tried on an item that already has
    // some.
    tree.SelectPath("Presets/Old", false);
    tree.SelectPath("Presets", false);

    Type(" Presets2 ");
    tree.OnRenameDirectory();
    EXPECT_TRUE(RFile::IsDirectory(At("Presets2/Old")));
    EXPECT_FALSE(RFile::Exists(At("Presets")));
    EXPECT_EQ(tree.GetCurrentItem()->GetName(), "Presets2");
    // The child was not renamed itself, yet its path has to follow the new name of its parent.
    EXPECT_EQ(tree.GetItemPath(tree.GetCurrentItem()->GetFirstChild()), At("Presets2/Old"));

    // A name that would move the folder elsewhere is refused, and the disk stays as it was.
    for (const char* name : {"../Out", "a/b", "a\\b", "..", ""}) {
        Type(name);
        // The first box takes the name and the second one, the error, needs its own reply.
        Acknowledge();
        tree.OnRenameDirectory();
        EXPECT_EQ(tree.GetCurrentItem()->GetName(), "Presets2") << name;
        EXPECT_TRUE(RFile::IsDirectory(At("Presets2/Old"))) << name;
    }
    EXPECT_FALSE(RFile::Exists(At("Out")));
    EXPECT_FALSE(RFile::Exists(At("a")));
    // One error for each of the five refused names, and none from the rename that succeeded before
    // them.
    ASSERT_EQ(Messages.size(), 5u);
    EXPECT_EQ(Messages[0].substr(0, 7), "Error: ");

    // Only accents differ, and still the folder is renamed.
    tree.SelectPath("resume", false);
    Type("r\xc3\xa9sum\xc3\xa9");
    tree.OnRenameDirectory();
    EXPECT_TRUE(RFile::IsDirectory(At(u"r\u00e9sum\u00e9"_s)));
    EXPECT_FALSE(RFile::Exists(At("resume")));

    // An existing name fails with the system's reason, and the folder keeps its own.
    RFile::CreatePath(At("Taken"));
    tree.SelectPath("Presets2", false);
    Type("Taken");
    Acknowledge();
    tree.OnRenameDirectory();
    EXPECT_EQ(tree.GetCurrentItem()->GetName(), "Presets2");
    EXPECT_NE(Messages.back().find("Could not rename file"), std::string::npos) << Messages.back();

    // A root given with backslashes renames inside itself all the same.
    RString backslashed = Folder;
    // The control turns the root into forward slashes, so that it compares equal to the paths of
    // its items.
    backslashed.ReplaceChar(u'/', u"\\"_s);
    RDirectoryTreeControl& other = MakeTree(backslashed);
    EXPECT_EQ(other.GetRootPath(), Folder);
    other.SelectPath("Taken", false);
    Type("Moved");
    other.OnRenameDirectory();
    EXPECT_TRUE(RFile::IsDirectory(At("Moved")));

    // The root, and a drive, are never renamed: nothing is asked.
    tree.SelectPath({}, false);
    tree.OnRenameDirectory();
    RDirectoryTreeControl& computer = MakeTree({});
    computer.SelectPath("C:", false);
    computer.OnRenameDirectory();
    EXPECT_EQ(System.GetPendingSteps(), 0u);
    EXPECT_TRUE(RFile::IsDirectory(Folder));
}

TEST_F(DirectoryTree, DeletesAFolderButNeverALinksTargetTheRootOrADrive) {
    Write(At("Kept/precious.txt"), "precious");
    Write(At("Doomed/a/b.txt"));
    Write(At("Doomed/locked.txt"));
    // A read-only file must not stop the deletion halfway.
    MakeReadOnly(At("Doomed/locked.txt"));
    // Where links cannot be made, the flag is false and the checks on Alias are left out; the rest
    // of the test still runs.
    const bool links = MakeFolderLink(At("Doomed/link"), At("Kept")) && MakeFolderLink(At("Alias"), At("Kept"));
    RDirectoryTreeControl& tree = MakeTree(Folder);

    tree.SelectPath("Doomed", false);
    // Answering no must leave the whole folder in place, and the question still names it.
    Answer(false);
    tree.DeleteDirectory();
    EXPECT_TRUE(RFile::Exists(At("Doomed/a/b.txt")));
    EXPECT_EQ(Messages.back(),
              "Question: Are you sure you want to delete directory \"Doomed\" and all subdirectories?");

    Answer(true);
    tree.DeleteDirectory();
    System.ProcessMessages();
    EXPECT_FALSE(RFile::Exists(At("Doomed")));
    EXPECT_EQ(Children(*tree.GetRoot()), links ? "Alias Kept" : "Kept");
    // Doomed held a link to Kept. Deleting has to remove the link without following it, or this
    // file would be gone.
    EXPECT_EQ(Read(At("Kept/precious.txt")), "precious");

    // Here the link is the selected folder itself, not one met on the way down.
    if (links) {
        tree.SelectPath("Alias", false);
        Answer(true);
        tree.DeleteDirectory();
        EXPECT_FALSE(RFile::Exists(At("Alias")));
        EXPECT_EQ(Read(At("Kept/precious.txt")), "precious");
    }

    // Neither the root, nor the whole computer, nor a drive: nothing is asked.
    tree.SelectPath({}, false);
    tree.DeleteDirectory();
    RDirectoryTreeControl& computer = MakeTree({});
    // Called once with nothing selected by the test, then again with a drive selected.
    computer.DeleteDirectory();
    computer.SelectPath("C:", false);
    computer.DeleteDirectory();
    EXPECT_EQ(System.GetPendingSteps(), 0u);
    EXPECT_EQ(Read(At("Kept/precious.txt")), "precious");
}

TEST_F(DirectoryTree, PlacesAndDrivesReRootTheTree) {
    RDirectoryTreeControl& tree = MakeTree({});
    tree.AddButtons(nullptr, false);
    for (const char* id : {"create", "rename", "delete", "0", "1", "2", "3", "Drives"}) {
        EXPECT_NE(tree.FindControl(id), nullptr) << id;
    }
    // Places are passed as the number of their RSystemPath value, and -1 stands for the whole
    // computer, whose root path is empty.
    tree.OnPlaceClicked(static_cast<int32_t>(RSystemPath::UserDocuments));
    EXPECT_EQ(tree.GetRootPath(), RFile::GetSystemPath(RSystemPath::UserDocuments));
    tree.OnPlaceClicked(static_cast<int32_t>(RSystemPath::User));
    // The user's own folder is expected to be the one that holds the documents.
    EXPECT_EQ(tree.GetRootPath(), RFileName::GetDirectory(RFile::GetSystemPath(RSystemPath::UserDocuments)));
    tree.OnPlaceClicked(-1);
    EXPECT_EQ(tree.GetRootPath(), "");

    tree.ShowDrivesMenu();
    RMenu* menu = tree.GetDrivesMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetCount(), tree.GetDrivePaths().GetCount());
    // Listed afresh, without the entries of the last opening.
    tree.ShowDrivesMenu();
    RStringList drives;
    RFile::GetLogicalDrives(drives);
    EXPECT_EQ(tree.GetDrivesMenu()->GetCount(), drives.GetCount());
    // An index of -1 picks no drive and leaves the root alone; 0 picks the first drive listed.
    tree.OnDriveSelected(-1);
    EXPECT_EQ(tree.GetRootPath(), "");
    tree.OnDriveSelected(0);
    EXPECT_EQ(tree.GetRootPath(), "C:");

    // A tree of one folder has no places.
    RDirectoryTreeControl& folder = MakeTree(Folder);
    folder.AddButtons(nullptr, true);
    // The buttons that act on folders are there all the same.
    EXPECT_NE(folder.FindControl("delete"), nullptr);
    EXPECT_EQ(folder.FindControl("Drives"), nullptr);
}

}  // namespace
