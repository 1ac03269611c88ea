/*
 * Builds small trees of controls and checks what the links between parent and child imply:
 * numbering, id paths, deletion order, mouse capture, enabled state and the record a window keeps.
 * A control made with a null parent is the root of its tree, and Add hands back a reference to a
 * child that its parent owns. Some tests work on bare controls; those about capture, focus or
 * hover need a window that has been shown, and read the outcome both from the controls and from
 * the fixture's System.
 */
#include "core/exception.h"
#include "gui_core/panel.h"
#include "io/xml_item.h"
#include "support/gui_core/gui_fixture.h"
#include "support/gui_core/test_controls.h"

namespace {

class ControlTree : public RGuiTest {};

TEST_F(ControlTree, UnnamedControlsGetConsecutiveNumbers) {
    RControl root(nullptr, "root");
    auto& first = root.Add<RControl>();
    auto& second = root.Add<RControl>();
    auto& named = root.Add<RControl>("OK");
    // The number the first control gets is left open, so the test relies on the step from one to
    // the next alone.
    EXPECT_EQ(second.GetId().ToInteger(), first.GetId().ToInteger() + 1);
    EXPECT_EQ(named.GetId(), "OK");
    EXPECT_EQ(root.GetChildren(), (std::vector<RControl*>{&first, &second, &named}));
    EXPECT_EQ(&named.GetTopWindow(), &root);
}

TEST_F(ControlTree, IdPathsJoinTheIdsFromTheWindowDown) {
    RControl window(nullptr, "MainWindow");
    auto& settings = window.Add<RControl>("Settings");
    auto& unnamed = settings.Add<RControl>();
    // Add without an id gives the control a number, so the id has to be emptied by hand to get an
    // unnamed one.
    unnamed.SetId({});
    auto& ok = unnamed.Add<RControl>("OK");
    EXPECT_EQ(ok.GetIDPath(), "MainWindow_Settings_OK");  // The unnamed one adds no separator.
    // The argument cuts each id to that many characters: MainWindow becomes Mai and Settings
    // becomes Set, while OK is shorter than three and stays whole.
    EXPECT_EQ(ok.GetIDPath(3), "Mai_Set_OK");
}

TEST_F(ControlTree, OnlyAHelpTextWritesTheInfoAttribute) {
    RControl control(nullptr, "control");
    RXmlItem item("help");
    // The value set here shows whether BuildHelp touches the attribute: without a help text it
    // must survive the call.
    item.SetAttribute("info", "earlier");
    control.BuildHelp(item);
    EXPECT_EQ(*item.FindAttribute("info"), "earlier");
    control.SetHelp("Sets the <b>gain</b>.");
    control.BuildHelp(item);
    EXPECT_EQ(*item.FindAttribute("info"), "Sets the <b>gain</b>.");
}

TEST_F(ControlTree, DeletingAParentDeletesItsChildrenFirstToLast) {
    std::vector<RString> order;
    // Notes its id when it is destroyed. Order refers to the test's vector, which therefore has to
    // outlive the tree.
    struct Witness : RControl {
        Witness(RControl* parent, const RString& id, std::vector<RString>& order)
            : RControl(parent, id), Order(order) {}
        ~Witness() override {
            Order.push_back(GetId());
            // The control is still in its parent's list here, because the base destructor runs
            // after this body. Being at the front proves that deletion goes from first to last.
            EXPECT_EQ(GetParent()->GetChildren().front(), this);  // Each earlier sibling has left the list.
        }
        std::vector<RString>& Order;
    };
    auto* root = new RControl(nullptr, "root");
    auto& a = root->Add<Witness>("a", order);
    a.Add<Witness>("a1", order);
    root->Add<Witness>("b", order);
    delete root;
    // The body of a's destructor runs before its base part deletes the children, so a is noted
    // before a1, and a's whole subtree before b.
    EXPECT_EQ(order, (std::vector<RString>{"a", "a1", "b"}));
}

TEST_F(ControlTree, CreateMakesAWindowOfTheControl) {
    // The first three types become Window, whereas Panel and Menu survive Create as they are.
    const struct {
        RControlType Before;
        RControlType After;
    } cases[] = {{RControlType::Empty, RControlType::Window},
                 {RControlType::NoBackground, RControlType::Window},
                 {RControlType::Control, RControlType::Window},
                 {RControlType::Panel, RControlType::Panel},
                 {RControlType::Menu, RControlType::Menu}};
    for (const auto& test : cases) {
        RControl window(nullptr, "w");
        window.SetControlType(test.Before);
        // Set beforehand so that the check below shows Create clearing it.
        window.SetFlag(RControlFlag::TabStop);
        window.Create(nullptr, "Title", {.Size = {0, 0}});
        EXPECT_EQ(window.GetControlType(), test.After);
        EXPECT_EQ(window.GetCaptionType(), RCaptionType::Large);
        // The requested size of 0 by 0 is raised to one pixel each way.
        EXPECT_EQ(window.GetSize(), (RSize{1, 1}));
        EXPECT_FALSE(window.HasFlag(RControlFlag::TabStop));
        EXPECT_EQ(window.GetText(), "Title");
        EXPECT_EQ(System.GetDescriptorOf(window).Title, "Title");
        // A control can be made a window once; the second call throws.
        EXPECT_THROW(window.Create(nullptr, "Again"), RException);
    }
}

TEST_F(ControlTree, PanelsArePassiveAndTakeNoFocus) {
    RControl root(nullptr, "root");
    auto& plain = root.Add<RPanel>("plain", RPanel::Plain);
    auto& framed = root.Add<RPanel>("framed", RPanel::Framed);
    EXPECT_EQ(plain.GetControlType(), RControlType::Empty);
    EXPECT_EQ(framed.GetControlType(), RControlType::Panel);
    for (const RPanel* panel : {&plain, &framed}) {
        EXPECT_TRUE(panel->HasFlag(RControlFlag::Passive));
        EXPECT_FALSE(panel->HasFlag(RControlFlag::TabStop));
        EXPECT_EQ(panel->GetMinimalSize(), (RSize{0, 0}));
    }
    // Although its minimal size is zero, the framed panel does not start out smaller than its
    // frame.
    EXPECT_EQ(framed.GetSize(), (RSize{2, 2}));  // The flat style's frame.
}

TEST_F(ControlTree, TheCaptureChainEndsAtTheDeepestControl) {
    auto window = MakeWindow<RTestWindow>();
    auto& panel = window->Add<RTestControl>("panel", RRect{10, 10, 100, 100}, RControlType::Panel);
    auto& inner = panel.Add<RTestControl>("inner", RRect{5, 5, 20, 20});
    window->Show();
    // Capturing links the whole path: the window records panel, panel records inner, and the
    // system knows just the window.
    inner.CaptureMouse();
    EXPECT_TRUE(inner.HasCapture());
    EXPECT_FALSE(panel.HasCapture());  // Its own child holds the capture.
    EXPECT_EQ(window->GetCapturedChild(), &panel);
    EXPECT_EQ(System.GetCapture(), window.get());
    // Called on the deepest control, this undoes the links of its ancestors and the system's
    // capture with them.
    inner.ReleaseCaptureChain();
    EXPECT_EQ(window->GetCapturedChild(), nullptr);
    EXPECT_EQ(System.GetCapture(), nullptr);
}

TEST_F(ControlTree, AChildThatDiesLeavesNoPointerBehind) {
    auto window = MakeWindow<RTestWindow>();
    auto& panel = window->Add<RTestControl>("panel", RRect{10, 10, 100, 100}, RControlType::Panel);
    auto& inner = panel.Add<RTestControl>("inner", RRect{5, 5, 20, 20});
    auto& other = window->Add<RTestControl>("other", RRect{110, 10, 150, 50});
    // A sibling of panel points to inner too, so clearing the pointers of the ancestors alone
    // would not be enough.
    other.SetCompanion(&inner);
    other.SetLinkedControl(&inner);
    inner.RegisterControl();
    panel.SetClientLayoutControl(&inner);
    window->Show();
    inner.Activate();
    // The hover is set by an ordinary move, before the capture starts to direct the mouse.
    System.MoveMouse(*window, inner.GetWindowPosition() + RPoint{2, 2});
    inner.CaptureMouse();
    // Without a hover to begin with, the null check after the deletion would prove nothing.
    ASSERT_EQ(panel.GetHoveredChild(), &inner);

    // The panel owns inner, yet a direct delete is allowed: the control must take itself out of
    // its parent and out of every pointer set above.
    delete &inner;
    EXPECT_EQ(window->GetFocusedControl(), nullptr);
    EXPECT_EQ(panel.GetActiveChild(), nullptr);
    EXPECT_EQ(panel.GetHoveredChild(), nullptr);
    EXPECT_EQ(panel.GetCapturedChild(), nullptr);
    EXPECT_EQ(panel.GetClientLayoutControl(), nullptr);
    EXPECT_EQ(window->GetCapturedChild(), nullptr);
    EXPECT_EQ(other.GetCompanion(), nullptr);
    EXPECT_EQ(other.GetLinkedControl(), nullptr);
    EXPECT_EQ(System.GetCapture(), nullptr);
    // The window's own events still find every control they ask.
    System.Click(*window, {60, 120});
    System.PressKey(RKey::Tab);
    EXPECT_EQ(window->GetFocusedControl(), &panel);
}

TEST_F(ControlTree, OnlyTheWindowKeepsAWindowRecord) {
    auto window = MakeWindow<RTestWindow>();
    auto& panel = window->Add<RTestControl>("panel", RRect{10, 10, 100, 100}, RControlType::Panel);
    auto& inner = panel.Add<RTestControl>("inner", RRect{5, 5, 20, 20});
    // These calls go to controls inside the window, where each must manage without giving the
    // control a record of its own.
    inner.RegisterControl();
    panel.SetStyle(nullptr);
    panel.OnStyleChanged();
    panel.MeasureAnewAtNextLayout();
    window->Show();
    inner.Activate();
    // Asked from inside the tree, the answer still comes from the window, which is where the focus
    // is kept.
    EXPECT_EQ(inner.GetFocusedControl(), &inner);
    // The controls inside a window answer with the one empty record that stands for no window.
    const RControl loose(nullptr, "loose");
    // The addresses are compared, so this demands the same object and not just equal contents.
    EXPECT_EQ(&panel.GetWindowState(), &loose.GetWindowState());
    EXPECT_EQ(&inner.GetWindowState(), &loose.GetWindowState());
    EXPECT_NE(&window->GetWindowState(), &loose.GetWindowState());
}

TEST_F(ControlTree, TheEnabledStateFollowsTheAncestors) {
    auto window = MakeWindow<RTestWindow>();
    auto& panel = window->Add<RTestControl>("panel", RRect{10, 10, 100, 100}, RControlType::Panel);
    auto& inner = panel.Add<RTestControl>("inner", RRect{5, 5, 20, 20});
    panel.ClearFlag(RControlFlag::ChildrenEnabled);
    EXPECT_FALSE(inner.IsEnabled());
    // StaysEnabled exempts inner from the cleared ChildrenEnabled flag of its parent, but not from
    // the parent itself being disabled, as the next step shows.
    inner.SetFlag(RControlFlag::StaysEnabled);
    EXPECT_TRUE(inner.IsEnabled());
    panel.SetEnabled(false);
    EXPECT_FALSE(inner.IsEnabled());
    // Before the window is shown, a control without a size can take the focus.
    inner.StoreSize({0, 0});
    // Panel is enabled again first, so that the missing size is the one thing left that can keep
    // the focus away.
    panel.SetEnabled(true);
    EXPECT_TRUE(inner.CanTakeFocus());
    window->Show();
    EXPECT_FALSE(inner.CanTakeFocus());
}

}  // namespace
