/*
 * Fills the XML loader's table of tags with creators for the standard controls, and pairs a
 * control with its label. Tags are registered by type or, where a control needs particular
 * constructor arguments or flags, by a lambda that adds it to the parent and returns it.
 */
#include "gui/controls/standard_controls.h"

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
#include "gui/core/layout_grid.h"
#include "gui/lists/list_box.h"
#include "gui/lists/menu_bar.h"
#include "gui/lists/tree_control.h"
#include "io/module.h"

void RegisterStandardControls() {
    using Loader = RControl::RXmlLoader;
    Loader::Initialize();
    // The "button" tag stands for the whole set: once it is there, a repeated call registers
    // nothing more. Initialize runs before this test on every call.
    if (Loader::FindCreator("button")) return;
    Loader::RegisterControl<RStatic>("static");
    Loader::RegisterControl("multilinestatic", [](RControl& parent) -> RControl& {
        return parent.Add<RStaticMultiLine>(RString(), RString(), RTextFlags::VCenter);
    });
    Loader::RegisterControl<RButton>("button");
    Loader::RegisterControl<RRepeaterButton>("repeaterbutton");
    Loader::RegisterControl<RCheckBox>("checkbox");
    Loader::RegisterControl<RScrollBar>("scrollbar");
    Loader::RegisterControl<RKnob>("knob");
    Loader::RegisterControl<RRotator>("rotator");
    Loader::RegisterControl<RTracker>("tracker");
    Loader::RegisterControl<RSwitcher>("switcher");
    Loader::RegisterControl<RSplitter>("splitter");
    Loader::RegisterControl(
        "edit", [](RControl& parent) -> RControl& { return parent.Add<REdit>(RString(), RString(), true); });
    Loader::RegisterControl("multilineedit", [](RControl& parent) -> RControl& {
        return parent.Add<RMultiLineEdit>(RString(), RString(), true);
    });
    Loader::RegisterControl(
        "comboedit", [](RControl& parent) -> RControl& { return parent.Add<RComboEdit>(RString(), RString(), true); });
    Loader::RegisterControl<RListBox>("listbox");
    Loader::RegisterControl<RZoomer>("zoomer");
    Loader::RegisterControl<RProgressBar>("progressbar");
    Loader::RegisterControl<RVector2DEditor>("vector2deditor");
    Loader::RegisterControl<RTreeControl>("treecontrol");
    Loader::RegisterControl<RTabSet>("tabset");
    Loader::RegisterControl("menubar", [](RControl& parent) -> RControl& {
        auto& bar = parent.Add<RMenuBar>();
        const RModule* module = RModule::Get();
        // Without a module the flag is cleared rather than left as it was.
        bar.SetFlag(RControlFlag::MouseWhenInactive, module && module->GetDefinedMenuBarsTakeInactiveMouse());
        return bar;
    });
}

// The label enters the layout before the control, so in the two-column grid made when the parent
// has none it takes the first cell and the control the second.
RControl& RControl::AddLabel(const RShared<RContentData>& label, RControl& control) {
    const auto lock = LockExclusive();
    RLayout* layout = GetLastLayout();
    if (!layout) layout = &AddLayout<RLayoutGrid>(2);
    // The id is derived: control "Gain" gets the label "GainLabel".
    RStatic& labelControl = Add<RStatic>(control.GetId() + "Label", label);
    labelControl.StoreMinimalSize({});
    // The label gets ratio 0 and the control 100, so spare width goes to the control.
    labelControl.Placement.Ratio = {0, 0};
    layout->AddControlDefault(labelControl);
    control.Placement.Ratio.X = 100;
    control.SetCompanion(&labelControl);
    layout->AddControlDefault(control);
    return labelControl;
}
