#include "editors/graphs/graph_editor_teardown.h"

#include "core/weak_ptr.h"
#include "editors/graphs/graph.h"
#include "editors/graphs/graph_editor.h"
#include "gui_controls/controls/controls_fixture.h"

namespace {

/// A graph that tells, as it goes, whether the editor showing it is still there.
struct WatchingGraph : RGraph {
    ~WatchingGraph() override { EditorGoneFirst = !Editor; }
    RWeakPtr<RGraphEditor> Editor;
    bool& EditorGoneFirst;
    explicit WatchingGraph(bool& gone) : EditorGoneFirst(gone) {}
};

/// An owner, window or control, whose child graph editor shows a member graph.
template <typename Base>
class Owner : public Base {
public:
    /// `gone` comes second, after the parent or the id that the base takes first.
    template <typename First, typename... Args>
    Owner(First&& first, bool& gone, Args&&... args)
        : Base(std::forward<First>(first), std::forward<Args>(args)...), Graph(gone) {
        Editor = &this->template Add<RGraphEditor>("graph"_s);
        Editor->AddGraph(Graph, true);
        Graph.Editor = Editor;
        Teardown.Attach(*Editor);
    }

    RGraphEditor* Editor = nullptr;
    WatchingGraph Graph;
    RGraphEditorTeardown Teardown{*this};
};

class GraphEditorTeardown : public RControlsTest {};

TEST_F(GraphEditorTeardown, AnOpenWindowClosesAndDeletesItsEditorBeforeItsMembersGo) {
    bool gone = false;
    auto* window = new Owner<RTestWindow>("Owner"_s, gone, RSize{200, 150});
    window->Show();
    System.ProcessMessages();
    const RWeakPtr<RControl> watched(window);
    delete window;
    EXPECT_TRUE(gone);
    EXPECT_FALSE(watched);
}

TEST_F(GraphEditorTeardown, AControlDeletesItsEditorAndLeavesItsWindowOpen) {
    bool gone = false;
    Show();
    auto& control = Place<Owner<RControl>>(RRect{0, 0, 99, 99}, gone, "Owner"_s);
    System.ProcessMessages();
    Window->DeleteChild(control);
    EXPECT_TRUE(gone);
    EXPECT_TRUE(Window->IsShown());
}

}  // namespace
