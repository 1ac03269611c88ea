// A closed and reopened editor shows what the user made of it, in either format.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

#include "editors/graphs/graph_editor.h"
#include "gui_controls/controls/scroll_bar.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/controls/zoomer.h"
#include "hosts/plugin_object.h"
#include "hosts/vst2/vst2_adapter.h"
#include "hosts/vst3/vst3_adapter.h"
#include "plugin/adapter/korvane_plugin.h"
#include "plugin/audio_plugin.h"
#include "support/hosts/vst2_host.h"
#include "support/shell/editor_fixture.h"
#include "syncor/editor/syncor_editor.h"
#include "syncor/syncor_audio_effect_plugin.h"

using namespace Vst3;

namespace {

/// One instance in either format, whose editor the host opens and closes.
struct Instance {
    // Only a reference: the test that fills this in keeps the instance alive until CheckReopening
    // returns, and closes it itself.
    RAudioPlugin& Plugin;
    // True if the host got the editor open. CheckReopening pairs each successful call with one of
    // Close.
    std::function<bool()> Open;
    std::function<void()> Close;
};

/// What the user can change in the window. The zoom is kept as text, to a precision far beyond a pixel's.
struct View {
    RSize Size;
    int32_t Scroll;
    // Position and page size of the horizontal zoomer, then the same two of the vertical one, in
    // the order in which Read fills them.
    double Zoom[4];

    friend bool operator==(const View& a, const View& b) {
        for (int32_t i = 0; i < 4; ++i) {
            // Text may lose the last digits, so 0.3333333333 equals 0.333333333333 here, as they
            // differ by about 3e-11. Size and scroll position are whole numbers and must match
            // exactly.
            if (std::fabs(a.Zoom[i] - b.Zoom[i]) > 1e-9) return false;
        }
        return a.Size == b.Size && a.Scroll == b.Scroll;
    }
    // GoogleTest prints a View with this when a comparison fails.
    friend std::ostream& operator<<(std::ostream& out, const View& view) {
        out << view.Size.Width << " x " << view.Size.Height << ", scrolled " << view.Scroll << ", zoom";
        for (const double zoom : view.Zoom) out << " " << zoom;
        return out;
    }
};

class EditorView : public EditorTest {
protected:
    EditorView() { RSetProductEffect(&SyncorAudioEffectPluginInterface); }
    ~EditorView() override { RSetProductEffect(nullptr); }

    static RControl& Window(RAudioPlugin& plugin) { return plugin.GetEditor()->GetWindow(); }
    static RGraphEditor& Graph(RAudioPlugin& plugin) {
        // The graph belongs to the effect's editor, which is reached through the adapter around
        // the effect. A plug-in of another kind makes these reference casts throw std::bad_cast.
        auto& effect =
            dynamic_cast<SyncorAudioEffectPlugin&>(dynamic_cast<RKorvaneAudioEffectPlugin&>(plugin).GetEffect());
        return *effect.GetEditor()->GetGraphEditor();
    }
    // Searches depth first and tests a control before its children, so the outermost scroller on
    // the first matching branch wins. Null if there is none.
    static RScroller* FindScroller(RControl& control) {
        if (auto* scroller = dynamic_cast<RScroller*>(&control)) return scroller;
        for (size_t i = 0; i < control.GetChildren().size(); ++i) {
            if (RScroller* scroller = FindScroller(*control.GetChildren()[i])) return scroller;
        }
        return nullptr;
    }
    /// The bar of the parameters' panel.
    static RScrollBar& ParameterBar(RAudioPlugin& plugin) {
        // Relies on the panel existing and having a scroller in it, since both results are
        // dereferenced.
        return FindScroller(*Window(plugin).FindControl("MainPluginParameters"))->GetVerticalBar();
    }

    // Takes the values from the live controls, not from saved state, so a reopened editor has to
    // have restored them by then.
    static View Read(RAudioPlugin& plugin) {
        RGraphEditor& graph = Graph(plugin);
        const RZoomer &x = graph.GetZoomerX(), &y = graph.GetZoomerY();
        return {plugin.GetEditor()->GetSize(),
                ParameterBar(plugin).GetPosition(),
                {x.GetPosition(), x.GetPageSize(), y.GetPosition(), y.GetPageSize()}};
    }

    /// Opens the editor, changes its view, and reopens it twice.
    void CheckReopening(const Instance& instance) {
        ASSERT_TRUE(instance.Open());
        RAudioPlugin& plugin = instance.Plugin;
        const RSize first = plugin.GetEditor()->GetSize();
        plugin.GetEditor()->SetSize({first.Width + 40, first.Height + 30});
        // The plot rectangle and the scroll bar are read next, so the layout must first follow the
        // new size.
        Window(plugin).RefreshLayout();
        const RRect plot = Graph(plugin).GetPlotRect();
        // The point is off centre and away from the edges: a plot at 10, 20 that is 300 wide and
        // 200 high is zoomed at 110, 70. This moves the horizontal zoomer off 0, which is checked
        // below.
        Graph(plugin).ZoomInAt({plot.Left + plot.GetWidth() / 3, plot.Top + plot.GetHeight() / 4});
        RScrollBar& bar = ParameterBar(plugin);
        bar.ToMaximum(true);
        const View changed = Read(plugin);
        // Without a real change, an editor that reopened with its defaults would pass as well.
        ASSERT_NE(changed.Zoom[0], 0.0);
        ASSERT_GT(changed.Scroll, 0) << "the parameters must not all fit";

        RControl* window = &Window(plugin);
        instance.Close();
        ASSERT_TRUE(instance.Open());
        // Closing keeps the window object and opening uses it again. Only the addresses are
        // compared here.
        EXPECT_EQ(&Window(plugin), window);
        EXPECT_EQ(Read(plugin), changed);
        // A second round trip finds values that drift with each reopening or are restored only
        // once.
        instance.Close();
        ASSERT_TRUE(instance.Open());
        EXPECT_EQ(Read(plugin), changed) << "after a second reopening";
        instance.Close();
    }
};

TEST_F(EditorView, AReopenedVst2EditorShowsWhatItShowedBefore) {
    Vst2::AEffect* effect = RCreateVSTPluginMain(&Vst2VersionHost);
    ASSERT_NE(effect, nullptr);
    const auto dispatch = [effect](int32_t opcode, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f);
    };
    // The callbacks refer to locals of this test, which is enough because CheckReopening calls
    // them only before it returns.
    CheckReopening({static_cast<Vst2::RAudioPluginVSTAdapter*>(effect->object)->GetPlugin(),
                    [&] { return dispatch(Vst2::effEditOpen, &HostWindow) == 1; },
                    [&] { dispatch(Vst2::effEditClose); }});
    dispatch(Vst2::effClose);
}

TEST_F(EditorView, AReopenedVst3EditorShowsWhatItShowedBeforeInAnotherView) {
    RAudioPluginVST3Adapter* adapter = RCreateVST3Instance();
    ASSERT_NE(adapter, nullptr);
    IEditController& controller = *adapter;
    ASSERT_EQ(controller.initialize(nullptr), kResultOk);
    // Shared by both callbacks: each opening stores a new view here and the next closing releases
    // it, so the editor moves from one view object to another.
    IPlugView* view = nullptr;
    CheckReopening({adapter->GetPlugin(),
                    [&] {
                        view = controller.createView("editor");
                        ViewRect size{};
                        // The host asks for the size before it attaches the view, and a failure
                        // there leaves the view unattached.
                        return view->getSize(&size) == kResultOk &&
                               view->attached(&HostWindow, kPlatformTypeHWND) == kResultOk;
                    },
                    [&] {
                        view->removed();
                        view->release();
                    }});
    controller.terminate();
    controller.release();
}

}  // namespace
