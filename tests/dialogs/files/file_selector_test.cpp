/*
 * Drives the folder tree and the file list together as one selector. Choosing a folder in the tree
 * or by SetDirectory refills the list through the current filters, and clicks in the list come
 * back as the selector's own events. The tests count those events with handlers connected before
 * the action, and compare the listed names with the files written beforehand.
 */
#include "dialogs/files/file_selector.h"

#include "dialogs/files/directory_tree.h"
#include "dialogs/files/file_list_box.h"
#include "dialogs/files/file_selection_fixture.h"

namespace {

class FileSelector : public FileSelectionTest {
protected:
    // The selector becomes the window's client layout control, so it takes its size from the
    // window. Layout and messages are run before it is returned, because the tests read item
    // heights and click at positions that exist after that.
    RFileSelector& MakeSelector(const RString& root, const RFileFilterList* filters,
                                RFileSelectorOptions options = RFileSelector::kStandardOptions) {
        auto& selector = Main->Add<RFileSelector>("Selector", root, filters, options);
        Main->SetClientLayoutControl(&selector);
        Main->RefreshLayout();
        System.ProcessMessages();
        return selector;
    }

    // Joins Name and not Text, so extensions appear even when a single pattern hides them in the
    // rows.
    static std::string Files(const RFileSelector& selector) {
        std::string names;
        for (const RFileListBoxItem* entry : selector.GetList().GetItems()) {
            names += (names.empty() ? "" : " ") + entry->Name.ToUtf8();
        }
        return names;
    }
};

TEST_F(FileSelector, TheListFollowsTheTreesFolderThroughTheFilters) {
    for (const char* name : {"Loops/a.wav", "Loops/b.mp3", "Loops/c.txt", "Other/d.wav"}) Write(At(name));
    RFileFilterList filters;
    filters.Emplace(RFileFilter::FromPatterns("Audio files", "wav;mp3"));
    RFileSelector& selector = MakeSelector(Folder, &filters);
    // Two patterns: the files show their icons.
    EXPECT_GE(selector.GetList().GetItemHeight(), 18);
    int32_t changes = 0;
    selector.OnDirectoryChanged.Connect([&changes] { ++changes; });

    selector.GetTree().SelectPath("Loops", true);
    // Messages are processed before the count is read, so a notice that arrives late or twice
    // would be counted too.
    System.ProcessMessages();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(selector.GetDirectory(), "Loops");
    EXPECT_EQ(selector.GetFullDirectory(), At("Loops"));
    EXPECT_EQ(Files(selector), "a.wav b.mp3");

    // The name is found without regard to case and reported as it is on disk. A name that is not
    // in the list leaves the earlier selection alone.
    selector.SelectFile("B.MP3");
    EXPECT_EQ(selector.GetSelectedFileName(), "b.mp3");
    selector.SelectFile("missing.wav");
    EXPECT_EQ(selector.GetSelectedFileName(), "b.mp3");

    RFileFilterList text;
    text.Emplace(RFileFilter::FromPatterns("Texts", "txt"));
    selector.SetFilters(&text);
    EXPECT_EQ(Files(selector), "c.txt");

    // The text filter is still in force here, so d.wav is not listed when it is asked for. It is
    // current as soon as the audio filter is back.
    selector.SetDirectory("Other", "d.wav");
    selector.SetFilters(&filters);
    EXPECT_EQ(selector.GetSelectedFileName(), "d.wav");

    // A folder that has gone leaves the list empty and disabled, until a readable one is chosen.
    RFile::ForEachFile(At("Other"), &RFile::DeleteEntry);
    selector.UpdateFileList({});
    EXPECT_FALSE(selector.GetList().IsEnabledItself());
    EXPECT_EQ(selector.GetList().GetCount(), 0);
    selector.SetDirectory("Loops", {});
    EXPECT_TRUE(selector.GetList().IsEnabledItself());
    EXPECT_EQ(Files(selector), "a.wav b.mp3");
}

TEST_F(FileSelector, OnePatternInAllHidesTheIconsAndADoubleClickAnnouncesAFile) {
    Write(At("a.htm"));
    Write(At("b.htm"));
    RFileFilterList htm;
    htm.Emplace(RFileFilter::FromPatterns("HTM files", "htm"));
    // No root is given, so the tree starts at the drives and GetDirectory returns the full path.
    // With a root, as in the test above, it returns the part below it, "Loops".
    RFileSelector& selector = MakeSelector({}, &htm);
    EXPECT_EQ(selector.GetRootPath(), "");
    EXPECT_EQ(selector.GetDirectory(), "");
    EXPECT_NE(selector.GetTree().FindControl("Drives"), nullptr);
    selector.SetDirectory(Folder, {});
    EXPECT_EQ(selector.GetDirectory(), Folder);

    int32_t activated = 0, clicked = 0, notified = 0;
    selector.OnFileActivated.Connect([&activated] { ++activated; });
    selector.OnFileClicked.Connect([&clicked] { ++clicked; });
    selector.OnNotify.Connect([&notified] { ++notified; });
    RFileListBox& list = selector.GetList();
    // Window coordinates of a point just inside the second row, b.htm: the list's position, plus
    // the row's corner in the list, plus a small inset.
    const RPoint row = list.GetWindowPosition() + list.GetItemRect(1).GetTopLeft() + RPoint{4, 3};
    System.Click(*Main, row);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(notified, 1) << "the selection changed";
    System.Click(*Main, row);
    EXPECT_EQ(clicked, 2);
    EXPECT_EQ(notified, 1) << "a click on the current file changes nothing";
    EXPECT_EQ(activated, 0);
    // Single clicks have left the activation count at 0, so the 1 that follows comes from the
    // double click.
    System.DoubleClick(*Main, row);
    EXPECT_EQ(activated, 1);
}

}  // namespace
