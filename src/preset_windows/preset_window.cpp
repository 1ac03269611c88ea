/*
 * Lists the presets of a file by folder and lets the user load, add, replace, delete, export and
 * import them. The XML document in memory is the model: tree items and list rows hold bare
 * pointers into it, so they are rebuilt or emptied before the elements behind them are freed. A
 * command that changes the file runs in Guard, asks its questions, gets its elements from Resolve,
 * which rereads the file if its fingerprint differs, and edits inside Commit, which saves or rolls
 * back. Refresh derives the rows and button states from the selected folder.
 */
#include "preset_windows/preset_window.h"

#include <algorithm>

#include "core/exception.h"
#include "core/translation.h"
#include "dialogs/files/file_dialog.h"
#include "dialogs/message_dialog_window.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/controls/splitter.h"
#include "gui_core/layout_side.h"
#include "io/file.h"
#include "io/file_name.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "io/xml_iterators.h"
#include "preset_windows/preset_exchange_progress.h"
#include "preset_windows/preset_view.h"
#include "preset_windows/preset_window_shell.h"
#include "presets/preset_manager_base.h"
#include "presets/preset_names.h"

namespace {

// Added to the widest row's content to give the column width.
constexpr int32_t kColumnGap = 10;
constexpr RSize kListMinimalSize{150, 300};
// The export and the import dialog share this id.
constexpr RString kExportDialogId = "ExportPresets"_s;
constexpr RString kPresetDirectoryPattern = "rpresets"_s;

constexpr const char* kWindowHelp = "<name>Preset management window</name> provides management for your presets.";
constexpr const char* kTreeHelp =
    "<name>Folders tree</name> lets you organize your presets into any number of folders. Use the buttons in the "
    "bottom to create, rename or delete subfolders.";
constexpr const char* kListHelp =
    "<name>Presets list</name> contains all presets available in selected folder. <control>Double-click</control> "
    "or a preset or use <control>Load</control> button to load a preset. Use buttons in the bottom of the list to "
    "perform additional changes.";
// Shown by Resolve when the reread file no longer has the captured folder or preset in its place.
constexpr const char* kChangedMeanwhile =
    "The presets have been changed meanwhile by another window. Please check your selection and try again.";

bool IsPreset(const RXmlItem& item) {
    return item.GetName().EqualsNoCase(kPresetTag);
}

bool IsFolder(const RXmlItem& item) {
    return item.GetName().EqualsNoCase(kDirectoryTag);
}

/// 64-bit FNV-1a, which tells two versions of a file apart well enough.
uint64_t HashBytes(std::span<const uint8_t> bytes) {
    uint64_t hash = 0xCBF29CE484222325ULL;
    for (const uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001B3ULL;
    return hash;
}

bool Ask(const char* question, RControl* parent) {
    return RMessageDialogWindow::Question(RContentData::CreateFromText(RTranslate(question)), parent, true);
}

// The name goes in as the suggested text and comes back as the answer; false means that the caller
// must change nothing.
bool AskName(const char* prompt, RString& name, RControl* parent) {
    return RPresetWindowShell::Ask(RTranslate(prompt), name, parent);
}

/// How many levels lie below `item`.
int32_t MeasureDepth(const RXmlItem& item) {
    int32_t deepest = 0;
    RXmlTreeIterator walk(const_cast<RXmlItem&>(item));
    // Depths are taken relative to the item, so its own place in a document does not count: an
    // item with a folder that holds one preset gives 2 at any place.
    const int32_t base = item.GetDepth();
    while (const RXmlItem* found = walk.Next()) deepest = std::max(deepest, found->GetDepth() - base);
    return deepest;
}

/// A preset directory to import: read whole, its folders named, and not so deep that the preset file could not be
/// read again once it holds it at `depth`.
void ReadPresetDirectory(const RString& path, int32_t depth, RXmlItem& loaded) {
    if (!loaded.LoadFromFile(path).IsComplete) RThrowInvalidFileContents(RFileName::ToWindowsForm(path));
    RXmlTreeIterator walk(loaded);
    while (const RXmlItem* item = walk.Next()) {
        // Only a missing attribute is refused; a folder whose name is present but empty passes.
        if (IsFolder(*item) && !item->FindAttribute(kFolderNameAttribute))
            RThrowInvalidFileContents(RFileName::ToWindowsForm(path));
    }
    // With the target folder at depth 3 and two levels in the file, the sum is 5, which is refused
    // if the limit is 5 and accepted if it is 6.
    if (depth + MeasureDepth(loaded) >= RXmlItem::kMaxNesting)
        RThrowInvalidFileContents(RFileName::ToWindowsForm(path));
}

/// A row of buttons along the bottom of `pane`, below its scroll bar rather than beside it.
RLayout& AddButtonRow(RControl& pane) {
    RLayout& row = pane.AddLayout<RLayoutBottom>();
    pane.MoveLastLayoutTo(0);
    return row;
}

RFileFilterList PresetDirectoryFilters() {
    RFileFilterList filters;
    filters.Emplace(RFileFilter::FromPatterns(RTranslate("Preset directories"), kPresetDirectoryPattern));
    return filters;
}

}  // namespace

RPresetWindow::RPresetWindow(RPresetManagerBase& manager, RControl* owner, const RPresetView& view)
    : RWindow(manager.GetDocumentTag(), owner, RTranslate("Presets"), {.TaskBarButton = true}),
      Manager(manager),
      View(view),
      FilePath(manager.GetPresetsFilePath()) {
    // It opens over the control whose presets it shows, wherever that stands; its size and its parts are kept.
    ClearFlag(RControlFlag::SaveWindowPos);
    // The document must exist before RunExchange, which asks it whether an exchange is due, and
    // before Build, which makes the tree from it. LoadDocument replaces the document without
    // touching tree or list, so it may run only while neither exists; later rereads go through
    // Resolve.
    LoadDocument();
    SetHelp(RTranslate(kWindowHelp));
    RunExchange(owner);
    Build();
}

RPresetWindow::~RPresetWindow() {
    // The controls go before the document that their rows and items point into.
    DeleteChildren();
}

// Building

void RPresetWindow::Build() {
    const auto lock = LockExclusive();
    // Wider or taller than a small screen, the panes scroll above the Close row.
    CloseRow.CreateClose(*this);
    Panes = &Add<RScroller>("scroller", RScroller::HorizontalBar | RScroller::VerticalBar);
    SetClientLayoutControl(Panes);
    Splitter = &Panes->GetContainer().Add<RSplitter>("splitter");
    Splitter->SetPanes(2, 1);
    Panes->GetContainer().SetClientLayoutControl(Splitter);

    Tree = &Splitter->Add<RPresetTreeControl>("tree");
    Tree->SetText(RTranslate("Folders"), RCaptionType::Normal);
    Tree->SetShowRoot(true);
    // The root is set before the handler below is connected, and Refresh returns early as long as
    // there is no list.
    Tree->SetRoot(RPresetTree::Build(*Document));
    Tree->SetHelp(RTranslate(kTreeHelp));
    Tree->OnSelectionChange.Connect(this, &RPresetWindow::Refresh);
    RLayout& folderRow = AddButtonRow(*Tree);
    AddButton(folderRow, "add", "Add", RStdIcon::Add, &RPresetWindow::OnNewFolder);
    RenameButton = &AddButton(folderRow, "rename", "Rename", RStdIcon::Process, &RPresetWindow::OnRenameFolder);
    DeleteFolderButton = &AddButton(folderRow, "delete", "Delete", RStdIcon::Delete, &RPresetWindow::OnDeleteFolder);
    AddButton(folderRow, "export", "Export", RStdIcon::Save, &RPresetWindow::OnExportFolder);
    AddButton(folderRow, "import", "Import", RStdIcon::Load, &RPresetWindow::OnImportFolder);

    List = &Splitter->Add<RPresetListBox>("listbox");
    List->SetText(RTranslate("Presets"), RCaptionType::Normal);
    List->MinimalClientSize = kListMinimalSize;
    List->SetHelp(RTranslate(kListHelp));
    List->OnDoubleClick.Connect(this, &RPresetWindow::OnLoadPreset);
    List->OnItemActivate.Connect(this, &RPresetWindow::OnLoadPreset);
    RLayout& presetRow = AddButtonRow(*List);
    LoadButton = &AddButton(presetRow, "load", "Load", RStdIcon::Load, &RPresetWindow::OnLoadPreset);
    AddButton(presetRow, "add", "Add", RStdIcon::Add, &RPresetWindow::OnAddPreset);
    ReplaceButton = &AddButton(presetRow, "replace", "Replace", RStdIcon::Process, &RPresetWindow::OnReplacePreset);
    DeletePresetButton = &AddButton(presetRow, "delete", "Delete", RStdIcon::Delete, &RPresetWindow::OnDeletePreset);
    List->Activate();

    Splitter->SetPane(0, 0, Tree);
    Splitter->SetPane(1, 0, List);

    std::vector<RXmlItem*> presets;
    RPresetManagerBase::CollectPresets(*Document, presets);
    const int32_t current = Manager.CurrentIndex;
    // By now the tree, the list and the stored buttons exist; Refresh tests the first two but uses
    // the buttons untested.
    Refresh();
    // The manager's index counts presets over the whole document and may be -1 or lie beyond the
    // end of a file that has become shorter; the selection then stays as Refresh left it.
    if (current >= 0 && current < std::ssize(presets)) {
        // Kept beyond this call because LoadState may select another folder and row afterwards; it
        // then selects this preset again.
        PendingPreset = presets[static_cast<size_t>(current)];
        SelectPreset(*PendingPreset);
    }
    Panes->FitBarsToWorkArea();
}

RButton& RPresetWindow::AddButton(RLayout& row, const RString& id, const RString& caption, RStdIcon icon,
                                  void (RPresetWindow::*command)()) {
    RButton& button = row.Add<RButton>(id, RContentData::CreateFromTextAndIcon(RTranslate(caption), icon));
    // Tab passes over the buttons and moves between the larger controls.
    button.ClearFlag(RControlFlag::TabStop);
    button.OnClick.Connect(this, command);
    return button;
}

// The file

std::unique_ptr<RXmlItem> RPresetWindow::ReadFile() const {
    return RPresetManagerBase::ReadFileForChange(FilePath, Manager.GetDocumentTag());
}

// Tells whether the file is still the one that was read. A missing file gives 0, an unreadable one
// 1, any other its hash with the lowest bit set: a hash ending in A4 becomes A5, so no content can
// look like a missing file.
uint64_t RPresetWindow::ReadFingerprint() const {
    if (!RFile::Exists(FilePath)) return 0;
    try {
        RMemoryStream bytes;
        RFile::CopyToStream(FilePath, bytes);
        return HashBytes(bytes.GetBytes()) | 1;
    } catch (const RException&) {
        return 1;
    }
}

void RPresetWindow::LoadDocument() {
    // It points into the document that is about to be replaced.
    PendingPreset = nullptr;
    try {
        Document = ReadFile();
        LoadError = {};
    } catch (const RException& error) {
        // Nothing of it is shown, and nothing is ever written over it.
        Document = std::make_unique<RXmlItem>(Manager.GetDocumentTag());
        LoadError = error.Message;
    }
    // Taken before the packing below, so that it still describes the file on disk when nothing is
    // packed; SaveFile renews it after a write.
    Fingerprint = ReadFingerprint();
    if (!LoadError.IsEmpty()) return;
    try {
        // The file is written only when at least one preset was converted, so merely opening the
        // window on a packed file leaves it alone.
        if (RPresetManagerBase::CompressPresetItems(*Document) > 0) SaveFile();
    } catch (const RException&) {
        // The document stays packed; the next write tries again.
    }
}

void RPresetWindow::RunExchange(RControl* owner) {
    if (!LoadError.IsEmpty() || !Manager.IsExchangeDue(*Document)) return;
    try {
        // The inner scope closes the progress window before the document is read again, also when
        // the exchange throws.
        RPresetExchangeProgressWindow progress(owner);
        Manager.PerformOnlineExchange(Manager.ExchangeURL, &progress);
    } catch (const RException&) {
        // The window opens all the same.
    }
    // The exchange writes its dates and marks even when it brings nothing, and the file is what counts.
    LoadDocument();
}

void RPresetWindow::SaveFile() {
    if (!LoadError.IsEmpty()) throw RException(LoadError);
    RPresetManagerBase::WritePresetFile(FilePath, *Document);
    // Without this the window would take its own write for a change by another window at the next
    // Resolve.
    Fingerprint = ReadFingerprint();
}

// Selection

RPresetTree* RPresetWindow::GetSelectedFolder() const {
    return Tree ? Tree->GetCurrentItem() : nullptr;
}

RXmlItem* RPresetWindow::GetSelectedPreset() const {
    if (!List) return nullptr;
    const RPresetListItem* row = List->GetCurrentItem();
    return row ? row->Preset : nullptr;
}

// Finds the preset by its address, not its name, so equal names do not matter. The presets are
// collected afresh because an insertion or removal shifts the positions; Build uses the same order
// to read the index back. Gives -1 when the document does not hold the element.
int32_t RPresetWindow::IndexOf(const RXmlItem& preset) {
    std::vector<RXmlItem*> presets;
    RPresetManagerBase::CollectPresets(*Document, presets);
    const auto found = std::find(presets.begin(), presets.end(), &preset);
    return found == presets.end() ? -1 : static_cast<int32_t>(found - presets.begin());
}

// Describes the selection without pointers, so that it survives a change of document. The loop
// climbs from the selected folder and puts each step in front: for "C", first child of "B", which
// is the root's second child, it stores (0, "C") and then (1, "B") before it. The root has no
// parent and gives an empty path.
RPresetWindow::Selection RPresetWindow::CaptureSelection(bool withPreset) const {
    Selection selection;
    for (const RPresetTree* item = GetSelectedFolder(); item && item->GetParent(); item = item->GetParent()) {
        const RList<RPresetTree>& siblings = item->GetParent()->GetChildren();
        int32_t index = 0;
        while (index < siblings.GetCount() && siblings[index] != item) ++index;
        selection.FolderPath.insert(selection.FolderPath.begin(), {index, item->Name});
    }
    if (withPreset) {
        selection.Row = List->GetCurrentIndex();
        if (const RXmlItem* preset = GetSelectedPreset()) selection.PresetName = preset->GetAttribute(kNameAttribute);
    }
    return selection;
}

// Builds the tree anew from the current document and follows the captured path down. Position and
// name must both match at each level: for (1, "B"), (0, "C") the root's second child must be "B"
// and its first child "C". If another window has put a folder before "B", the match fails, the
// root is selected and `found` is false. The caller must keep the former document alive until this
// returns.
void RPresetWindow::RebuildTree(const Selection& selection, bool& found) {
    Tree->SetRoot(RPresetTree::Build(*Document));
    RPresetTree* folder = Tree->GetRoot();
    found = true;
    for (const auto& [index, name] : selection.FolderPath) {
        const RList<RPresetTree>& children = folder->GetChildren();
        if (index >= children.GetCount() || children[index]->Name != name) {
            found = false;
            break;
        }
        folder = children[index];
    }
    Tree->SetCurrentItem(found ? folder : Tree->GetRoot(), false);
    if (found) Tree->EnsureVisible(folder);
    // The rows must belong to the folder just selected before the captured row number is compared
    // with them.
    Refresh();
    if (found && selection.Row >= 0) {
        // The row number alone would accept a different preset that has moved into the place of a
        // deleted one, so the name is compared too.
        const bool same = List->IsValidIndex(selection.Row) &&
                          List->GetItem(selection.Row)->Preset->GetAttribute(kNameAttribute) == selection.PresetName;
        if (same) {
            List->SetCurrentItem(selection.Row, false);
        } else {
            found = false;
        }
    }
}

// Turns a selection into live elements just before a change. While a dialog was open, another
// window may have written the file; then the document is read again, so pointers taken before this
// call may be dead and callers must use the returned ones. With an unchanged file the current
// selection is returned and the captured one is not consulted. Empty means stop: either an error
// was shown or nothing suitable is selected.
std::optional<RPresetWindow::Target> RPresetWindow::Resolve(const Selection& selection, bool withPreset) {
    if (RefuseUnreadableFile()) return std::nullopt;
    if (ReadFingerprint() != Fingerprint) {
        std::unique_ptr<RXmlItem> fresh;
        try {
            // Read into a separate document first, so that a failure leaves the one on the screen
            // untouched.
            fresh = ReadFile();
        } catch (const RException& error) {
            // Written as it is now, the file would lose what it holds.
            ShowError(error.Message);
            return std::nullopt;
        }
        PendingPreset = nullptr;
        // The old document lives until RebuildTree has replaced the items and rows that point into
        // it.
        std::unique_ptr<RXmlItem> old = std::exchange(Document, std::move(fresh));
        Fingerprint = ReadFingerprint();
        bool found = false;
        RebuildTree(selection, found);
        old.reset();
        if (!found) {
            ShowError(RTranslate(kChangedMeanwhile));
            return std::nullopt;
        }
    }
    Target target{GetSelectedFolder(), withPreset ? GetSelectedPreset() : nullptr};
    if (!target.Folder || (withPreset && !target.Preset)) return std::nullopt;
    return target;
}

// Runs a command's whole body and ends its RException here, in an error box. Commit has already
// put the document back when it rethrows, so the tree can be built from it; the row is left out of
// the selection because only the folder has to be found again.
void RPresetWindow::Guard(const std::function<void()>& command) {
    try {
        command();
    } catch (const RException& error) {
        // No row or folder may show what the document no longer holds.
        bool found = false;
        RebuildTree(CaptureSelection(false), found);
        ShowError(error.Message);
    }
}

// Makes a change and its save one step: either both succeed or document and screen return to the
// state before. `change` must update the document as well as tree and list. After a throw the
// elements it worked on are gone, so code behind the call, such as the update of the current
// index, relies on the exception skipping it.
void RPresetWindow::Commit(const std::function<void()>& change) {
    // Captured before the change, since afterwards the selected item or row may no longer exist.
    const Selection before = CaptureSelection(true);
    auto kept = std::make_unique<RXmlItem>();
    // A full copy of the document, as a change may touch a whole subtree.
    kept->Assign(*Document);
    try {
        change();
        SaveFile();
    } catch (const RException&) {
        // What the file does not hold must not stay on the screen: a folder added in vain would be added twice by the
        // next try. The rows and items point into the changed document until they are built from the one kept.
        const std::unique_ptr<RXmlItem> changed = std::exchange(Document, std::move(kept));
        PendingPreset = nullptr;
        bool found = false;
        RebuildTree(before, found);
        throw;
    }
}

bool RPresetWindow::RefuseUnreadableFile() {
    if (LoadError.IsEmpty()) return false;
    ShowError(LoadError);
    return true;
}

void RPresetWindow::ShowError(const RString& message) {
    RMessageDialogWindow::Error(RContentData::CreateFromText(message), this);
}

// Showing

void RPresetWindow::UpdateClientArea() {
    RWindow::UpdateClientArea();
    Refresh();
}

// `tallest` counts only rows with a picture and is 0 without one. With a style row of 20 and a
// picture of 64 the height becomes 64; moving on to a folder of plain names then gives max(0, 20)
// = 20. A list that has never held a tall picture is left at the style's own height.
void RPresetWindow::FitRowsTo(int32_t tallest) {
    // Pictures taller than the style's rows, such as shape previews, would be squeezed into them; names alone keep the
    // style's row height.
    const int32_t row = GetStyle().GetMetric(RStyleMetric::DefaultListBoxItemHeight);
    const bool fitted = List->HasOption(RListBoxOption::AbsoluteItemHeight);
    if (tallest <= row && !fitted) return;
    const int32_t height = std::max(tallest, row);
    if (fitted && List->GetItemHeight() == height) return;
    List->SetOption(RListBoxOption::AbsoluteItemHeight);
    List->SetItemHeight(height);
}

// Rebuilds the list from the presets directly inside the selected folder; those in subfolders are
// not shown. Commands call it inside Commit after editing the document, which drops row pointers
// to removed elements.
void RPresetWindow::Refresh() {
    // The tree's selection handler is connected before the list is made, so a call can come too
    // early.
    if (!Tree || !List) return;
    Invalidate();
    RPresetTree* folder = Tree->GetCurrentItem();
    if (!folder && Tree->GetRoot()) {
        folder = Tree->GetRoot();
        Tree->SetCurrentItem(folder, false);
    }
    // Read before the rows are replaced, to select the same position afterwards.
    const int32_t keep = List->GetCurrentIndex();
    RList<RPresetListItem> rows;
    int32_t widest = 0;
    int32_t tallest = 0;
    if (folder) {
        const std::unique_ptr<RDrawer> drawer = CreateMeasuringDrawer();
        for (RXmlItem& child : folder->Element->SubItems()) {
            if (!IsPreset(child)) continue;
            RShared<RContentData> content;
            std::unique_ptr<RBitmap> picture;
            // Rows count only the presets that the view shows, so a row number is not the
            // element's position in the folder: with a subfolder before two presets, the first
            // preset is row 0.
            if (!View.PaintPresetContent(child, content, *this, picture) || !content) continue;
            // A name is one row of the grid, whatever line feeds it holds.
            if (!IsSingleLine(content->TextFlags)) {
                RContentData& data = content.MakeUnique();
                data.TextFlags = data.TextFlags | RTextFlags::SingleLine;
            }
            const RSize size = content->ComputeSize(*drawer);
            widest = std::max(widest, size.Width);
            if (content->HasPicture()) tallest = std::max(tallest, size.Height);
            auto row = std::make_unique<RPresetListItem>();
            row->Flags = RListItemFlags(RListItemFlag::Enabled | RListItemFlag::HasCheckBox);
            row->Content = std::move(content);
            // The content may borrow the picture, so both move into the same row and live equally
            // long.
            row->Picture = std::move(picture);
            row->Preset = &child;
            rows.Add(std::move(row));
        }
    }
    List->ReplaceAllItems(std::move(rows));
    if (List->GetColumnWidth() != widest + kColumnGap) List->SetColumnWidth(widest + kColumnGap);
    FitRowsTo(tallest);
    List->SetComputeColumnCount(true);
    // After the last of four rows is deleted, the kept index 3 is out of range for three rows and
    // is not set.
    if (List->IsValidIndex(keep) && List->GetCurrentIndex() != keep) List->SetCurrentItem(keep, false);
    List->InvalidateOnChange();

    // The root stands for the document itself, so it can be neither renamed nor deleted.
    const bool below = folder && folder->GetParent();
    const bool any = List->GetCount() > 0;
    RenameButton->SetEnabled(below);
    DeleteFolderButton->SetEnabled(below);
    LoadButton->SetEnabled(any);
    ReplaceButton->SetEnabled(any);
    DeletePresetButton->SetEnabled(any);
}

// Selects the folder that holds the preset, then its row. The climb passes over elements that are
// not folders and ends at the nearest folder or the document's root, since only those have tree
// items. If the view leaves the preset out, no row matches and the list keeps its selection.
void RPresetWindow::SelectPreset(const RXmlItem& preset) {
    const RXmlItem* folder = preset.GetParent();
    while (folder && folder->GetParent() && !IsFolder(*folder)) folder = folder->GetParent();
    RPresetTree* item = Tree->GetRoot() ? Tree->GetRoot()->FindByXmlItem(folder) : nullptr;
    if (item) {
        if (item != Tree->GetCurrentItem()) Tree->SetCurrentItem(item, false);
        Tree->EnsureVisible(item);
    }
    // Needed even when the folder was already selected, because the rows are searched next.
    Refresh();
    for (int32_t row = 0; row < List->GetCount(); ++row) {
        if (List->GetItem(row)->Preset != &preset) continue;
        if (List->GetCurrentIndex() != row) List->SetCurrentItem(row, false);
        break;
    }
}

void RPresetWindow::LoadState(const RXmlItem& state) {
    const auto lock = LockExclusive();
    // The state is loaded in two passes because the list's rows depend on the folder. The first
    // leaves out the list and restores the tree, Refresh then fills in that folder's rows, and the
    // second restores the list against them while the tree is left out.
    List->ClearFlag(RControlFlag::EnableSaveState);
    RWindow::LoadState(state);
    List->SetFlag(RControlFlag::EnableSaveState);
    Refresh();
    Tree->ClearFlag(RControlFlag::EnableSaveState);
    RWindow::LoadState(state);
    Tree->SetFlag(RControlFlag::EnableSaveState);
    // The manager's current preset takes precedence over the saved selection, but only once.
    if (PendingPreset) {
        SelectPreset(*PendingPreset);
        PendingPreset = nullptr;
    }
}

// Preset commands

void RPresetWindow::OnLoadPreset() {
    Guard([this] {
        RXmlItem* preset = GetSelectedPreset();
        if (!preset) return;
        Manager.ApplyPresetData(*preset, this);
        Manager.CurrentIndex = IndexOf(*preset);
    });
}

void RPresetWindow::OnAddPreset() {
    Guard([this] {
        if (!GetSelectedFolder()) return;
        if (RefuseUnreadableFile()) return;
        // Taken before the owner's dialog, as the file may change while that is open.
        const Selection selection = CaptureSelection(false);
        // The owner asks for the name first; a cancel leaves no trace.
        auto preset = std::make_unique<RXmlItem>(kPresetTag);
        if (!Manager.SaveOwnerState(*preset, List->GetCount(), this, false)) return;
        const std::optional<Target> target = Resolve(selection, false);
        if (!target) return;
        // Set inside the change and read after it; if Commit throws, the line that reads it is not
        // reached.
        RXmlItem* added = nullptr;
        Commit([&] {
            RXmlItem& folder = *target->Folder->Element;
            added = &folder.InsertSubItem(folder.GetSubItemCount(), std::move(preset));
            Refresh();
        });
        Manager.CurrentIndex = IndexOf(*added);
        EndModal(RModalValue::Cancel);
    });
}

void RPresetWindow::OnReplacePreset() {
    Guard([this] {
        RXmlItem* preset = GetSelectedPreset();
        if (!preset) return;
        if (!Ask("Are you sure you want to replace selected preset?", this)) return;
        if (RefuseUnreadableFile()) return;
        const Selection selection = CaptureSelection(true);
        // The owner writes into a copy, so that a failure leaves the preset as it was.
        const std::unique_ptr<RXmlItem> replacement = RPresetManagerBase::MakeReplacement(*preset);
        Manager.SaveOwnerState(*replacement, List->GetCount(), this, true);
        const std::optional<Target> target = Resolve(selection, true);
        if (!target) return;
        RXmlItem* element = target->Preset;
        Commit([&] {
            // The mark comes from the resolved element, which may belong to a freshly read
            // document, and is copied before Assign overwrites that element.
            const RString* mark = element->FindAttribute(kExchangeIndexAttribute);
            if (mark) replacement->SetAttribute(kExchangeIndexAttribute, *mark);
            // The element is overwritten in place, so its address stays valid for the row and for
            // IndexOf below.
            element->Assign(*replacement);
            Refresh();
        });
        Manager.CurrentIndex = IndexOf(*element);
        EndModal(RModalValue::Cancel);
    });
}

void RPresetWindow::OnDeletePreset() {
    Guard([this] {
        if (!GetSelectedFolder() || !GetSelectedPreset() || RefuseUnreadableFile()) return;
        if (!Ask("Are you sure you want to delete selected preset?", this)) return;
        const std::optional<Target> target = Resolve(CaptureSelection(true), true);
        if (!target) return;
        Commit([&] {
            // Held until the end of the change, so that the old row's pointer stays valid until
            // Refresh has replaced it.
            std::unique_ptr<RXmlItem> gone = target->Preset->Detach();
            Refresh();
        });
    });
}

// Folder commands

void RPresetWindow::OnNewFolder() {
    Guard([this] {
        if (!GetSelectedFolder() || RefuseUnreadableFile()) return;
        RString name = RTranslate("New folder ");
        if (!AskName("Enter name of the new folder", name, this)) return;
        const std::optional<Target> target = Resolve(CaptureSelection(false), false);
        if (!target) return;
        Commit([&] {
            RXmlItem& element = target->Folder->Element->AddSubItem(kDirectoryTag);
            element.SetAttribute(kFolderNameAttribute, name);
            // The item gets the new element, through which Refresh reads the folder's rows.
            RPresetTree& item = target->Folder->AppendChild(std::make_unique<RPresetTree>(name, &element));
            Tree->InvalidateOnChange();
            Tree->SetCurrentItem(&item, false);
            Tree->EnsureVisible(&item);
            Refresh();
        });
    });
}

void RPresetWindow::OnRenameFolder() {
    Guard([this] {
        RPresetTree* folder = GetSelectedFolder();
        if (!folder || !folder->GetParent() || RefuseUnreadableFile()) return;
        RString name = folder->Name;
        if (!AskName("Enter new name of the folder", name, this)) return;
        const std::optional<Target> target = Resolve(CaptureSelection(false), false);
        // The folder was looked up anew, so the test for the root is repeated.
        if (!target || !target->Folder->GetParent()) return;
        Commit([&] {
            target->Folder->Element->SetAttribute(kFolderNameAttribute, name);
            // The item keeps its own copy of the name. If only the attribute changed,
            // CaptureSelection would record the old name and RebuildTree would not find the folder
            // in the document.
            target->Folder->Name = name;
            Tree->RepaintItem(*target->Folder);
            Refresh();
        });
    });
}

void RPresetWindow::OnDeleteFolder() {
    Guard([this] {
        RPresetTree* folder = GetSelectedFolder();
        if (!folder || !folder->GetParent() || RefuseUnreadableFile()) return;
        if (!Ask("Are you sure you want to delete selected folder including all presets and subfolders?", this)) {
            return;
        }
        const std::optional<Target> target = Resolve(CaptureSelection(false), false);
        if (!target || !target->Folder->GetParent()) return;
        Commit([&] {
            // Fetched first, because RemoveItem takes the folder's item out of the tree.
            RPresetTree* parent = target->Folder->GetParent();
            // Keeps the detached subtree alive while tree and list still point into it.
            std::unique_ptr<RXmlItem> gone = target->Folder->Element->Detach();
            Tree->SetCurrentItem(parent, false);
            Tree->RemoveItem(*target->Folder, false);
            Refresh();
        });
    });
}

void RPresetWindow::OnExportFolder() {
    Guard([this] {
        RPresetTree* folder = GetSelectedFolder();
        if (!folder) return;
        const RFileFilterList filters = PresetDirectoryFilters();
        auto dialog = MakeWindow<RFileDialog>(kExportDialogId, true, RTranslate("Export preset directory"), &filters,
                                              RString(), RFileSelector::kStandardOptions);
        if (dialog->ShowModal(this) != RModalValue::Ok) return;
        const RString path = dialog->GetSelectedPath();
        dialog.reset();
        // Looked up again, since the selection may have changed while the dialog was open.
        folder = GetSelectedFolder();
        // Writes the folder with all that is below it, from the document in memory; for the root
        // that is the whole document.
        if (folder) folder->Element->SaveToFile(path, false, "utf-8"_s);
    });
}

void RPresetWindow::OnImportFolder() {
    Guard([this] {
        if (!GetSelectedFolder() || RefuseUnreadableFile()) return;
        const RFileFilterList filters = PresetDirectoryFilters();
        auto dialog = MakeWindow<RFileDialog>(kExportDialogId, false, RTranslate("Import preset directory"), &filters,
                                              RString(), RFileSelector::kStandardOptions);
        if (dialog->ShowModal(this) != RModalValue::Ok) return;
        const RString path = dialog->GetSelectedPath();
        dialog.reset();
        RPresetTree* folder = GetSelectedFolder();
        if (!folder) return;
        // Everything that can be wrong with the file is found before anything is asked or changed.
        RXmlItem loaded;
        ReadPresetDirectory(path, folder->Element->GetDepth(), loaded);
        if (!Ask("This function will replace remove all presets in selected directory and replace them with presets "
                 "loaded from the file. Are you sure you want to continue?",
                 this)) {
            return;
        }
        const std::optional<Target> target = Resolve(CaptureSelection(false), false);
        if (!target) return;
        Commit([&] {
            // The element is fetched while the item still exists; clearing the tree below makes
            // the resolved folder pointer unusable.
            RXmlItem& element = *target->Folder->Element;
            // Rows and items go first, because they point into the elements that are removed next.
            List->RemoveAllItems();
            Tree->SetRoot(nullptr);
            element.RemoveAllSubItems();
            // Copies only what is inside the file's top element, so the target folder keeps its
            // own name.
            element.CopySubItems(loaded);
            bool found = false;
            // The empty path matches at once, so the root is selected after an import.
            RebuildTree({}, found);
        });
    });
}
