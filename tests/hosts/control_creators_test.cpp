// What definitions make in the shipped library: every control tag, each of its own class and built as the loader
// builds it before the definition is read.

#include <gtest/gtest.h>

#include <typeinfo>

#include "dialogs/files/directory_tree.h"
#include "dialogs/files/file_list_box.h"
#include "dialogs/files/file_selector.h"
#include "editors/graphs/generator/signal_generator_editor.h"
#include "editors/graphs/generator/signal_generator_viewer.h"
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
#include "gui_core/panel.h"
#include "hosts/start_up.h"
#include "io/module.h"
#include "io/xml_item.h"
#include "support/gui_core/gui_fixture.h"

namespace {

/// Start-up comes first, so that the GUI runs in the product's module.
struct StartedUp {
    StartedUp() { RStartUp(); }
};

// Bases are constructed in the order they are written, so StartedUp must stay ahead of RGuiTest:
// swapped, the fixture would be built before RStartUp has run. The member Window follows both.
class ControlCreators : private StartedUp, public RGuiTest {
protected:
    /// What the tag makes from an item without attributes.
    RControl& Create(const char* tag) {
        // Controls made earlier in a test stay in the window, so the count is compared with the
        // one just before. A tag that makes nothing, or more than one child, throws here;
        // otherwise back() could hand out the control of an earlier call.
        const size_t before = Window->GetChildren().size();
        // CreateChildren works on the sub items, so this outer item only carries the tag and makes
        // no control itself.
        RXmlItem definition("window");
        definition.AddSubItem(RString(tag));
        RControl::RXmlLoader::CreateChildren(*Window, definition, false);
        if (Window->GetChildren().size() != before + 1) throw std::logic_error(std::string("nothing made for ") + tag);
        return *Window->GetChildren().back();
    }

    RWindowPtr<RTestWindow> Window = MakeWindow<RTestWindow>("Test", RSize{400, 300});
};

// The class is held by reference because a type_info cannot be copied; the objects that typeid
// names last until the program ends, so the reference cannot dangle.
struct Row {
    const char* Tag;
    const std::type_info& Class;
};

TEST_F(ControlCreators, EveryControlTagMakesExactlyItsClass) {
    const Row rows[] = {
        {"control", typeid(RControl)},
        {"panel", typeid(RPanel)},
        {"container", typeid(RContainer)},
        {"static", typeid(RStatic)},
        {"multilinestatic", typeid(RStaticMultiLine)},
        {"button", typeid(RButton)},
        {"repeaterbutton", typeid(RRepeaterButton)},
        {"checkbox", typeid(RCheckBox)},
        {"comboedit", typeid(RComboEdit)},
        {"edit", typeid(REdit)},
        {"multilineedit", typeid(RMultiLineEdit)},
        {"tabset", typeid(RTabSet)},
        {"listbox", typeid(RListBox)},
        {"treecontrol", typeid(RTreeControl)},
        {"menubar", typeid(RMenuBar)},
        {"progressbar", typeid(RProgressBar)},
        {"scrollbar", typeid(RScrollBar)},
        {"tracker", typeid(RTracker)},
        {"rotator", typeid(RRotator)},
        {"knob", typeid(RKnob)},
        {"zoomer", typeid(RZoomer)},
        {"splitter", typeid(RSplitter)},
        {"switcher", typeid(RSwitcher)},
        {"directorytree", typeid(RDirectoryTreeControl)},
        {"coloreditor", typeid(RColorEditor)},
        {"colorselectbutton", typeid(RColorSelectButton)},
        {"filelistbox", typeid(RFileListBox)},
        {"fileselector", typeid(RFileSelector)},
        {"grapheditor", typeid(RGraphEditor)},
        {"signalgeneratoreditor", typeid(RSignalGeneratorEditor)},
        {"vector2deditor", typeid(RVector2DEditor)},
    };
    for (const Row& row : rows) {
        RControl& made = Create(row.Tag);
        // Applied to a reference, typeid gives the class of the object itself. The match is
        // therefore exact: a control of a derived class would fail here, where a dynamic_cast
        // would accept it.
        EXPECT_EQ(typeid(made), row.Class) << row.Tag;
    }
    // Start-up's one table makes them all: besides them the registry holds only the GUI core's ten layouts, and a
    // second start-up registers nothing twice.
    EXPECT_EQ(RControl::RXmlLoader::GetCreatorCount(), std::size(rows) + 10);
    // With the 31 rows above, the count is 31 + 10 = 41 before and after this call. A newly
    // registered control tag needs a row of its own, or the sum no longer holds.
    RStartUp();
    EXPECT_EQ(RControl::RXmlLoader::GetCreatorCount(), std::size(rows) + 10);
    // Value creators are counted apart from the control creators, and this figure does not follow
    // from the rows; it has to be changed by hand when their registration changes.
    EXPECT_EQ(RControl::RXmlLoader::GetValueCreatorCount(), 30u);
}

TEST_F(ControlCreators, EachControlStartsAsTheLoaderBuildsIt) {
    // The static_casts in this test are unchecked. They rely on the class of each tag that the
    // test above establishes, so if that one fails, look there first.
    const auto& vertical = static_cast<RScrollBar&>(Create("scrollbar"));
    EXPECT_EQ(vertical.GetOrientation(), RDirection::Vertical);
    EXPECT_EQ(vertical.GetMinimum(), 0);
    EXPECT_EQ(vertical.GetMaximum(), 100);
    EXPECT_EQ(vertical.GetPage(), 10);
    EXPECT_EQ(vertical.GetLineStep(), 1);
    EXPECT_EQ(vertical.GetPosition(), 0);

    const auto& bar = static_cast<RProgressBar&>(Create("progressbar"));
    EXPECT_EQ(bar.GetMinimum(), 0.0);
    EXPECT_EQ(bar.GetMaximum(), 100.0);
    EXPECT_EQ(bar.GetValue(), 0.0);
    EXPECT_FALSE(bar.HasFlag(RControlFlag::TabStop));
    EXPECT_EQ(bar.GetControlType(), RControlType::ProgressBar);

    // All four are cast to their common base RControlValue, whose value is a pointer: without
    // attributes in the definition, none is attached yet.
    for (const char* tag : {"knob", "tracker", "rotator", "switcher"}) {
        EXPECT_EQ(static_cast<RControlValue&>(Create(tag)).GetValue(), nullptr) << tag;
    }
    EXPECT_EQ(Create("rotator").GetControlType(), RControlType::Rotator);
    EXPECT_EQ(Create("container").GetControlType(), RControlType::Empty);
    EXPECT_EQ(Create("panel").GetControlType(), RControlType::Panel);
    EXPECT_EQ(Create("splitter").GetControlType(), RControlType::NoBackground);
    EXPECT_EQ(Create("static").Placement.Ratio.X, 0);
    EXPECT_EQ(Create("multilineedit").Placement.Ratio.Y, 100);
    EXPECT_TRUE(static_cast<RMultiLineEdit&>(Create("multilineedit")).IsMultiLine());
    // The counterpart of the multi-line check above: the value of 100 belongs to the multi-line
    // edit, and the plain edit must not start with it.
    EXPECT_NE(Create("edit").Placement.Ratio.Y, 100);
    EXPECT_NE(static_cast<REdit&>(Create("edit")).GetKeyButton(), nullptr);
    EXPECT_NE(static_cast<RComboEdit&>(Create("comboedit")).GetKeyButton(), nullptr);
    EXPECT_EQ(static_cast<RCheckBox&>(Create("checkbox")).GetState(), RCheckBoxState::Off);
    // Both buttons are in the window at once and their definitions name no id, so each must have
    // been given one of its own. Which is made first does not matter.
    EXPECT_NE(Create("button").GetId(), Create("button").GetId());

    // The product's module has definitions' menu bars take the mouse in an inactive window.
    ASSERT_TRUE(RModule::Get()->GetDefinedMenuBarsTakeInactiveMouse());
    // The assertion before this line makes the module's setting a precondition, so a failure here
    // points at the loader not passing it on, not at the setting.
    EXPECT_TRUE(Create("menubar").HasFlag(RControlFlag::MouseWhenInactive));

    EXPECT_EQ(static_cast<RFileSelector&>(Create("fileselector")).GetRootPath(), "");
    const auto& tree = static_cast<RDirectoryTreeControl&>(Create("directorytree"));
    EXPECT_EQ(tree.GetRootPath(), "");
    // Both lists show icons, and their rows are tall enough for them.
    EXPECT_GE(tree.GetItemHeight(), 18);
    EXPECT_GE(static_cast<RFileListBox&>(Create("filelistbox")).GetItemHeight(), 18);

    // The signal generator editor keeps a default generator of its own, with trackers in three columns.
    auto& generator = static_cast<RSignalGeneratorEditor&>(Create("signalgeneratoreditor"));
    // The addresses are compared, not the contents: the viewer must show the very object that the
    // editor changes, since a copy would go stale with the first edit.
    EXPECT_EQ(&generator.GetEditedGenerator(), &generator.GetViewer().GetShownGenerator());
    EXPECT_EQ(generator.GetEditedGenerator().ShapePosition, 5.0);
    EXPECT_EQ(generator.ControlKind, 0);
    EXPECT_FALSE(generator.Wide);
}

}  // namespace
