/*
 * Runs a window in which the user picks a file to load or names one to save. The selector holds
 * the folder and the chosen file; the path and name fields mirror it, and a typed path goes back
 * to it through SetPath. Create must run before the other methods, as it makes the controls that
 * they reach through pointers. The OK button and an activated file both end in EndWithResult,
 * which asks before a file is overwritten. CreatedRoot keeps the root that the dialog was made
 * with, because the places can move the tree's own root.
 */
#include "dialogs/files/file_dialog.h"

#include <climits>
#include <optional>

#include "core/exception.h"
#include "core/weak_ptr.h"
#include "dialogs/files/directory_tree.h"
#include "dialogs/files/file_commands.h"
#include "dialogs/files/file_list_box.h"
#include "dialogs/message_dialog_window.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/edit.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/controls/static.h"
#include "gui_controls/lists/menu.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "io/file.h"
#include "io/file_name.h"
#include "io/xml_item.h"

namespace {

constexpr int32_t kListRows = 16;
constexpr int32_t kFieldBorder = 4;

// A path as the user may type it: either separator, and a separator at the end.
RString TidyTypedPath(const RString& text) {
    RString path = RCleanEnteredName(text);
    // The separators are unified first, so that the loop also removes a trailing "\": "C:\Work\"
    // becomes "C:/Work". A lone "/" is kept.
    path.ReplaceChar(u'\\', u"/"_s);
    while (path.GetLength() > 1 && path.EndsWith(u"/"_s)) path.Delete(path.GetLength() - 1);
    return path;
}

/// `path` relative to `root` when it lies there. Below the whole computer only a path from a drive on does: any other
/// would be read from the host's current folder.
std::optional<RString> FindBelow(const RString& path, const RString& root) {
    if (root.IsEmpty()) {
        if (path.IsEmpty() || RFileName::GetRootLength(path) > 0) return path;
        return std::nullopt;
    }
    // With the root "C:/Data", "C:/Data/a" gives "a" and is accepted, while "C:/Other" gives
    // "../Other" and is not. A result that still has a root of its own lies elsewhere too. A
    // folder named "..x" is a plain name and passes.
    RString relative = RFile::GetRelativePath(path, root);
    if (RFileName::GetRootLength(relative) > 0 || relative == ".."_s || relative.StartsWith("../"_s)) {
        return std::nullopt;
    }
    return relative;
}

// `REdit::SetText` keeps a text that differs only in case or accents, but here each such text names another file.
void ReplaceText(REdit& edit, const RString& text) {
    edit.Clear();
    edit.SetText(text);
}

}  // namespace

RFileDialog::RFileDialog(const RString& id) : RWindow(id) {}

RFileDialog::RFileDialog(const RString& id, bool saveMode, const RString& title, const RFileFilterList* filters,
                         const RString& rootPath, RFileSelectorOptions options)
    : RWindow(id) {
    Create(saveMode, title, rootPath, filters, options);
}

RFileDialog::~RFileDialog() = default;

void RFileDialog::Create(bool saveMode, const RString& title, const RString& rootPath, const RFileFilterList* filters,
                         RFileSelectorOptions options) {
    const RRect screen = ComputeScreenRect(nullptr);
    RControl::Create(nullptr, title, {.Position = {0, 0}, .Size = {screen.GetWidth() / 3, screen.GetHeight() / 3}});
    const auto lock = LockExclusive();
    // The dialog restores its parts itself, in the order that they need.
    ClearFlag(RControlFlag::SaveSubControlState);
    SaveMode = saveMode;
    AskBeforeOverwriting = true;
    FilterIndex = 0;
    Filters = filters;
    // Kept in normalized form, since FindBelow and SaveState work out relative paths from it.
    CreatedRoot = RFile::NormalizePath(rootPath);
    SetHelp(RTranslate(
        "<p><name>File selection window</name> serves to select a file to save data to or load from. You can see a "
        "file selector in the middle of the window. File selector contains a directory tree you use to move across "
        "the file system. In many cases the range is limited to a subtree to maintain better organisation. Next to "
        "the tree you can see list of files present in selected directory. There is a splitter between both of them "
        "you can use to change size of both of the lists.</p>"));

    AddLayout<RLayoutTop>();
    AddPathField(!options.Has(RFileSelectorOption::NoTree));
    AddSelector(rootPath, options);
    // Needs the selector, and comes before the file list is filled below, so that the list is read
    // for the final folder.
    if (CreatedRoot.IsEmpty()) StartInDocuments();
    AddButtons();
    CustomPanel = &AddLayout<RLayoutBottom>().Add<RContainer>("custom");
    CustomPanel->SetControlType(RControlType::Empty);
    CustomPanel->ClearFlag(RControlFlag::TabStop);
    if (filters && !filters->IsEmpty()) {
        AddFilterButton();
    } else {
        // Without filters ApplyFilter never runs, so the list has to be filled here.
        Selector->UpdateFileList({});
    }
    // NameEdit exists only in save mode, so each use of it elsewhere has to depend on SaveMode.
    if (saveMode) {
        AddNameField();
    } else {
        Selector->GetList().Activate();
    }
    // StartInDocuments moves the root without a notice, so the field gets its first text here.
    ShowPathInField();
    Panes->FitBarsToWorkArea();
}

void RFileDialog::AddPathField(bool shown) {
    PathEdit = &Add<REdit>("path", RString(), true);
    AddLabel(RContentData::CreateFromText(RTranslate("Path")), *PathEdit);
    PathEdit->Placement.Border.Y = kFieldBorder;
    PathEdit->SetHelp(
        RTranslate("<name>Path</name> contains current path. Write a different one and press enter to get into it."));
    PathEdit->OnEnter.Connect(this, [this] { SetPath(PathEdit->GetText(), false); });
    // Hidden, not left out: SetPath, OnOk and the state methods use the field in any case.
    if (!shown) PathEdit->SetVisible(false);
}

void RFileDialog::AddSelector(const RString& rootPath, RFileSelectorOptions options) {
    // Larger than a small screen at a large size factor, the folders and files scroll between the fields.
    Panes = &Add<RScroller>("scroller"_s, RScroller::HorizontalBar | RScroller::VerticalBar);
    SetClientLayoutControl(Panes);
    Selector = &Panes->GetContainer().Add<RFileSelector>("fileselector", rootPath, nullptr, options);
    Selector->SetMinVisibleRows(kListRows);
    Panes->GetContainer().SetClientLayoutControl(Selector);
    // Keeps the path field in step when the user moves through the tree or the list.
    Selector->OnDirectoryChanged.Connect(this, [this] { ShowPathInField(); });
    // A click that leaves no file selected must not wipe a name that the user has typed.
    Selector->OnFileClicked.Connect(this, [this] {
        if (!Selector->GetSelectedFileName().IsEmpty()) FillNameField();
    });
    // Goes past the checks of OnOk, which deal with typed text; here folder and name come from the
    // selector. The question about overwriting is still asked, in EndWithResult.
    Selector->OnFileActivated.Connect(this, [this] {
        FillNameField();
        EndWithResult(RModalValue::Ok);
    });
}

void RFileDialog::StartInDocuments() {
    // A system without a documents folder keeps the whole computer: where the dialog starts is only a convenience.
    RString documents;
    try {
        documents = RFile::GetSystemPath(RSystemPath::UserDocuments);
    } catch (const RException&) {
        return;
    }
    if (documents.IsEmpty() || !RFile::IsDirectoryAccessible(documents)) return;
    // No notice, as the file list and the path field are filled later in Create. CreatedRoot stays
    // empty, so SetPath can still lead out of the documents folder to any drive.
    Selector->GetTree().SetRootPath(documents, false);
}

void RFileDialog::AddButtons() {
    RLayout& buttons = AddLayout<RLayoutBottom>();
    RButton& ok = buttons.Add<RButton>("ok", RContentData::CreateFromIcon(RStdIcon::Ok));
    ok.SetDefault();
    ok.OnClick.Connect(this, &RFileDialog::OnOk);
    // Closes the dialog by its modal value, without passing through OnOk.
    buttons.Add<RButton>("cancel", RContentData::CreateFromIcon(RStdIcon::Cancel)).SetModalValue(RModalValue::Cancel);
}

void RFileDialog::AddFilterButton() {
    FilterButton =
        &AddLayout<RLayoutBottom>().Add<RButton>("filter", RContentData::CreateFromText(RTranslate("Filter")));
    // With a single filter the button only shows which one applies.
    FilterButton->SetEnabled(Filters->GetCount() > 1);
    FilterButton->SetHelp(
        RTranslate("<name>Filter button</name> changes current filter, which modifies files shown "
                   "in the file list. It may also define resulting file extension."));
    FilterButton->OnClick.Connect(this, &RFileDialog::ShowFilterMenu);
    // Last, because ApplyFilter writes the caption of the button made above.
    ApplyFilter();
}

void RFileDialog::AddNameField() {
    RLayout& row = AddLayout<RLayoutBottom>();
    RStatic& label = row.Add<RStatic>("filenamelabel", RContentData::CreateFromText(RTranslate("Filename")));
    label.SetControlType(RControlType::Static);
    label.ClearFlag(RControlFlag::TabStop);
    label.Placement.Ratio.X = 0;
    NameEdit = &row.Add<REdit>("filename", RString(), true);
    NameEdit->Placement.Border = {kFieldBorder, kFieldBorder};
    NameEdit->SetHelp(
        RTranslate("<name>Filename</name> contains current filename to save data to. It is modified "
                   "automatically when you select an existing file or you can modify it manually."));
    NameEdit->Activate();
}

// Queries

RString RFileDialog::GetSelectedPath() const {
    return RFileName::Combine(Selector->GetFullDirectory(), GetFileName());
}

// Only a filter with exactly one pattern settles which extension a saved file gets. Without
// filters CurrentFilter is empty and the answer is false.
bool RFileDialog::HasOnePattern() const {
    return !CurrentFilter.IsEmpty() && CurrentFilter[0]->Patterns.GetCount() == 1;
}

// In save mode the extension is not part of the field's text: with the pattern "txt", "note" in
// the field means "note.txt". SetFileName and FillNameField strip what is added here, so read the
// name through this method and not from the field.
RString RFileDialog::GetFileName() const {
    const auto lock = LockShared();
    if (!SaveMode) return Selector->GetSelectedFileName();
    RString name = NameEdit->GetText();
    if (HasOnePattern() && !CurrentFilter[0]->Patterns[0].IsEmpty()) name += "."_s + CurrentFilter[0]->Patterns[0];
    return name;
}

RString RFileDialog::GetDirectory() const {
    return Selector->GetDirectory();
}

RString RFileDialog::GetRootPath() const {
    return Selector->GetRootPath();
}

// Folder and name

bool RFileDialog::SetPath(const RString& path, bool fixed) {
    const RString typed = TidyTypedPath(path);
    const RString root = GetRootPath();
    // The field shows a whole path; a relative one, as the remembered folder is, starts at the root.
    const RString full = RFileName::GetRootLength(typed) > 0 ? typed : RFileName::Combine(root, typed);
    // Say a place made "C:/Docs" the root of a dialog created for the whole computer. "C:/Docs/a"
    // gives "a" here. "C:/Work" gives nothing, and the second try, below the empty CreatedRoot,
    // gives "C:/Work" and asks for a new root.
    std::optional<RString> relative = FindBelow(full, root);
    // Above the folder that a place made the root, the tree goes back to the root that the dialog was made with.
    const bool reRoot = !relative && (relative = FindBelow(full, CreatedRoot));
    // Everything is checked before anything is changed, so a refused path leaves the tree and its
    // folder as they were.
    if (!relative || !RFile::IsDirectoryAccessible(full)) {
        RMessageDialogWindow::Error(
            RContentData::CreateFromText(RTranslate("Sorry, this directory is not accessible.")), this);
        return false;
    }
    const auto lock = LockExclusive();
    // Must come before SetDirectory, because `relative` was then worked out from CreatedRoot. No
    // notice is needed, as the next two lines refresh the list and the field.
    if (reRoot) Selector->GetTree().SetRootPath(CreatedRoot, false);
    Selector->SetDirectory(*relative, {});
    ShowPathInField();
    // The flag on the path field doubles as the mark of a fixed folder: LoadState then restores
    // neither the saved path nor the tree's own state.
    PathEdit->SetFlag(RControlFlag::EnableSaveState, !fixed);
    return true;
}

void RFileDialog::ShowPathInField() {
    // The field has the Windows form, so its text must go through TidyTypedPath before it is
    // compared with a folder of the selector.
    ReplaceText(*PathEdit, RFileName::ToWindowsForm(Selector->GetFullDirectory()));
}

void RFileDialog::SetFileName(const RString& name, bool fixed) {
    const auto lock = LockExclusive();
    Selector->SelectFile(name);
    // A fixed name blocks the selector's saved state and the saved file name in LoadState.
    Selector->SetFlag(RControlFlag::EnableSaveState, !fixed);
    if (!SaveMode) return;
    // With the pattern "txt", "note.txt" is shown as "note", and GetFileName puts the extension
    // back. "note.doc" is shown whole.
    const bool strip = HasOnePattern() && RFile::GetExtension(name).EqualsNoCase(CurrentFilter[0]->Patterns[0]);
    ReplaceText(*NameEdit, strip ? RFileName::StripExtension(name) : name);
    // The whole name is selected, so that typing replaces it.
    NameEdit->SetSelection(0, INT32_MAX);
}

// Does for a file chosen in the list what SetFileName does for a given name, but leaves the
// selection and the save flags alone.
void RFileDialog::FillNameField() {
    if (!SaveMode) return;
    const auto lock = LockExclusive();
    const RString name = Selector->GetSelectedFileName();
    const bool strip = HasOnePattern() && RFile::GetExtension(name).EqualsNoCase(CurrentFilter[0]->Patterns[0]);
    ReplaceText(*NameEdit, strip ? RFileName::StripExtension(name) : name);
    NameEdit->SetSelection(0, INT32_MAX);
}

// Filters

RString RFileDialog::FormatFilterCaption(int32_t index) const {
    if (!Filters || !Filters->IsValidIndex(index)) return {};
    const RFileFilter& filter = *(*Filters)[index];
    const RString patterns = filter.Patterns.Join(";"_s);
    // For example "Text files (txt;log)"; a filter without patterns shows its description only.
    return patterns.IsEmpty() ? filter.Description : RFormat("{0} ({1})", filter.Description, patterns);
}

void RFileDialog::SetFilterIndex(int32_t index) {
    // An index out of range is ignored, which matters because LoadState passes on whatever number
    // the saved state holds.
    if (!Filters || !Filters->IsValidIndex(index)) return;
    FilterIndex = index;
    ApplyFilter();
}

void RFileDialog::ApplyFilter() {
    const auto lock = LockExclusive();
    if (!Filters || !Filters->IsValidIndex(FilterIndex)) return;
    // The list stays the same object, which the selector and its file list borrow.
    CurrentFilter.DeleteAll();
    // The list holds just the filter in force, which is why other methods look only at entry 0.
    CurrentFilter.Emplace(*(*Filters)[FilterIndex]);
    Selector->SetFilters(&CurrentFilter);
    FilterButton->SetVisible(true);
    FilterButton->SetContent(RContentData::CreateFromText(FormatFilterCaption(FilterIndex)));
}

void RFileDialog::ShowFilterMenu() {
    if (!Filters || Filters->GetCount() < 2) return;
    // The menu is a member because ShowModeless returns while it is still open.
    FilterMenu = MakeWindow<RMenu>(nullptr, "FilterMenu");
    for (int32_t index = 0; index < Filters->GetCount(); ++index) {
        FilterMenu->AddItem(
            std::make_unique<RMenuItem>(RContentData::CreateFromText(FormatFilterCaption(index)), index));
    }
    RMenu* menu = FilterMenu.get();
    menu->OnClose.Connect(this, [this, menu] {
        const int64_t chosen = menu->GetResult();
        // A negative result means that nothing was chosen, and the filter stays.
        if (chosen >= 0) SetFilterIndex(static_cast<int32_t>(chosen));
    });
    menu->ShowModeless(this);
}

// Ending

void RFileDialog::RefuseSelection() {
    RMessageDialogWindow::Information(RContentData::CreateFromText(RTranslate("You have to select a file.")), this);
}

void RFileDialog::OnOk() {
    // SetPath may show an error box, and the dialog may be gone when that box closes.
    const RWeakPtr self(this);
    // The file goes into the folder that the field shows, also when the user typed it without Enter.
    if (TidyTypedPath(PathEdit->GetText()) != Selector->GetFullDirectory()) {
        // SetPath has already told the user why it failed, so the dialog just stays open.
        if (!SetPath(PathEdit->GetText(), false) || !self) return;
    }
    // Read only after SetPath, which may have changed the folder.
    const RString path = GetSelectedPath();
    const bool missing = !path.IsEmpty() && !RFile::Exists(path);
    // Loading needs an existing file; when saving, a missing one is the normal case of a new file.
    if (!SaveMode && missing) return RefuseSelection();
    // A nameless file, one that would land in another folder than the field shows, a drive, a folder, or a path that
    // the host would resolve against its current folder.
    const bool nameless = SaveMode && !RIsPlainFileName(RCleanEnteredName(NameEdit->GetText()));
    // `nameless` looks at the field itself, since GetFileName turns an empty field into ".txt" for
    // the pattern "txt", and the path would then seem to name a file.
    if (nameless || RFile::IsDirectory(path) || RFileName::IsBareDrive(path) || RFileName::GetRootLength(path) == 0) {
        return RefuseSelection();
    }
    EndWithResult(RModalValue::Ok);
}

void RFileDialog::EndWithResult(RModalValue result) {
    // Only an OK in save mode can overwrite something; cancelling and loading end at once.
    if (result != RModalValue::Ok || !SaveMode || !AskBeforeOverwriting) return EndModal(result);
    const RString path = GetSelectedPath();
    if (RFile::Exists(path)) {
        const RString question =
            RFormat(RTranslate("Are you sure you want to rewrite file \"{0}\"?"), RFileName::ToWindowsForm(path));
        // "No" leaves the dialog open, so that another name can be given.
        if (!RMessageDialogWindow::Question(RContentData::CreateFromText(question), this, false)) return;
    }
    EndModal(RModalValue::Ok);
}

// State

bool RFileDialog::SaveState(RXmlItem& item) {
    const auto lock = LockShared();
    RControl::SaveState(item);
    // Create cleared SaveSubControlState, so the parts are written by hand here and read back by
    // hand in LoadState.
    Selector->SaveState(item.GetOrCreateSubItem("Selector"_s));
    CustomPanel->SaveState(item.GetOrCreateSubItem("Custom"_s));
    if (Filters && Filters->GetCount() > 1) item.SetAttribute("filterindex"_s, FilterIndex);
    // Counted from CreatedRoot and not from the tree's root, which a place button may have moved.
    // With "C:/Data" as CreatedRoot, the folder "C:/Data/a" is saved as "a".
    item.SetAttribute("Path"_s, RFile::GetRelativePath(Selector->GetFullDirectory(), CreatedRoot));
    item.SetAttribute("FileName"_s, GetFileName());
    return true;
}

void RFileDialog::LoadState(const RXmlItem& item) {
    // The order below matters. The filter is restored before the name, because SetFileName strips
    // the extension by the filter in force, and the folder before the name, because the file is
    // selected in the folder shown.
    const auto lock = LockExclusive();
    RControl::LoadState(item);
    if (const RXmlItem* sub = item.FindSubItem("Selector"_s); sub && Selector->HasFlag(RControlFlag::EnableSaveState)) {
        // A folder that the caller fixed must not give way to the tree's remembered one.
        RDirectoryTreeControl& tree = Selector->GetTree();
        // The tree's flag is only lent: it is cleared while the selector loads and then set back
        // to what it was, so that later saves are not affected.
        const bool treeRestored = tree.HasFlag(RControlFlag::EnableSaveState);
        if (!PathEdit->HasFlag(RControlFlag::EnableSaveState)) tree.ClearFlag(RControlFlag::EnableSaveState);
        Selector->LoadState(*sub);
        tree.SetFlag(RControlFlag::EnableSaveState, treeRestored);
    }
    if (const RXmlItem* sub = item.FindSubItem("Custom"_s)) CustomPanel->LoadState(*sub);
    // The same condition as in SaveState: with fewer than two filters there is nothing to choose.
    if (Filters && Filters->GetCount() > 1 && item.HasAttribute("filterindex"_s)) {
        SetFilterIndex(static_cast<int32_t>(item.GetAttribute("filterindex"_s).ToInteger()));
    }
    if (SaveMode) Selector->SelectFile(GetFileName());
    if (PathEdit->HasFlag(RControlFlag::EnableSaveState) && item.HasAttribute("Path"_s)) {
        // Passes false, so that the folder still counts as free and can be restored again.
        SetPath(item.GetAttribute("Path"_s), false);
    }
    if (Selector->HasFlag(RControlFlag::EnableSaveState) && item.HasAttribute("FileName"_s)) {
        SetFileName(item.GetAttribute("FileName"_s), true);
    }
}
