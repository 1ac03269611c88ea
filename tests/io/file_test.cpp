/*
 * Checks RFile's work on folders and files: making, renaming, deleting, listing, walking and
 * finding the system's folders. The tests share the fixture Files, which builds small trees from
 * lists of names inside the scratch folder and turns listings and walks into vectors that can be
 * compared. Links get a test of their own, because a walk that entered them could delete foreign
 * files or never end.
 */
#include <vector>

#include "io/file.h"
#include "io/file_name.h"
#include "platform/files.h"
#include "support/core/printers.h"
#include "support/io/scratch.h"

namespace {

class Files : public ScratchTest {
protected:
    // Each name that ends with "/" is a folder.
    void Make(std::initializer_list<const char*> names) {
        // Each file gets its own name as content, so a test can still tell which file it has after
        // a rename. Names are made in the given order, and the lists put a folder before what it
        // holds.
        for (const char* name : names) {
            const RString path = At(name);
            if (path.EndsWith("/"_s)) {
                RFile::CreatePath(path.Left(path.GetLength() - 1));
            } else {
                WriteFile(path, name);
            }
        }
    }

    RStringList Collect(const RString& path, const RFileSearch& search) {
        RStringList list;
        RFile::CollectFiles(path, search, list);
        return list;
    }

    // Records the entries in the order of the callbacks and marks folders with a final slash, so
    // one list shows both order and kind.
    std::vector<RString> Walk(const RString& path, bool skipSelf) {
        std::vector<RString> visited;
        RFile::ForEachFile(
            path, [&](const RString& entry, bool isFolder) { visited.push_back(entry + (isFolder ? "/" : "")); },
            skipSelf);
        return visited;
    }
};

// Copies the list into the type that the expected values are written in.
std::vector<RString> Names(const RStringList& list) {
    return {list.begin(), list.end()};
}

}  // namespace

TEST_F(Files, TestsAndCreatesFolders) {
    EXPECT_TRUE(RFile::Exists(u""));
    EXPECT_TRUE(RFile::IsDirectory(u""));
    // Nothing here provides a drive Q, so its bare name counts as a folder whether or not it is
    // there. IsDirectoryAccessible has to find the folder itself.
    EXPECT_TRUE(RFile::IsDirectory(u"Q:"));
    EXPECT_FALSE(RFile::IsDirectoryAccessible(u"Q:/x"));

    const RString deep = At("a/b/c");
    RFile::CreatePath(deep);
    // Making a path that exists already is no error, so callers need not test for it first.
    RFile::CreatePath(deep);
    EXPECT_TRUE(RFile::IsDirectoryAccessible(deep));
    EXPECT_TRUE(RFile::Exists(deep));
    EXPECT_FALSE(RFile::Exists(At("a/none")));

    WriteFile(At("file"), "x");
    // A plain file stands where the first folder should be, so the message names "file" and not
    // the deeper "file/sub".
    const std::optional<RException> error = Thrown([&] { RFile::CreatePath(At("file/sub")); });
    ASSERT_TRUE(error);
    // The first folder that cannot be made ends the attempt.
    EXPECT_TRUE(
        error->Message.StartsWith(u"Could not create path \""_s + RFileName::ToWindowsForm(At("file")) + u"\". "_s))
        << error->Message;
}

TEST_F(Files, RenamesDeletesAndRemoves) {
    Make({"old.txt", "full/", "full/x"});
    // Renaming a file to its own name has to leave it there.
    RFile::Rename(At("old.txt"), At("old.txt"));
    RFile::Rename(At("old.txt"), At("Old.txt"));
    // The name is read from the listing, because a file system that ignores case would find the
    // file as Old.txt even if the rename had done nothing.
    EXPECT_EQ(RFile::GetFileName(Collect(Folder, {})[0]), u"Old.txt");
    // Names that differ only in an accent are two names.
    RFile::Rename(At("Old.txt"), At(u"\u00D6ld.txt"));
    EXPECT_EQ(ReadFile(At(u"\u00D6ld.txt")), "old.txt");
    EXPECT_TRUE(Thrown([&] { RFile::Rename(At("missing"), At("other")); }));

    WriteFile(At("locked"), "x");
    const RString locked = At("locked");
    MakeReadOnly(locked);
    ASSERT_TRUE(platform::QueryFile(locked)->IsReadOnly);
    // A read-only mark does not stop Delete.
    RFile::Delete(locked);
    EXPECT_FALSE(RFile::Exists(locked));
    const std::optional<RException> error = Thrown([&] { RFile::Delete(locked); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->Message.StartsWith(u"Could not delete file \""_s + RFileName::ToWindowsForm(locked) + u"\". "_s))
        << error->Message;
    // The message has to be longer than its fixed words and the path together, so some further
    // text on the cause must follow them.
    EXPECT_GT(error->Message.GetLength(), RString(u"Could not delete file \"\". ").GetLength() + locked.GetLength());

    // RemoveFolder takes only an empty folder, so it throws until x is gone.
    EXPECT_TRUE(Thrown([&] { RFile::RemoveFolder(At("full")); }));
    RFile::Delete(At("full/x"));
    RFile::RemoveFolder(At("full"));
    EXPECT_FALSE(RFile::Exists(At("full")));
}

TEST_F(Files, EnumeratesWithFilters) {
    Make({"..data", ".profile", "b.XML", "c.txt", "sub/"});
    RFileFilterList filters;
    filters.Emplace(RFileFilter{"Presets"_s, RStringList{"xml"_s}});
    // A filter without extensions lets nothing through; if it matched everything, c.txt would be
    // found below.
    filters.Emplace(RFileFilter{"Nothing"_s, RStringList{}});

    std::vector<RString> found;
    RFileEnumerator walk(Folder, RFileListing::Both, &filters);
    for (RFileEntry entry; walk.Next(entry);) found.push_back(entry.Name + (entry.IsFolder ? "/" : ""));
    // Filters compare extensions without regard to case, so "xml" finds b.XML. They do not apply
    // to folders, which is why sub is listed.
    EXPECT_EQ(found, (std::vector<RString>{"b.XML", "sub/"}));

    // "..data" is an ordinary name and must not be taken for the parent folder's entry "..".
    EXPECT_EQ(Names(Collect(Folder, {.Listing = RFileListing::Files})),
              (std::vector<RString>{At("..data"), At(".profile"), At("b.XML"), At("c.txt")}));

    RFileEntry entry;
    // The empty path lists the drives: as files there are none, and as folders they come as a
    // letter and a colon, such as "C:".
    EXPECT_FALSE(RFileEnumerator({}, RFileListing::Files).Next(entry));
    RFileEnumerator drives({}, RFileListing::Folders);
    ASSERT_TRUE(drives.Next(entry));
    EXPECT_TRUE(entry.IsFolder);
    EXPECT_EQ(entry.Name.GetLength(), 2);
    EXPECT_EQ(entry.Name[1], u':');

    // The constructor itself throws for a missing folder, before Next is called.
    const std::optional<RException> error = Thrown([&] { RFileEnumerator(At("none"), RFileListing::Both); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->Message.StartsWith(u"Could not access path \""_s + RFileName::ToWindowsForm(At("none")) +
                                          u"\" to get file list."_s));
}

TEST_F(Files, CollectsSortedOrInTheOrderOfTheWalk) {
    Make({"b/", "b/z.xml", "b/a.txt", "A.xml", "c/", "c/d/", "c/d/e.xml"});
    // Paths come out relative to Base. Without Recursive, b and c are listed but not entered.
    EXPECT_EQ(Names(Collect(Folder, {.Listing = RFileListing::Both, .Base = Folder})),
              (std::vector<RString>{"A.xml", "b", "c"}));
    EXPECT_EQ(Names(Collect(Folder, {.Listing = RFileListing::Both, .Recursive = true, .Base = Folder})),
              (std::vector<RString>{"A.xml", "b", "b/a.txt", "b/z.xml", "c", "c/d", "c/d/e.xml"}));

    RFileFilterList filters;
    filters.Emplace(RFileFilter{"XML"_s, RStringList{"xml"_s}});
    std::vector<RString> asked;
    const RFileSearch search = {
        .Recursive = true, .Base = At("c"), .Filters = &filters, .Progress = [&](const RString& folder) {
            asked.push_back(folder);
            // False keeps the walk out of this one folder but does not end it: b/z.xml is missing
            // from the result although the filter would take it, and c and c/d are still asked
            // about.
            return !folder.EndsWith("/b"_s);
        }};
    // All paths are written from c by way of the folder where the search began, so the file inside
    // c is "../c/d/e.xml" and not "d/e.xml".
    EXPECT_EQ(Names(Collect(Folder, search)), (std::vector<RString>{"../A.xml", "../c/d/e.xml"}));
    EXPECT_EQ(asked, (std::vector<RString>{Folder, At("b"), At("c"), At("c/d")}));

    // A path that names a file yields that file, if the filters let it through. A missing path
    // gives an empty list, whereas RFileEnumerator throws.
    EXPECT_EQ(Names(Collect(At("A.xml"), {})), std::vector<RString>{At("A.xml")});
    EXPECT_TRUE(Collect(At("b/a.txt"), {.Filters = &filters}).IsEmpty());
    EXPECT_TRUE(Collect(At("missing.xml"), {}).IsEmpty());
}

TEST_F(Files, DeletesTreesBottomUp) {
    Make({"t/", "t/f", "t/s/", "t/s/g"});
    // The content of a folder comes before the folder itself, so DeleteEntry finds each folder
    // already empty.
    EXPECT_EQ(Walk(At("t"), false), (std::vector<RString>{At("t/f"), At("t/s/g"), At("t/s") + "/", At("t") + "/"}));
    // Skipping the start applies to a folder only; a start that is a file is still visited.
    EXPECT_EQ(Walk(At("t/f"), true), std::vector<RString>{At("t/f")});

    RFile::ForEachFile(At("t"), RFile::DeleteEntry, true);
    EXPECT_TRUE(RFile::IsDirectory(At("t")));
    EXPECT_TRUE(Collect(At("t"), {.Listing = RFileListing::Both}).IsEmpty());
    RFile::ForEachFile(At("t"), RFile::DeleteEntry);
    EXPECT_FALSE(RFile::Exists(At("t")));

    // The empty path stands for every drive, and must never be walked.
    EXPECT_TRUE(Thrown([&] { RFile::ForEachFile({}, RFile::DeleteEntry); }));
}

TEST_F(Files, LeavesTheTargetsOfLinksAlone) {
    Make({"kept/", "kept/precious", "tree/", "tree/own"});
    if (!MakeFolderLink(At("tree/link"), At("kept")))
        GTEST_SKIP() << "The system makes no links: " << RGetLastErrorText();
    // A link back up the tree would make the walks endless.
    ASSERT_TRUE(MakeFolderLink(At("tree/loop"), At("tree")));

    // Both links are listed as entries but not entered, so neither "link/precious" nor an endless
    // chain of "loop/loop" appears.
    EXPECT_EQ(Names(Collect(At("tree"), {.Listing = RFileListing::Both, .Recursive = true, .Base = At("tree")})),
              (std::vector<RString>{"link", "loop", "own"}));
    RFile::ForEachFile(At("tree"), RFile::DeleteEntry);
    EXPECT_FALSE(RFile::Exists(At("tree")));
    // The content still equals the name that Make wrote, so the walk removed the link and left its
    // target alone.
    EXPECT_EQ(ReadFile(At("kept/precious")), "kept/precious");

    // A link itself is removed, not emptied.
    ASSERT_TRUE(MakeFolderLink(At("alias"), At("kept")));
    RFile::ForEachFile(At("alias"), RFile::DeleteEntry);
    EXPECT_FALSE(RFile::Exists(At("alias")));
    EXPECT_EQ(ReadFile(At("kept/precious")), "kept/precious");
}

TEST_F(Files, NamesTheSystemsFolders) {
    EXPECT_EQ(RFile::GetSystemPathName(RSystemPath::UserStartMenuPrograms), u"userstartmenuprograms");
    const RString documents = RFile::GetSystemPath(RSystemPath::UserDocuments);
    // The user's folder is expected to be the parent of the documents folder.
    EXPECT_EQ(RFile::GetSystemPath(RSystemPath::User), RFileName::GetDirectory(documents));
    EXPECT_TRUE(RFile::GetSystemPath(RSystemPath::UserData).EndsWith("/Korvane"_s));
    EXPECT_TRUE(RFile::GetSystemPath(RSystemPath::Data).EndsWith("/Korvane"_s));
    // Temp is taken as the last kind, so a kind added after it would not be covered here.
    for (int32_t kind = 0; kind <= static_cast<int32_t>(RSystemPath::Temp); ++kind) {
        const RString path = RFile::GetSystemPath(static_cast<RSystemPath>(kind));
        // Each path has to begin with a drive, as in "C:/...", and end without a slash, so that a
        // name can be added with one.
        EXPECT_EQ(path[1], u':') << path;
        EXPECT_FALSE(path.EndsWith("/"_s)) << path;
    }
}
