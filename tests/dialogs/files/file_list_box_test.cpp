/*
 * Checks the file list through real files: entries are written into the scratch folder, a list is
 * filled from it, and the shown rows and the current entry are compared with what the folder
 * holds. Renaming and deleting open a box that waits for an answer, so a test queues the answer
 * with Type, Answer or Acknowledge before it calls the command. Steps run in the order they were
 * queued. A count of zero pending steps at the end proves that the queued answers were used up.
 */
#include "dialogs/files/file_list_box.h"

#include "dialogs/files/file_selection_fixture.h"

namespace {

class FileList : public FileSelectionTest {
protected:
    // Places the list by hand, with AutoSize cleared so that the stored 200 x 240 is not replaced
    // by a computed size. The window holds the control and the test gets a reference, so it must
    // not be used once Main is gone.
    RFileListBox& MakeList(bool showFolders = true) {
        auto& list = Main->Add<RFileListBox>("Files", showFolders, false);
        list.StorePosition({10, 10});
        list.StoreSize({200, 240});
        list.ClearFlag(RControlFlag::AutoSize);
        Main->UpdateClientAreas();
        return list;
    }

    /// The shown texts in order, folders marked with "/".
    static std::string Rows(const RFileListBox& list) {
        std::string rows;
        for (const RFileListBoxItem* entry : list.GetItems()) {
            // Reads Text and not Name, so a row whose extension is hidden appears here without it.
            // A file a.txt and a folder drums give "a.txt drums/".
            rows += (rows.empty() ? "" : " ") + entry->Text.ToUtf8() + (entry->IsFolder ? "/" : "");
        }
        return rows;
    }

    // Each string makes one filter, whatever number of patterns it holds: {"wav;txt"} is a single
    // filter with two patterns.
    static RFileFilterList Filters(std::initializer_list<const char*> patterns) {
        RFileFilterList filters;
        for (const char* pattern : patterns) filters.Emplace(RFileFilter::FromPatterns("Files", pattern));
        return filters;
    }
};

TEST(FileEntries, SortFilesBeforeFoldersByTextKeepingTheOrderOfEqualOnes) {
    RList<RFileListBoxItem> entries;
    const struct {
        const char* Text;
        bool Folder;
    } input[] = {{"b.txt", false},
                 {"c", true},
                 {"A.txt", false},
                 {"B", true},
                 {"x", false},
                 {"X", false},
                 {"\xc3\xa9t\xc3\xa9", false},
                 {"ete", false},
                 {"a", false}};
    for (const auto& item : input) {
        RFileListBoxItem& entry = *entries.Emplace();
        entry.Name = entry.Text = RString::FromUtf8(item.Text);
        entry.IsFolder = item.Folder;
    }
    SortFileEntries(entries);
    std::string order;
    for (const RFileListBoxItem* entry : entries) order += entry->Text.ToUtf8() + " ";
    // Case and accents do not count in the comparison, so x and X, or the accented name and ete,
    // are equal and stay in input order. A sort that is not stable could swap them. The folders B
    // and c follow all files although their letters come earlier than x.
    EXPECT_EQ(order, "a A.txt b.txt \xc3\xa9t\xc3\xa9 ete x X B c ");
    RList<RFileListBoxItem> none;
    SortFileEntries(none);
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(FileList, ListsAFolderThroughItsFilters) {
    for (const char* name : {"b.wav", "a.wav", "A-b.wav", "notes.txt", "Z.WAV"}) Write(At(name));
    RFile::CreatePath(At("Samples"));
    RFile::CreatePath(At("drums"));
    RFileListBox& list = MakeList();

    list.Fill(Folder, nullptr);
    EXPECT_EQ(Rows(list), "A-b.wav a.wav b.wav notes.txt Z.WAV drums/ Samples/");

    // One pattern in all: the rows leave it out, while the names keep it.
    const RFileFilterList wav = Filters({"wav"});
    list.Fill(Folder, &wav);
    // The order follows the shown text. With extensions "A-b.wav" comes before "a.wav", because
    // the hyphen sorts before the dot; without them "a" is the shorter text and comes before
    // "A-b".
    EXPECT_EQ(Rows(list), "a A-b b Z drums/ Samples/");
    list.SetCurrentItem(1, false);
    EXPECT_EQ(list.GetCurrentName(), "A-b");
    EXPECT_EQ(list.GetCurrentFileName(), "A-b.wav");
    EXPECT_EQ(list.GetCurrentFilePath(), At("A-b.wav"));
    // The search ignores case but compares the whole file name, so the shown text "A-b" finds
    // nothing although a row reads exactly that.
    EXPECT_EQ(list.FindItemByName("a-b.WAV"), 1);
    EXPECT_EQ(list.FindItemByName("A-b"), -1);

    const RFileFilterList two = Filters({"wav;txt"});
    list.Fill(Folder, &two);
    EXPECT_EQ(Rows(list), "A-b.wav a.wav b.wav notes.txt Z.WAV drums/ Samples/");
    const RFileFilterList none = Filters({""});
    list.Fill(Folder, &none);
    EXPECT_EQ(Rows(list), "drums/ Samples/");

    // A folder entry has no file name.
    list.SetCurrentItem(1, false);
    EXPECT_EQ(list.GetCurrentName(), "Samples");
    EXPECT_EQ(list.GetCurrentFileName(), "");
    EXPECT_EQ(list.GetCurrentFilePath(), "");
}

TEST_F(FileList, ARefillKeepsTheIndexInsideTheListWhateverHappens) {
    for (const char* name : {"a", "b", "c", "d"}) Write(At(name));
    RFileListBox& list = MakeList(false);
    list.Fill(Folder, nullptr);
    list.SetCurrentItem(3, false);
    RFile::Delete(At("a"));
    // Index 3 no longer exists among b, c and d, so it is pulled back to the last one, 2. After b
    // and c are deleted too, the same rule leaves index 0, which is again d.
    list.Fill(Folder, nullptr);
    // The number stays, not the file.
    EXPECT_EQ(list.GetCurrentIndex(), 2);
    EXPECT_EQ(list.GetCurrentFileName(), "d");
    RFile::Delete(At("b"));
    RFile::Delete(At("c"));
    list.Fill(Folder, nullptr);
    EXPECT_EQ(list.GetCurrentFileName(), "d");

    // A folder that is gone leaves an empty list whose queries answer nothing.
    list.Fill(At("missing"), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurrentItem(), nullptr);
    EXPECT_EQ(list.GetCurrentName(), "");
    EXPECT_EQ(list.GetCurrentFilePath(), "");
    EXPECT_EQ(list.GetDirectory(), At("missing"));
}

TEST_F(FileList, AnExactNameWinsOverOneThatDiffersOnlyInAccents) {
    // The two names are equal to a comparison that ignores accents. Selecting each in turn
    // matters: a search that took the first loose match would return the same file both times and
    // fail for one of them.
    Write(At("resume.txt"));
    Write(At(u"r\u00e9sum\u00e9.txt"_s));
    RFileListBox& list = MakeList(false);
    list.Fill(Folder, nullptr);
    for (const RString& name : {u"r\u00e9sum\u00e9.txt"_s, "resume.txt"_s}) {
        list.SelectName(name);
        EXPECT_EQ(list.GetCurrentFileName(), name);
    }
}

TEST_F(FileList, RenamesTheCurrentFileKeepingTheFiltersExtension) {
    for (const char* name : {"song.wav", "other.wav", "resume.wav"}) Write(At(name));
    const RFileFilterList wav = Filters({"wav"});
    RFileListBox& list = MakeList(false);
    list.Fill(Folder, &wav);
    list.SelectName("song.wav");

    // The blanks around the text are dropped and the single pattern's extension is added, so "
    // take2 " becomes take2.wav. The list is then filled again with the renamed file current.
    Type("  take2 ");
    list.RenameFile();
    EXPECT_EQ(Read(At("take2.wav")), "data");
    EXPECT_FALSE(RFile::Exists(At("song.wav")));
    EXPECT_EQ(Rows(list), "other resume take2");
    EXPECT_EQ(list.GetCurrentFileName(), "take2.wav");

    // Two boxes open for each of these names: the text entry and then the refusal, so two steps
    // are queued in that order. The file keeps its name and stays current.
    for (const char* name : {"../up", "a/b", "a\\b", ".."}) {
        Type(name);
        Acknowledge();
        list.RenameFile();
        EXPECT_EQ(list.GetCurrentFileName(), "take2.wav") << name;
    }
    // "../up" with the extension added would have landed here, one level above the test's folder.
    EXPECT_FALSE(RFile::Exists(RFileName::Combine(RFileName::GetDirectory(Folder), "up.wav"_s)));
    EXPECT_EQ(Read(At("take2.wav")), "data");

    list.SelectName("resume.wav");
    // Old and new name differ in accents alone and must still count as different, or the rename
    // would be skipped as no change.
    Type("r\xc3\xa9sum\xc3\xa9");
    list.RenameFile();
    EXPECT_TRUE(RFile::Exists(At(u"r\u00e9sum\u00e9.wav"_s)));
    EXPECT_FALSE(RFile::Exists(At("resume.wav")));

    // Two patterns: the typed name as it is.
    const RFileFilterList two = Filters({"wav;txt"});
    list.Fill(Folder, &two);
    list.SelectName("other.wav");
    Type("other.txt");
    list.RenameFile();
    EXPECT_TRUE(RFile::Exists(At("other.txt")));

    // Null presses Cancel in the text entry, which leaves the file as it was.
    Type(nullptr);
    list.RenameFile();
    EXPECT_TRUE(RFile::Exists(At("other.txt")));
    EXPECT_EQ(System.GetPendingSteps(), 0u);
}

TEST_F(FileList, DeletesOnlyTheCurrentFileAndOnlyAfterYes) {
    Write(At("a.txt"));
    Write(At("b.txt"));
    RFile::CreatePath(At("folder"));
    RFileListBox& list = MakeList();
    list.Fill(Folder, nullptr);
    list.SelectName("b.txt");
    // The refusal comes first, while the file still exists, so that the same file can serve for
    // the confirmed deletion after it.
    Answer(false);
    list.DeleteFile();
    EXPECT_TRUE(RFile::Exists(At("b.txt")));
    EXPECT_EQ(Messages.back(), "Question: Are you sure you want to delete file \"b.txt\"?");
    Answer(true);
    list.DeleteFile();
    EXPECT_FALSE(RFile::Exists(At("b.txt")));
    EXPECT_EQ(Rows(list), "a.txt folder/");

    // With a folder current, or none, nothing is asked.
    list.SelectName("folder");
    list.DeleteFile();
    list.RenameFile();
    // An emptied list has no current entry. No answer is queued for these calls, so they have to
    // return without opening a box.
    list.RemoveAllItems();
    list.DeleteFile();
    list.RenameFile();
    EXPECT_EQ(System.GetPendingSteps(), 0u);
    EXPECT_TRUE(RFile::IsDirectory(At("folder")));
    EXPECT_TRUE(RFile::Exists(At("a.txt")));
}

}  // namespace
