/*
 * Runs dialogs on state files of an earlier layout and checks that the settings still apply and
 * are written back under the same items. Each case supplies a way to make the window, the earlier
 * XML and a check. The window is opened twice, first on the earlier XML and then on what it wrote
 * itself, and the same check runs both times. Afterwards the last file written is compared with
 * the earlier XML.
 */
#include <functional>

#include "dialogs/files/file_dialog.h"
#include "dialogs/files/file_selection_fixture.h"
#include "dialogs/note_window.h"
#include "io/xml_item.h"
#include "support/io/bytes.h"

namespace {

using DialogState = FileSelectionTest;

/// The state files below are those that the dialogs wrote before what they hold could scroll on a small screen. Each
/// still applies, and the dialog writes the setting back where it lay.
TEST_F(DialogState, AStateFromBeforeTheDialogsScrolledStillApplies) {
    // The state names this folder and file, so both have to exist for the dialog to select them.
    RFile::CreatePath(At("Presets/Old"));
    Write(At("Presets/Old/kept.htm"));
    RFileFilterList htm;
    htm.Emplace(RFileFilter::FromPatterns("HTM files", "htm"));
    const struct {
        const char* Name;
        std::function<RWindowPtr<>()> Make;
        std::string_view Earlier;
        std::function<void(RControl&)> Check;
    } cases[] = {
        {"contact form", [this] { return MakeWindow<RNoteWindow>(Main.get(), "note", RString()); },
         R"(<?xml version="1.0" encoding="utf-8"?>
<ControlState windowposx="468" windowposy="302" windowsizex="343" windowsizey="419"><email text="me@home.example"><VScrollBar mmax="100" mmin="0" pagesize="10" pos="0"/><HScrollBar mmax="100" mmin="0" pagesize="10" pos="0"/></email>
</ControlState>
)",
         [](RControl& window) { EXPECT_EQ(dynamic_cast<RNoteWindow&>(window).GetEMail(), "me@home.example"); }},
        {"file dialog",
         [this, &htm] {
             return MakeWindow<RFileDialog>("Choose", true, "Choose a file", &htm, Folder,
                                            RFileSelector::kStandardOptions);
         },
         R"(<?xml version="1.0" encoding="utf-8"?>
<ControlState FileName="kept.htm" Path="Presets/Old" windowposx="0" windowposy="0" windowsizex="426" windowsizey="341"><Selector><splitter columns0="100" columns1="100" row0="100"><DirectoryTree open="1"><selected><item id="Presets"/><item id="Old"/></selected><firstvisible/><item id="Presets" open="1"/></DirectoryTree><FileList selected="kept.htm"/></splitter></Selector>
<Custom/>
</ControlState>
)",
         [](RControl& control) {
             auto& dialog = dynamic_cast<RFileDialog&>(control);
             EXPECT_EQ(dialog.GetDirectory(), "Presets/Old");
             // The name field drops the extension: "kept.htm" in the state shows as "kept".
             EXPECT_EQ(dialog.GetNameEdit()->GetText(), "kept");
             EXPECT_EQ(dialog.GetSelector().GetSelectedFileName(), "kept.htm");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Declared outside the loop because the file is read again after the last window is
        // destroyed.
        RString path;
        // Opened on the earlier file, then on the file that the first opening wrote when it closed.
        for (int32_t opening = 0; opening < 2; ++opening) {
            const RWindowPtr<> window = c.Make();
            path = window->GetStateFileName();
            // The window itself names its state file, so the text can be written only once the
            // window exists, and it has to be there before ShowModal().
            if (opening == 0) Write(path, c.Earlier);
            // Queued before ShowModal(), which does not return until the script ends the dialog.
            System.Script([&] {
                c.Check(*window);
                window->EndModal(RModalValue::Cancel);
            });
            window->ShowModal(Main.get());
        }
        RXmlItem earlier;
        ASSERT_TRUE(LoadXmlText(earlier, c.Earlier).IsComplete);
        RXmlItem written;
        ASSERT_TRUE(written.LoadFromFile(path).IsComplete);
        EXPECT_EQ(written.FindSubItem("scroller"), nullptr);
        // Only the names of the top-level items are compared; their contents are covered by the
        // check of the second opening.
        for (const RXmlItem& sub : earlier.SubItems()) EXPECT_NE(written.FindSubItem(sub.GetName()), nullptr);
    }
}

}  // namespace
