// F1 over the product's editor, with the help texts that the package ships, and a host that closes the editor while
// the help is open.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "editors/help/context_help.h"
#include "editors/help/documentation.h"
#include "editors/help/viewer_window.h"
#include "graphics/bitmap.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/controls/static.h"
#include "gui_core/windows.h"
#include "hosts/plugin_object.h"
#include "hosts/vst2/vst2_adapter.h"
#include "io/file.h"
#include "io/file_name.h"
#include "io/file_stream.h"
#include "io/module.h"
#include "io/xml_item.h"
#include "plugin/audio_plugin.h"
#include "stml/container.h"
#include "stml/paragraph.h"
#include "stml/stml.h"
#include "support/hosts/vst2_host.h"
#include "support/io/documentation_parts.h"
#include "support/process_folders.h"
#include "support/scratch_folder.h"
#include "support/shell/editor_fixture.h"
#include "syncor/syncor_audio_effect_plugin.h"

namespace {

/// Where the build puts what the package installs into the user's folder "Korvane".
const std::filesystem::path kShippedHelp = "Korvane/Data/DocEffects";

// The string is sized before the read and filled in place, so zero bytes in a picture are kept.
// The length goes through int32_t, which limits this to files below 2 GB.
std::string ReadAll(const RString& path) {
    RStdFileStream file(path);
    std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
    file.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

/// The words of a document's paragraphs, as one line.
std::string PlainText(const RSTMLContainer& container) {
    // Runs are joined without a gap, because a change of style may fall inside a word; the space
    // comes after each whole paragraph. Paragraphs "Press" and "F1" give "Press F1 ". Nested
    // containers are walked in place, which keeps the reading order, and other items are skipped.
    std::string text;
    for (const auto& item : container.Children) {
        if (const auto* paragraph = dynamic_cast<const RSTMLParagraph*>(item.get())) {
            for (const RSTMLRun& run : paragraph->Runs) text += run.Text.ToUtf8();
            text += ' ';
        } else if (const auto* inner = dynamic_cast<const RSTMLContainer*>(item.get())) {
            text += PlainText(*inner);
        }
    }
    return text;
}

/// The first words of a help text as the help window shows them: the markup left out.
std::string Opening(const RString& help) {
    std::string plain = std::regex_replace(help.ToUtf8(), std::regex("<[^>]*>"), "");
    // The text must hold something besides spaces and markup: with nothing found, substr would get
    // npos and throw.
    plain = plain.substr(plain.find_first_not_of(' '));
    // Cuts at the first punctuation mark or after 24 bytes, whichever comes first. "<b>Gain</b> of
    // the input: more" gives "Gain of the input", 17 bytes. Without a mark, find_first_of returns
    // npos, the largest size_t, and the limit of 24 applies.
    return plain.substr(0, std::min<size_t>(plain.find_first_of(".;:"), 24));
}

class EditorHelp : public EditorTest {
protected:
    // Both settings are global and outlast the test, so the destructor resets them. The service is
    // the member Help, destroyed right after the destructor's body, and must be uninstalled before
    // that.
    EditorHelp() {
        RSetProductEffect(&SyncorAudioEffectPluginInterface);
        RHelpService::Install(&Help);
    }
    ~EditorHelp() override {
        RHelpService::Install(nullptr);
        RSetProductEffect(nullptr);
    }

    // The effect comes first, then the help texts, and the editor opens last, so the texts are in
    // place by the time its controls exist. A failed assertion here skips the test's body but not
    // TearDown.
    void SetUp() override {
        EditorTest::SetUp();
        Effect = RCreateVSTPluginMain(&Vst2VersionHost);
        ASSERT_NE(Effect, nullptr);
        HelpTexts.emplace().CopyFrom(kShippedHelp);
        ASSERT_EQ(Dispatch(Vst2::effEditOpen, 0, 0, &HostWindow), 1);
        ASSERT_NE(System, nullptr);
        System->ProcessMessages();
    }
    // Effect is still null if SetUp failed early. The tests leave the editor open, so effClose
    // reaches an effect whose editor was not closed first; the help texts go only after that.
    void TearDown() override {
        if (Effect) Dispatch(Vst2::effClose);
        HelpTexts.reset();
        EditorTest::TearDown();
    }

    Vst2::VstIntPtr Dispatch(int32_t opcode, int32_t index = 0, Vst2::VstIntPtr value = 0, void* ptr = nullptr) {
        return Effect->dispatcher(Effect, opcode, index, value, ptr, 0.0f);
    }
    // Looked up anew on each call, because the window changes when the host closes and reopens the
    // editor. It may be called only while the editor is open.
    RControl& Editor() {
        return static_cast<Vst2::RAudioPluginVSTAdapter*>(Effect->object)->GetPlugin().GetEditor()->GetWindow();
    }

    // Hidden help windows do not count, so null means that no help is on screen.
    static RViewerWindow* OpenHelp() {
        for (RControl* window : RWindows::Get().GetTopWindows()) {
            if (auto* help = dynamic_cast<RViewerWindow*>(window); help && help->IsShown()) return help;
        }
        return nullptr;
    }

    // Help content comes either as parsed STML or as plain text; both end up as one string that
    // can be searched. The shared pointer keeps the content alive while it is read.
    static std::string ShownText(const RViewerWindow& help) {
        const RShared<RContentData> content =
            dynamic_cast<RStatic&>(*help.GetViewer().FindControl("static")).GetShownContent();
        return content->GetSTML() ? PlainText(content->GetSTML()->GetItems()) : content->GetText().ToUtf8();
    }

    // The key event carries the pointer's position, which decides whose help is asked for.
    void PressF1(RPoint point) {
        Editor().DispatchEvent({.Kind = RSystemEvent::KeyDown, .Position = point, .Key = RKey::F1});
    }

    /// A point of the editor at which F1 asks for the help of `control` itself, not of one of its parts.
    std::optional<RPoint> PointOf(RControl& control) {
        // Tries a grid of points, starting one pixel inside the edge: a control 10 wide is probed
        // at x = 1, 4 and 7. A free strip narrower than 3 pixels can be missed.
        constexpr int32_t kStep = 3;
        const RPoint origin = control.GetWindowPosition();
        for (int32_t y = 1; y < control.GetHeight(); y += kStep) {
            for (int32_t x = 1; x < control.GetWidth(); x += kStep) {
                const RPoint point = origin + RPoint{x, y};
                RXmlItem item;
                // CollectHelpItem returns the control whose help applies at the point, which may
                // be an ancestor of the one found there. Only that result counts here; the item is
                // thrown away.
                if (&RContextHelp::CollectHelpItem(Editor().FindControlAt(point), item) == &control) return point;
            }
        }
        return std::nullopt;
    }

    /// The shown controls that explain themselves, where the pointer finds them.
    static void CollectExplained(RControl& control, std::vector<RControl*>& found) {
        // A hidden or empty control ends the walk for its whole subtree, since the pointer cannot
        // reach its children either.
        if (!control.IsVisible() || control.GetSize().IsEmpty()) return;
        // A control that defers to its parent's help is left out itself, but its children are
        // still visited.
        if (!control.GetHelp().IsEmpty() && !control.HasFlag(RControlFlag::UseParentHelp)) found.push_back(&control);
        for (RControl* child : control.GetChildren()) CollectExplained(*child, found);
    }

    RHelpWindowService Help;
    Vst2::AEffect* Effect = nullptr;
    std::optional<DocumentationParts> HelpTexts;
};

TEST_F(EditorHelp, F1ShowsTheShippedHelpOfEveryControlThatHasOne) {
    std::vector<RControl*> explained;
    CollectExplained(Editor(), explained);
    // The header's buttons, the presets, and Syncor's own controls.
    EXPECT_GT(explained.size(), 12u);
    for (const char* id : {"AGC", "presets", "Morph"}) {
        EXPECT_NE(Editor().FindControl(id)->GetHelp(), RString()) << id << " has its shipped text";
    }

    for (RControl* control : explained) {
        const std::string id = control->GetIDPath().ToUtf8();
        const std::optional<RPoint> point = PointOf(*control);
        // The editor itself is everywhere covered by what it holds; its help comes through its caption's button.
        if (control == &Editor()) {
            // The step is handed over before the help is asked for, because it runs while that
            // call is still under way and closes the window itself. A step left pending afterwards
            // means that no help came up.
            System->Script([&] {
                ASSERT_NE(OpenHelp(), nullptr);
                EXPECT_NE(ShownText(*OpenHelp()).find(Opening(control->GetHelp())), std::string::npos);
                System->SavePicture(*OpenHelp(), "help-editor");
                OpenHelp()->RequestClose();
            });
            Help.ShowContextHelp(RHelpMode::Button, Editor());
            ASSERT_EQ(System->GetPendingSteps(), 0u);
            continue;
        }
        ASSERT_TRUE(point) << id << " is covered by its parts";
        const std::string expected = Opening(control->GetHelp());
        System->Script([&] {
            RViewerWindow* help = OpenHelp();
            ASSERT_NE(help, nullptr) << id;
            EXPECT_EQ(help->GetWindowState().GetOwner(), &Editor()) << id;
            const std::string shown = ShownText(*help);
            // Only the opening words are looked for, as the window may show more around them.
            EXPECT_NE(shown.find(expected), std::string::npos) << id << ": \"" << expected << "\" in " << shown;
            if (control->GetId() == RString("Delay")) System->SavePicture(*help, "help-editor-delay");
            help->RequestClose();
        });
        PressF1(*point);
        ASSERT_EQ(System->GetPendingSteps(), 0u) << id << " shows no help";
    }
}

// The numbers under the cancellation meters keep the lowest level until they are clicked, also after an analysis
// lined the tracks up and the bars rose: their help says so.
TEST_F(EditorHelp, F1OverAMeterReadoutSaysThatItHoldsTheLowestLevel) {
    for (const char* meter : {"C", "CM"}) {
        RControl& readout = *Editor().FindControl(meter)->FindControl("Content");
        // For a readout of 40 by 20 at (100, 50) this is (120, 60). The next line makes sure that
        // nothing lies over the readout there, or F1 would ask for another control's help.
        const RPoint middle = readout.GetWindowPosition() + RPoint{readout.GetWidth() / 2, readout.GetHeight() / 2};
        ASSERT_EQ(&Editor().FindControlAt(middle), &readout) << meter;
        System->Script([&] {
            ASSERT_NE(OpenHelp(), nullptr);
            const std::string shown = ShownText(*OpenHelp());
            for (const char* words :
                 {"hold their extremes until you click them", "the lowest level", "start all three afresh"}) {
                EXPECT_NE(shown.find(words), std::string::npos) << meter << ": " << words << " in " << shown;
            }
            // The conversion to std::string matters: comparing two character pointers would
            // compare addresses.
            if (meter == std::string("CM")) System->SavePicture(*OpenHelp(), "help-editor-meters");
            OpenHelp()->RequestClose();
        });
        PressF1(middle);
        ASSERT_EQ(System->GetPendingSteps(), 0u);
    }
}

TEST_F(EditorHelp, TheManualOfTheEditorHasItsHeadingsAndEveryPictureItNames) {
    // The manual takes in the include files at the root of the drive, where other tests put theirs.
    const SharedPlaceLock driveRoot("DriveRoot");
    // Declared after the lock, so the folder is removed before the lock is released.
    const ScratchFolder folder;
    RFile::CreatePath(folder / "images");
    const std::string mine = "the user's own picture";
    // Under the name that the editor's own picture would take.
    const RString own = folder / ("images/" + Editor().GetIDPath() + ".png");
    {
        // The inner block closes the stream, so the picture is complete on disk before the manual
        // is generated beside it. Its bytes are compared afterwards: generating must not overwrite
        // a file already in the chosen folder.
        RStdFileStream file(own, RFileMode::Create);
        file.Write(mine.data(), static_cast<int32_t>(mine.size()));
    }
    const RString path = folder / "Syncor_documentation.htm";
    RDocumentation::GenerateDocumentation(Editor(), path, RManualFolder::Chosen);
    const std::string page = ReadAll(path);
    EXPECT_EQ(ReadAll(own), mine);

    const std::string title = RModule::Get()->GetName().ToUtf8();
    for (const std::string& part :
         {"<title>" + title + "</title>", "<h1>" + title + "</h1>", std::string("<h2>Getting started</h2>"),
          std::string("AGC button</h3>"), std::string("Presets button</h3>"), std::string("Channel mode button</h3>"),
          std::string("Settings button</h3>"), std::string("Morph button</h3>"), std::string("Analyse button</h3>"),
          std::string("Bypass button</h3>"), std::string("! button</h3>"),
          std::string("<h1>Control specification</h1>"), std::string("Press F1 over any control"),
          std::string("</body>\n")}) {
        EXPECT_NE(page.find(part), std::string::npos) << part;
    }

    const std::regex source("src=\"([^\"]*)\"");
    std::vector<std::string> pictures;
    // The iterator keeps pointers into both the page and the expression, so both must be named
    // objects that outlive the loop. Group 1 is the path between the quotes.
    for (auto it = std::sregex_iterator(page.begin(), page.end(), source); it != std::sregex_iterator(); ++it) {
        pictures.push_back((*it)[1]);
    }
    // Guards the loop below, which would pass without checking anything if no picture were found.
    EXPECT_GT(pictures.size(), 12u);
    for (const std::string& picture : pictures) {
        const RString file = folder / RString::FromUtf8(picture);
        ASSERT_TRUE(RFile::Exists(file)) << picture;
        RStdFileStream in(file);
        RBitmap image;
        image.LoadPNG(in);
        EXPECT_FALSE(image.IsEmpty()) << picture;
    }

    // For a person to look at, beside the other pictures of the build.
    const std::filesystem::path copy = "pictures/manual-editor";
    // An ofstream creates no folders, so they must exist before the pictures are written.
    std::filesystem::create_directories(copy / "images/controls");
    std::ofstream(copy / "Syncor_documentation.htm", std::ios::binary) << page;
    for (const std::string& picture : pictures) {
        std::ofstream(copy / picture, std::ios::binary) << ReadAll(folder / RString::FromUtf8(picture));
    }
}

TEST_F(EditorHelp, TheHostMayCloseTheEditorWhileItsHelpIsOpen) {
    RControl& analyse = *Editor().FindControl("Analyse");
    System->Script([&] {
        ASSERT_NE(OpenHelp(), nullptr);
        // The host closes the editor from inside the step, while PressF1 has not yet returned.
        // From here on `analyse` refers to a control of a closed editor and must not be used
        // again; its point was worked out before the key press.
        Dispatch(Vst2::effEditClose);
    });
    PressF1(*PointOf(analyse));
    EXPECT_EQ(System->GetPendingSteps(), 0u);
    EXPECT_EQ(OpenHelp(), nullptr);

    // The editor opens again, and its help with it.
    ASSERT_EQ(Dispatch(Vst2::effEditOpen, 0, 0, &HostWindow), 1);
    System->ProcessMessages();
    System->Script([&] {
        ASSERT_NE(OpenHelp(), nullptr);
        OpenHelp()->RequestClose();
    });
    // The control is looked up afresh, because the reopened editor has controls of its own.
    PressF1(*PointOf(*Editor().FindControl("Analyse")));
    EXPECT_EQ(System->GetPendingSteps(), 0u);
}

}  // namespace
