/*
 * Drives the preset window, its menu and the caption buttons against a real preset file, and
 * compares what the tree, the list, the manager and the file hold after each command. Boxes and
 * prompts run inside the command that opens them, so a test first queues the answers, in the order
 * in which they will be wanted, and then calls the command. No pending steps afterwards means that
 * the queued answers were all used. Opening a window can rewrite the file in packed form, so bytes
 * to compare with later are read after that.
 */
#include "preset_windows/preset_window.h"

#include <functional>
#include <string_view>

#include "gui_controls/controls/button.h"
#include "io/file_name.h"
#include "preset_windows/preset_window_fixture.h"

namespace {

// The presets count as Root 0, Snare 1, Tom 2, Deep 3, Lead 4 and Nameless folder 5, because a
// folder's own presets come before its subfolders'. The text also covers a lower-case "directory"
// and a folder without a Name, both of which are read as folders.
constexpr std::string_view kNested = R"(<?xml version="1.0" encoding="utf-8"?>
<Syncorpresets>
	<preset name="Root" Value="root"/>
	<Directory Name="Drums">
		<Directory Name="Kick">
			<preset name="Deep" Value="deep"/>
		</Directory>
		<preset name="Snare" Value="snare"/>
		<preset name="Tom" Value="tom"/>
	</Directory>
	<directory Name="Vocals">
		<preset name="Lead" Value="lead"/>
	</directory>
	<Directory>
		<preset name="Nameless folder" Value="x"/>
	</Directory>
</Syncorpresets>
)";

class PresetWindow : public PresetWindowTest {};

TEST_F(PresetWindow, OpensOnTheFileWithItsFoldersPackedAndTheCurrentPresetShown) {
    WritePresets(kNested);
    Manager.CurrentIndex = 2;  // Root, then Drums' own Snare and Tom, then Kick's Deep.
    RPresetWindow& window = OpenWindow();

    EXPECT_EQ(Folders(window), (std::vector<std::string>{"Default", "  Drums", "    Kick", "  Vocals", "  "}));
    EXPECT_EQ(window.GetTree().GetCurrentItem()->Name, u"Drums");
    EXPECT_EQ(Rows(window), (std::vector<std::string>{"Snare", "Tom"}));
    // Index 2 counts through the whole file and is Tom; in the list of Drums alone that is the
    // second row, 1.
    EXPECT_EQ(window.GetList().GetCurrentIndex(), 1);
    EXPECT_TRUE(window.GetRenameButton().IsEnabled());
    // Opening packs the plain presets and rewrites the file, before anything is done.
    EXPECT_NE(PresetBytes().find("compressed=\"1\""), std::string::npos);
    EXPECT_EQ(PresetNames(), (std::vector<std::string>{"Root", "Snare", "Tom", "Deep", "Lead", "Nameless folder"}));
    System.SavePicture(window, "preset_window");

    SelectFolder(window, "Default");
    EXPECT_EQ(Rows(window), (std::vector<std::string>{"Root"}));
    // Default stands for the root of the document, which can be neither renamed nor deleted, while
    // its presets can be loaded.
    EXPECT_FALSE(window.GetRenameButton().IsEnabled());
    EXPECT_FALSE(window.GetDeleteFolderButton().IsEnabled());
    EXPECT_TRUE(window.GetLoadButton().IsEnabled());
    SelectFolder(window, "Kick");
    EXPECT_EQ(window.GetList().GetCurrentIndex(), 0) << "the row is kept where the new folder allows";
    SelectFolder(window, "Vocals");
    SelectRow(window, 0);
    window.OnLoadPreset();
    System.ProcessMessages();
    EXPECT_EQ(Owner.Loaded, (std::vector<RString>{"lead"_s}));
    // Row 0 of Vocals becomes index 4, as Root, Snare, Tom and Deep come before Lead in the file.
    EXPECT_EQ(Manager.CurrentIndex, 4);
    EXPECT_TRUE(window.IsShown()) << "Load keeps the window open";
}

TEST_F(PresetWindow, WithoutAFileShowsOnlyDefaultAndAddCreatesIt) {
    RPresetWindow& window = OpenWindow();
    EXPECT_EQ(Folders(window), (std::vector<std::string>{"Default"}));
    EXPECT_TRUE(Rows(window).empty());
    EXPECT_FALSE(window.GetLoadButton().IsEnabled());
    EXPECT_FALSE(window.GetReplaceButton().IsEnabled());
    EXPECT_FALSE(window.GetDeletePresetButton().IsEnabled());
    // Opening alone must not create the file; only the first successful Add does.
    EXPECT_FALSE(RFile::Exists(PresetPath()));

    // A cancelled name writes nothing and keeps the window open.
    Type(nullptr);
    window.OnAddPreset();
    EXPECT_FALSE(RFile::Exists(PresetPath()));
    EXPECT_TRUE(window.IsShown());

    Owner.Value = "first"_s;
    // The ampersand and the quotes have to be escaped in the file. The names are read back through
    // the XML reader, so the comparison covers writing and reading together.
    Type("Drums & \"bass\"");
    window.OnAddPreset();
    EXPECT_EQ(PresetNames(), (std::vector<std::string>{"Drums & \"bass\""}));
    EXPECT_EQ(Manager.CurrentIndex, 0);
    EXPECT_FALSE(window.IsShown()) << "Add closes the window";
    EXPECT_EQ(window.GetWindowState().GetModalResult(), RModalValue::Cancel);
}

TEST_F(PresetWindow, KeepsWhatAnotherInstanceStoredMeanwhile) {
    WritePresets(R"(<Syncorpresets><preset name="Mine" Value="mine"/><Directory Name="Folder"/></Syncorpresets>)");
    RPresetWindow& window = OpenWindow();
    SelectFolder(window, "Folder");

    // Another instance adds its preset while the window is open.
    RPresetManagerT<TextPresetOwner> other;
    ScriptedPresetShell answers;
    other.Owner = &Owner;
    // The same KindWord makes both managers use the same preset file.
    other.KindWord = Manager.KindWord;
    // The installed shell is shared by both managers. The scripted one answers the name prompt of
    // the other manager, and the fixture's own has to be back before the window's Add, whose
    // prompt is answered by Type.
    RPresetShell::Install(&answers);
    answers.Answers = {"Theirs"_s};
    ASSERT_TRUE(other.AddCurrentPreset());
    RPresetShell::Install(&Shell);

    Type("Second");
    window.OnAddPreset();
    EXPECT_EQ(PresetNames(), (std::vector<std::string>{"Mine", "Theirs", "Second"}));
    // The window was opened when the file held only Mine. Index 2 shows that Add read the file
    // again and counted Theirs before Second.
    EXPECT_EQ(Manager.CurrentIndex, 2);
}

TEST_F(PresetWindow, ABrokenFileIsShownAsAnErrorAndNeverWritten) {
    for (const std::string_view broken :
         {std::string_view(R"(<Syncorpresets><preset name="A" Value="a"/><Directory Name="F"><preset name)"),
          std::string_view("not xml at all"), std::string_view("   ")}) {
        WritePresets(broken);
        // Opening a broken file shows an error box, so its acknowledgement is queued before the
        // window is opened.
        Acknowledge();
        RPresetWindow& window = OpenWindow();
        ASSERT_FALSE(window.GetLoadError().IsEmpty());
        EXPECT_TRUE(Rows(window).empty());
        // Every change is refused before anything is asked.
        Acknowledge();
        window.OnAddPreset();
        Acknowledge();
        window.OnNewFolder();
        EXPECT_EQ(PresetBytes(), broken);
        // Only acknowledgements were queued, one for each error box. None left over means that
        // opening, Add and New folder each showed exactly one, and no name prompt had an answer
        // waiting.
        EXPECT_EQ(System.GetPendingSteps(), 0u);
    }
    // An empty file is no broken one: it counts as no presets.
    WritePresets("");
    RPresetWindow& window = OpenWindow();
    EXPECT_TRUE(window.GetLoadError().IsEmpty());
    Type("New");
    window.OnAddPreset();
    EXPECT_EQ(PresetNames(), (std::vector<std::string>{"New"}));
}

// Makes the file read-only and runs each command that changes it, to show that a failed write
// leaves the file, the tree, the list, the selection and the current index as they were.
TEST_F(PresetWindow, AFailedWriteKeepsTheFileAndShowsWhatItHolds) {
    WritePresets(R"(<Syncorpresets><preset name="A" Value="a"/><preset name="B" Value="b"/>
        <Directory Name="F"/></Syncorpresets>)");
    // A sound file with a named folder, so that Import gets past its checks and fails at the write
    // like the others.
    Write(At("import.rpresets"), R"(<Directory Name="X"><preset name="I" Value="i"/></Directory>)");
    RPresetWindow& window = OpenWindow();
    const std::string before = PresetBytes();
    // Comes after the window has opened, because opening packs the presets and writes the file.
    // The bytes in "before" are therefore the packed ones.
    MakeReadOnly(PresetPath());
    Owner.Value = "changed"_s;
    // The window's own copy of the preset that Replace would change, as it reads the file.
    const auto held = [&] {
        // Sub-item 1 of the root is preset B, the one in the selected row. This may be called only
        // while Default is the current folder, since F has no sub-items.
        return window.GetTree().GetCurrentItem()->Element->GetSubItem(1).GetAttribute("compressed"_s);
    };
    SelectFolder(window, "Default");
    const RString opened = held();
    ASSERT_FALSE(opened.IsEmpty());

    // One command: Folder is selected first, Answers queues the replies it will ask for, and What
    // names the case in a failure.
    struct Case {
        const char* What;
        const char* Folder;
        std::function<void()> Answers;
        void (RPresetWindow::*Command)();
    };
    // The order matters for the repeated new folder: had the first failure left a G in the
    // window's document, the second attempt would start from a different tree. The cases share one
    // window, so each also checks what the one before it left behind.
    const Case cases[] = {
        {"Add", "Default", [&] { Type("C"); }, &RPresetWindow::OnAddPreset},
        {"Replace", "Default", [&] { Answer(true); }, &RPresetWindow::OnReplacePreset},
        {"Delete", "Default", [&] { Answer(true); }, &RPresetWindow::OnDeletePreset},
        {"New folder", "Default", [&] { Type("G"); }, &RPresetWindow::OnNewFolder},
        {"the same new folder again", "Default", [&] { Type("G"); }, &RPresetWindow::OnNewFolder},
        {"Rename", "F", [&] { Type("H"); }, &RPresetWindow::OnRenameFolder},
        {"Delete folder", "F", [&] { Answer(true); }, &RPresetWindow::OnDeleteFolder},
        {"Import", "F",
         [&] {
             ChooseFile("import.rpresets");
             Answer(true);
         },
         &RPresetWindow::OnImportFolder},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.What);
        SelectFolder(window, test.Folder);
        // F holds no presets, so a row is chosen only in Default, where row 1 is B.
        if (window.GetList().GetCount() > 0) SelectRow(window, 1);
        test.Answers();
        // Queued after the command's own answers, because the error box appears only once those
        // are given and the write has failed.
        Acknowledge();
        (window.*test.Command)();
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with "Error: ".
        EXPECT_EQ(Messages.back().rfind("Error: ", 0), 0u) << Messages.back();
        EXPECT_EQ(PresetBytes(), before);
        EXPECT_TRUE(window.IsShown()) << "a failed command keeps the window open";
        // The window shows what the file holds, with the folder and the row that were selected.
        EXPECT_EQ(Folders(window), (std::vector<std::string>{"Default", "  F"}));
        RPresetTree* current = window.GetTree().GetCurrentItem();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->GetParent() ? current->Name.ToUtf8() : "Default", test.Folder);
        if (std::string_view(test.Folder) == "Default") {
            EXPECT_EQ(Rows(window), (std::vector<std::string>{"A", "B"}));
            EXPECT_EQ(window.GetList().GetCurrentIndex(), 1);
            // What the window holds of the preset is what it read, not what the failed command made of it.
            EXPECT_EQ(held(), opened);
        } else {
            EXPECT_TRUE(Rows(window).empty());
        }
        EXPECT_EQ(System.GetPendingSteps(), 0u);
    }
    EXPECT_EQ(Manager.CurrentIndex, 0) << "a failed Add or Replace makes no preset current";
}

TEST_F(PresetWindow, ReplaceKeepsNameAndMarkAndDeleteAsksFirst) {
    WritePresets(
        R"(<Syncorpresets><preset name="A" ExchangeIndex="4" Value="a"/><preset name="B" Value="b"/></Syncorpresets>)");
    RPresetWindow& window = OpenWindow();
    SelectRow(window, 0);
    // Taken after opening, when the presets are already packed; the text written above would no
    // longer compare equal.
    const std::string unchanged = PresetBytes();
    Answer(false);
    window.OnReplacePreset();
    EXPECT_EQ(PresetBytes(), unchanged);
    EXPECT_TRUE(window.IsShown());

    Owner.Value = "changed"_s;
    Answer(true);
    window.OnReplacePreset();
    EXPECT_FALSE(window.IsShown());
    EXPECT_EQ(Manager.CurrentIndex, 0);
    RXmlItem root;
    root.LoadFromFile(PresetPath());
    const RXmlItem& replaced = root.GetSubItem(0);
    EXPECT_EQ(replaced.GetAttribute("name"_s), u"A");
    EXPECT_EQ(replaced.GetAttribute("ExchangeIndex"_s), u"4");
    EXPECT_EQ(replaced.GetAttribute("compressed"_s), u"1");
    // The stored preset is packed, so its Value can be read only after it has been expanded into a
    // plain item.
    RXmlItem plain;
    RPresetManagerBase::ExpandPresetItem(replaced, plain);
    EXPECT_EQ(plain.GetAttribute("Value"_s), u"changed");

    // A successful Replace closed the first window, so Delete needs a new one. Row 1 is B in both
    // of its attempts.
    RPresetWindow& again = OpenWindow();
    SelectRow(again, 1);
    Answer(false);
    again.OnDeletePreset();
    EXPECT_EQ(PresetNames(), (std::vector<std::string>{"A", "B"}));
    Answer(true);
    again.OnDeletePreset();
    EXPECT_EQ(PresetNames(), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(again.IsShown());
    EXPECT_EQ(Manager.CurrentIndex, 0) << "Delete leaves the current index";
}

TEST_F(PresetWindow, FolderCommandsChangeTheDocumentAndTheTreeTogether) {
    WritePresets(kNested);
    RPresetWindow& window = OpenWindow();
    SelectFolder(window, "Drums");

    Type(nullptr);
    window.OnNewFolder();
    // Default, Drums, Kick, Vocals and the folder without a name: the cancelled prompt has added
    // none.
    EXPECT_EQ(Folders(window).size(), 5u);
    // Accepts the suggested name unchanged, including the blank at its end, which the new folder
    // then keeps.
    System.Script([this] {
        REditTextDialog& dialog = OpenDialog<REditTextDialog>();
        EXPECT_EQ(dialog.GetEditor().GetText(), u"New folder ");
        Click(dialog.GetOkButton());
    });
    window.OnNewFolder();
    EXPECT_EQ(window.GetTree().GetCurrentItem()->Name, u"New folder ");
    EXPECT_TRUE(Rows(window).empty());

    Type("Hats");
    window.OnRenameFolder();
    // The new folder went into Drums, the current one, behind Kick. It was current itself after
    // that, so the rename applied to it and not to Drums.
    EXPECT_EQ(Folders(window),
              (std::vector<std::string>{"Default", "  Drums", "    Kick", "    Hats", "  Vocals", "  "}));

    SelectFolder(window, "Drums");
    // The first call is answered with no and the second with yes. If the first had deleted Drums
    // all the same, the second would have met another current folder.
    Answer(false);
    window.OnDeleteFolder();
    Answer(true);
    window.OnDeleteFolder();
    EXPECT_EQ(Folders(window), (std::vector<std::string>{"Default", "  Vocals", "  "}));
    EXPECT_EQ(window.GetTree().GetCurrentItem(), window.GetTree().GetRoot());
    // Deleting Drums takes its subfolders along: Snare, Tom and Deep are gone, and the root
    // becomes current.
    EXPECT_EQ(PresetNames(), (std::vector<std::string>{"Root", "Lead", "Nameless folder"}));

    RXmlItem root;
    root.LoadFromFile(PresetPath());
    // Sub-item 0 is the preset Root; with Drums gone, Vocals has moved up to 1.
    EXPECT_EQ(root.GetSubItem(1).GetAttribute("Name"_s), u"Vocals");
}

// The names hold escaped characters and letters outside ASCII, so a loss in writing or reading the
// exported file would show in the comparisons.
TEST_F(PresetWindow, ExportThenImportGivesTheSameTree) {
    WritePresets(R"(<Syncorpresets><Directory Name="Tom &amp; Jerry"><preset name="&quot;Quoted&quot;" Value="q"/>
        <Directory Name="Résumé ünd Ωmega"><preset name="Zürich &lt;live&gt;" Value="z"/></Directory>
        </Directory><Directory Name="Target"><preset name="Old" Value="old"/></Directory></Syncorpresets>)");
    RPresetWindow& window = OpenWindow();
    SelectFolder(window, "Tom & Jerry");
    // Given without an extension; the export adds ".rpresets", as the check below expects.
    ChooseFile("drums");
    window.OnExportFolder();
    ASSERT_TRUE(RFile::Exists(At("drums.rpresets")));

    SelectFolder(window, "Target");
    ChooseFile("drums.rpresets");
    // The question comes after the file has been chosen and read. With no for an answer, Target
    // keeps Old.
    Answer(false);
    window.OnImportFolder();
    EXPECT_EQ(PresetNames(), (std::vector<std::string>{"\"Quoted\"", "Zürich <live>", "Old"}));

    ChooseFile("drums.rpresets");
    Answer(true);
    window.OnImportFolder();
    // Import replaces what the folder held: Old is gone, and the two presets now appear once under
    // Tom & Jerry and once under Target.
    EXPECT_EQ(PresetNames(), (std::vector<std::string>{"\"Quoted\"", "Zürich <live>", "\"Quoted\"", "Zürich <live>"}));
    EXPECT_EQ(Folders(window), (std::vector<std::string>{"Default", "  Tom & Jerry", "    Résumé ünd Ωmega", "  Target",
                                                         "    Résumé ünd Ωmega"}));
    EXPECT_EQ(window.GetTree().GetCurrentItem(), window.GetTree().GetRoot());
    RXmlItem root;
    root.LoadFromFile(PresetPath());
    EXPECT_EQ(root.GetSubItem(1).GetAttribute("Name"_s), u"Target") << "the folder keeps its name";
}

TEST_F(PresetWindow, RefusesABadImportBeforeTheQuestion) {
    WritePresets(
        R"(<Syncorpresets><Directory Name="Keep"><preset name="Kept" Value="k"/></Directory></Syncorpresets>)");
    RPresetWindow& window = OpenWindow();
    const std::string before = PresetBytes();
    std::string deep;
    // Eight levels more than the reader's limit, so the text is too deep whatever the limit is set
    // to.
    for (int32_t level = 0; level < RXmlItem::kMaxNesting + 8; ++level) deep += "<Directory Name=\"d\">";
    const std::pair<const char*, std::string> files[] = {
        {"empty.rpresets", ""},
        {"cut.rpresets", R"(<Directory Name="A"><preset name="P" Value="p"/><Directory Name="B">)"},
        {"text.rpresets", "plain text"},
        {"nameless.rpresets", R"(<Directory Name="A"><Directory><preset name="P"/></Directory></Directory>)"},
        {"deep.rpresets", deep},
    };
    int32_t named = 0;
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        Write(At(name), bytes);
        SelectFolder(window, "Keep");
        ChooseFile(name);
        // Only an acknowledgement follows the file choice, with no answer for the question whether
        // to replace the folder, because a bad file has to be refused before that.
        Acknowledge();
        window.OnImportFolder();
        EXPECT_EQ(Messages.back().rfind("Error: ", 0), 0u) << name << ": " << Messages.back();
        // A box that names the file names it as Windows writes it; what the reader says of the text names none.
        EXPECT_EQ(Messages.back().find(At(name).ToUtf8()), std::string::npos) << Messages.back();
        // Not each message names the file. Where one does, the full path has to be in it as well,
        // in the form that Windows writes.
        if (Messages.back().find(name) != std::string::npos) {
            ++named;
            EXPECT_NE(Messages.back().find(RFileName::ToWindowsForm(At(name)).ToUtf8()), std::string::npos)
                << Messages.back();
        }
        EXPECT_EQ(PresetBytes(), before) << name;
        EXPECT_EQ(Rows(window), (std::vector<std::string>{"Kept"})) << name;
    }
    EXPECT_EQ(named, 3) << "the empty, the cut and the nameless file are named";
}

TEST_F(PresetWindow, ButtonsStepThroughNestedFoldersAndOpenTheWindow) {
    WritePresets(kNested);
    // The first flag adds the buttons for the previous and the next preset. With false, as in the
    // test of the random button, only "presetbutton" is created.
    CreatePresetButtons(Manager, *Main, true, false, RPresetView::ByName());
    std::vector<std::string> names;
    for (const auto& button : Main->GetSpecialCaptionButtons()) names.push_back(button->Name.ToUtf8());
    EXPECT_EQ(names, (std::vector<std::string>{"presetbutton", "presetprevious", "presetnext"}));
    RCaptionButton& presets = *Main->GetSpecialCaptionButtons()[0];
    RCaptionButton& previous = *Main->GetSpecialCaptionButtons()[1];
    RCaptionButton& next = *Main->GetSpecialCaptionButtons()[2];
    EXPECT_TRUE(next.Separated);

    // Starts at index 0 with six presets, so the first step loads 1, Snare, and the sixth wraps
    // round from 5 to 0, Root.
    for (int32_t step = 0; step < 6; ++step) next.OnToggled(false);
    EXPECT_EQ(Owner.Loaded, (std::vector<RString>{"snare"_s, "tom"_s, "deep"_s, "lead"_s, "x"_s, "root"_s}));
    previous.OnToggled(false);
    EXPECT_EQ(Owner.Loaded.back(), u"x");
    Manager.CurrentIndex = -1;
    previous.OnToggled(false);
    // With six presets, n - 2 is 4, which is Lead; a plain step back from the end would have given
    // 5.
    EXPECT_EQ(Owner.Loaded.back(), u"lead") << "from -1, previous loads n - 2";

    presets.OnToggled(false);
    RPresetWindow* first = &OpenDialog<RPresetWindow>();
    // Index 4 is still current, so the window opens on Vocals, the folder of Lead.
    EXPECT_EQ(first->GetTree().GetCurrentItem()->Name, u"Vocals");
    presets.OnToggled(false);
    // The old window has been replaced by now, so "first" serves only for comparing addresses and
    // must not be used to reach it.
    EXPECT_NE(&OpenDialog<RPresetWindow>(), first) << "a click opens a fresh window in place of the old one";
}

TEST_F(PresetWindow, ANameWiderThanTheListStillShowsInOneColumn) {
    // The root element is called "p" here; presets are found below it all the same.
    WritePresets("<p><preset name=\"" + std::string(400, 'W') + "\" Value=\"w\"/></p>");
    RPresetWindow& window = OpenWindow();
    EXPECT_EQ(window.GetList().GetCount(), 1);
    EXPECT_EQ(window.GetList().GetColumnCount(), 1);
    EXPECT_GT(window.GetList().GetColumnWidth(), window.GetList().GetWidth());
}

/// Shows each preset by a square picture beside its name, as shape previews do.
class PicturePresetView : public RPresetView {
public:
    static constexpr int32_t kSide = 48;

    // Lets the base view fill the content first, because its text is used again in the new content
    // with the bitmap on the left. The bitmap goes to the caller through "picture", which stays
    // untouched when the base view returns false.
    bool PaintPresetContent(const RXmlItem& preset, RShared<RContentData>& content, RControl& control,
                            std::unique_ptr<RBitmap>& picture) const override {
        if (!GetPresetContent(preset, content, control)) return false;
        picture = std::make_unique<RBitmap>();
        picture->Create({kSide, kSide});
        content = RContentData::CreateFromTextAndBitmap(content->GetText(), *picture, RPicturePlacement::Left);
        return true;
    }
};

// Rows grow to the tallest picture, rather than squeeze it into a line; names alone keep the style's rows.
TEST_F(PresetWindow, RowsAreAsTallAsTheirPictures) {
    WritePresets(R"(<p><preset name="Ramp" Value="a"/><preset name="Dip" Value="b"/></p>)");
    const PicturePresetView pictures;
    RPresetListBox& shown = OpenWindow(pictures).GetList();
    EXPECT_GE(shown.GetItemHeight(), PicturePresetView::kSide);
    EXPECT_GE(shown.GetItemRect(0).GetHeight(), PicturePresetView::kSide);

    // Lets go of the first window before one with the plain view is opened. The reference "shown"
    // must not be used from here on.
    Manager.SetOpenWindow(nullptr);
    RPresetListBox& names = OpenWindow().GetList();
    EXPECT_FALSE(names.HasOption(RListBoxOption::AbsoluteItemHeight));
    EXPECT_LT(names.GetItemHeight(), PicturePresetView::kSide);
}

TEST_F(PresetWindow, TheRandomButtonMixesPresetsOnlyWhenThereAreTwo) {
    WritePresets(R"(<p><preset name="A" Value="a"/></p>)");
    RCaptionButton& random = CreateRandomButton(Manager, *Main);
    CreatePresetButtons(Manager, *Main, false, false, RPresetView::ByName());
    std::vector<std::string> names;
    for (const auto& button : Main->GetSpecialCaptionButtons()) names.push_back(button->Name.ToUtf8());
    // The random button was created first and so stands first.
    EXPECT_EQ(names, (std::vector<std::string>{"Random", "presetbutton"}));
    EXPECT_TRUE(random.Separated);
    random.OnToggled(false);
    // With a single preset there is nothing to mix, so a click loads nothing.
    EXPECT_TRUE(Owner.Loaded.empty());
    // The file is changed without telling the manager. The same button mixes on the next click,
    // which shows that it reads the presets at each click.
    WritePresets(R"(<p><preset name="A" Value="a"/><preset name="B" Value="b"/></p>)");
    random.OnToggled(false);
    EXPECT_EQ(Owner.Loaded.size(), 1u);
    EXPECT_EQ(Manager.CurrentIndex, 0) << "the randomizer leaves the current index";
}

TEST_F(PresetWindow, MenuAddOnABrokenFileShowsTheErrorAndKeepsIt) {
    WritePresets(R"(<p><preset name="A" Value="a"/>)");
    // The entry third from the end is Add, the first of the three that follow the presets.
    // Counting from the end works however many presets are listed, and the click lands three
    // pixels inside the entry's corner.
    System.Script([&] {
        RMenu& menu = OpenDialog<RMenu>();
        System.Click(menu,
                     menu.GetWindowPosition() + menu.GetItemRect(menu.GetCount() - 3).GetTopLeft() + RPoint{3, 3});
    });
    // The step above only clicks the entry; the error box follows from it, so its acknowledgement
    // comes second in the queue.
    Acknowledge();
    EXPECT_FALSE(ShowPresetMenu(Manager, *Main, "edit"_s, "close"_s, RPresetView::ByName()));
    EXPECT_EQ(PresetBytes(), R"(<p><preset name="A" Value="a"/>)");
    EXPECT_EQ(Messages.back().rfind("Error: ", 0), 0u);
}

TEST_F(PresetWindow, MenuListsTheRootPresetsAndCarriesOutThePick) {
    // The root holds a named preset, one with an empty name and one with no name at all. The
    // preset in F must not be listed, which leaves three presets and the menu's three own entries.
    WritePresets(R"(<Syncorpresets><preset name="A" Value="a"/><preset name="" Value="b"/><preset Value="n"/>
        <Directory Name="F"><preset name="C" Value="c"/></Directory></Syncorpresets>)");
    std::vector<std::string> entries;
    System.Script([&] {
        RMenu& menu = OpenDialog<RMenu>();
        for (const RMenuItem* item : menu.GetItems()) entries.push_back(item->GetText().ToUtf8());
        // Picks entry 1, the preset with the empty name, whose value "b" is then the only one
        // loaded.
        System.Click(menu, menu.GetWindowPosition() + menu.GetItemRect(1).GetTopLeft() + RPoint{3, 3});
    });
    EXPECT_FALSE(ShowPresetMenu(Manager, *Main, "edit"_s, "close"_s, RPresetView::ByName()));
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0], "A");
    EXPECT_EQ(entries[1], "Unnamed preset");
    EXPECT_EQ(entries[2], "") << "a preset without a name is listed with an empty caption";
    EXPECT_EQ(Owner.Loaded, (std::vector<RString>{"b"_s}));
    EXPECT_EQ(Manager.CurrentIndex, 0) << "the menu leaves the current index";
}

}  // namespace

// Changes the file behind an open window and then gives a command. Where the selected folder or
// preset is gone, or the file cannot be read, the command has to fail and leave the new file
// alone; where the selection still exists, it works on the new content.
TEST_F(PresetWindow, AFileChangedMeanwhileIsReadAgainBeforeAnyChange) {
    constexpr std::string_view kStart =
        R"(<Syncorpresets><Directory Name="F"><preset name="A"/></Directory></Syncorpresets>)";
    // One change from outside: Meanwhile is the text written while the window is open, and Command
    // is then run on the old selection.
    struct Case {
        const char* What;
        std::string_view Meanwhile;
        void (RPresetWindow::*Command)();
        const char* Typed;  ///< The name prompt's answer, or null for the question's yes.
    };
    // In the second case the row still exists but holds Z instead of A, so Replace has to compare
    // more than the row number, or it would overwrite a preset that the user did not choose.
    const Case cases[] = {
        {"the folder went", R"(<Syncorpresets><preset name="Other"/></Syncorpresets>)", &RPresetWindow::OnDeletePreset,
         nullptr},
        {"the preset was renamed",
         R"(<Syncorpresets><Directory Name="F"><preset name="Z"/></Directory></Syncorpresets>)",
         &RPresetWindow::OnReplacePreset, nullptr},
        {"the file broke", R"(<Syncorpresets><Directory Name="F"><preset name)", &RPresetWindow::OnNewFolder, "New"},
    };
    for (const Case& test : cases) {
        WritePresets(kStart);
        RPresetWindow& window = OpenWindow();
        SelectFolder(window, "F");
        SelectRow(window, 0);
        WritePresets(test.Meanwhile);
        // The prompt or the question comes first and the error after it, so the reply is queued
        // before the acknowledgement. Both have to be used up, which differs from a file already
        // broken at opening, where nothing is asked.
        if (test.Typed) {
            Type(test.Typed);
        } else {
            Answer(true);
        }
        Acknowledge();
        (window.*test.Command)();
        // Equal bytes also mean that the plain presets were not packed: a refused command writes
        // nothing at all.
        EXPECT_EQ(PresetBytes(), test.Meanwhile) << test.What;
        EXPECT_EQ(Messages.back().rfind("Error: ", 0), 0u) << test.What << ": " << Messages.back();
        EXPECT_TRUE(window.IsShown()) << test.What;
        EXPECT_EQ(System.GetPendingSteps(), 0u) << test.What;
    }

    // Where the selection is still there, the command applies to what the file holds now.
    WritePresets(kStart);
    RPresetWindow& window = OpenWindow();
    SelectFolder(window, "F");
    SelectRow(window, 0);
    // Theirs takes index 0 and moves A to 1. Deleting by the old index would remove Theirs, but A
    // is the one that goes.
    WritePresets(
        R"(<Syncorpresets><preset name="Theirs"/><Directory Name="F"><preset name="A"/></Directory></Syncorpresets>)");
    Answer(true);
    window.OnDeletePreset();
    EXPECT_EQ(PresetNames(), (std::vector<std::string>{"Theirs"}));
}
