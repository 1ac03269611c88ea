#include "dialogs/files/file_dialog.h"

#include "dialogs/files/directory_tree.h"
#include "dialogs/files/file_list_box.h"
#include "dialogs/files/file_selection_fixture.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/lists/menu.h"
#include "io/file_name.h"
#include "io/xml_item.h"

namespace {

class FileDialog : public FileSelectionTest {
protected:
    FileDialog() {
        Htm.Emplace(RFileFilter::FromPatterns("HTM files", "htm"));
        Two.Emplace(RFileFilter::FromPatterns("Audio files", "wav;mp3;flac"));
        Two.Emplace(RFileFilter::FromPatterns("Style definition files", "rrf"));
    }

    /// A dialog of the whole computer, in the scratch folder unless `preset` is clear.
    RWindowPtr<RFileDialog> Make(bool save, const RFileFilterList* filters, const RString& root = {},
                                 bool preset = true) {
        auto dialog =
            MakeWindow<RFileDialog>("Choose", save, "Choose a file", filters, root, RFileSelector::kStandardOptions);
        dialog->ClearFlag(RControlFlag::AutoSaveState);
        if (root.IsEmpty() && preset) dialog->SetPath(Folder, true);
        return dialog;
    }

    /// Plays `step` in the dialog's loop, then ends the loop with Cancel unless the step ended it. The boxes that the
    /// step opens take the steps that it queues.
    RModalValue Run(RFileDialog& dialog, std::function<void(RFileDialog&)> step) {
        System.Script([&dialog, step] {
            step(dialog);
            dialog.EndModal(RModalValue::Cancel);
        });
        return dialog.ShowModal(Main.get());
    }

    static void SetName(RFileDialog& dialog, const RString& name) {
        dialog.GetNameEdit()->Clear();
        dialog.GetNameEdit()->SetText(name);
    }

    RPoint RowPoint(RFileListBox& list, const RString& name) {
        const int32_t index = list.FindItemByName(name);
        EXPECT_GE(index, 0) << name.ToUtf8();
        return list.GetWindowPosition() + list.GetItemRect(index).GetTopLeft() + RPoint{4, 3};
    }
    void ClickFile(RFileDialog& dialog, const RString& name) {
        System.Click(dialog, RowPoint(dialog.GetSelector().GetList(), name));
    }

    RFileFilterList Htm;
    RFileFilterList Two;
};

TEST_F(FileDialog, SavesUnderTheSinglePatternAndAsksBeforeOverwriting) {
    Write(At("old.htm"), "old");
    auto dialog = Make(true, &Htm);
    const RModalValue result = Run(*dialog, [&](RFileDialog& shown) {
        EXPECT_EQ(shown.GetFilterButton()->GetShownContent()->GetText(), "HTM files (htm)");
        EXPECT_FALSE(shown.GetFilterButton()->IsEnabled());
        SetName(shown, "index");
        EXPECT_EQ(shown.GetSelectedPath(), At("index.htm"));
        SetName(shown, "index.htm");
        EXPECT_EQ(shown.GetSelectedPath(), At("index.htm.htm"));

        // A click on a file fills the field without the pattern; Ok then asks first.
        ClickFile(shown, "old.htm");
        EXPECT_EQ(shown.GetNameEdit()->GetText(), "old");
        Answer(false);
        shown.OnOk();
        EXPECT_TRUE(shown.GetWindowState().IsOpenAsDialog());
        EXPECT_EQ(Messages.back(), "Question: Are you sure you want to rewrite file \"" +
                                       RFileName::ToWindowsForm(At("old.htm")).ToUtf8() + "\"?");

        // No name at all is no file, nor are blanks alone, which would give a file named only by its extension, nor
        // a name that would put the file into another folder than the one shown.
        for (const RString& name : {RString(), "   "_s, "../up"_s, "sub/in"_s, "sub\\in"_s, ".."_s}) {
            SetName(shown, name);
            Acknowledge();
            shown.OnOk();
            EXPECT_EQ(Messages.back(), "Information: You have to select a file.");
            EXPECT_TRUE(shown.GetWindowState().IsOpenAsDialog());
        }

        SetName(shown, "new");
        shown.OnOk();
    });
    EXPECT_EQ(result, RModalValue::Ok);
    EXPECT_EQ(dialog->GetSelectedPath(), At("new.htm"));
    EXPECT_EQ(Read(At("old.htm")), "old");
    EXPECT_EQ(System.GetPendingSteps(), 0u);
}

TEST_F(FileDialog, TheNameFieldTakesANameThatDiffersOnlyInAccents) {
    Write(At("resume.htm"));
    Write(At(u"r\u00e9sum\u00e9.htm"_s));
    auto dialog = Make(true, &Htm);
    Run(*dialog, [&](RFileDialog& shown) {
        SetName(shown, "resume");
        ClickFile(shown, u"r\u00e9sum\u00e9.htm"_s);
        EXPECT_EQ(shown.GetNameEdit()->GetText(), u"r\u00e9sum\u00e9"_s);
        EXPECT_EQ(shown.GetSelectedPath(), At(u"r\u00e9sum\u00e9.htm"_s));
        ClickFile(shown, "resume.htm");
        EXPECT_EQ(shown.GetNameEdit()->GetText(), "resume");
    });
}

TEST_F(FileDialog, ASavedFileLandsInTheFolderThatThePathFieldShows) {
    RFile::CreatePath(At("Target/Inner"));
    auto dialog = Make(true, nullptr);
    const RModalValue result = Run(*dialog, [&](RFileDialog& shown) {
        // Typed with backslashes, and confirmed with Enter.
        RString typed = At("Target");
        typed.ReplaceChar(u'/', u"\\"_s);
        shown.GetPathEdit().SetText(typed + u'\\');
        shown.GetPathEdit().Activate();
        System.PressKey(RKey::Enter);
        EXPECT_EQ(shown.GetSelector().GetFullDirectory(), At("Target"));
        EXPECT_EQ(shown.GetPathEdit().GetText(), typed);

        Acknowledge();
        shown.GetPathEdit().SetText(At("Nowhere"));
        System.PressKey(RKey::Enter);
        EXPECT_EQ(Messages.back(), "Error: Sorry, this directory is not accessible.");
        EXPECT_EQ(shown.GetSelector().GetFullDirectory(), At("Target"));

        // A path that the host would resolve against its current folder is no folder of this computer.
        Acknowledge();
        EXPECT_FALSE(shown.SetPath("Target", false));

        // Typed without Enter: Ok goes there first.
        shown.GetPathEdit().SetText(At("Target/Inner"));
        SetName(shown, "song.txt");
        shown.OnOk();
    });
    EXPECT_EQ(result, RModalValue::Ok);
    EXPECT_EQ(dialog->GetSelectedPath(), At("Target/Inner/song.txt"));
}

// After a place the field stayed empty and the root row read "Root"; elsewhere the field had forward slashes.
TEST_F(FileDialog, ThePathFieldAndTheRootRowShowWhereTheFileGoes) {
    RFile::CreatePath(At("Sub"));
    const RString documents = RFile::GetSystemPath(RSystemPath::UserDocuments);
    auto computer = Make(true, &Htm);
    auto folder = Make(true, &Htm, Folder);
    const auto windows = [](const RString& path) { return RFileName::ToWindowsForm(path); };
    const struct {
        const char* What;
        RFileDialog& Dialog;
        std::function<void(RFileDialog&)> Step;
        RString Field;
        RString RootRow;
    } steps[] = {
        {"opened", *computer, [](RFileDialog&) {}, windows(Folder), "Root"},
        {"a place", *computer,
         [](RFileDialog& dialog) {
             dialog.GetSelector().GetTree().OnPlaceClicked(static_cast<int32_t>(RSystemPath::UserDocuments));
         },
         windows(documents), RFile::GetFileName(documents)},
        // Above the place's folder: the whole computer again.
        {"typed above the place", *computer, [&](RFileDialog& dialog) { dialog.SetPath(windows(At("Sub")), false); },
         windows(At("Sub")), "Root"},
        {"a drive", *computer, [](RFileDialog& dialog) { dialog.GetSelector().GetTree().SetRootPath("C:", true); },
         "C:\\", "C:"},
        {"a folder's root", *folder, [](RFileDialog&) {}, windows(Folder), RFile::GetFileName(Folder)},
        {"typed in full below it", *folder, [&](RFileDialog& dialog) { dialog.SetPath(windows(At("Sub")), false); },
         windows(At("Sub")), RFile::GetFileName(Folder)},
    };
    for (const auto& step : steps) {
        step.Step(step.Dialog);
        System.ProcessMessages();
        EXPECT_EQ(step.Dialog.GetPathEdit().GetText(), step.Field) << step.What;
        EXPECT_EQ(step.Dialog.GetSelector().GetTree().GetRoot()->GetItemContent()->GetText(), step.RootRow)
            << step.What;
    }
    EXPECT_EQ(folder->GetDirectory(), "Sub");
    EXPECT_TRUE(Messages.empty());
}

TEST_F(FileDialog, RefusesWhatIsNoFile) {
    Write(At("a.wav"));
    auto save = Make(true, nullptr);
    Run(*save, [&](RFileDialog& shown) {
        // The whole computer is current: a bare name would land in the host's current folder.
        shown.SetPath({}, false);
        SetName(shown, "x.wav");
        EXPECT_EQ(shown.GetSelectedPath(), "x.wav");
        Acknowledge();
        shown.OnOk();
        EXPECT_TRUE(shown.GetWindowState().IsOpenAsDialog());
        // A folder's name is no file either.
        shown.SetPath(Folder, false);
        RFile::CreatePath(At("sub"));
        SetName(shown, "sub");
        Acknowledge();
        shown.OnOk();
        EXPECT_TRUE(shown.GetWindowState().IsOpenAsDialog());
    });
    EXPECT_EQ(Messages, (std::vector<std::string>(2, "Information: You have to select a file.")));

    auto load = Make(false, &Two);
    EXPECT_EQ(load->GetNameEdit(), nullptr);
    const RModalValue result = Run(*load, [&](RFileDialog& shown) {
        Acknowledge();
        shown.OnOk();
        EXPECT_TRUE(shown.GetWindowState().IsOpenAsDialog());
        System.DoubleClick(shown, RowPoint(shown.GetSelector().GetList(), "a.wav"));
    });
    EXPECT_EQ(result, RModalValue::Ok);
    EXPECT_EQ(load->GetSelectedPath(), At("a.wav"));
}

TEST_F(FileDialog, FiltersComeFromAMenuAndAreRemembered) {
    Write(At("a.wav"));
    Write(At("b.rrf"));
    auto dialog = Make(false, &Two);
    RFileListBox& list = dialog->GetSelector().GetList();
    EXPECT_TRUE(dialog->GetFilterButton()->IsEnabled());
    EXPECT_EQ(dialog->GetFilterButton()->GetShownContent()->GetText(), "Audio files (flac;mp3;wav)");
    EXPECT_EQ(list.GetCount(), 1);
    dialog->ShowFilterMenu();
    ASSERT_NE(dialog->GetFilterMenu(), nullptr);
    EXPECT_EQ(dialog->GetFilterMenu()->GetId(), "FilterMenu");
    EXPECT_EQ(dialog->GetFilterMenu()->GetCount(), 2);
    dialog->SetFilterIndex(1);
    EXPECT_EQ(list.GetItems()[0]->Name, "b.rrf");

    RXmlItem state("state");
    dialog->SaveState(state);
    EXPECT_EQ(state.GetAttribute("filterindex"), "1");
    EXPECT_EQ(state.GetAttribute("Path"), Folder);

    // A remembered index outside the caller's list is ignored.
    auto again = Make(false, &Two);
    state.SetAttribute("filterindex", 7);
    again->LoadState(state);
    EXPECT_EQ(again->GetFilterIndex(), 0);
    state.SetAttribute("filterindex", 1);
    again->LoadState(state);
    EXPECT_EQ(again->GetFilterIndex(), 1);

    auto none = Make(false, nullptr);
    EXPECT_EQ(none->GetFilterButton(), nullptr);
    EXPECT_EQ(none->GetSelector().GetList().GetCount(), 2);
}

// The first dialog of the whole computer, an export with nothing remembered, opens in the user's documents as the
// place "Documents" shows them; the next one opens where the last one was left.
TEST_F(FileDialog, ADialogWithNothingRememberedStartsInTheDocuments) {
    const RString documents = RFile::GetSystemPath(RSystemPath::UserDocuments);
    ASSERT_TRUE(RFile::IsDirectoryAccessible(documents));
    auto first = Make(true, &Htm, {}, false);
    EXPECT_EQ(first->GetPathEdit().GetText(), RFileName::ToWindowsForm(documents));
    EXPECT_EQ(first->GetSelector().GetFullDirectory(), documents);
    EXPECT_EQ(first->GetSelector().GetTree().GetRoot()->GetItemContent()->GetText(), RFile::GetFileName(documents));
    EXPECT_EQ(first->GetSelector().GetList().IsEnabled(), true);
    first->SetPath(Folder, false);
    RXmlItem state("state");
    first->SaveState(state);

    auto second = Make(true, &Htm, {}, false);
    second->LoadState(state);
    EXPECT_EQ(second->GetSelector().GetFullDirectory(), Folder);
    EXPECT_EQ(second->GetPathEdit().GetText(), RFileName::ToWindowsForm(Folder));

    // A dialog that starts at a folder of its own stays there.
    auto rooted = Make(true, &Htm, Folder, false);
    EXPECT_EQ(rooted->GetSelector().GetFullDirectory(), Folder);
    EXPECT_TRUE(Messages.empty());
}

TEST_F(FileDialog, TheRememberedFolderIsKeptBelowTheRootTheDialogStartedFrom) {
    RFile::CreatePath(At("Presets/Old"));
    Write(At("Presets/Old/kept.htm"));
    auto dialog = Make(true, &Htm, Folder);
    dialog->SetPath("Presets/Old", false);
    dialog->SetFileName("kept.htm", false);
    EXPECT_EQ(dialog->GetNameEdit()->GetText(), "kept");
    RXmlItem state("state");
    dialog->SaveState(state);
    EXPECT_EQ(state.GetAttribute("Path"), "Presets/Old");
    EXPECT_EQ(state.GetAttribute("FileName"), "kept.htm");

    auto again = Make(true, &Htm, Folder);
    again->LoadState(state);
    EXPECT_EQ(again->GetDirectory(), "Presets/Old");
    EXPECT_EQ(again->GetNameEdit()->GetText(), "kept");
    EXPECT_EQ(again->GetSelector().GetSelectedFileName(), "kept.htm");

    // A folder that the caller fixed before opening stays.
    auto fixed = Make(true, &Htm, Folder);
    fixed->SetPath("Presets", true);
    fixed->LoadState(state);
    EXPECT_EQ(fixed->GetDirectory(), "Presets");

    // The whole computer, re-rooted at the documents: the folder is remembered in full.
    auto computer = Make(true, &Htm);
    computer->SetPath(At("Presets"), false);
    computer->GetSelector().GetTree().OnPlaceClicked(static_cast<int32_t>(RSystemPath::UserDocuments));
    System.ProcessMessages();
    RXmlItem documents("state");
    computer->SaveState(documents);
    EXPECT_EQ(documents.GetAttribute("Path"), RFile::GetSystemPath(RSystemPath::UserDocuments));
    auto reopened = Make(true, &Htm, {}, false);
    reopened->LoadState(documents);
    EXPECT_EQ(reopened->GetSelector().GetFullDirectory(), RFile::GetSystemPath(RSystemPath::UserDocuments));
}

}  // namespace
