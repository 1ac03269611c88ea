/*
 * Checks the context help from its text up to its windows: how help is composed and collected from
 * controls, what F1 and the help button show, and how the manual and the window picture are
 * written to disk. Help windows and dialogs run modal loops, so a test first queues its reactions
 * with System.Script and then makes the call that opens the window. The queued steps run inside
 * that loop in the order in which they were queued, and a pending count of 0 afterwards proves
 * that each window really appeared. A substitute shell records what would have been opened.
 */
#include "editors/help/context_help.h"

#include "core/translation.h"
#include "dialogs/files/file_dialog.h"
#include "editors/help/viewer_window.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/edit.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/controls/static.h"
#include "gui_core/layout_side.h"
#include "gui_core/windows.h"
#include "io/file.h"
#include "io/file_stream.h"
#include "io/module.h"
#include "io/xml_item.h"
#include "platform/shell.h"
#include "stml/container.h"
#include "stml/paragraph.h"
#include "stml/stml.h"
#include "support/gui_core/gui_fixture.h"
#include "support/gui_core/test_controls.h"
#include "support/process_folders.h"
#include "support/scratch_folder.h"

namespace {

const RString kSeparator = "<justify><s/></justify>";

// The markup that ComposeHelpText is expected to put around a heading. The tests compare the text
// literally, so the two have to change together.
RString Heading(const char* text) {
    return "<center invert=1 singleline=1><l2>" + RString(text) + "</l2></center>";
}

/// A control of a kind that explains its own use, as knobs and splitters do.
class Described : public RTestControl {
public:
    Described(RControl* parent, const RString& id, RRect rect, const RString& help)
        : RTestControl(parent, id, rect, RControlType::Knob) {
        SetHelp(help);
    }

    // Keeps what the base class collects, such as the text from SetHelp, and adds general usage to
    // it. MakeControls uses this kind for "Gain".
    void BuildHelp(RXmlItem& item) override {
        RControl::BuildHelp(item);
        item.SetAttribute("controlname", "Knob");
        item.SetAttribute("control", "Knobs turn.");
        item.AddSubItem("controlitem").SetText("<control>Drag up</control> to raise it.");
    }
};

/// Opens nothing, and remembers what it was asked to open.
class RecordingShell : public platform::Shell {
public:
    std::optional<int32_t> StartProgram(const platform::ShellRequest&) override { return std::nullopt; }
    std::optional<int32_t> Open(const platform::ShellRequest& request) override {
        // Recorded before the refusal is decided, so a test can still learn which file was tried
        // when nothing opened it.
        Opened.emplace_back(request.File);
        return Refusing ? std::nullopt : std::optional<int32_t>(0);
    }

    std::vector<RString> Opened;
    /// As where no program takes web pages.
    bool Refusing = false;
};

/// The words of a document's paragraphs, cells left out.
RString PlainText(const RSTMLContainer& container) {
    RString text;
    for (const auto& item : container.Children) {
        if (const auto* paragraph = dynamic_cast<const RSTMLParagraph*>(item.get())) {
            for (const RSTMLRun& run : paragraph->Runs) text += run.Text;
            text += u'\n';
        } else if (const auto* inner = dynamic_cast<const RSTMLContainer*>(item.get())) {
            text += PlainText(*inner);
        }
    }
    return text;
}

class ContextHelp : public RGuiTest {
protected:
    ContextHelp() {
        // Service and shell are installed globally as pointers to members of this fixture. The
        // destructor takes them out again in its body, which runs before the members are
        // destroyed, so no dangling pointer stays installed.
        RHelpService::Install(&Service);
        platform::SubstituteShell(&Shell);
    }
    ~ContextHelp() override {
        platform::SubstituteShell(nullptr);
        RHelpService::Install(nullptr);
    }

    template <typename T>
    static T* FindWindow() {
        for (RControl* window : RWindows::Get().GetTopWindows()) {
            if (auto* found = dynamic_cast<T*>(window); found && found->IsShown()) return found;
        }
        return nullptr;
    }

    static RViewerWindow& HelpWindow() {
        RViewerWindow* help = FindWindow<RViewerWindow>();
        // Thrown so that a step that runs without a help window reports that plainly and does not
        // go on with a null pointer.
        if (!help) throw std::logic_error("no help window is open");
        return *help;
    }

    static RString ShownText(const RViewerWindow& help) {
        const auto& shown = dynamic_cast<RStatic&>(*help.GetViewer().FindControl("static"));
        const RShared<RContentData> content = shown.GetShownContent();
        // Help may be shown as a formatted document or as plain text, so both are reduced to a
        // plain string that tests can search.
        return content->GetSTML() ? PlainText(content->GetSTML()->GetItems()) : content->GetText();
    }

    /// What an earlier test left in a folder that outlives it.
    static void Forget(const RString& path) {
        if (RFile::Exists(path)) RFile::Delete(path);
    }

    /// As the next scripted step, expects an error box shown over `window`, and closes it with Enter.
    void ScriptErrorBoxAnswer(const RControl& window) {
        System.Script([this, &window] {
            RControl* box = nullptr;
            for (RControl* open : RWindows::Get().GetTopWindows()) {
                // The box is recognised as a shown top window other than the given one, so the
                // help window must already be closed by the time this step runs.
                if (open->IsShown() && open != &window) box = open;
            }
            // A failed assertion leaves only this step, not the test that queued it.
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->GetText(), RString("Error"));
            System.PressKey(RKey::Enter);
        });
    }

    void PressF1(RControl& window, const RControl& over, RModifiers keys = {}) {
        // The key event carries the middle of `over` as its position, in the coordinates of
        // `window`. The control to explain is found from that point and not from the focus.
        const RPoint middle = over.GetWindowPosition() + RPoint{over.GetWidth() / 2, over.GetHeight() / 2};
        window.DispatchEvent({.Kind = RSystemEvent::KeyDown, .Position = middle, .Modifiers = keys, .Key = RKey::F1});
    }

    // Builds the cases the tests need: "Gain" with help and usage, "Pan" with help only, "Mute"
    // with none, and "Cap" inside "Gain", which passes questions on to its parent.
    RWindowPtr<RTestWindow> MakeControls(const RString& id = "Controls") {
        auto window = MakeWindow<RTestWindow>(id, RSize{300, 200});
        window->SetHelp("<name>Controls</name> hold three controls.");
        window->Add<Described>("Gain", RRect{10, 10, 59, 59}, "<name>Gain</name> sets the level.");
        window->Add<RTestControl>("Pan", RRect{70, 10, 119, 59}).SetHelp("<name>Pan</name> places the track.");
        window->Add<RTestControl>("Mute", RRect{130, 10, 179, 59});
        RControl& cap = window->FindControl("Gain")->Add<RTestControl>("Cap", RRect{5, 5, 24, 24});
        // With this flag the control's own text below must never appear. It is there so that a
        // test would notice if it did.
        cap.SetFlag(RControlFlag::UseParentHelp);
        cap.SetHelp("<name>Cap</name> is never shown.");
        window->Show();
        System.ProcessMessages();
        return window;
    }

    /// The files of the test live on the scratch drive.
    ScratchFolder Folder;
    RHelpWindowService Service;
    RecordingShell Shell;
};

TEST_F(ContextHelp, TheTextHasHeadingsOnlyWhereTwoKindsOfHelpMeet) {
    // Built with the same translation call as the program's text, so the comparison does not
    // depend on the language in use.
    const RString hint = "<p/><p><i><cgreen>" +
                         RTranslate(
                             "Move mouse cursor on a control and press F1 to get detailed info about it. If the "
                             "F1 key is captured by another application, try using Ctrl+F1, Shift+F1 or "
                             "another combination.") +
                         "</cgreen></i></p>";
    // Ends inside an open table cell, so each expected text that uses it closes the cell with
    // </td></tr>.
    const RString usage = Heading("General control usage") + "<tr><td><justify></justify>";
    // "Control meaning" appears only when both information and usage are present. Usage brings its
    // own heading even when it stands alone. No input at all must give no text, which is different
    // from an empty one.
    const struct {
        const char* Name;
        const char* Info;
        const char* Control;
        std::vector<const char*> Items;
        const char* Collected;
        std::optional<RString> Expected;
    } cases[] = {
        {"info alone", "Info.", nullptr, {}, "", kSeparator + "Info."},
        {"info and usage",
         "Info.",
         "Use it.",
         {},
         "",
         Heading("Control meaning") + kSeparator + "Info.<p/>" + usage + "Use it.</td></tr>"},
        {"points of use alone", nullptr, nullptr, {"One.", "Two."}, "", usage + "<li>One.</li><li>Two.</li></td></tr>"},
        {"collected help gets the hint",
         nullptr,
         nullptr,
         {},
         "<justify><s/></justify>Part.",
         kSeparator + "Part." + hint},
        {"nothing", nullptr, nullptr, {}, "", std::nullopt},
    };
    for (const auto& test : cases) {
        RXmlItem item("help");
        // Null entries leave the attribute out altogether, so the cases test missing help and not
        // empty help.
        if (test.Info) item.SetAttribute("info", test.Info);
        if (test.Control) item.SetAttribute("control", test.Control);
        for (const char* point : test.Items) item.AddSubItem("controlitem").SetText(point);
        const std::optional<RString> text = RContextHelp::ComposeHelpText(item, test.Collected);
        if (!test.Expected) {
            EXPECT_FALSE(text) << test.Name;
            continue;
        }
        ASSERT_TRUE(text) << test.Name;
        // Each composed text starts with the macros that define tags such as <name>. Without them
        // the tags in a control's help would have no meaning.
        EXPECT_EQ(*text, RContextHelp::GetMacros() + *test.Expected) << test.Name;
    }
    EXPECT_TRUE(RContextHelp::GetMacros().StartsWith("<tagset name=\"name\"><b><cred></tagset>"));
    EXPECT_TRUE(RContextHelp::GetMacros().EndsWith("<tagset name=\"range\"><cgreen></tagset>"));
}

TEST_F(ContextHelp, AControlThatUsesItsParentsHelpShowsIt) {
    auto window = MakeControls();
    RXmlItem item("help");
    // The result is the control that the help is really about: asking for "Cap" has to come back
    // with its parent "Gain" as well as the parent's text.
    RControl& subject = RContextHelp::CollectHelpItem(*window->FindControl("Cap"), item);
    EXPECT_EQ(&subject, window->FindControl("Gain"));
    EXPECT_EQ(item.GetAttribute("info"), RString("<name>Gain</name> sets the level."));
}

TEST_F(ContextHelp, F1ShowsTheHelpOfEachControlUnderThePointer) {
    auto window = MakeControls();
    const struct {
        const char* Over;
        RModifiers Keys;
        const char* Shown;
    } cases[] = {
        {"Gain", {}, "Gain sets the level."},
        {"Cap", {}, "Gain sets the level."},
        {"Pan", RModifier::Ctrl, "Pan places the track."},
        {"Pan", RModifier::Shift, "Pan places the track."},
    };
    for (const auto& test : cases) {
        // The capture by reference is sound because PressF1 does not return before the modal
        // window is closed, so `test` still exists when the step runs.
        System.Script([&] {
            RViewerWindow& help = HelpWindow();
            EXPECT_EQ(help.GetWindowState().GetOwner(), window.get()) << test.Over;
            EXPECT_EQ(help.GetText(), RString("Information"));
            EXPECT_TRUE(ShownText(help).Contains(test.Shown)) << test.Over;
            EXPECT_GE(help.GetClientRect().GetWidth(), 400);
            EXPECT_FALSE(help.HasFlag(RControlFlag::AutoSaveState));
            const auto& row = help.GetButtonRow().Layout->GetControls();
            ASSERT_EQ(row.size(), 2u);
            EXPECT_EQ(row[0]->GetId(), RString("Generate"));
            EXPECT_EQ(row[1]->GetId(), RString("okbutton"));
            System.SavePicture(help, "help-window");
            // Enter closes the help window and so ends the modal loop that PressF1 is waiting in.
            System.PressKey(RKey::Enter);
        });
        PressF1(*window, *window->FindControl(test.Over), test.Keys);
        EXPECT_EQ(System.GetPendingSteps(), 0u) << test.Over;
    }
    // Closing the help with Enter must not write or open the manual. Only the "Generate" button
    // does that.
    EXPECT_TRUE(Shell.Opened.empty());

    // Without help F1 shows nothing: a modal loop here would fail for want of a step.
    PressF1(*window, *window->FindControl("Mute"));
    EXPECT_EQ(System.GetModalDepth(), 0);
}

TEST_F(ContextHelp, AHelpSectionSpeaksForItsPartsAndSoDoesAHelpButton) {
    auto window = MakeWindow<RTestWindow>("Groups", RSize{300, 200});
    auto& section = window->Add<RTestControl>("Section", RRect{10, 10, 139, 99}, RControlType::Panel);
    section.SetFlag(RControlFlag::HelpSection);
    section.Add<RTestControl>("Left", RRect{5, 5, 44, 44}).SetHelp("<name>Left</name> goes left.");
    auto& inner = section.Add<RTestControl>("Inner", RRect{50, 5, 119, 79}, RControlType::Panel);
    // A section within a section: its parts are expected in the outer section's text too, after
    // the parts that come before it.
    inner.SetFlag(RControlFlag::HelpSection);
    inner.Add<RTestControl>("Deep", RRect{5, 5, 44, 44}).SetHelp("<name>Deep</name> lies deep.");
    auto& hidden = section.Add<RTestControl>("Hidden", RRect{5, 50, 44, 69});
    hidden.SetHelp("<name>Hidden</name> is not shown.");
    hidden.SetVisible(false);
    auto& plain = window->Add<RTestControl>("Plain", RRect{150, 10, 279, 99}, RControlType::Panel);
    plain.Add<RTestControl>("Right", RRect{5, 5, 44, 44}).SetHelp("<name>Right</name> goes right.");
    window->Show();
    System.ProcessMessages();

    // Each part is introduced by the separator, the nested part follows in order, and the
    // invisible control adds nothing.
    EXPECT_EQ(RWindows::CollectHelp(section),
              kSeparator + "<name>Left</name> goes left." + kSeparator + "<name>Deep</name> lies deep.");
    EXPECT_EQ(RWindows::CollectHelp(plain), RString());
    EXPECT_EQ(RWindows::CollectHelp(*window), RString()) << "a window is no section of its own";

    System.Script([&] {
        const RString shown = ShownText(HelpWindow());
        EXPECT_TRUE(shown.Contains("Left goes left.")) << shown.ToUtf8();
        EXPECT_TRUE(shown.Contains("Deep lies deep."));
        // The hint about F1 is added to collected help, since the reader can then ask about each
        // part by itself.
        EXPECT_TRUE(shown.Contains("press F1 to get detailed info"));
        EXPECT_FALSE(shown.Contains("Hidden"));
        HelpWindow().RequestClose();
    });
    RContextHelp::Show(RHelpMode::Button, section);
    // The help button of a panel that has nothing of its own to say speaks for the parts below it; F1 over the panel
    // asks about the panel alone, and finds nothing.
    System.Script([&] {
        const RString shown = ShownText(HelpWindow());
        EXPECT_TRUE(shown.Contains("Right goes right.")) << shown.ToUtf8();
        EXPECT_FALSE(shown.Contains("Sorry"));
        HelpWindow().RequestClose();
    });
    RContextHelp::Show(RHelpMode::Button, plain);
    // No step is queued for this call. F1 has nothing to show here, so no modal loop may start.
    RContextHelp::Show(RHelpMode::Key, plain);
    EXPECT_EQ(System.GetPendingSteps(), 0u);
}

TEST_F(ContextHelp, TheHelpButtonSaysSoWhenThereIsNoHelp) {
    auto window = MakeControls();
    System.Script([&] {
        RViewerWindow& help = HelpWindow();
        // A click on the help button always gets an answer, while F1 over the same control stays
        // silent.
        EXPECT_TRUE(ShownText(help).Contains("Sorry, no help is defined for this control."));
        // Without any help there is nothing to put into a manual, so the button that writes it is
        // missing.
        EXPECT_EQ(help.GetBrowserButton(), nullptr);
        help.RequestClose();
    });
    RContextHelp::Show(RHelpMode::Button, *window->FindControl("Mute"));
    EXPECT_EQ(System.GetPendingSteps(), 0u);
}

TEST_F(ContextHelp, TheBrowserButtonWritesTheManualAndOpensIt) {
    // The manual takes in the include files at the root of the drive, where other tests put theirs.
    const SharedPlaceLock driveRoot("DriveRoot");
    auto window = MakeControls("Korvane Tester");
    System.Script([&] {
        RButton& browser = *HelpWindow().GetBrowserButton();
        // Clicks 3 pixels inside the button's corner, as a user would, and not through a direct
        // call.
        System.Click(HelpWindow(), browser.GetWindowPosition() + RPoint{3, 3});
    });
    Service.ShowContextHelp(RHelpMode::Key, *window);
    // ShowContextHelp returns only after its window is closed, so the shell's record can be read
    // right away.
    ASSERT_EQ(Shell.Opened.size(), 1u);
    const RString& manual = Shell.Opened.front();
    // Only the second word of the window's id goes into the file name, so that "Tester" gives
    // Tester_documentation.htm.
    EXPECT_TRUE(manual.EndsWith("/Documentations/Tester_documentation.htm")) << manual.ToUtf8();
    EXPECT_TRUE(RFile::Exists(manual));
    EXPECT_TRUE(RFile::IsDirectory(RFileName::Combine(RFileName::GetDirectory(manual), "images")));

    // Closed in any other way, the window writes nothing.
    System.Script([&] { HelpWindow().RequestClose(); });
    Service.ShowContextHelp(RHelpMode::Key, *window);
    // The count stays at 1 from the first round, which shows that the second window opened
    // nothing.
    EXPECT_EQ(Shell.Opened.size(), 1u);
}

// Where no program opens web pages, a box says where the manual lies, so that the user can open it by hand.
TEST_F(ContextHelp, AManualThatNoProgramOpensIsPointedOut) {
    // The manual takes in the include files at the root of the drive, where other tests put theirs.
    const SharedPlaceLock driveRoot("DriveRoot");
    auto window = MakeControls("Korvane Tester");
    // The manual is still written as before. Only opening it fails, which must lead to a message
    // and not to silence.
    Shell.Refusing = true;
    System.Script([&] {
        System.Click(HelpWindow(), HelpWindow().GetBrowserButton()->GetWindowPosition() + RPoint{3, 3});
    });
    // Filled inside the step and checked afterwards, because the box is gone once the call
    // returns.
    RString shown;
    // The second step waits for the box that follows the help window, so it has to be queued after
    // the click that causes it.
    System.Script([&] {
        RControl* box = nullptr;
        for (RControl* open : RWindows::Get().GetTopWindows()) {
            if (open->IsShown() && open != window.get()) box = open;
        }
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetText(), RString("Information"));
        shown = dynamic_cast<RStatic&>(*box->FindControl("Info")).GetShownContent()->GetText();
        System.PressKey(RKey::Enter);
    });
    Service.ShowContextHelp(RHelpMode::Key, *window);
    EXPECT_EQ(System.GetPendingSteps(), 0u);
    ASSERT_EQ(Shell.Opened.size(), 1u);
    EXPECT_TRUE(RFile::Exists(Shell.Opened.front()));
    // The box gives the path in Windows form, so the recorded path is converted before it is
    // looked for.
    EXPECT_TRUE(shown.Contains(RFileName::ToWindowsForm(Shell.Opened.front()))) << shown.ToUtf8();
}

TEST_F(ContextHelp, AFailedManualIsReported) {
    // A folder where the manual belongs.
    auto window = MakeControls("Korvane Blocked");
    // CreatePath makes a directory with the manual's own name. A file cannot be created there,
    // which forces the failure without touching any permissions.
    RFile::CreatePath(
        RFileName::Combine(RWindows::Get().GetModule().GetDataPath(), "Documentations/Blocked_documentation.htm"));
    System.Script([&] {
        System.Click(HelpWindow(), HelpWindow().GetBrowserButton()->GetWindowPosition() + RPoint{3, 3});
    });
    ScriptErrorBoxAnswer(*window);
    Service.ShowContextHelp(RHelpMode::Key, *window);
    EXPECT_EQ(System.GetPendingSteps(), 0u);
    // A manual that was not written must not be handed to the shell either.
    EXPECT_TRUE(Shell.Opened.empty());
}

TEST_F(ContextHelp, TheHelpButtonWithCtrlAltAndShiftAsksWhereToWriteTheManual) {
    // The manual takes in the include files at the root of the drive, where other tests put theirs.
    const SharedPlaceLock driveRoot("DriveRoot");
    auto window = MakeControls();
    const ScratchFolder& folder = Folder;
    // Removes a dialog state stored by an earlier run, so that the dialog starts out the same each
    // time.
    Forget(RFileName::Combine(RWindows::Get().GetModule().GetDataPath(), "generatedocumentation.winstate"));

    // Two of the three keys are not enough.
    System.HoldKeys(RModifier::Ctrl | RModifier::Alt);
    // With only Ctrl and Alt held, the button opens the ordinary help window, and the step finds
    // it and closes it.
    System.Script([&] { HelpWindow().RequestClose(); });
    Service.OnHelpButtonClick(*window);
    EXPECT_EQ(System.GetPendingSteps(), 0u);

    System.HoldKeys(RModifier::Ctrl | RModifier::Alt | RModifier::Shift);
    // Cancel goes first. In the other order, the file written by the confirmed round would make
    // the cancelled one seem to have written it.
    for (bool confirm : {false, true}) {
        System.Script([&] {
            RFileDialog* dialog = FindWindow<RFileDialog>();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->GetText(), RString("Generate documentation"));
            if (!confirm) return dialog->EndWithResult(RModalValue::Cancel);
            dialog->SetPath(folder.GetPath(), false);
            // Typed without an extension; the manual is expected as manual.htm.
            dialog->GetNameEdit()->SetText("manual");
            dialog->OnOk();
        });
        Service.OnHelpButtonClick(*window);
        EXPECT_EQ(System.GetPendingSteps(), 0u);
        EXPECT_EQ(RFile::Exists(folder / "manual.htm"), confirm);
    }

    // A manual that cannot be written is reported: here a file stands where its pictures belong.
    RFile::CreatePath(folder / "blocked folder");
    // The manual needs a directory called "images" beside it. A file of that name keeps it from
    // being created.
    RStdFileStream(folder / "blocked folder/images", RFileMode::Create).Close();
    System.Script([&] {
        RFileDialog& dialog = *FindWindow<RFileDialog>();
        dialog.SetPath(folder / "blocked folder", false);
        dialog.GetNameEdit()->SetText("manual");
        dialog.OnOk();
    });
    ScriptErrorBoxAnswer(*window);
    Service.OnHelpButtonClick(*window);
    EXPECT_EQ(System.GetPendingSteps(), 0u);
    // The simulated keys stay held until they are released, so this is done before the test ends.
    System.HoldKeys({});
}

TEST_F(ContextHelp, TheRightClickWithCtrlAltAndShiftSavesTheWindowsPicture) {
    auto window = MakeControls();
    RString name = RWindows::Get().GetModule().GetName();
    // The picture's name is the module's name without its first word, followed by a two-digit
    // number.
    name.ReplaceAll("Korvane ", {});
    const RString first = "C:/" + name;
    for (const char* number : {"02", "03"}) Forget(first + number + ".png");
    // With 00 and 01 taken and 02 and 03 cleared, the next free number has to be 02. Existing
    // pictures must not be overwritten.
    for (const char* number : {"00", "01"}) RStdFileStream(first + number + ".png", RFileMode::Create).Close();

    Service.OnHelpButtonRightClick(*window);
    // Without the three keys the right click saves nothing. Checking this first keeps the later
    // check meaningful.
    EXPECT_FALSE(RFile::Exists(first + "02.png"));

    System.HoldKeys(RModifier::Ctrl | RModifier::Alt | RModifier::Shift);
    Service.OnHelpButtonRightClick(*window);
    System.HoldKeys({});
    ASSERT_TRUE(RFile::Exists(first + "02.png"));
    RStdFileStream file(first + "02.png");
    RBitmap image;
    image.LoadPNG(file);
    // The picture shows the whole window at its own size, and loading it also proves that the file
    // is a complete PNG.
    EXPECT_EQ(image.GetSize(), window->GetSize());
    // Whatever cursor is shown while saving, the arrow has to be back afterwards.
    EXPECT_EQ(System.GetShownCursor(), RStdCursor::Arrow);
}

}  // namespace
