#include "editors/help/documentation.h"

#include <algorithm>
#include <regex>
#include <string>

#include "core/exception.h"
#include "graphics/bitmap.h"
#include "gui_core/caption_button.h"
#include "gui_core/window_system.h"
#include "gui_core/windows.h"
#include "io/file.h"
#include "io/file_stream.h"
#include "io/xml_item.h"
#include "support/gui_core/gui_fixture.h"
#include "support/gui_core/test_controls.h"
#include "support/io/documentation_parts.h"
#include "support/io/scratch.h"
#include "support/process_folders.h"
#include "support/scratch_folder.h"

namespace {

constexpr RColor kBlue = RColor::FromRGB(0, 0, 255);
constexpr RColor kRed = RColor::FromRGB(255, 0, 0);

/// A control of a kind that the manual's catalogue describes.
class Knob : public RTestControl {
public:
    Knob(RControl* parent, const RString& id, RRect rect, const RString& help)
        : RTestControl(parent, id, rect, RControlType::Knob) {
        SetHelp(help);
        SetMark(kBlue);
    }

    void BuildHelp(RXmlItem& item) override {
        RControl::BuildHelp(item);
        item.SetAttribute("controlname", "Knob");
        item.SetAttribute("control", "A <value>knob</value> turns.");
        item.AddSubItem("controlitem").SetText("<control>Drag up</control> to raise it.");
        item.AddSubItem("controlitem").SetText("<control>Right click</control> to reset it.");
    }
};

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class Documentation : public RGuiTest {
protected:
    /// Include files lie at the root of the drive, where other tests' manuals would take them in.
    const SharedPlaceLock DriveRoot{"DriveRoot"};

    /// A main window with a caption button, a framed panel of two knobs, and three awkward controls.
    RWindowPtr<RTestWindow> MakeMainWindow() {
        auto window = MakeWindow<RTestWindow>("Tester", RSize{320, 220});
        window->SetCaptionType(RCaptionType::Normal);
        window->SetHelp("<name>The tester</name> tests <reference>everything</reference> at once.");
        auto& hint =
            window->AddCaptionButton(std::make_unique<RCaptionButton>("Hint", RContentData::CreateFromText("?")));
        hint.SetHelp("<name>Hint button</name> gives a hint.");
        window->AddCaptionButton(std::make_unique<RCaptionButton>("Quiet", RContentData::CreateFromText("!")));

        auto& panel = window->Add<RTestControl>("Meters", RRect{10, 10, 209, 109}, RControlType::Panel);
        panel.SetHelp("<name>Meters</name> show the <value>levels</value>.");
        panel.Add<Knob>("Gain", RRect{10, 10, 49, 49}, "<name><img icon=ok> Gain</name> sets the level.");
        panel.Add<Knob>("Pan", RRect{60, 10, 99, 49}, "<name>Pan</name> places the <img icon=left> track.");

        window->Add<RTestControl>("Ghost", RRect{220, 10, 219, 9}).SetHelp("<name>Ghost</name> has no size.");
        window->Add<RTestControl>("Broken", RRect{220, 20, 259, 39})
            .SetHelp("<name>Broken</name> ends in <img icon=ok");
        auto& hidden = window->Add<RTestControl>("Hidden", RRect{220, 50, 259, 69});
        hidden.SetHelp("<name>Hidden</name> is not shown.");
        hidden.SetVisible(false);
        window->Show();
        System.ProcessMessages();
        return window;
    }

    /// Where the module's documentation parts lie.
    /// Every picture that the page names, relative to its folder.
    static std::vector<std::string> Pictures(const std::string& page) {
        std::vector<std::string> found;
        const std::regex source("src=\"([^\"]*)\"");
        for (auto it = std::sregex_iterator(page.begin(), page.end(), source); it != std::sregex_iterator(); ++it) {
            found.push_back((*it)[1]);
        }
        return found;
    }

    ScratchFolder Folder;
};

TEST_F(Documentation, AMainWindowGetsItsSectionsPicturesAndCatalogue) {
    auto window = MakeMainWindow();
    // The user's own picture, under the name that the window's picture would take.
    RFile::CreatePath(Folder / "images");
    ScratchTest::WriteFile(Folder / "images/Tester.png", "mine");
    // A documentation part of the module.
    DocumentationParts parts;
    parts.Write("DTAGS.txt"_s, "<style>.name { color: red; }</style>");

    RDocumentation::GenerateDocumentation(*window, Folder / "manual.htm", RManualFolder::Chosen);
    const std::string page = ScratchTest::ReadFile(Folder / "manual.htm");

    EXPECT_EQ(ScratchTest::ReadFile(Folder / "images/Tester.png"), "mine");
    EXPECT_TRUE(
        page.starts_with("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                         "<?xml version=\"1.0\" encoding=\"utf-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
                         "<head>\n<title>"));
    // The part gives the page its look; no style sheet beside the page is linked, as none is written.
    EXPECT_NE(page.find("\n<style>.name { color: red; }</style>\n</head>\n"), std::string::npos);
    EXPECT_EQ(page.find("styles.css"), std::string::npos);
    const std::string sections[] = {
        "<h1>The tester</h1>\n<img src=\"images/Tester0.png\" align=\"center\" />\n\n<p>\n"
        "<span class=\"name\">The tester</span> tests <span class=\"reference\">everything</span> at once.\n</p>",
        "<h3><img src=\"images/Tester_Hint.png\" />\nHint button</h3>\n<p>\n<span class=\"name\">Hint button</span>",
        "<h2>Meters</h2>\n<img src=\"images/Tester_Meters.png\" align=\"center\" />",
        "\n\n<h3><img src=\"images/Tester_Meters_Gain.png\" /> Gain</h3>\n<p>\n<span class=\"name\">the Gain</span>",
        "\n\n<h3><img src=\"images/Tester_Meters_Pan.png\" />\nPan</h3>\n<p>\n<span class=\"name\">Pan</span> places "
        "the the track.\n</p>",
        "\n\n<h3>Ghost</h3>\n<p>",
        "<h2>Broken</h2>\n<img src=\"images/Tester_Broken.png\" align=\"center\" />\n\n<p>\n"
        "<span class=\"name\">Broken</span> ends in <img icon=ok\n</p>",
        "<br /><h1>Control specification</h1><br />\n\n<p>Here we will discuss",
        "<h2>Knob</h2>\n\n<img src=\"images/controls/Tester_Meters_Gain.png\" align=\"center\" />\n\n"
        "<div class=\"controltypeinfo\">A <span class=\"value\">knob</span> turns.</div>\n\n<ul><li>"
        "<span class=\"control\">Drag up</span> to raise it.</li>\n<li>",
    };
    size_t at = 0;
    for (const std::string& section : sections) {
        const size_t found = page.find(section, at);
        EXPECT_NE(found, std::string::npos) << section;
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(Count(page, "<h2>Knob</h2>"), 1u);
    EXPECT_EQ(page.find("Hidden"), std::string::npos);
    EXPECT_EQ(page.find("Quiet"), std::string::npos);
    EXPECT_TRUE(page.ends_with("\n</body>\n"));

    const std::vector<std::string> pictures = Pictures(page);
    EXPECT_EQ(pictures.size(), 7u);
    for (const std::string& picture : pictures) {
        EXPECT_TRUE(RFile::Exists(Folder / RString(picture.c_str()))) << picture;
    }
    {
        // Closed again before the next run, which replaces the picture.
        RStdFileStream file(Folder / "images/Tester_Meters_Gain.png");
        RBitmap gain;
        gain.LoadPNG(file);
        EXPECT_EQ(gain.GetSize(), (RSize{40, 40}));
        EXPECT_EQ(gain.GetPixel(20, 20), kBlue.WithAlpha(kOpaque));
    }

    // A second run replaces the first one's pictures and leaves the user's alone.
    RDocumentation::GenerateDocumentation(*window, Folder / "manual.htm", RManualFolder::Chosen);
    EXPECT_TRUE(RFile::Exists(Folder / "images/Tester0.png"));
    EXPECT_FALSE(RFile::Exists(Folder / "images/Tester1.png"));
    EXPECT_EQ(ScratchTest::ReadFile(Folder / "images/Tester.png"), "mine");
}

// Each "View in web browser" used to add a full set of pictures, and the page named the newest.
TEST_F(Documentation, ARunRemovesWhatEarlierRunsLeftAsItsFolderAllows) {
    auto window = MakeMainWindow();
    const struct {
        RManualFolder Where;
        bool KeepsOthers;
    } cases[] = {{RManualFolder::Own, false}, {RManualFolder::Chosen, true}};
    for (const auto& test : cases) {
        const ScratchFolder folder;
        RFile::CreatePath(folder / "images/mine");
        for (const char* file : {"images/Tester.png", "images/mine/photo.png", "images/notes.txt", "outside.png"}) {
            ScratchTest::WriteFile(folder / file, "mine");
        }
        // Another page's run in the same folder, and a record that names what is not a picture of its own.
        RDocumentation::GenerateDocumentation(*window->FindControl("Meters"), folder / "panel.htm", test.Where);
        ScratchTest::WriteFile(folder / "images/manual_pictures.xml",
                               "<pictures><picture>../outside.png</picture><picture>mine/photo.png</picture>"
                               "<picture>notes.txt</picture><picture>C:/outside.png</picture></pictures>");
        for (int32_t run = 0; run < 3; ++run) {
            RDocumentation::GenerateDocumentation(*window, folder / "manual.htm", test.Where);
        }

        const std::vector<std::string> named = Pictures(ScratchTest::ReadFile(folder / "manual.htm"));
        const std::vector<std::string> panel = Pictures(ScratchTest::ReadFile(folder / "panel.htm"));
        RStringList found;
        RFile::CollectFiles(folder / "images", {.Recursive = true}, found);
        const size_t pngs =
            std::count_if(found.begin(), found.end(), [](const RString& path) { return path.EndsWith(".png"_s); });
        // One set of this page's pictures, and the panel page's and the user's two where they stay.
        EXPECT_EQ(pngs, named.size() + (test.KeepsOthers ? panel.size() + 2 : 0)) << static_cast<int32_t>(test.Where);
        for (const std::string& picture : named) EXPECT_TRUE(RFile::Exists(folder / RString(picture.c_str())));
        for (const std::string& picture : panel) {
            if (std::find(named.begin(), named.end(), picture) != named.end()) continue;
            EXPECT_EQ(RFile::Exists(folder / RString(picture.c_str())), test.KeepsOthers) << picture;
        }
        for (const char* file : {"images/mine/photo.png", "images/notes.txt"}) {
            EXPECT_EQ(RFile::Exists(folder / file), test.KeepsOthers) << file;
        }
        if (test.KeepsOthers) {
            EXPECT_EQ(ScratchTest::ReadFile(folder / "images/Tester.png"), "mine");
        }
        EXPECT_EQ(ScratchTest::ReadFile(folder / "outside.png"), "mine");
    }

    // The program's own folder goes, also where a file stands in its place.
    const ScratchFolder folder;
    ScratchTest::WriteFile(folder / "images", "a file");
    RDocumentation::GenerateDocumentation(*window, folder / "manual.htm", RManualFolder::Own);
    EXPECT_TRUE(RFile::IsDirectory(folder / "images"));
}

TEST_F(Documentation, ADialogHasNoCatalogueAndAWindowWithoutHelpIsTitledByItsId) {
    auto owner = MakeMainWindow();
    auto dialog = MakeWindow<RTestWindow>("Options", RSize{120, 80}, owner.get());
    dialog->Add<Knob>("Depth", RRect{10, 10, 49, 49}, "<name>Depth</name> goes deep.");
    dialog->Show();
    System.ProcessMessages();

    RDocumentation::GenerateDocumentation(*dialog, Folder / "dialog.htm", RManualFolder::Chosen);
    const std::string page = ScratchTest::ReadFile(Folder / "dialog.htm");
    EXPECT_NE(page.find("\n\n<h1>Options</h1>\n<img src=\"images/Options.png\" align=\"center\" />\n\n\n<h3>"),
              std::string::npos);
    EXPECT_EQ(page.find("Control specification"), std::string::npos);
    EXPECT_EQ(page.find("<h2>Knob</h2>"), std::string::npos);
}

TEST_F(Documentation, MissingPartsAndFoldersAndUnwritablePagesAreHandled) {
    auto window = MakeMainWindow();
    // No "images" yet, and no parts or include files: the page still has its template lines.
    DocumentationParts parts;
    for (const char* part : {"DTAGS.txt", "DBEGIN.txt", "DBEGINMAIN.txt", "DEND.txt"}) parts.Remove(RString(part));
    RDocumentation::GenerateDocumentation(*window->FindControl("Meters"), Folder / "panel.htm", RManualFolder::Chosen);
    const std::string page = ScratchTest::ReadFile(Folder / "panel.htm");
    EXPECT_TRUE(RFile::IsDirectory(Folder / "images"));
    EXPECT_NE(page.find("</title>\n\n</head>"), std::string::npos);
    EXPECT_NE(page.find("<body>\n\n"), std::string::npos);

    EXPECT_THROW(RDocumentation::GenerateDocumentation(*window, Folder / "no folder/manual.htm", RManualFolder::Chosen),
                 RException);
    // A file in place of the pictures' folder is not removed.
    RFile::CreatePath(Folder / "blocked");
    ScratchTest::WriteFile(Folder / "blocked/images", "a file");
    EXPECT_THROW(RDocumentation::GenerateDocumentation(*window, Folder / "blocked/manual.htm", RManualFolder::Chosen),
                 RException);
    EXPECT_EQ(ScratchTest::ReadFile(Folder / "blocked/images"), "a file");
}

TEST_F(Documentation, IncludeFilesAreCopiedByteForByteInTheirPlaces) {
    auto window = MakeMainWindow();
    // Include files are copied as they stand, in whatever encoding and without a line end of their own.
    const struct {
        const char* Path;
        std::string Bytes;
    } includes[] = {
        {"C:/GENDOC_INTRO.txt", "<p>intro \xE9</p>"},
        {"C:/GENDOC_2.txt", "[second]"},
        {"C:/GENDOC_9.txt", std::string(5000, 'n')},
        {"C:/GENDOC_OUTRO.txt", "<p>outro</p>"},
    };
    // The drive outlives the test: the files go however it ends, or every later manual would take them in.
    const struct Removal {
        const decltype(includes)& Files;
        ~Removal() {
            for (const auto& include : Files) {
                try {
                    if (RFile::Exists(include.Path)) RFile::Delete(include.Path);
                } catch (const RException& error) {
                    ADD_FAILURE() << error.Message.ToUtf8();
                }
            }
        }
    } removal{includes};
    for (const auto& include : includes) ScratchTest::WriteFile(include.Path, include.Bytes);
    RDocumentation::GenerateDocumentation(*window, Folder / "manual.htm", RManualFolder::Chosen);
    const std::string page = ScratchTest::ReadFile(Folder / "manual.htm");

    const size_t intro = page.find("<body>\n<p>intro \xE9</p>");
    const size_t second =
        page.find("</p>[second]" + std::string(5000, 'n') + "\n\n\n\n<br /><h1>Control specification");
    EXPECT_NE(intro, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(intro, second);
    EXPECT_TRUE(page.ends_with("\n<p>outro</p></body>\n"));
}

TEST_F(Documentation, PicturesTakeFreeNamesFromTheirIdPaths) {
    auto window = MakeWindow<RTestWindow>("Main", RSize{100, 100});
    auto& panel = window->Add<RTestControl>("Pan/el", RRect{0, 0, 59, 59}, RControlType::Panel);
    auto& edge = panel.Add<RTestControl>("Edge", RRect{50, 50, 69, 69});
    window->Show();
    System.ProcessMessages();

    RBitmap image;
    image.Create({60, 60});
    image.Fill(kRed);
    EXPECT_EQ(RDocumentation::SaveDocumentationPicture(panel, image, Folder.GetPath()), RString("Main_Panel.png"));
    EXPECT_EQ(RDocumentation::SaveDocumentationPicture(panel, image, Folder.GetPath()), RString("Main_Panel0.png"));
    EXPECT_EQ(RDocumentation::SaveDocumentationPicture(panel, image, Folder.GetPath()), RString("Main_Panel1.png"));
    EXPECT_EQ(RDocumentation::SaveDocumentationPicture(panel, RBitmap(), Folder.GetPath()), RString());

    // The part beyond the window's image stays transparent.
    // The window's image ends 10 pixels into the control in both directions.
    image.Create(RSize{edge.GetWindowPosition().X + 10, edge.GetWindowPosition().Y + 10});
    image.Fill(kRed);
    ASSERT_EQ(RDocumentation::SaveDocumentationPicture(edge, image, Folder.GetPath()), RString("Main_Panel_Edge.png"));
    RStdFileStream file(Folder / "Main_Panel_Edge.png");
    RBitmap picture;
    picture.LoadPNG(file);
    ASSERT_EQ(picture.GetSize(), (RSize{20, 20}));
    EXPECT_EQ(picture.GetPixel(9, 9), kRed);
    EXPECT_EQ(picture.GetPixel(10, 5).Alpha, 0);
    EXPECT_EQ(picture.GetPixel(5, 10).Alpha, 0);

    // Beyond 250 characters of folder the name is the number alone.
    RString deep = Folder.GetPath();
    while (deep.GetLength() < 250) deep += "/folder" + RString::Number(deep.GetLength());
    RFile::CreatePath(deep);
    EXPECT_EQ(RDocumentation::SaveDocumentationPicture(panel, image, deep), RString(".png"));
    EXPECT_EQ(RDocumentation::SaveDocumentationPicture(panel, image, deep), RString("0.png"));
}

}  // namespace
