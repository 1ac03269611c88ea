#include "hosts/control_creators.h"

#include "dialogs/files/directory_tree.h"
#include "dialogs/files/file_list_box.h"
#include "dialogs/files/file_selector.h"
#include "graphs/generator/signal_generator_editor.h"
#include "graphs/graph_editor.h"
#include "gui/controls/button_variants.h"
#include "gui/controls/check_box.h"
#include "gui/controls/combo_edit.h"
#include "gui/controls/edit.h"
#include "gui/controls/progress_bar.h"
#include "gui/controls/scroll_bar.h"
#include "gui/controls/splitter.h"
#include "gui/controls/static.h"
#include "gui/controls/tab_set.h"
#include "gui/controls/value_control.h"
#include "gui/controls/vector_editor.h"
#include "gui/controls/zoomer.h"
#include "gui/core/control_loader.h"
#include "gui/lists/list_box.h"
#include "gui/lists/menu_bar.h"
#include "gui/lists/tree_control.h"
#include "io/module.h"
#include "styles/windows/color_editor.h"

namespace {

using Loader = RControl::RXmlLoader;

/// The class's constructor with nothing but the parent: an empty id, which the control numbers until the definition
/// names it, and no value, so that the definition's own value items supply one.
template <typename T>
RControl& Make(RControl& parent) {
    return parent.Add<T>();
}

RControl& MakeMultiLineStatic(RControl& parent) {
    return parent.Add<RStaticMultiLine>(RString(), RString(), RTextFlags::VCenter);
}

template <typename T>
RControl& MakeEdit(RControl& parent) {
    return parent.Add<T>(RString(), RString(), true);
}

/// Menu bars of definitions copy the module's choice of whether they take the mouse in an inactive window; a bar made
/// in code always does.
RControl& MakeMenuBar(RControl& parent) {
    auto& bar = parent.Add<RMenuBar>();
    const RModule* module = RModule::Get();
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
    RSignalGenerator temporary;
    temporary.CopySettings = false;
    return parent.Add<RSignalGeneratorEditor>(RString(), temporary, 0, 0);
}

struct RControlCreatorRow {
    const char* Tag;
    Loader::Control::Maker Make;
};

/// After the GUI core's "control", "panel" and "container".
constexpr RControlCreatorRow kControlCreators[] = {
    {"static", &Make<RStatic>},
    {"multilinestatic", &MakeMultiLineStatic},
    {"button", &Make<RButton>},
    {"repeaterbutton", &Make<RRepeaterButton>},
    {"checkbox", &Make<RCheckBox>},
    {"comboedit", &MakeEdit<RComboEdit>},
    {"edit", &MakeEdit<REdit>},
    {"multilineedit", &MakeEdit<RMultiLineEdit>},
    {"tabset", &Make<RTabSet>},
    {"listbox", &Make<RListBox>},
    {"treecontrol", &Make<RTreeControl>},
    {"menubar", &MakeMenuBar},
    {"progressbar", &Make<RProgressBar>},
    {"scrollbar", &Make<RScrollBar>},
    {"tracker", &Make<RTracker>},
    {"rotator", &Make<RRotator>},
    {"knob", &Make<RKnob>},
    {"zoomer", &Make<RZoomer>},
    {"splitter", &Make<RSplitter>},
    {"switcher", &Make<RSwitcher>},
    {"directorytree", &MakeDirectoryTree},
    {"coloreditor", &Make<RColorEditor>},
    {"colorselectbutton", &Make<RColorSelectButton>},
    {"filelistbox", &MakeFileListBox},
    {"fileselector", &MakeFileSelector},
    {"grapheditor", &Make<RGraphEditor>},
    {"signalgeneratoreditor", &MakeSignalGeneratorEditor},
    {"vector2deditor", &Make<RVector2DEditor>},
};

}  // namespace

void RegisterControlCreators() {
    for (const RControlCreatorRow& row : kControlCreators) Loader::RegisterControl(row.Tag, row.Make);
}
