// The two buttons of the base window that read and write a style definition file of the user's choice.
#include "core/exception.h"
#include "core/formatter.h"
#include "core/translation.h"
#include "core/weak_ptr.h"
#include "dialogs/files/file_dialog.h"
#include "dialogs/message_dialog_window.h"
#include "editors/style_windows/style_configuration_window.h"
#include "io/file_filter.h"
#include "io/file_stream.h"
#include "io/safe_save.h"
#include "styles/textured_style.h"

namespace {

/// Asks for a definition file; empty when the user cancelled, or the window went meanwhile.
RString ChooseDefinitionFile(RControl& window, bool save) {
    // The dialog offers only this filter, whose patterns come from the textured style's extension
    // also when the window configures a base style.
    RFileFilterList filters;
    filters.Emplace(RFileFilter::FromPatterns(RTranslate("Style definition files"), RTexturedStyle::GetExtension()));
    const RString title = RTranslate(save ? "Save style definition" : "Load style definition");
    const auto dialog = MakeWindow<RFileDialog>("BaseStyleLoadDialog"_s, save, title, &filters, RString(),
                                                RFileSelector::kStandardOptions);
    // The modal loop handles other events too, so `window` may be destroyed before `ShowModal`
    // returns. The weak pointer notices that, and the empty path makes the callers return without
    // touching their members.
    const RWeakPtr self(&window);
    if (dialog->ShowModal(&window) != RModalValue::Ok || !self) return {};
    return dialog->GetSelectedPath();
}

}  // namespace

void RBaseStyleConfiguration::LoadDefinition() {
    const RString path = ChooseDefinitionFile(*this, false);
    if (path.IsEmpty()) return;
    // The file is opened inside the block, so one that cannot be opened ends in the same message
    // as one with bad contents. An exception from `LoadResources` skips `ApplyStyle`, and the
    // windows are then not repainted.
    try {
        RStdFileStream file(path);
        Style.LoadResources(file);
        ApplyStyle();
    } catch (const RException&) {
        ShowLoadError();
    }
}

void RBaseStyleConfiguration::SaveDefinition() {
    const RString path = ChooseDefinitionFile(*this, true);
    if (path.IsEmpty()) return;
    try {
        // `SaveResources` only sees a stream; `RSaveFileSafely` decides when the target is
        // replaced, so a failure halfway does not cost the user the old file.
        RSaveFileSafely(path, [this](RStream& file) { Style.SaveResources(file); });
    } catch (const RException& error) {
        RMessageDialogWindow::Error(RContentData::CreateFromText(RFormat(
                                        RTranslate("The style definition could not be saved. {0}"), error.Message)),
                                    this);
    }
}
