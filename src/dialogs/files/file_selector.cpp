/*
 * Keeps a file list in step with the current folder of a directory tree. The tree alone holds the
 * position and the root, and the folder queries are answered from it; the list holds the current
 * file. A new folder, new filters or a restored state all lead to `UpdateFileList`, which reads
 * the folder from the tree and refills the list with the borrowed filters. The tree therefore has
 * to stand on its folder before the list is filled or a file is selected.
 */
#include "dialogs/files/file_selector.h"

#include <string>

#include "core/entry_guard.h"
#include "core/exception.h"
#include "dialogs/files/directory_tree.h"
#include "dialogs/files/file_list_box.h"
#include "gui_controls/controls/splitter.h"
#include "io/file.h"
#include "io/xml_item.h"

namespace {

constexpr int32_t kMinVisibleRows = 4;

// Leaves the control out of a state restoring for the scope.
class StateExclusion {
public:
    // Remembers the flag before clearing it, so a control that was already left out of states
    // stays left out afterwards. The destructor puts it back also when restoring throws.
    explicit StateExclusion(RControl& control) : Control(control), Was(control.HasFlag(RControlFlag::EnableSaveState)) {
        control.ClearFlag(RControlFlag::EnableSaveState);
    }
    ~StateExclusion() { Control.SetFlag(RControlFlag::EnableSaveState, Was); }
    StateExclusion(const StateExclusion&) = delete;
    StateExclusion& operator=(const StateExclusion&) = delete;

private:
    RControl& Control;
    bool Was;
};

}  // namespace

RFileSelector::RFileSelector(RControl* parent, const RString& id, const RString& rootPath,
                             const RFileFilterList* filters, RFileSelectorOptions options)
    : RPanel(parent, id, Plain), Filters(filters) {
    const auto lock = LockExclusive();
    SetControlType(RControlType::Empty);
    const bool withTree = !options.Has(RFileSelectorOption::NoTree);
    if (withTree) {
        Splitter = &Add<RSplitter>("splitter");
        Splitter->SetPanes(2, 1);
        Splitter->SetFlag(RControlFlag::UseParentHelp);
        SetClientLayoutControl(Splitter);
    }
    // The tree and the list become children of the splitter, or of the selector itself when there
    // is none.
    RControl& home = Splitter ? static_cast<RControl&>(*Splitter) : *this;
    const bool captions = options.Has(RFileSelectorOption::Captions);

    // Made even with `NoTree`, and merely hidden further down, because every folder query and each
    // refill asks the tree for the current folder.
    Tree =
        &home.Add<RDirectoryTreeControl>("DirectoryTree", rootPath, false, options.Has(RFileSelectorOption::TreeIcons));
    if (captions) Tree->SetText(RTranslate("Directory tree"), RCaptionType::Small);
    Tree->SetFlag(RControlFlag::UseParentHelp);
    Tree->OnSelectionChange.Connect(this, &RFileSelector::OnTreeChanged);
    if (options.Has(RFileSelectorOption::TreeButtons)) Tree->AddButtons(nullptr, false);

    // Null filters admit every kind of file, so they never count as alike and the icons stay.
    const bool alike =
        options.Has(RFileSelectorOption::NoIconsForOnePattern) && filters && RCountPatterns(filters) == 1;
    List = &home.Add<RFileListBox>("FileList", false, options.Has(RFileSelectorOption::ListIcons) && !alike);
    if (captions) List->SetText(RTranslate("Available files"), RCaptionType::Small);
    List->SetFlag(RControlFlag::UseParentHelp);
    List->OnDoubleClick.Connect(this, &RFileSelector::OnListDoubleClicked);
    if (options.Has(RFileSelectorOption::ListButtons)) List->AddButtons(nullptr, false);
    List->OnSelectionChange.Connect(this, [this] { PostNotify(); });
    List->OnClick.Connect(this, [this] { OnFileClicked.Post({this}); });

    if (!Splitter) {
        Tree->SetVisible(false);
        SetClientLayoutControl(List);
    }
    SetMinVisibleRows(kMinVisibleRows);

    try {
        // A root that cannot be made is reported but does not stop the construction;
        // `UpdateFileList` later shows an unreadable folder as an empty, disabled list.
        RFile::CreatePath(rootPath);
    } catch (...) {
        const std::string entry = "RFileSelector::RFileSelector create root path " + rootPath.ToUtf8();
        RReportCaughtException(entry.c_str());
    }
}

RFileSelector::~RFileSelector() = default;

RString RFileSelector::GetDirectory() const {
    return Tree->GetCurrentRelativePath();
}

RString RFileSelector::GetFullDirectory() const {
    return Tree->GetCurrentPath();
}

RString RFileSelector::GetRootPath() const {
    return Tree->GetRootPath();
}

RString RFileSelector::GetSelectedFileName() const {
    return List->GetCurrentFileName();
}

void RFileSelector::SetDirectory(const RString& path, const RString& name) {
    const auto lock = LockExclusive();
    // Moves the tree without an event, so `OnTreeChanged` does not run and the list has to be
    // refilled here.
    Tree->SelectPath(path, false);
    UpdateFileList(name);
}

void RFileSelector::SetFilters(const RFileFilterList* filters) {
    const auto lock = LockExclusive();
    Filters = filters;
    // The name is taken before the refill and includes the extension, so the file is found again
    // even if its shown text changes from "Lead" to "Lead.rpresets". A file that the new filters
    // leave out is not found, and the index then stays where the refill left it.
    UpdateFileList(GetSelectedFileName());
}

void RFileSelector::UpdateFileList(const RString& name) {
    const auto lock = LockExclusive();
    const RString folder = GetFullDirectory();
    if (!RFile::IsDirectoryAccessible(folder)) {
        // Undone by the next call that finds a readable folder.
        List->SetEnabled(false);
        List->RemoveAllItems();
        return;
    }
    List->SetEnabled(true);
    List->Fill(folder, Filters);
    if (!name.IsEmpty()) SelectFile(name);
}

void RFileSelector::SelectFile(const RString& name) {
    List->SelectName(name);
}

void RFileSelector::SetMinVisibleRows(int32_t rows) {
    const auto lock = LockExclusive();
    Tree->MinVisibleRows = rows;
    List->SetMinVisibleRows(rows);
    // The splitter keeps the panes' minimal sizes from when they were set.
    if (!Splitter) return;
    // The rows have to be set before this, since setting a pane again is what makes the splitter
    // take the new minimal size.
    Splitter->SetPane(0, 0, Tree);
    Splitter->SetPane(1, 0, List);
}

void RFileSelector::OnTreeChanged() {
    OnDirectoryChanged.Post({this});
    PostNotify();
    // No name is passed, as the file that was current belonged to the folder just left.
    UpdateFileList({});
}

void RFileSelector::OnListDoubleClicked() {
    // The name is empty when a folder or nothing is current, and such a double click announces
    // nothing.
    if (!List->GetCurrentFileName().IsEmpty()) OnFileActivated.Post({this});
}

void RFileSelector::BuildHelp(RXmlItem& item) {
    const auto lock = LockShared();
    RControl::BuildHelp(item);
    item.SetAttribute("controlname", RTranslate("File selector"));
    item.SetAttribute(
        "control",
        RTranslate("File selector contains a directory tree you use to move across the file system. In many cases the "
                   "range is limited to a subtree to maintain better organisation. Next to the tree you can see list "
                   "of files present in selected directory. There is a splitter between both of them you can use to "
                   "change size of both of the lists."));
}

void RFileSelector::LoadState(const RXmlItem& item) {
    const auto lock = LockExclusive();
    {
        // The first pass restores everything but the list. Restored now, the list would look for
        // its file among the rows of the folder shown before.
        const StateExclusion list(*List);
        RControl::LoadState(item);
    }
    // Lists the folder that the tree has just restored, so that the second pass finds the
    // remembered file among its rows.
    UpdateFileList({});
    // The second pass brings back the list's state and leaves the tree out, so the folder is not
    // restored again after its files were listed.
    const StateExclusion tree(*Tree);
    RControl::LoadState(item);
}
