/*
 * Pairs each control tag with a function that creates the control under a given parent, and hands
 * the pairs to the XML loader as one table built at compile time. Many tags use the loader's own
 * generic maker. The rest point to small functions here, which supply constructor arguments or set
 * a flag after construction. A new tag therefore needs a row, and a function of its own only when
 * the generic maker does not suit it.
 */
#include "hosts/control_creators.h"

#include <algorithm>
#include <array>

#include "dialogs/files/directory_tree.h"
#include "dialogs/files/file_list_box.h"
#include "dialogs/files/file_selector.h"
#include "editors/graphs/generator/signal_generator_editor.h"
#include "editors/graphs/graph_editor.h"
#include "editors/style_windows/color_editor.h"
#include "gui_controls/controls/button_variants.h"
#include "gui_controls/controls/check_box.h"
#include "gui_controls/controls/combo_edit.h"
#include "gui_controls/controls/edit.h"
#include "gui_controls/controls/progress_bar.h"
#include "gui_controls/controls/scroll_bar.h"
#include "gui_controls/controls/splitter.h"
#include "gui_controls/controls/static.h"
#include "gui_controls/controls/tab_set.h"
#include "gui_controls/controls/value_control.h"
#include "gui_controls/controls/vector_editor.h"
#include "gui_controls/controls/zoomer.h"
#include "gui_controls/lists/list_box.h"
#include "gui_controls/lists/menu_bar.h"
#include "gui_controls/lists/tree_control.h"
#include "gui_core/control_loader.h"
#include "io/module.h"

namespace {

using Loader = RControl::RXmlLoader;
using Row = Loader::ControlRow;

RControl& MakeMultiLineStatic(RControl& parent) {
    return parent.Add<RStaticMultiLine>(RString(), RString(), RTextFlags::VCenter);
}

// Serves three rows of the table below, whose edit classes must all accept two strings and a bool
// in their constructors.
template <typename T>
RControl& MakeEdit(RControl& parent) {
    return parent.Add<T>(RString(), RString(), true);
}

/// Menu bars of definitions copy the module's choice of whether they take the mouse in an inactive window; a bar made
/// in code always does.
RControl& MakeMenuBar(RControl& parent) {
    auto& bar = parent.Add<RMenuBar>();
    const RModule* module = RModule::Get();
    // Written in both cases rather than only when the module agrees: without a module the flag is
    // switched off, so the state that a bar has from its constructor never survives here.
    bar.SetFlag(RControlFlag::MouseWhenInactive, module && module->GetDefinedMenuBarsTakeInactiveMouse());
    return bar;
}

RControl& MakeDirectoryTree(RControl& parent) {
    return parent.Add<RDirectoryTreeControl>(RString(), RString(), false, true);
}

RControl& MakeFileListBox(RControl& parent) {
    return parent.Add<RFileListBox>(RString(), false, true);
}

RControl& MakeFileSelector(RControl& parent) {
    return parent.Add<RFileSelector>(RString(), RString(), nullptr, RFileSelector::kStandardOptions);
}

/// The editor takes nothing from the default generator it is given, and keeps one of its own.
RControl& MakeSignalGeneratorEditor(RControl& parent) {
    // Ends with this function, so the reference given to the constructor must not be kept by the
    // editor.
    RSignalGenerator temporary;
    // Has to precede the `Add` below, because the constructor sees the generator in the state it
    // has then.
    temporary.CopySettings = false;
    return parent.Add<RSignalGeneratorEditor>(RString(), temporary, 0, 0);
}

/// One table of `first`'s rows, then `rest`'s.
template <size_t First, size_t Rest>
constexpr std::array<Row, First + Rest> Join(const Row (&first)[First], const Row (&rest)[Rest]) {
    std::array<Row, First + Rest> rows{};
    // The inner copy runs first and returns the position behind the last row of `first`, where the
    // outer copy goes on. With 3 core rows and the 28 rows below, `rest` starts at index 3 and the
    // table has 31 rows.
    std::copy(std::begin(rest), std::end(rest), std::copy(std::begin(first), std::end(first), rows.begin()));
    return rows;
}

/// The controls of the layers above the GUI core.
constexpr Row kHigherControlTags[] = {
    {"static", &Loader::Make<RStatic>},
    {"multilinestatic", &MakeMultiLineStatic},
    {"button", &Loader::Make<RButton>},
    {"repeaterbutton", &Loader::Make<RRepeaterButton>},
    {"checkbox", &Loader::Make<RCheckBox>},
    {"comboedit", &MakeEdit<RComboEdit>},
    {"edit", &MakeEdit<REdit>},
    {"multilineedit", &MakeEdit<RMultiLineEdit>},
    {"tabset", &Loader::Make<RTabSet>},
    {"listbox", &Loader::Make<RListBox>},
    {"treecontrol", &Loader::Make<RTreeControl>},
    {"menubar", &MakeMenuBar},
    {"progressbar", &Loader::Make<RProgressBar>},
    {"scrollbar", &Loader::Make<RScrollBar>},
    {"tracker", &Loader::Make<RTracker>},
    {"rotator", &Loader::Make<RRotator>},
    {"knob", &Loader::Make<RKnob>},
    {"zoomer", &Loader::Make<RZoomer>},
    {"splitter", &Loader::Make<RSplitter>},
    {"switcher", &Loader::Make<RSwitcher>},
    {"directorytree", &MakeDirectoryTree},
    {"coloreditor", &Loader::Make<RColorEditor>},
    {"colorselectbutton", &Loader::Make<RColorSelectButton>},
    {"filelistbox", &MakeFileListBox},
    {"fileselector", &MakeFileSelector},
    {"grapheditor", &Loader::Make<RGraphEditor>},
    {"signalgeneratoreditor", &MakeSignalGeneratorEditor},
    {"vector2deditor", &Loader::Make<RVector2DEditor>},
};

/// Every control tag that definitions know.
constexpr auto kControlTags = Join(kCoreControlTags, kHigherControlTags);

}  // namespace

// The table has static storage, so it stays valid for the loader after this call returns.
void RegisterControlCreators() {
    Loader::RegisterControls(kControlTags);
}
