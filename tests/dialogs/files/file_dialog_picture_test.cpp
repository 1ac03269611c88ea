#include <gtest/gtest.h>

#include "dialogs/files/directory_tree.h"
#include "dialogs/files/file_dialog.h"
#include "dialogs/files/file_list_box.h"
#include "graphics/bitmap.h"
#include "io/file.h"
#include "io/file_stream.h"
#include "support/gui_controls/controls/frame_fit.h"
#include "support/scratch_folder.h"
#include "support/styles/shipped_style_test.h"

namespace {

/// The file dialog in each shipped style at each size factor, for a person to look at in the build folder's
/// "pictures". No control lies outside its frame.
class FileDialogPicture : public RShippedStyleAtFactorTest {};

TEST_P(FileDialogPicture, ShowsTheFoldersFilesAndFields) {
    const ScratchFolder scratch;
    const RString folder = scratch.GetPath();
    for (const char* name : {"Presets/Bass", "Presets/Drums/Old", "Presets/Vocals", "Styles"}) {
        RFile::CreatePath(RFileName::Combine(folder, RString(name)));
    }
    for (const char* name : {"Bass.rpresets", "Drums.rpresets", "Vocals take 2.rpresets", "notes.txt"}) {
        RStdFileStream file(RFileName::Combine(folder, "Presets/"_s + name), RFileMode::Create);
        file.Write("x", 1);
    }
    RFileFilterList filters;
    filters.Emplace(RFileFilter::FromPatterns("Preset directories", "rpresets"));
    filters.Emplace(RFileFilter::FromPatterns("Audio files", "wav;mp3;flac"));
    for (const bool save : {true, false}) {
        auto dialog =
            MakeWindow<RFileDialog>("Pictures", save, save ? "Export preset directory" : "Import preset directory",
                                    &filters, RString(), RFileSelector::kStandardOptions);
        dialog->ClearFlag(RControlFlag::AutoSaveState);
        dialog->SetPath(RFileName::Combine(folder, "Presets"_s), true);
        dialog->SetFileName("Drums.rpresets", true);
        dialog->Show();
        System->ProcessMessages();
        // The folder chosen before the window opened is in view.
        RDirectoryTreeControl& tree = dialog->GetSelector().GetTree();
        EXPECT_GE(tree.GetVisibleRow(tree.GetCurrentItem()), 0);
        // Each list's scroll bar ends above its button rows, which span the list's whole width.
        for (RControl* list :
             {static_cast<RControl*>(&tree), static_cast<RControl*>(&dialog->GetSelector().GetList())}) {
            const RControl* bar = list->FindControl("VScrollBar"_s);
            const RControl* rename = list->FindControl("rename"_s);
            ASSERT_TRUE(bar && rename);
            EXPECT_LT(bar->GetRectInParent().Bottom, rename->GetRectInParent().Top);
        }
        const RBitmap image = System->Capture(*dialog);
        EXPECT_GT(image.GetWidth(), 300);
        System->SavePicture(*dialog, PictureName(save ? "file-dialog-save" : "file-dialog-load"));
        ExpectControlsInsideFrames(*dialog, PictureName(save ? "file-dialog-save" : "file-dialog-load"));
        if (!save) continue;
        // After a place the field and the root row name the place's folder.
        tree.OnPlaceClicked(static_cast<int32_t>(RSystemPath::UserDocuments));
        System->ProcessMessages();
        System->SavePicture(*dialog, PictureName("file-dialog-documents"));
        ExpectControlsInsideFrames(*dialog, PictureName("file-dialog-documents"));
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, FileDialogPicture, R_SHIPPED_STYLES_AT_FACTORS);

}  // namespace
