// The manual that the help writes of Syncor's editor, with the help texts that the package ships.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "editors/help/documentation.h"
#include "graphics/bitmap.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "io/file.h"
#include "io/file_stream.h"
#include "io/module.h"
#include "support/gui_core/gui_fixture.h"
#include "support/io/documentation_parts.h"
#include "support/io/scratch.h"
#include "support/process_folders.h"
#include "support/scratch_folder.h"
#include "support/styles/shipped_style_test.h"
#include "support/syncor/syncor_track.h"
#include "syncor/syncor_audio_effect_plugin.h"

namespace {

/// Where the build puts what the package installs into the user's folder "Korvane".
const std::filesystem::path kShippedHelp = "Korvane/Data/DocEffects";

class SyncorManual : public RShippedStyleTest {
protected:
    /// The manual takes in the include files at the root of the drive, where other tests put theirs.
    const SharedPlaceLock DriveRoot{"DriveRoot"};
    /// The page and its pictures lie on the scratch drive.
    ScratchFolder Folder;
};

TEST_P(SyncorManual, HasItsHeadingsAndEveryPictureItNames) {
    for (const char* name : {"Syncor", "FPresets", "FChannelMode", "FPluginSettings", "FAGC", "FAHPresets",
                             "FAHMorphing", "DTAGS", "DBEGIN", "DBEGINMAIN", "DEND"}) {
        EXPECT_TRUE(std::filesystem::exists(kShippedHelp / (std::string(name) + ".txt"))) << name;
    }
    DocumentationParts helpTexts;
    helpTexts.CopyFrom(kShippedHelp);
    SyncorTrack track(48000, {Noise(48000), Noise(48000)});
    auto window = MakeWindow<RTestWindow>("Korvane Syncor", RSize{560, 380});
    window->SetFlag(RControlFlag::EditorWindow);
    window->SetHelp(RModule::Get()->LoadDocumentation("Syncor"));
    RPluginEditorContext context;
    context.Container = &window->AddLayout<RLayoutClient>(0).Add<RContainer>("userArea");
    track.GetEffect().CreateEditor(context);
    window->SetFlag(RControlFlag::AutoDetectMinimalSize);
    window->Show();
    System->ProcessMessages();

    RFile::CreatePath(Folder / "images");
    ScratchTest::WriteFile(Folder / "images/Korvane Syncor.png", "mine");
    RDocumentation::GenerateDocumentation(*window, Folder / "Syncor_documentation.htm", RManualFolder::Chosen);
    const std::string page = ScratchTest::ReadFile(Folder / "Syncor_documentation.htm");

    EXPECT_EQ(ScratchTest::ReadFile(Folder / "images/Korvane Syncor.png"), "mine");
    const std::string title = RModule::Get()->GetName().ToUtf8();
    for (const std::string& part :
         {"<title>" + title + "</title>", std::string("<style type=\"text/css\">"),
          std::string("<h2>Getting started</h2>"),
          "<h1>" + title + "</h1>\n<img src=\"images/Korvane Syncor0.png\" align=\"center\" />",
          std::string("<span class=\"name\">Syncor</span> lines up"),
          std::string("<img src=\"images/Korvane Syncor_userArea_Analyse.png\" />\nAnalyse button</h3>"),
          std::string("Main track button</h3>"), std::string("<h1>Control specification</h1>"),
          std::string("Press F1 over any control"), std::string("</body>\n")}) {
        EXPECT_NE(page.find(part), std::string::npos) << part;
    }

    const std::regex source("src=\"([^\"]*)\"");
    std::vector<std::string> pictures;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), source); it != std::sregex_iterator(); ++it) {
        pictures.push_back((*it)[1]);
    }
    EXPECT_GT(pictures.size(), 5u);
    for (const std::string& picture : pictures) {
        const RString path = Folder / RString::FromUtf8(picture);
        ASSERT_TRUE(RFile::Exists(path)) << picture;
        RStdFileStream file(path);
        RBitmap image;
        image.LoadPNG(file);
        EXPECT_FALSE(image.IsEmpty()) << picture;
    }

    // For a person to look at, beside the other pictures of the build.
    const std::filesystem::path copy = "pictures/" + PictureName("manual");
    std::filesystem::create_directories(copy / "images/controls");
    std::ofstream(copy / "Syncor_documentation.htm", std::ios::binary) << page;
    for (const std::string& picture : pictures) {
        std::ofstream(copy / picture, std::ios::binary) << ScratchTest::ReadFile(Folder / RString::FromUtf8(picture));
    }
}

// The host is told of no latency, since compensating the delay would undo the alignment, and VST 3 hosts learn the
// delay as the tail; the help must not promise that the host keeps the group in time.
TEST(SyncorHelp, SaysWhatTheHostIsToldOfTheDelay) {
    SyncorTrack track(48000, {Noise(48000)});
    ASSERT_EQ(track.GetEffect().GetLatency(), 0);
    for (const auto& entry : std::filesystem::directory_iterator(kShippedHelp)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        for (const char* promise : {"as latency", "reported to the host", "stays in time", "keeps the group in time"}) {
            EXPECT_EQ(text.find(promise), std::string::npos) << entry.path() << ": " << promise;
        }
    }
    std::ifstream file(kShippedHelp / "Syncor.txt", std::ios::binary);
    const std::string help((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const char* truth :
         {"reports no latency", "resulting delay as the plugin's tail", "tracks outside the group"}) {
        EXPECT_NE(help.find(truth), std::string::npos) << truth;
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, SyncorManual, R_SHIPPED_STYLES);

}  // namespace
