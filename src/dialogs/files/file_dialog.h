#pragma once

#include <cstdint>

#include "dialogs/files/file_selector.h"
#include "gui_core/window.h"
#include "io/file_filter.h"

class RButton;
class RContainer;
class RScroller;
class REdit;
class RMenu;

/// The file dialog: a modal window for choosing a file to load, or naming one to save. A path field stands above a
/// file selector; below it are the name field (to save), the filter button, a panel for the caller's own controls,
/// and Ok and Cancel. The current filter chooses which files are listed and, when it has one pattern, the extension
/// of a saved file. Dialogs of one id share their remembered folder, name and filter.
///
///     RFileFilterList filters;
///     filters.Emplace(RFileFilter::FromPatterns(RTranslate("Preset directories"), "rpresets"));
///     auto dialog = MakeWindow<RFileDialog>("ExportPresets");
///     dialog->Create(true, RTranslate("Export preset directory"), {}, &filters, RFileSelector::kStandardOptions);
///     if (dialog->ShowModal(this) == RModalValue::Ok) Export(dialog->GetSelectedPath());
///
/// The filters are borrowed and must outlive the dialog. GUI thread.
class RFileDialog : public RWindow {
public:
    /// Call `Create` next.
    explicit RFileDialog(const RString& id);
    /// Constructs and creates at once.
    RFileDialog(const RString& id, bool saveMode, const RString& title, const RFileFilterList* filters,
                const RString& rootPath, RFileSelectorOptions options);
    ~RFileDialog() override;

    /// Builds the window, a third of the screen in each direction. An empty root is the whole computer, shown from the
    /// user's documents on; null filters admit every file. `NoTree` hides the path field too.
    void Create(bool saveMode, const RString& title, const RString& rootPath, const RFileFilterList* filters,
                RFileSelectorOptions options);

    /// The chosen file's full path: the current folder joined with `GetFileName`.
    RString GetSelectedPath() const;
    /// To load: the current file's name. To save: the typed name and, under a filter of one pattern, always "." and
    /// that pattern behind it.
    RString GetFileName() const;
    /// The current folder below the root.
    RString GetDirectory() const;
    RString GetRootPath() const;
    /// Goes to a folder, given whole or below the root, when it can be read; otherwise says so and stays. A folder
    /// above a root that a place set brings back the root the dialog was made with. With `fixed`, the remembered
    /// folder does not replace it when the dialog opens. Returns whether the folder was reached.
    bool SetPath(const RString& path, bool fixed);
    /// Selects the file of that name and, to save, puts it into the name field. With `fixed`, the remembered file does
    /// not replace it when the dialog opens.
    void SetFileName(const RString& name, bool fixed);

    int32_t GetFilterIndex() const { return FilterIndex; }
    /// Makes the filter of that index current; an index outside the caller's list changes nothing.
    void SetFilterIndex(int32_t index);
    /// "{0} ({1})" of the description and the patterns joined by ";", or the description alone.
    RString FormatFilterCaption(int32_t index) const;
    /// Opens the menu of the filters at the mouse.
    void ShowFilterMenu();
    /// What the Ok button does: refuses what is no file, then ends as `EndWithResult(Ok)`.
    void OnOk();
    /// Ends the dialog; to save over a file that exists, only after the user agreed.
    void EndWithResult(RModalValue result);

    RFileSelector& GetSelector() const { return *Selector; }
    REdit& GetPathEdit() const { return *PathEdit; }
    /// Null when loading.
    REdit* GetNameEdit() const { return NameEdit; }
    /// Null without filters.
    RButton* GetFilterButton() const { return FilterButton; }
    RMenu* GetFilterMenu() const { return FilterMenu.get(); }

    /// The window, then "Selector", "Custom", "filterindex", "Path" (below the root the dialog was created with) and
    /// "FileName".
    bool SaveState(RXmlItem& item) override;
    void LoadState(const RXmlItem& item) override;

private:
    // The parts that `Create` adds, from the top down and then from the bottom up.
    void AddPathField(bool shown);
    void AddSelector(const RString& rootPath, RFileSelectorOptions options);
    /// A dialog of the whole computer opens in the user's documents, as the place "Documents" shows them. A folder
    /// that it remembers, or that its caller sets, opens within them when it lies there, and from the whole computer
    /// otherwise.
    void StartInDocuments();
    /// Ok and Cancel.
    void AddButtons();
    /// Applies the first filter; the button offers the others.
    void AddFilterButton();
    /// The name of the file to save, which takes the focus.
    void AddNameField();
    void ApplyFilter();
    bool HasOnePattern() const;
    void FillNameField();
    void ShowPathInField();
    void RefuseSelection();

    REdit* PathEdit = nullptr;
    RScroller* Panes = nullptr;
    RFileSelector* Selector = nullptr;
    REdit* NameEdit = nullptr;
    RButton* FilterButton = nullptr;
    RContainer* CustomPanel = nullptr;
    RWindowPtr<RMenu> FilterMenu;
    const RFileFilterList* Filters = nullptr;
    int32_t FilterIndex = 0;
    /// A copy of the current filter, which the selector borrows.
    RFileFilterList CurrentFilter;
    /// Where the tree started: the remembered folder is kept below it, whichever root the user moved to.
    RString CreatedRoot;
    bool SaveMode = false;
    bool AskBeforeOverwriting = true;
};
