#pragma once

#include <cstdint>

#include "core/event.h"
#include "core/flags.h"
#include "gui_core/panel.h"
#include "io/file_filter.h"

class RDirectoryTreeControl;
class RFileListBox;
class RSplitter;

/// What a file selector is built with.
enum class RFileSelectorOption : uint16_t {
    Captions = 0x01,     ///< The tree and the list show what they are.
    TreeButtons = 0x02,  ///< Create, rename and delete under the tree; places and drives for the whole computer.
    ListButtons = 0x04,  ///< Rename and delete under the list.
    TreeIcons = 0x10,    ///< The tree shows the entries' icons and the folders' fonts.
    ListIcons = 0x20,    ///< The list shows the files' icons ...
    NoIconsForOnePattern = 0x40,  ///< ... unless the filters hold one pattern in all, when the files look alike anyway.
    NoTree = 0x80,                ///< No splitter: the list alone fills the selector.
};
using RFileSelectorOptions = RFlags<RFileSelectorOption>;
R_FLAG_OPERATORS(RFileSelectorOption)

/// A directory tree and the list of the current folder's files side by side, in a splitter, with their button bars:
/// the heart of the file dialog, and what definitions make with the tag "fileselector". Choosing a folder in the tree
/// lists its files that the filters admit; a double click on a file announces it. Paths are in the framework's form;
/// the tree's root is one folder, or the whole computer for the empty path.
///
/// GUI thread. The events are posted, and each is also forwarded to `OnNotify`.
class RFileSelector : public RPanel {
public:
    /// What every file dialog of the system uses.
    static constexpr RFileSelectorOptions kStandardOptions =
        RFileSelectorOption::TreeButtons | RFileSelectorOption::ListButtons | RFileSelectorOption::TreeIcons |
        RFileSelectorOption::ListIcons | RFileSelectorOption::NoIconsForOnePattern;

    /// `filters` is borrowed, and null admits every file. The root folder is made when it is missing.
    RFileSelector(RControl* parent, const RString& id, const RString& rootPath, const RFileFilterList* filters,
                  RFileSelectorOptions options);
    ~RFileSelector() override;

    /// The tree's current folder changed.
    REvent<ROnNotifyParams> OnDirectoryChanged;
    /// The list was clicked.
    REvent<ROnNotifyParams> OnFileClicked;
    /// A file of the list was double-clicked.
    REvent<ROnNotifyParams> OnFileActivated;

    RDirectoryTreeControl& GetTree() const { return *Tree; }
    RFileListBox& GetList() const { return *List; }

    /// The current folder below the root; empty for the root itself.
    RString GetDirectory() const;
    RString GetFullDirectory() const;
    /// Empty for the whole computer.
    RString GetRootPath() const;
    /// The current file's name with its extension; empty when no file is current.
    RString GetSelectedFileName() const;

    /// Goes to a folder below the root, or the deepest of its path that exists, without an event, and selects the
    /// file of that name there.
    void SetDirectory(const RString& path, const RString& name);
    /// Borrowed, like the constructor's. The current file stays current.
    void SetFilters(const RFileFilterList* filters);
    /// Lists the tree's current folder afresh and selects the file of that name. A folder that cannot be read leaves
    /// the list empty and disabled.
    void UpdateFileList(const RString& name);
    /// Makes the file of that name current, when it is listed. No event.
    void SelectFile(const RString& name);
    /// The rows that the tree and the list show at least; 4 at first.
    void SetMinVisibleRows(int32_t rows);

    RExpandFlags GetExpandFlags() const override { return RExpand::Both; }
    void BuildHelp(RXmlItem& item) override;
    bool HasOwnHelp() const override { return true; }
    /// The folder first and then, once it is listed, the file.
    void LoadState(const RXmlItem& item) override;

private:
    void OnTreeChanged();
    void OnListDoubleClicked();

    const RFileFilterList* Filters;
    RDirectoryTreeControl* Tree = nullptr;
    RFileListBox* List = nullptr;
    RSplitter* Splitter = nullptr;
};
