/*
 * Runs the commands of the main menu on an open editor and checks what they store, show or open.
 * Web and mail addresses go to a recording shell, and message boxes are answered by steps that
 * must be queued before the command is chosen, one for each box. Several commands write the user's
 * style file or the global configuration, so the fixture removes the style file before and after
 * each test. Results are read back from the files or from the plug-in, not from the menu.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/weak_ptr.h"
#include "io/file.h"
#include "io/file_name.h"
#include "io/xml_item.h"
#include "main_menu_fixture.h"
#include "plugin/audio_plugin.h"
#include "shell/style_configuration.h"
#include "support/gui_controls/controls/frame_fit.h"

namespace {

// These change the user's preferences, and so run alone.
class MainMenuPreferences : public MainMenuTest {
protected:
    // The base opens the editor first and the style file goes after that, so a test that later
    // finds the file knows that its own commands or writes made it.
    void SetUp() override {
        MainMenuTest::SetUp();
        ForgetStyleFile();
    }
    void TearDown() override {
        ForgetStyleFile();
        MainMenuTest::TearDown();
    }

    // Loads the configuration anew on each call, so the answer is what was really written to the
    // file and not what the plug-in remembers.
    static RString GlobalAttribute(const char* key) {
        RXmlItem configuration;
        RAudioPlugin::LoadGlobalConfiguration(configuration);
        return configuration.GetAttribute(key);
    }
    static bool HasDefaultSettings() {
        RXmlItem configuration;
        RAudioPlugin::LoadGlobalConfiguration(configuration);
        return configuration.FindSubItem("DefaultSettings"_s) != nullptr;
    }

    /// A folder in place of the product's configuration file, which then cannot be written.
    static void BlockGlobalConfiguration() {
        const RString path = RAudioPlugin::GetGlobalConfigurationFileName();
        // A folder cannot be made where a file of the same name stands, so the file has to go
        // first.
        if (RFile::Exists(path)) RFile::Delete(path);
        RFile::CreatePath(path);
    }
    static void UnblockGlobalConfiguration() {
        const RString path = RAudioPlugin::GetGlobalConfigurationFileName();
        // Removes a folder and nothing else: a real configuration file at this path stays.
        if (RFile::IsDirectory(path)) RFile::RemoveFolder(path);
    }

    // Gives the menu as numbers in their order. A separator becomes -100, which is none of the
    // command numbers listed in the tests.
    static std::vector<int64_t> Values(const RMenu& menu) {
        std::vector<int64_t> values;
        for (int32_t index = 0; index < menu.GetCount(); ++index) {
            const RMenuItem& item = *menu.GetItem(index);
            values.push_back(item.IsSeparator() ? -100 : item.GetValue());
        }
        return values;
    }
};

// Must equal the number that Values() puts in for a separator.
constexpr int64_t kSeparator = -100;

TEST_F(MainMenuPreferences, ListsItsEntriesInOrderAndLeavesOutTheSizeOfAFixedEditor) {
    const std::vector<int64_t> all = {20, 0,  1,          kSeparator, 21, 23, 22, kSeparator, 30,
                                      31, 32, kSeparator, 15,         10, 13, 11, 12};
    EXPECT_EQ(Values(OpenMenu()), all);
    System->SavePicture(*RMainMenu::Find(*Plugin), "main_menu");
    ExpectControlsInsideFrames(*RMainMenu::Find(*Plugin), "main_menu");

    // Both directions are closed, which makes the editor one of fixed size. The open menu is not
    // touched; the next OpenMenu() builds a new one that sees the flags.
    Editor->ClearFlag(RControlFlag::ResizableX);
    Editor->ClearFlag(RControlFlag::ResizableY);
    std::vector<int64_t> fixed = all;
    // Counted from 0, index 4 is the entry 21 right after the first separator. Everything else
    // must stay, the separators included.
    fixed.erase(fixed.begin() + 4);
    EXPECT_EQ(Values(OpenMenu()), fixed);
}

TEST_F(MainMenuPreferences, AnewMenuReplacesTheOldOneAndOnlyAChoiceRunsACommand) {
    RMenu& first = OpenMenu();
    // The reference dangles once the menu is opened again, so a weak pointer is what can tell that
    // the menu is gone.
    const RWeakPtr<RMenu> firstAlive(&first);
    RMenu& second = OpenMenu();
    EXPECT_FALSE(firstAlive) << "opening the menu again deletes the previous one";

    // Closed without a choice: nothing is asked, shown or opened.
    second.Cancel();
    EXPECT_EQ(System->GetPendingSteps(), 0u);
    EXPECT_TRUE(Messages.empty());
    EXPECT_TRUE(Browser.Opened.empty());

    // A number of no command does nothing either.
    RMainMenu::RunCommand(*Editor, 99);
    EXPECT_TRUE(Messages.empty());

    // The last menu goes with the plug-in, without running a command.
    OpenMenu().ShowModeless(Editor);
    // The fixture's TearDown resets the pointer once more, which does nothing on an empty one.
    Plugin.reset();
    EXPECT_TRUE(Messages.empty());
}

TEST_F(MainMenuPreferences, WebPagesAndMailGoToTheMakersAddresses) {
    Choose(Command::Home);
    Choose(Command::AudioTutorials);
    Choose(Command::MailSupport);
    // The host is asked of RWebForm instead of being spelt out, so the expected addresses follow
    // whatever host is set.
    const std::string host = RWebForm::GetHost().ToUtf8();
    EXPECT_EQ(Browser.Opened,
              (std::vector<std::string>{"http://" + host + "/plugins/product.php?id=Syncor",
                                        "http://" + host + "/audiotutorials/",
                                        "mailto:" + RWebForm::GetSupportAddress().ToUtf8() + "?subject=Syncor"}));
    EXPECT_TRUE(Messages.empty());

    // Without a mail program the user hears of it.
    Browser.Fails = true;
    Answer();
    // The recording shell now returns no result, which the command has to take for a missing mail
    // program.
    Choose(Command::MailSupport);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0],
              "Information: Could not open your mail client. There is probably none configured in your system.");
}

TEST_F(MainMenuPreferences, DefaultSizeAndSettingsAreKeptOrTheFailureIsShown) {
    // The box holds up Choose() until it is answered, so the answer has to be in the queue
    // beforehand. One call answers one box.
    Answer();
    Choose(Command::SetDefaultEditorSize);
    Answer();
    Choose(Command::SetDefaultSettings);
    EXPECT_EQ(Messages, (std::vector<std::string>{"Information: Default editor size has successfuly been set.",
                                                  "Information: Default settings have successfuly been set."}));
    EXPECT_EQ(Plugin->GetDefaultSize(), Editor->GetSize());
    EXPECT_TRUE(HasDefaultSettings());

    // Drops the two messages of success, so that the count of 2 below stands for the failures.
    Messages.clear();
    BlockGlobalConfiguration();
    Answer();
    Choose(Command::SetDefaultSettings);
    Answer();
    Choose(Command::SetDefaultEditorSize);
    // Comes before the assertion, because a failing ASSERT leaves the test at once and the folder
    // would stay in place of the configuration.
    UnblockGlobalConfiguration();
    ASSERT_EQ(Messages.size(), 2u);
    for (const std::string& message : Messages) {
        // rfind with position 0 can match at the very start alone, which makes it a test for the
        // prefix.
        EXPECT_EQ(message.rfind("Error: ", 0), 0u) << message;
        // Spelt letter for letter as in the messages of success above. If those are ever changed,
        // change this too, or the check passes without testing anything.
        EXPECT_EQ(message.find("successfuly"), std::string::npos) << message;
    }
}

TEST_F(MainMenuPreferences, TheResetAsksFirstAndForgetsTheSizeAndTheStyle) {
    Plugin->SetDefaultSize({500, 400});
    WriteFile(RStyleConfiguration::GetFileName(), "<StyleConfiguration Style=\"Default\"/>");

    // "No" ends the command after the question, so one answer is enough here. "Yes" brings a
    // second box with the result and needs two.
    Answer(false);
    Choose(Command::ResetEditorSizeAndStyle);
    EXPECT_EQ(Plugin->GetDefaultSize(), (RSize{500, 400})) << "No changes nothing";
    EXPECT_TRUE(RFile::Exists(RStyleConfiguration::GetFileName()));

    Answer();
    Answer();
    Choose(Command::ResetEditorSizeAndStyle);
    // An empty size means that no default is stored any more.
    EXPECT_EQ(Plugin->GetDefaultSize(), RSize{});
    EXPECT_FALSE(RFile::Exists(RStyleConfiguration::GetFileName()));

    // A missing "Style.cfg" is no failure.
    Answer();
    Answer();
    Choose(Command::ResetEditorSizeAndStyle);

    const std::string question = "Question: Are you sure you want to reset the default editor size and style?";
    const std::string done =
        "Information: Default editor size and style has successfuly been reverted to original settings. Please "
        "restart your host for the changes to take effect.";
    // The three runs in turn: "No" leaves the question alone, "Yes" the question and the result,
    // and "Yes" without a style file the same two again, five messages in all.
    EXPECT_EQ(Messages, (std::vector<std::string>{question, question, done, question, done}));
}

TEST_F(MainMenuPreferences, AStyleFileThatCannotBeDeletedIsReported) {
    // Makes a folder with the style file's name, which the command cannot delete as a file.
    RFile::CreatePath(RStyleConfiguration::GetFileName());
    Answer();
    Answer();
    Choose(Command::ResetEditorSizeAndStyle);
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_EQ(Messages[1].rfind("Error: ", 0), 0u) << Messages[1];
}

TEST_F(MainMenuPreferences, AnEditorModeIsStoredForEveryInstanceAndRebuildsTheEditor) {
    // Starts from a mode that is none of those chosen below, so the first round is a real change.
    Plugin->SetEditorMode(REditorMode::Knobs);
    // "Buttons" comes twice on purpose: the second round chooses the mode that is already current
    // and must still rebuild the contents.
    for (const auto& [command, name] : {std::pair{32, "Buttons"}, {32, "Buttons"}, {30, "Sliders"}}) {
        const RWeakPtr<RHeaderBar> before(Editor->GetHeaderBar());
        Choose(command);
        EXPECT_EQ(GlobalAttribute("EditorMode"), RString(name));
        // The commands follow the order of the modes from 30 on: 32 gives 32 - 30 = 2, and 30
        // gives 0.
        EXPECT_EQ(Plugin->EditorMode, static_cast<REditorMode>(command - 30)) << "the panel is built in that mode";
        EXPECT_FALSE(before) << "the contents were built anew, also for the mode that was current";
        ASSERT_NE(Editor->GetHeaderBar(), nullptr);
    }
    EXPECT_TRUE(Messages.empty());
}

TEST_F(MainMenuPreferences, TheStyleCommandKeepsTheStyle) {
    Choose(Command::Style);
    RXmlItem written;
    // SetUp() removed the file, so being able to load it shows that the command wrote it.
    ASSERT_TRUE(written.LoadFromFile(RStyleConfiguration::GetFileName()));
    EXPECT_EQ(written.GetName(), "StyleConfiguration"_s);
}

TEST_F(MainMenuPreferences, SettingsOpensOneWindowOverTheEditor) {
    Choose(Command::Settings);
    // Watches the first window, as choosing the command again deletes it.
    const RWeakPtr<RControl> first(Editor->GetSettingsWindow());
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsShown());
    EXPECT_EQ(first->GetWindowState().GetOwner(), Editor);

    Choose(Command::Settings);
    EXPECT_FALSE(first) << "the window opened before goes";
    ASSERT_NE(Editor->GetSettingsWindow(), nullptr);
    EXPECT_TRUE(Editor->GetSettingsWindow()->IsShown());
}

TEST_F(MainMenuPreferences, MIDISettingsOpensItsWindow) {
    const auto findShown = [] {
        for (RControl* window : RWindows::Get().GetTopWindows()) {
            if (window->GetId() == "MIDISettings"_s && window->IsShown()) return window;
        }
        // The cast gives both returns the type RControl*; a bare nullptr would leave the lambda
        // with two different return types.
        return static_cast<RControl*>(nullptr);
    };
    // Makes sure that the window found afterwards was opened by the command.
    ASSERT_EQ(findShown(), nullptr);
    Choose(Command::ControllerEditor);
    EXPECT_NE(findShown(), nullptr);
}

}  // namespace
