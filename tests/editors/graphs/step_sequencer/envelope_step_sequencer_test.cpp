/*
 * Runs the envelope menu's step sequencer command through real modal loops, with scripted steps
 * standing in for the user, and checks what it leaves in the graph. The step window works on the
 * step count and values stored in the graph itself: OK turns them into envelope points, Cancel
 * puts them back. Each test sets up the graph, passes Run a callback that edits the steps and
 * names the closing button, then compares the points.
 */
#include <functional>

#include "editors/graphs/envelope/envelope_graph.h"
#include "editors/graphs/envelope/envelope_graph_menu.h"
#include "editors/graphs/graph_editor.h"
#include "editors/graphs/step_sequencer/step_sequencer_editor.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/controls_fixture.h"
#include "gui_controls/controls/value_control.h"

namespace {

class EnvelopeStepSequencer : public RControlsTest {
protected:
    EnvelopeStepSequencer() {
        InstallEnvelopeStepSequencer();
        Window->SetSize({460, 320});
        Editor = &Place<RGraphEditor>(RRect{0, 0, 439, 299}, "Graph");
        Editor->AddGraph(Graph, true);
        Show();
        // The points differ in flags and spacing, so a leftover from them would show after the
        // replacement.
        Points() = {REnvelopePoint{.X = 0, .Y = 0.3, .Flags = kEnvelopeLocked | kEnvelopeFixedX},
                    REnvelopePoint{.X = 0.6, .Y = 0.9, .Flags = kEnvelopeSelected},
                    REnvelopePoint{.X = 1, .Y = 0.1, .Flags = kEnvelopeFixedY}};
    }
    ~EnvelopeStepSequencer() override {
        // The hook is static and would otherwise stay set for later tests in the same process.
        REnvelopeGraphMenu::OpenStepSequencer = nullptr;
        Window.reset();
    }

    REnvelopePoints& Points() { return Graph.GetEnvelope().Points; }

    /// Runs the menu's "Step sequencer" command; `act` works in the modal step window and names the button that ends
    /// it. Returns the menu's modal result.
    RModalValue Run(const std::function<const char*(RStepSequencerEditor& window)>& act) {
        auto menu = MakeWindow<REnvelopeGraphMenu>(*Editor, Graph, RPoint{100, 100}, std::vector<int32_t>{1}, true);
        bool ran = false;
        // The menu ends its own loop when the steps replace the envelope; run one so that the end has a loop.
        System.Script([&] {
            // This call opens the step window in a nested modal loop, and the second script step
            // runs inside it. The call returns once that window has closed.
            menu->OnStepSequencer();
            // After OK the menu has already ended its loop. After Cancel it is still in it, and
            // without this ShowModal would not return.
            if (menu->GetWindowState().IsInModalLoop()) menu->EndModal(RModalValue::Cancel);
        });
        System.Script([&] {
            auto* window = dynamic_cast<RStepSequencerEditor*>(System.GetActiveControl());
            // A failed assertion leaves only this lambda, not the test, which is why ran is
            // checked after the loop.
            ASSERT_NE(window, nullptr);
            ran = true;
            auto& button = dynamic_cast<RButton&>(*window->FindControl(RString(act(*window))));
            button.Press(button.GetWindowPosition());
        });
        // Blocks until the menu's loop ends; both script steps run within this call.
        const RModalValue result = menu->ShowModal(Window.get());
        EXPECT_TRUE(ran);
        EXPECT_EQ(System.GetPendingSteps(), 0u);
        return result;
    }

    REnvelopeGraph Graph;
    RGraphEditor* Editor = nullptr;
};

TEST_F(EnvelopeStepSequencer, OkReplacesEveryPointByAStairPerStep) {
    const RModalValue result = Run([&](RStepSequencerEditor& window) {
        EXPECT_EQ(window.GetId(), "EnvelopeStepSequencerEditor"_s);
        EXPECT_EQ(window.FindControl("Types"_s), nullptr);
        // The first use: eight steps at the base value.
        EXPECT_EQ(window.GetStepCount(), 8);
        for (const float value : Graph.StepValues) EXPECT_EQ(value, 0.0f);
        EXPECT_EQ(window.GetStepGraph().MinimumValue, 0.0);
        EXPECT_EQ(window.GetStepGraph().MaximumValue, 1.0);
        // Written straight to the graph while the window is open, as the window's own controls
        // would change it.
        Graph.StepCount = 4;
        Graph.StepValues[0] = 0.2f;
        Graph.StepValues[1] = 0.8f;
        Graph.StepValues[2] = 0.4f;
        Graph.StepValues[3] = 1.0f;
        return "okbutton";
    });
    EXPECT_EQ(result, RModalValue::Ok);
    ASSERT_EQ(Points().size(), 4u);
    // Four steps share the range 0 to 1, so step i starts at i / 4.
    const double xs[] = {0, 0.25, 0.5, 0.75};
    // The float literals matter: 0.2f widened to double is not 0.2, and the points carry the
    // widened value.
    const double ys[] = {0.2f, 0.8f, 0.4f, 1.0f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(Points()[i].X, xs[i]);
        EXPECT_DOUBLE_EQ(Points()[i].Y, ys[i]);
        EXPECT_EQ(Points()[i].Type, static_cast<int32_t>(REnvelopeControlType::Stairs));
        // None of the replaced points' flags survive.
        EXPECT_EQ(Points()[i].Flags, uint32_t{kEnvelopeLockSides | kEnvelopeProportional});
    }
    EXPECT_EQ(Graph.StepCount, 4);
}

TEST_F(EnvelopeStepSequencer, CancelLeavesTheEnvelopeAndTheStoredSteps) {
    Graph.StepCount = 3;
    Graph.StepValues = {0.1f, 0.2f, 0.3f};
    // Copies taken before the window opens, to compare with after Cancel.
    const REnvelopePoints before = Points();
    const auto steps = Graph.StepValues;
    Run([&](RStepSequencerEditor& window) {
        EXPECT_EQ(window.GetStepCount(), 3);
        // A value and, through the tracker, the count are both changed, so that Cancel has
        // something to undo in each.
        Graph.StepValues[1] = 0.9f;
        window.GetCountTracker().StepValue(40, false);
        return "cancelbutton";
    });
    EXPECT_EQ(Points(), before);
    EXPECT_EQ(Graph.StepValues, steps);
    EXPECT_EQ(Graph.StepCount, 3);
}

TEST_F(EnvelopeStepSequencer, StepsBeyondTheEnvelopesLimitsAreValidated) {
    Graph.GetEnvelope().MinX = 2;
    Graph.GetEnvelope().MaxX = 4;
    Points() = {REnvelopePoint{.X = 2, .Y = 0.5}, REnvelopePoint{.X = 4, .Y = 0.5}};
    Graph.StepCount = 40;  // as a stored state might hold it
    Run([&](RStepSequencerEditor& window) {
        // The stored 40 is cut to the largest count, 32, when the window opens.
        EXPECT_EQ(window.GetStepCount(), 32);
        Graph.StepCount = 2;
        // What a preset of the generator's range (−1..1) can leave.
        Graph.StepValues[0] = -1.0f;
        // Both values lie outside 0 to 1: -1 has to end at 0 and 1.7 at 1.
        Graph.StepValues[1] = 1.7f;
        return "okbutton";
    });
    ASSERT_EQ(Points().size(), 2u);
    // Two steps over the range 2 to 4 are 2 wide in all and 1 each, so they start at 2 and 3.
    EXPECT_DOUBLE_EQ(Points()[0].X, 2);
    EXPECT_DOUBLE_EQ(Points()[1].X, 3);
    EXPECT_EQ(Points()[0].Y, 0);
    EXPECT_EQ(Points()[1].Y, 1);
}

}  // namespace
