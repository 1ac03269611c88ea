/*
 * Tests the morphing window, which blends the settings of slots A to D by the place of a point in
 * a unit square and writes the blend to the plugin's live parameters. The fixture fills those four
 * slots and slot F with known values and then empties the host's list of reports. Some tests make
 * the window themselves and move its point. Others run the header bar's command, which opens it as
 * a dialog and returns after it has ended, so whatever is to happen inside is queued as a script
 * step first. Results are checked against the blend formula, the saved state as text and what the
 * host was told.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "dialogs/message_dialog_window.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/selector.h"
#include "gui_core/windows.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "plugin/effect/store_request.h"
#include "shell/abcd_editor.h"
#include "shell/header_bar.h"
#include "support/plugin/test_plugin.h"
#include "support/shell/editor_fixture.h"

namespace {

/// Host indices of three parameters on different scales.
constexpr std::array<int32_t, 3> kMorphed = {TestEffect::kGain, TestEffect::kTime, TestEffect::kLevel};
/// Their values in the slots A to D, and in the current slot F.
constexpr std::array<std::array<double, 3>, 4> kCorners = {{
    {0.1, 0.2, 0.3},
    {0.9, 0.2, 0.5},
    {0.3, 0.6, 0.7},
    {0.5, 1.0, 0.1},
}};
// The middle value equals that of slots A and B, so a move to corner A changes just the first and
// the last parameter.
constexpr std::array<double, 3> kLive = {0.4, 0.2, 0.4};
// Slots count from 0: A to D are 0 to 3, E is 4.
constexpr int32_t kSlotF = 5;

/// Remembers what the host was told of each parameter, and can save the state as it hears of a change.
class RecordingHost : public EditorHost {
public:
    void SendAutomation(int32_t index, double value) override {
        EditorHost::SendAutomation(index, value);
        Reported.push_back(index);
        Last[index] = value;
    }

    // One entry for each report, in order and with repeats.
    std::vector<int32_t> Reported;
    // The newest value for each index. SetUp clears Reported but not this map, so values from the
    // set-up may still be in it. Looking up an index that was never reported gives 0.
    std::map<int32_t, double> Last;
};

// Turns an item into its saved form, so that two states can be compared byte for byte with
// EXPECT_EQ.
std::string Text(const RXmlItem& item) {
    RMemoryStream stream;
    item.Save(stream, true);
    const auto bytes = stream.GetBytes();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A lies at (0, 0), B at (1, 0), C at (0, 1) and D at (1, 1). The left and right edges are blended
// by y first, then the two results by x. For the gain at (0.25, 0.75) the left edge gives 0.25 *
// 0.1 + 0.75 * 0.3 = 0.25, the right one 0.25 * 0.9 + 0.75 * 0.5 = 0.6, and the blend is 0.75 *
// 0.25 + 0.25 * 0.6 = 0.3375.
double Blend(const std::array<double, 4>& corners, RPointF point) {
    const double x = point.X, y = point.Y;
    return (1 - x) * ((1 - y) * corners[0] + y * corners[2]) + x * ((1 - y) * corners[1] + y * corners[3]);
}

class Morphing : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        Plugin = MakeTestPlugin();
        Plugin->HostAdapter = &Host;
        Editor = OpenEditor(*Plugin);
        if (!Editor) throw std::runtime_error("no editor");
        // Parameters are set in the live settings, and the next switch keeps them in the slot
        // being left. D therefore gets its values only with the switch to F after the loop.
        for (int32_t slot = 0; slot < 4; ++slot) {
            Plugin->SwitchSettingsSlot(slot);
            SetLive(kCorners[slot]);
        }
        Plugin->SwitchSettingsSlot(kSlotF);
        SetLive(kLive);
        // Run before the list is cleared, so that reports from events still queued do not count
        // towards a test.
        RunPostedEvents();
        Host.Reported.clear();
    }
    void TearDown() override {
        Plugin.reset();
        EditorTest::TearDown();
    }

    void SetLive(const std::array<double, 3>& values) {
        for (size_t i = 0; i < kMorphed.size(); ++i) Plugin->SetParameter(kMorphed[i], values[i]);
    }
    /// Settings that went through a store and a load come back rounded.
    void ExpectLive(const std::array<double, 3>& values, const char* why) const {
        for (size_t i = 0; i < kMorphed.size(); ++i) {
            EXPECT_NEAR(Plugin->GetParameter(kMorphed[i]), values[i], 1e-6) << why << ": parameter " << kMorphed[i];
        }
    }
    // Covers every slot as well as the live settings, so equal texts mean that nothing at all was
    // changed.
    std::string State() const {
        RXmlItem state("state"_s);
        Plugin->Store(RStoreRequest::Save(state));
        return Text(state);
    }
    std::string Slot(int32_t slot) const {
        RXmlItem settings;
        Plugin->ReadSettingsSlot(slot, settings);
        // A fixed name, so that the texts of two slots differ by their settings alone.
        settings.SetName("slot"_s);
        return Text(settings);
    }

    static void RunPostedEvents() {
        // Handling an event may post another; the further rounds give such followers their turn.
        for (int32_t round = 0; round < 4; ++round) RExecuteQueuedEvents();
    }
    // Finds the window only while it runs as a dialog; one shown modeless is passed over. Throwing
    // ends the script step at once, as there is no window to return a reference to.
    static RABCDEditor& OpenMorphWindow() {
        for (RControl* top : RWindows::Get().GetTopWindows()) {
            if (auto* found = dynamic_cast<RABCDEditor*>(top); found && found->GetWindowState().IsOpenAsDialog())
                return *found;
        }
        throw std::runtime_error("no morphing window");
    }
    static RMessageDialogWindow& OpenQuestion() {
        for (RControl* top : RWindows::Get().GetTopWindows()) {
            if (auto* found = dynamic_cast<RMessageDialogWindow*>(top);
                found && found->GetWindowState().IsOpenAsDialog())
                return *found;
        }
        throw std::runtime_error("no question");
    }
    /// Runs the Morph button's command: `inside` acts in the open window, which then ends with `result`, and `answer`
    /// in the question that may follow.
    void Morph(const std::function<void(RABCDEditor&)>& inside, RModalValue result,
               std::optional<RModalValue> answer = std::nullopt) {
        // This step runs later, inside OnPresetMorph, when the dialog is open. It copies the
        // function and the result, while references held by the function itself still point into
        // the test's body, which waits for the call to return.
        System->Script([=] {
            RABCDEditor& window = OpenMorphWindow();
            inside(window);
            window.EndModal(result);
        });
        // Without an answer no second step is queued, so a question that appears unexpectedly
        // finds the script empty.
        if (answer) {
            System->Script([this, answer] {
                RMessageDialogWindow& question = OpenQuestion();
                // The morphing window is closing by now, so the question has to belong to the
                // editor.
                EXPECT_EQ(question.GetWindowState().GetOwner(), Editor);
                question.EndModal(*answer);
            });
        }
        Editor->GetHeaderBar()->OnPresetMorph();
        RunPostedEvents();
    }

    // Declared before Plugin, which holds its address, and so destroyed after it.
    RecordingHost Host;
    std::unique_ptr<RKorvaneAudioEffectPlugin> Plugin;
    // Not owned here, and not updated when a test opens the editor again.
    RCustomEditor* Editor = nullptr;
};

TEST_F(Morphing, EveryParameterIsTheBilinearBlendOfItsFourSlots) {
    const auto window = MakeWindow<RABCDEditor>(Editor, *Plugin);
    ExpectLive(kLive, "reading the slots leaves the live settings");
    for (const RPointF point : {RPointF{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0.25, 0.75}, {0.5, 0.5}, {0.9, 0.1}}) {
        window->MoveTo(point);
        for (size_t i = 0; i < kMorphed.size(); ++i) {
            const std::array<double, 4> corners = {kCorners[0][i], kCorners[1][i], kCorners[2][i], kCorners[3][i]};
            EXPECT_NEAR(Plugin->GetParameter(kMorphed[i]), Blend(corners, point), 1e-6)
                << "parameter " << kMorphed[i] << " at " << point.X << "," << point.Y;
        }
    }
    // Each coordinate is limited on its own: -3 becomes 0 and 7 becomes 1, which is corner C with
    // a gain of 0.3.
    window->MoveTo({-3, 7});
    EXPECT_EQ(window->GetPoint(), (RPointF{0, 1})) << "the point stays in the square";
    EXPECT_NEAR(Plugin->GetParameter(TestEffect::kGain), kCorners[2][0], 1e-6);
}

TEST_F(Morphing, OnlyTheParametersThatChangeAreReported) {
    const auto window = MakeWindow<RABCDEditor>(Editor, *Plugin);
    // Slot A differs from the live settings in the first and the last parameter only.
    window->MoveTo({0, 0});
    EXPECT_EQ(Host.Reported, (std::vector<int32_t>{TestEffect::kGain, TestEffect::kLevel}));
    EXPECT_NEAR(Host.Last[TestEffect::kGain], kCorners[0][0], 1e-6) << "the value as read back";
    Host.Reported.clear();
    // The live settings already equal this blend, so the same move has nothing to report.
    window->MoveTo({0, 0});
    EXPECT_TRUE(Host.Reported.empty());
}

TEST_F(Morphing, ThePointStartsAtTheCornerOfTheCurrentSlot) {
    const std::map<int32_t, RPointF> starts = {
        {0, {0, 0}}, {1, {1, 0}}, {2, {0, 1}}, {3, {1, 1}}, {kSlotF, {0.5, 0.5}}};
    // The start is chosen when the window is made, so each slot gets a new one. F has no corner
    // and starts in the middle.
    for (const auto& [slot, point] : starts) {
        Plugin->SwitchSettingsSlot(slot);
        EXPECT_EQ(MakeWindow<RABCDEditor>(Editor, *Plugin)->GetPoint(), point) << "slot " << slot;
    }
}

TEST_F(Morphing, TheMouseDragsThePointAndAPressElsewhereJumps) {
    const auto window = MakeWindow<RABCDEditor>(Editor, *Plugin);
    window->ShowModeless(Editor);
    window->SetSize({320, 400});
    System->ProcessMessages();
    const RRect square = window->GetSquare();
    // The click further down lands 2 pixels inside the corner. In a square wider than 200 pixels
    // that is about 0.01, within the 0.02 allowed there.
    ASSERT_GT(square.GetWidth(), 200);

    // On the point, a press moves nothing, and the point keeps its offset from the cursor.
    const RPoint centre = window->GetHandleCenter();
    System->Press(*window, centre + RPoint{5, -3});
    EXPECT_EQ(window->GetPoint(), (RPointF{0.5, 0.5}));
    EXPECT_EQ(window->GetCursor(centre).Id, RStdCursor::Hollow);
    // The cursor keeps the offset of the press, so moving it by a quarter of the width moves the
    // point by exactly that and leaves its height alone.
    System->MoveMouse(*window, centre + RPoint{5 + square.GetWidth() / 4, -3});
    EXPECT_EQ(window->GetHandleCenter(), (centre + RPoint{square.GetWidth() / 4, 0}));
    // Beyond the square it stops at the edge: a blend of B and D alone.
    System->MoveMouse(*window, {square.Right + 50, centre.Y - 3});
    EXPECT_EQ(window->GetPoint(), (RPointF{1.0, 0.5}));
    System->Release(*window, {square.Right + 50, centre.Y - 3});
    // (0.9 + 0.5) / 2 = 0.7.
    EXPECT_NEAR(Plugin->GetParameter(TestEffect::kGain), (kCorners[1][0] + kCorners[3][0]) / 2, 1e-6);
    EXPECT_EQ(window->GetCursor(window->GetHandleCenter()).Id, RStdCursor::Move);

    System->Click(*window, square.GetTopLeft() + RPoint{2, 2});
    EXPECT_LT(window->GetPoint().X, 0.02);
    EXPECT_LT(window->GetPoint().Y, 0.02);
    // The click misses the exact corner by a little, hence the wider tolerance: at (0.01, 0.01)
    // the blend is about 0.306 instead of 0.3.
    EXPECT_NEAR(Plugin->GetParameter(TestEffect::kLevel), kCorners[0][2], 0.01) << "a jump morphs at once";
    EXPECT_NE(window->GetCursor(square.GetBottomRight()).Id, RStdCursor::Move);
    window->CloseWindow();
}

TEST_F(Morphing, CancelRestoresTheStateInEverySlotAndTellsTheHost) {
    const std::string before = State();
    Morph([&](RABCDEditor& window) { window.MoveTo({1, 1}); }, RModalValue::Cancel);
    EXPECT_EQ(State(), before);
    ExpectLive(kLive, "restored");
    // Corner D differs from the live settings in all three parameters, so the host heard a new
    // value for each and has to hear the old one again.
    for (size_t i = 0; i < kMorphed.size(); ++i) {
        EXPECT_NEAR(Host.Last[kMorphed[i]], kLive[i], 1e-6) << "the host's value of " << kMorphed[i];
    }
}

TEST_F(Morphing, OkOnSlotAOffersEAndYesKeepsTheSources) {
    Plugin->SwitchSettingsSlot(0);
    RunPostedEvents();
    const std::string slotA = Slot(0);
    Morph([&](RABCDEditor& window) { window.MoveTo({1, 1}); }, RModalValue::Ok, RModalValue::Yes);
    EXPECT_EQ(Plugin->GetCurrentSettingsSlot(), 4);
    // Coming from F to A made F the previous slot. A real switch to E would have made it A.
    EXPECT_EQ(Plugin->GetPreviousSettingsSlot(), kSlotF) << "no switch took place";
    EXPECT_EQ(Editor->GetHeaderBar()->GetSlotSelector()->GetSelected(), 4);
    EXPECT_EQ(Slot(0), slotA);
    EXPECT_NEAR(Plugin->GetParameter(TestEffect::kGain), kCorners[3][0], 1e-6) << "the blend is E's";
}

TEST_F(Morphing, OkWithoutMovingToEKeepsTheBlendInTheSlot) {
    Plugin->SwitchSettingsSlot(2);
    Morph([&](RABCDEditor& window) { window.MoveTo({1, 0}); }, RModalValue::Ok, RModalValue::No);
    EXPECT_EQ(Plugin->GetCurrentSettingsSlot(), 2);
    // Leaving C stores the live settings there, and coming back loads them. The gain of C was 0.3
    // before the morph and is now B's 0.9.
    Plugin->SwitchSettingsSlot(0);
    Plugin->SwitchSettingsSlot(2);
    EXPECT_NEAR(Plugin->GetParameter(TestEffect::kGain), kCorners[1][0], 1e-6) << "the next switch kept it";
}

// Goes through the button itself instead of calling the header bar, which also proves that the two
// are connected.
TEST_F(Morphing, TheMorphButtonOpensTheWindowAndFromSlotsEToHNothingIsAsked) {
    // A question would find no step left in the script, which fails the test.
    System->Script([] {
        RABCDEditor& window = OpenMorphWindow();
        window.MoveTo({0, 1});
        window.EndModal(RModalValue::Ok);
    });
    auto* button = dynamic_cast<RButton*>(Editor->FindControl("Morph"_s));
    ASSERT_NE(button, nullptr);
    button->Press({});
    RunPostedEvents();
    EXPECT_EQ(Plugin->GetCurrentSettingsSlot(), kSlotF);
    EXPECT_NEAR(Plugin->GetParameter(TestEffect::kTime), kCorners[2][1], 1e-6);
    EXPECT_EQ(System->GetPendingSteps(), 0u);
}

TEST_F(Morphing, ClosingTheEditorCancelsTheOpenWindow) {
    const std::string before = State();
    // CloseEditor runs while the dialog is open, before Morph ends it with Ok. The cancel that
    // comes with closing has to win, or the blend would stay in the slot.
    Morph(
        [&](RABCDEditor& window) {
            window.MoveTo({1, 0});
            CloseEditor(*Plugin);
        },
        RModalValue::Ok);
    EXPECT_EQ(State(), before) << "the close came first";
    EXPECT_EQ(Plugin->GetCurrentSettingsSlot(), kSlotF);
    EXPECT_NE(OpenEditor(*Plugin), nullptr);
}

TEST_F(Morphing, AfterTheEditorIsFilledAnewOkOnSlotAStillOffersE) {
    Plugin->SwitchSettingsSlot(0);
    RunPostedEvents();
    const std::string slotA = Slot(0);
    Morph(
        [&](RABCDEditor& window) {
            window.MoveTo({1, 1});
            // Replaces the header bar and its selector while the command that the old bar started
            // is still running. The editor object stays, so the selector is fetched from it again
            // below.
            Plugin->RebuildEditor();
        },
        RModalValue::Ok, RModalValue::Yes);
    EXPECT_EQ(Plugin->GetCurrentSettingsSlot(), 4);
    EXPECT_EQ(Slot(0), slotA);
    EXPECT_EQ(Editor->GetHeaderBar()->GetSlotSelector()->GetSelected(), 4) << "the new selector shows E";
    EXPECT_EQ(System->GetPendingSteps(), 0u) << "the question was asked";
}

TEST_F(Morphing, TheEditorsContentsOrThePluginMayGoWhileTheWindowIsOpen) {
    Morph(
        [&](RABCDEditor& window) {
            window.MoveTo({1, 0});
            Plugin->RebuildEditor();
        },
        RModalValue::Ok);
    ExpectLive(kCorners[1], "the blend stays");
    RCustomEditor* editor = OpenEditor(*Plugin);
    ASSERT_NE(editor, nullptr);

    // This step ends no dialog itself: destroying the plugin has to close the window and let
    // OnPresetMorph return. The editor goes with the plugin, so nothing after the call may use it.
    System->Script([this] {
        OpenMorphWindow().MoveTo({0, 1});
        Plugin.reset();
    });
    editor->GetHeaderBar()->OnPresetMorph();
    EXPECT_EQ(Plugin, nullptr);
}

}  // namespace
