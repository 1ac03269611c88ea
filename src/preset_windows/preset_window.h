#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "graphics/bitmap.h"
#include "gui_controls/controls/dialog_button_row.h"
#include "gui_controls/lists/list_box.h"
#include "gui_core/window.h"
#include "preset_windows/preset_tree.h"

class RButton;
class RPresetManagerBase;
class RPresetView;
class RScroller;
class RSplitter;
class RXmlItem;

/// A row of the preset list: what the view shows for one "preset" element, which the row borrows.
struct RPresetListItem : RListItemContent {
    /// What `Content` shows, when the view painted it for this row alone.
    std::unique_ptr<RBitmap> Picture;
    RXmlItem* Preset = nullptr;
};

using RPresetListBox = RListBoxT<RPresetListItem>;

/// The window "Presets" of one preset manager: the folders of its preset file in a tree on the left, the presets of
/// the selected folder on the right, each with its row of buttons, and "Close" below.
///
/// The window works on its own copy of the file, the document, and writes the whole of it after every change, through
/// a new file that replaces the old one only once it is complete. Before it changes anything it compares the file with
/// what it last read or wrote: when someone else (another instance, the preset menu, an exchange) changed it, the
/// window reads it again and applies the command to the new contents, so that their presets stay. A file that cannot
/// be read whole is never written: every change is refused with the reader's error.
///
/// Every kind of owner uses this one window; the manager reaches its owner, and the view tells how a preset looks.
/// GUI thread only.
class RPresetWindow : public RWindow {
public:
    /// Reads the file, packs its plain presets, runs the online exchange when it is due and selects the manager's
    /// current preset. Still hidden. `manager` and `view` must outlive the window.
    RPresetWindow(RPresetManagerBase& manager, RControl* owner, const RPresetView& view);
    ~RPresetWindow() override;

    // The commands of the buttons. Each changes the document and the file together or not at all: when the file
    // cannot take a change, the document goes back to what the file holds, the tree and the list show that again,
    // and an error box says why.

    void OnLoadPreset();
    /// Closes the window, with `Cancel`, once the preset is stored.
    void OnAddPreset();
    /// Closes the window, with `Cancel`, once the preset is stored.
    void OnReplacePreset();
    void OnDeletePreset();
    void OnNewFolder();
    void OnRenameFolder();
    void OnDeleteFolder();
    void OnExportFolder();
    void OnImportFolder();

    /// Packs the document's plain presets and writes the whole file.
    void SaveFile();
    /// Shows the folder of `preset`, an element of the document, and makes its row current.
    void SelectPreset(const RXmlItem& preset);

    /// Fills the list from the selected folder and enables the buttons.
    void Refresh();
    void InvalidateOnChange() override { Refresh(); }
    void UpdateClientArea() override;
    /// The window and the tree first, then the list over the rows of the restored folder; the manager's current preset
    /// wins over the saved one.
    void LoadState(const RXmlItem& state) override;

    /// Empty unless the file could not be read; then nothing is ever written to it.
    const RString& GetLoadError() const { return LoadError; }
    RPresetTreeControl& GetTree() const { return *Tree; }
    RPresetListBox& GetList() const { return *List; }
    /// "load", "replace", "delete" of the list; "rename", "delete" of the tree.
    RButton& GetLoadButton() const { return *LoadButton; }
    RButton& GetReplaceButton() const { return *ReplaceButton; }
    RButton& GetDeletePresetButton() const { return *DeletePresetButton; }
    RButton& GetRenameButton() const { return *RenameButton; }
    RButton& GetDeleteFolderButton() const { return *DeleteFolderButton; }

private:
    /// Rows as tall as the tallest picture of the list, and never lower than the style's.
    void FitRowsTo(int32_t tallest);

    /// Where the user pointed before a prompt: the folder by the places and names of the folders that lead to it,
    /// the preset by its row and name.
    struct Selection {
        std::vector<std::pair<int32_t, RString>> FolderPath;
        int32_t Row = -1;
        RString PresetName;
    };
    /// The same in the document as it is now.
    struct Target {
        RPresetTree* Folder = nullptr;
        RXmlItem* Preset = nullptr;
    };

    void Build();
    /// The row's owner is the button's parent.
    RButton& AddButton(RLayout& row, const RString& id, const RString& caption, RStdIcon icon,
                       void (RPresetWindow::*command)());
    /// The file as it is, or an empty document when there is none or it is empty. Throws when it cannot be read whole.
    std::unique_ptr<RXmlItem> ReadFile() const;
    /// Takes the file in; a file that cannot be read leaves an empty document and `LoadError`.
    void LoadDocument();
    void RunExchange(RControl* owner);
    /// Makes the folder tree anew from the document and selects what it can of `selection`; `found` tells whether all
    /// of it was there.
    void RebuildTree(const Selection& selection, bool& found);
    /// What identifies the file's contents as last read or written.
    uint64_t ReadFingerprint() const;

    Selection CaptureSelection(bool withPreset) const;
    /// The selection in the file as it is now, read again when it changed on disk. Nothing when the file cannot be
    /// written, or the selection is gone; the user has been told then.
    std::optional<Target> Resolve(const Selection& selection, bool withPreset);
    RPresetTree* GetSelectedFolder() const;
    RXmlItem* GetSelectedPreset() const;
    int32_t IndexOf(const RXmlItem& preset);

    /// Runs a command; an `RException` is shown after the tree and the list were made to match the document.
    void Guard(const std::function<void()>& command);
    /// Makes `change` to the document and writes the file. Should either fail, the document is put back as it was
    /// before, with the folder and the row that were selected then, and the exception passes.
    void Commit(const std::function<void()>& change);
    /// Shows why the file cannot be written, when it cannot; then the command is refused.
    bool RefuseUnreadableFile();
    void ShowError(const RString& message);

    RPresetManagerBase& Manager;
    const RPresetView& View;
    std::unique_ptr<RXmlItem> Document;
    RString FilePath;
    RString LoadError;
    uint64_t Fingerprint = 0;
    RScroller* Panes = nullptr;
    RSplitter* Splitter = nullptr;
    RPresetTreeControl* Tree = nullptr;
    RPresetListBox* List = nullptr;
    RButton* RenameButton = nullptr;
    RButton* DeleteFolderButton = nullptr;
    RButton* LoadButton = nullptr;
    RButton* ReplaceButton = nullptr;
    RButton* DeletePresetButton = nullptr;
    /// Selected again once the saved state has been restored.
    const RXmlItem* PendingPreset = nullptr;
    RDialogButtonRow CloseRow;
};
