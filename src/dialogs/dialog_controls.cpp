/*
 * Registers creators by name with the control loader, each of which adds its control to the parent
 * it is given and returns it.
 */
#include "dialogs/dialog_controls.h"

#include "dialogs/files/directory_tree.h"
#include "dialogs/files/file_list_box.h"
#include "dialogs/files/file_selector.h"
#include "gui/core/control_loader.h"

void RegisterDialogControls() {
    using Loader = RControl::RXmlLoader;
    // This name stands for all three: it is registered first, and finding it ends a repeated call.
    if (Loader::FindCreator("fileselector")) return;
    Loader::RegisterControl("fileselector", [](RControl& parent) -> RControl& {
        return parent.Add<RFileSelector>(RString(), RString(), nullptr, RFileSelector::kStandardOptions);
    });
    Loader::RegisterControl(
        "filelistbox", [](RControl& parent) -> RControl& { return parent.Add<RFileListBox>(RString(), false, true); });
    Loader::RegisterControl("directorytree", [](RControl& parent) -> RControl& {
        return parent.Add<RDirectoryTreeControl>(RString(), RString(), false, true);
    });
}
