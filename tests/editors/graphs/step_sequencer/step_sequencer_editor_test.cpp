/*
 * Drives the step sequencer window through a simulated GUI and checks what it writes into a signal
 * generator, or into a bare count and value array. A test prepares the fixture's generator, opens
 * a window on it, acts through mouse, buttons, presets or direct calls, and then reads the
 * generator's own fields, because the window edits them in place. Queued messages have to be
 * processed before layout, button states or pixels are read. Two limits recur throughout: 2 to 32
 * steps and shapes 0 to 36, with steps beyond the current count still stored.
 */
#include "editors/graphs/step_sequencer/step_sequencer_editor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/library.h"
#include "dsp/generator/signal_generator.h"
#include "editors/graphs/generator/signal_generator_editor.h"
#include "editors/graphs/graph_editor.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/value_control.h"
#include "gui_core/caption_button.h"
#include "io/file.h"
#include "io/file_name.h"
#include "io/xml_item.h"
#include "support/gui_core/gui_fixture.h"
#include "support/scratch_folder.h"

namespace {

// Shared ground for the tests: one generator, a way to open a window on it, and a translation from
// step and height to a mouse position.
class StepSequencerEditor : public RGuiTest {
protected:
    // A fixed seed makes the random values and shapes the same on each run, so a failure can be
    // repeated.
    StepSequencerEditor() { RLibrary::RandomSeed = 12345; }

    /// A window over the generator's steps, shown and laid out at a size whose plot is wide enough for 32 steps.
    RWindowPtr<RStepSequencerEditor> Open(bool withGenerator) {
        // Both forms work on the generator's own count and value array. Only the first also passes
        // the generator itself, which is what gives the window shapes, a base switch and random
        // buttons.
        auto window = withGenerator
                          ? MakeWindow<RStepSequencerEditor>("Steps"_s, "Step sequencer"_s, Generator.StepItemCount,
                                                             Generator.StepValues.data(), &Generator)
                          : MakeWindow<RStepSequencerEditor>("Steps"_s, "Step sequencer"_s, Generator.StepItemCount,
                                                             Generator.StepValues.data());
        window->SetSize({640, 420});
        window->Show();
        // The plot rectangle that AtStep reads depends on the new size, so the resize and show
        // messages must be handled before the window is returned.
        System.ProcessMessages();
        return window;
    }

    /// A window point in the middle of step `i` at the fraction `height` (0 bottom, 1 top) of the plot.
    static RPoint AtStep(const RStepSequencerEditor& window, int32_t i, double height) {
        const RGraphEditor& editor = window.GetGraphEditor();
        const RRect& plot = editor.GetPlotRect();
        // The plot's right edge is inclusive, hence the + 1. With Left 0, Right 319 and 8 steps
        // the pitch is 40, and the middle of step 2 falls at 2.5 * 40 = 100.
        const double pitch = double(plot.Right - plot.Left + 1) / window.GetStepCount();
        // Rows grow downwards, so the height is taken off the bottom. With Top 0 and Bottom 200, a
        // height of 0.75 gives row 50. On a plot from -1 to 1 that height means the value 0.5.
        const int32_t row = plot.Bottom - int32_t(height * (plot.Bottom - plot.Top));
        return editor.GetWindowPosition() + RPoint{plot.Left + int32_t((i + 0.5) * pitch), row};
    }

    // Keeps the order of the marks, which the tests rely on when they take the front as the lowest
    // label and the back as the highest.
    static std::vector<RString> MarkTexts(const RAxisRendererList& axis) {
        std::vector<RString> texts;
        for (const auto& mark : axis.GetMarks()) texts.push_back(mark->Content->GetText());
        return texts;
    }

    // Must outlive the windows, which hold pointers into it. As a fixture member it does, since
    // each test's window is a local.
    RSignalGenerator Generator;
};

// The window corrects a stored count outside 2 to 32 as it opens and writes the corrected number
// back, so 40 becomes 32 and -7 becomes 2.
TEST_F(StepSequencerEditor, TheCountIsClampedWhenTheWindowIsBuilt) {
    for (const auto& [stored, shown] : {std::pair{40, 32}, {1, 2}, {-7, 2}, {5, 5}}) {
        Generator.StepItemCount = stored;
        const auto window = Open(true);
        EXPECT_EQ(Generator.StepItemCount, shown) << stored;
        // The marks sit on step boundaries, so n steps have n + 1 of them: 5 steps give 6 marks.
        EXPECT_EQ(window->GetXAxis().GetMarks().size(), size_t(shown + 1)) << stored;
    }
}

TEST_F(StepSequencerEditor, OnlyAGeneratorsSequenceHasShapesBaseSwitchAndRandomButtons) {
    // The base switch is a caption button, so it is looked up by name in that list and not through
    // FindControl like the others.
    const auto hasBaseSwitch = [](const RControl& window) {
        const auto& buttons = window.GetSpecialCaptionButtons();
        return std::any_of(buttons.begin(), buttons.end(), [](const auto& b) { return b->Name == "StepBaseLowest"_s; });
    };
    for (const bool withGenerator : {false, true}) {
        const auto window = Open(withGenerator);
        // Type0 and Type36 are the two ends of the shape range. Finding both shows that the row of
        // shape buttons is complete at its edges.
        for (const char* id : {"Types", "Type0", "Type36", "RandomValues", "RandomShapes"})
            EXPECT_EQ(window->FindControl(RString(id)) != nullptr, withGenerator) << id;
        EXPECT_EQ(hasBaseSwitch(*window), withGenerator);
        EXPECT_NE(window->FindControl("Count"_s), nullptr);
        EXPECT_NE(window->FindControl("okbutton"_s), nullptr);
        EXPECT_NE(window->FindControl("cancelbutton"_s), nullptr);
    }
}

TEST_F(StepSequencerEditor, StepBoundariesAreMarkedAndFollowTheCount) {
    Generator.StepItemCount = 8;
    const auto window = Open(true);
    const auto& marks = window->GetXAxis().GetMarks();
    ASSERT_EQ(marks.size(), 9u);
    for (int32_t i = 0; i <= 8; ++i) {
        EXPECT_EQ(marks[i]->Content->GetText(), RString::Number(i));
        // The x axis runs from 0 to 1 whatever the count is, so boundary 2 of 8 lies at 0.25.
        EXPECT_DOUBLE_EQ(marks[i]->Value, i / 8.0);
    }
    window->GetCountTracker().StepValue(12, false);  // A drag's four steps make one.
    System.ProcessMessages();
    // 12 / 4 = 3 and 8 + 3 = 11, which makes 12 marks.
    EXPECT_EQ(Generator.StepItemCount, 11);
    EXPECT_EQ(window->GetXAxis().GetMarks().size(), 12u);
    window->GetCountTracker().StepValue(400, false);
    // 400 / 4 = 100 would lead to 111, and the tracker stops at 32.
    EXPECT_EQ(Generator.StepItemCount, 32);
}

// The base is the level from which bars grow. With the lowest base it is -1 and the axis reads 0%
// to 100%. Otherwise it is 0 and the axis reads -100% to 100%. The stored values keep their range
// of -1 to 1 in both cases.
TEST_F(StepSequencerEditor, BaseOnZeroPercentMovesTheBaseAndRelabelsTheYAxis) {
    Generator.StepItemCount = 4;
    std::fill(Generator.StepValues.begin(), Generator.StepValues.end(), 0.5f);
    struct Case {
        bool Lowest;
        double Base, MinimumY;
        const char* FirstMark;
    };
    for (const Case& c : {Case{false, 0.0, -1.0, "-100%"}, Case{true, -1.0, 0.0, "0%"}}) {
        // Set before the window opens, so this covers the state taken up on construction and not a
        // switch made later.
        Generator.StepBaseLowest = c.Lowest;
        const auto window = Open(true);
        EXPECT_EQ(window->GetStepGraph().BaseValue, c.Base);
        EXPECT_EQ(window->GetGraphEditor().MinimumY, c.MinimumY);
        // Compares addresses: the graph editor has to draw with the window's own axis, or
        // relabelling that axis would not be seen in the plot.
        EXPECT_EQ(window->GetGraphEditor().YRenderer, &window->GetYAxis());
        const auto texts = MarkTexts(window->GetYAxis());
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), RString(c.FirstMark));
        EXPECT_EQ(texts.back(), "100%"_s);
        // The right button resets a step to the base.
        System.Press(*window, AtStep(*window, 2, 0.9), RModifier::RightButton);
        System.Release(*window, AtStep(*window, 2, 0.9), RModifier::RightButton);
        // The click at height 0.9 would mean 0.8 if the pointer's height counted. Getting the base
        // instead shows that the right button ignores it.
        EXPECT_EQ(Generator.StepValues[2], float(c.Base));
    }
}

TEST_F(StepSequencerEditor, RandomValuesAndShapesStayWithinTheUsedSteps) {
    Generator.StepItemCount = 32;
    const auto window = Open(true);
    // -88 / 4 = -22, so 32 goes down to 10, and steps 10 to 31 become the unused ones that must
    // stay untouched.
    window->GetCountTracker().StepValue(-88, false);
    ASSERT_EQ(Generator.StepItemCount, 10);
    // 7 and 99 lie outside what the random buttons can produce, so a step that still holds them
    // was certainly not written.
    Generator.StepValues.fill(7.0f);
    Generator.StepTypes.fill(99);
    // Enough draws to reach the ends of both ranges.
    std::vector<float> values;
    std::array<bool, 37> shapesSeen{};
    // 200 rounds over 10 steps make 2000 draws for 37 shapes, about 54 for each shape, so a shape
    // that never turns up points to a range that is cut short.
    for (int32_t round = 0; round < 200; ++round) {
        window->OnRandomValues();
        window->OnRandomShapes();
        for (int32_t i = 0; i < 10; ++i) {
            values.push_back(Generator.StepValues[i]);
            const int8_t shape = Generator.StepTypes[i];
            // Asserted before the next line uses the shape as an index, since a value outside 0 to
            // 36 would write beyond the array of 37.
            ASSERT_TRUE(shape >= 0 && shape <= 36) << int(shape);
            shapesSeen[shape] = true;
        }
        for (int32_t i = 10; i < 32; ++i) {
            ASSERT_EQ(Generator.StepValues[i], 7.0f);
            ASSERT_EQ(Generator.StepTypes[i], 99);
        }
    }
    // The lowest value allowed lies one 16384th above -1, while the upper limit of 1 is included.
    EXPECT_GE(*std::min_element(values.begin(), values.end()), -16383.0f / 16384);
    EXPECT_LE(*std::max_element(values.begin(), values.end()), 1.0f);
    EXPECT_TRUE(std::all_of(shapesSeen.begin(), shapesSeen.end(), [](bool seen) { return seen; }));
}

TEST_F(StepSequencerEditor, ASelectedShapeIsStampedOnEveryStepSetUntilItIsDeselected) {
    Generator.StepItemCount = 4;
    Generator.StepTypes.fill(0);
    const auto window = Open(true);
    auto& five = dynamic_cast<RButton&>(*window->FindControl("Type5"_s));
    // Selecting a shape writes nothing yet. It only decides what the following mouse strokes stamp
    // along with their values.
    five.Press(five.GetWindowPosition());
    System.ProcessMessages();
    EXPECT_TRUE(five.IsSwitched());
    // A drag with the button held from step 0 to step 1. Both steps must get shape 5, not only the
    // one where the press began.
    System.Press(*window, AtStep(*window, 0, 0.75));
    System.MoveMouse(*window, AtStep(*window, 1, 0.75));
    System.Release(*window, AtStep(*window, 1, 0.75));
    System.ProcessMessages();
    EXPECT_EQ(Generator.StepTypes[0], 5);
    EXPECT_EQ(Generator.StepTypes[1], 5);
    // The height 0.75 maps to -1 + 0.75 * 2 = 0.5. The tolerance covers the rounding to whole
    // pixels.
    EXPECT_NEAR(Generator.StepValues[1], 0.5, 0.05);

    // Another shape switches the first one off; pressing it again selects none.
    auto& nine = dynamic_cast<RButton&>(*window->FindControl("Type9"_s));
    nine.Press(nine.GetWindowPosition());
    System.ProcessMessages();
    EXPECT_FALSE(five.IsSwitched());
    nine.Press(nine.GetWindowPosition());
    System.ProcessMessages();
    EXPECT_FALSE(nine.IsSwitched());
    System.Press(*window, AtStep(*window, 2, 0.25));
    System.Release(*window, AtStep(*window, 2, 0.25));
    // With no shape selected a stroke changes only the value, so the step keeps the 0 it was
    // filled with at the start.
    EXPECT_EQ(Generator.StepTypes[2], 0);
    EXPECT_NEAR(Generator.StepValues[2], -0.5, 0.05);
}

TEST_F(StepSequencerEditor, CancelPutsBackCountValuesAndShapesButNotTheBase) {
    Generator.StepItemCount = 6;
    // Fills all 32 steps, not just the 6 in use, so that the comparison after Cancel also covers
    // the steps beyond the count. Multiples of 1/32 are exact in a float, which allows comparing
    // with equality.
    for (int32_t i = 0; i < 32; ++i) {
        Generator.StepValues[i] = i / 32.0f;
        Generator.StepTypes[i] = int8_t(i % 37);
    }
    Generator.StepBaseLowest = false;
    // Copies of the arrays, needed because the window changes the generator's own ones while it is
    // open.
    const auto before = std::pair{Generator.StepValues, Generator.StepTypes};
    auto window = Open(true);
    // 40 / 4 = 10 raises the count to 16, so the random calls below also alter steps that lay
    // beyond the original 6.
    window->GetCountTracker().StepValue(40, false);
    window->OnRandomValues();
    window->OnRandomShapes();
    Generator.StepBaseLowest = true;
    window->OnBaseModeChanged();
    // Without a real change here, the comparisons after Cancel would pass even if nothing were put
    // back.
    ASSERT_NE(Generator.StepValues, before.first);

    int32_t notified = 0;
    // Connected only after the edits, so the counter shows that Cancel itself tells listeners
    // about the restored data.
    window->OnNotify.Connect([&] { ++notified; });
    auto& cancel = dynamic_cast<RButton&>(*window->FindControl("cancelbutton"_s));
    cancel.Press(cancel.GetWindowPosition());
    System.ProcessMessages();
    EXPECT_EQ(Generator.StepItemCount, 6);
    EXPECT_EQ(Generator.StepValues, before.first);
    EXPECT_EQ(Generator.StepTypes, before.second);
    // The base mode was switched on while the window was open, and Cancel leaves it on.
    EXPECT_TRUE(Generator.StepBaseLowest);
    EXPECT_GE(notified, 1);
    EXPECT_EQ(window->GetXAxis().GetMarks().size(), 7u);
}

TEST_F(StepSequencerEditor, PresetsKeepTheCountAndShapesWithinTheArrays) {
    Generator.StepItemCount = 5;
    const auto window = Open(true);
    struct Case {
        const char* Count;  ///< Null: no "Count".
        int32_t Expected;
    };
    // The order matters: the case without a count expects 7 because it keeps what "7abc" left
    // behind. That text is read up to its first letter, and the number too long for an integer
    // ends at the upper limit of 32.
    for (const Case& c : {Case{"12", 12}, Case{"99", 32}, Case{"-4", 2}, Case{"7abc", 7}, Case{nullptr, 7},
                          Case{"99999999999999999999", 32}}) {
        RXmlItem preset("preset"_s);
        if (c.Count) preset.SetAttribute("Count"_s, RString(c.Count));
        preset.SetAttribute("Item0"_s, "0.25"_s);
        // Step 31 lies beyond most of the counts tried, yet its value must still be loaded.
        preset.SetAttribute("Item31"_s, "-0.5"_s);
        preset.SetAttribute("Types0"_s, "100"_s);
        preset.SetAttribute("Types1"_s, "-3"_s);
        preset.SetAttribute("Types2"_s, "12"_s);
        // Beyond a byte: the last shape, not what the byte would wrap to.
        preset.SetAttribute("Types3"_s, "200"_s);
        EXPECT_TRUE(window->LoadPresetData(preset));
        EXPECT_EQ(Generator.StepItemCount, c.Expected) << (c.Count ? c.Count : "none");
        EXPECT_EQ(Generator.StepValues[0], 0.25f);
        EXPECT_EQ(Generator.StepValues[31], -0.5f);
        // All 32 shapes, also those beyond the count; a shape that the preset leaves out is flat.
        EXPECT_EQ(Generator.StepTypes[0], 36);
        EXPECT_EQ(Generator.StepTypes[1], 0);
        EXPECT_EQ(Generator.StepTypes[2], 12);
        EXPECT_EQ(Generator.StepTypes[3], 36);
        // The "99" round ends by drawing random shapes for all 32 steps, so the next load really
        // has to reset step 20 and cannot just leave it alone.
        EXPECT_EQ(Generator.StepTypes[20], 0);
        EXPECT_EQ(window->GetXAxis().GetMarks().size(), size_t(c.Expected + 1));
        // Drawing and the random buttons stay within the arrays, whatever the preset said.
        window->OnRandomShapes();
        window->OnRandomValues();
        window->InvalidateAll();
        System.ProcessMessages();
    }

    // The last case left 32 steps, and -100 / 4 = -25 brings them to 7.
    window->GetCountTracker().StepValue(-100, false);
    ASSERT_EQ(Generator.StepItemCount, 7);
    RXmlItem saved("preset"_s);
    window->SavePresetData(saved);
    const auto values = Generator.StepValues;
    const auto shapes = Generator.StepTypes;
    // Everything is wiped and the count set to a third number, so whatever matches afterwards must
    // come from the saved preset.
    Generator.StepValues.fill(0);
    Generator.StepTypes.fill(0);
    Generator.StepItemCount = 3;
    window->LoadPresetData(saved);
    EXPECT_EQ(Generator.StepItemCount, 7);
    // Values may lose a little precision on their way through the preset, so they are compared
    // with a tolerance. Shapes are whole numbers and must match exactly.
    for (int32_t i = 0; i < 32; ++i) EXPECT_NEAR(Generator.StepValues[i], values[i], 1e-6) << i;
    EXPECT_EQ(Generator.StepTypes, shapes);
}

TEST_F(StepSequencerEditor, ThePresetButtonsAndRandomLoadStoredSequencesWithinTheArrays) {
    Generator.StepItemCount = 5;
    const auto window = Open(true);
    std::vector<RString> names;
    for (const auto& button : window->GetSpecialCaptionButtons()) names.push_back(button->Name);
    EXPECT_EQ(names, (std::vector<RString>{"StepBaseLowest"_s, "Random"_s, "presetbutton"_s, "presetprevious"_s,
                                           "presetnext"_s}));

    auto& manager = window->GetPresetManager();
    EXPECT_EQ(manager.KindWord, "RStepSequence"_s);
    // Changed before the path is requested and the file is written. The file's root item carries
    // the same word followed by "presets".
    manager.KindWord = "StepSequencerTest"_s;
    const ScratchFolder drive;  // Makes the drive that holds the user's folders.
    const RString path = manager.GetPresetsFilePath();
    RFile::CreatePath(RFileName::GetDirectory(path));
    RXmlItem file("StepSequencerTestpresets"_s);
    // Both counts lie far outside the limits, and so does the shape 120 on each step, so every
    // load from this file has to be corrected.
    for (const char* count : {"1000", "-1000"}) {
        RXmlItem& preset = file.AddSubItem("preset"_s);
        preset.SetAttribute("name"_s, RString(count));
        preset.SetAttribute("Count"_s, RString(count));
        for (int32_t i = 0; i < 32; ++i) {
            preset.SetAttribute("Item"_s + RString::Number(i), "0.5"_s);
            preset.SetAttribute("Types"_s + RString::Number(i), "120"_s);
        }
    }
    file.SaveToFile(path);
    int32_t notified = 0;
    window->OnNotify.Connect([&] { ++notified; });
    // Presses a caption button by name, checks the limits on count and shapes, and then runs both
    // random actions, which would write past the arrays if a bad count had slipped through.
    const auto click = [&](const RString& name) {
        for (const auto& button : window->GetSpecialCaptionButtons()) {
            if (button->Name == name) button->OnToggled(false);
        }
        System.ProcessMessages();
        EXPECT_TRUE(Generator.StepItemCount >= 2 && Generator.StepItemCount <= 32) << Generator.StepItemCount;
        for (const int8_t shape : Generator.StepTypes) EXPECT_TRUE(shape >= 0 && shape <= 36) << int(shape);
        window->OnRandomShapes();
        window->OnRandomValues();
        System.ProcessMessages();
    };
    click("presetnext"_s);
    // "Next" arrives at the preset with -1000, corrected to 2. "Previous" then goes to the one
    // with 1000, corrected to 32.
    EXPECT_EQ(Generator.StepItemCount, 2);
    click("presetprevious"_s);
    EXPECT_EQ(Generator.StepItemCount, 32);
    // The preset is drawn at random, so several rounds give both of them a chance to be loaded.
    for (int32_t round = 0; round < 8; ++round) click("Random"_s);
    EXPECT_GE(notified, 2);
    RFile::Delete(path);
}

TEST_F(StepSequencerEditor, TheRenderedSequenceIsDrawnOverThePlot) {
    Generator.StepItemCount = 2;
    Generator.StepValues[0] = 1.0f;
    Generator.StepValues[1] = -1.0f;
    Generator.StepTypes.fill(0);
    Generator.StepBaseLowest = false;
    const auto window = Open(true);
    // Taken while the bars stand at 1 and -1. The second picture, with all values at the base of
    // 0, has the same grid and frame but no bars.
    const RBitmap image = System.Capture(*window);
    Generator.StepValues.fill(0);
    window->InvalidateAll();
    System.ProcessMessages();
    const RBitmap flat = System.Capture(*window);
    const RRect& plot = window->GetGraphEditor().GetPlotRect();
    const RPoint origin = window->GetGraphEditor().GetWindowPosition();
    // A point counts as filled where the two pictures differ, so the test needs no knowledge of
    // the style's colours. The y fraction runs from the top here, unlike the height in AtStep:
    // 0.25 lies at the value 0.5.
    const auto filled = [&](double xFraction, double yFraction) {
        const RPoint at = origin + RPoint{plot.Left + int32_t(xFraction * (plot.Right - plot.Left)),
                                          plot.Top + int32_t(yFraction * (plot.Bottom - plot.Top))};
        return image.GetPixel(at.X, at.Y) != flat.GetPixel(at.X, at.Y);
    };
    // The first step fills from the middle up, the second from the middle down.
    EXPECT_TRUE(filled(0.25, 0.25));
    EXPECT_FALSE(filled(0.25, 0.75));
    EXPECT_TRUE(filled(0.75, 0.75));
    EXPECT_FALSE(filled(0.75, 0.25));
}

TEST_F(StepSequencerEditor, ShapePreviewsFillBelowTheShapeAndTraceItsTop) {
    const auto window = Open(true);
    const RBitmap& stepLeft = window->GetShapePreview(15);  // 0 up to the middle, then 1
    // Asking twice must give the same bitmap object, so a preview is kept and not drawn anew each
    // time.
    EXPECT_EQ(&window->GetShapePreview(15), &stepLeft);
    ASSERT_EQ(stepLeft.GetSize(), (RSize{32, 32}));
    // Shape 15 starts at 0, so the top left corner lies above it and shows the background.
    const RColor empty = stepLeft.GetPixel(0, 0);
    // Columns 12 and 17 lie on either side of the jump at 16, with some room for the width of the
    // line. Row 10 is filled only on the right, while the bottom row is filled on both sides.
    for (const int32_t x : {0, 12}) {
        EXPECT_EQ(stepLeft.GetPixel(x, 10), empty) << x;
        EXPECT_NE(stepLeft.GetPixel(x, 31), empty) << x;
    }
    for (const int32_t x : {17, 31}) {
        EXPECT_NE(stepLeft.GetPixel(x, 10), empty) << x;
        EXPECT_NE(stepLeft.GetPixel(x, 31), empty) << x;
    }
    // The flat shape sits at the very top: its line stays on the top row instead of falling outside.
    const RBitmap& flat = window->GetShapePreview(0);
    // Row 0 must show the line and row 5 the fill below it. Equal colours would mean that the line
    // was lost above the bitmap.
    for (const int32_t x : {0, 16, 31}) EXPECT_NE(flat.GetPixel(x, 0), flat.GetPixel(x, 5)) << x;
}

TEST_F(StepSequencerEditor, AnOwnersRangeSetsTheBarsAndAPercentAxisAndABrokenOneIsIgnored) {
    const auto window = Open(false);
    window->SetValueRange(0, 1, 0.25);
    EXPECT_EQ(window->GetStepGraph().MinimumValue, 0.0);
    EXPECT_EQ(window->GetStepGraph().MaximumValue, 1.0);
    EXPECT_EQ(window->GetStepGraph().BaseValue, 0.25);
    EXPECT_EQ(window->GetGraphEditor().MinimumY, 0.0);
    EXPECT_EQ(MarkTexts(window->GetYAxis()),
              (std::vector<RString>{"0%"_s, "20%"_s, "40%"_s, "60%"_s, "80%"_s, "100%"_s}));

    struct Case {
        double Minimum, Maximum, Base;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An empty range, a reversed one, one with NaN and an infinite one must each leave the earlier
    // 0 to 1 in place.
    for (const Case& c : {Case{1, 1, 0}, Case{2, -2, 0}, Case{nan, 1, 0}, Case{0, INFINITY, 0}}) {
        window->SetValueRange(c.Minimum, c.Maximum, c.Base);
        EXPECT_EQ(window->GetStepGraph().MinimumValue, 0.0) << c.Minimum << " " << c.Maximum;
        EXPECT_EQ(window->GetStepGraph().MaximumValue, 1.0) << c.Minimum << " " << c.Maximum;
    }
    // A base outside the range, or none, stays on the bars.
    window->SetValueRange(-1, 1, 5);
    // The base is brought to the nearest limit, so 5 becomes 1. A NaN base falls to the minimum,
    // -1.
    EXPECT_EQ(window->GetStepGraph().BaseValue, 1.0);
    window->SetValueRange(-1, 1, nan);
    EXPECT_EQ(window->GetStepGraph().BaseValue, -1.0);
    // Far-apart limits get a readable number of marks.
    window->SetValueRange(-1e7, 1e7, 0);
    // Marks at 20% intervals, as on the 0 to 1 range, would number 100 million here, so the
    // spacing has to grow with the range.
    EXPECT_LE(window->GetYAxis().GetMarks().size(), 1002u);
    // Labels are the value times 100, so 1e7 reads 1000000000%.
    EXPECT_EQ(MarkTexts(window->GetYAxis()).back(), "1000000000%"_s);
    window->InvalidateAll();
    System.ProcessMessages();
}

TEST_F(StepSequencerEditor, OpenedForASignalGeneratorItEditsTheEditedGeneratorLive) {
    auto host = MakeWindow<RTestWindow>("Host"_s, RSize{400, 300});
    auto& editor = host->Add<RSignalGeneratorEditor>("Generator"_s, Generator);
    host->Show();
    System.ProcessMessages();
    // The steps are read and written in the generator that the editor hands out here, which is
    // also the one checked after the mouse stroke.
    RSignalGenerator& edited = editor.GetEditedGenerator();
    edited.StepItemCount = 4;
    int32_t stepEvents = 0, shapeEvents = 0;
    editor.OnStepValueChanged.Connect([&] { ++stepEvents; });
    editor.OnStepShapeChanged.Connect([&] { ++shapeEvents; });

    // The editor holds the window in StepSequencerWindow, so the reference is valid only until the
    // next opening or the editor's end.
    RStepSequencerEditor& window = RStepSequencerEditor::OpenForSignalGenerator(editor);
    EXPECT_EQ(editor.StepSequencerWindow.get(), &window);
    EXPECT_EQ(window.GetId(), "StepSequencerEditor"_s);
    EXPECT_TRUE(window.IsShown());
    window.SetSize({640, 420});
    System.ProcessMessages();
    auto& shape = dynamic_cast<RButton&>(*window.FindControl("Type3"_s));
    shape.Press(shape.GetWindowPosition());
    System.ProcessMessages();
    // At height 1.0 the row is exactly the plot's top, so the value must be 1 without any
    // tolerance.
    System.Press(window, AtStep(window, 1, 1.0));
    System.Release(window, AtStep(window, 1, 1.0));
    System.ProcessMessages();
    EXPECT_EQ(edited.StepValues[1], 1.0f);
    EXPECT_EQ(edited.StepTypes[1], 3);
    // One press and release on one step raises one value event and one shape event, even though
    // the release comes at the same point.
    EXPECT_EQ(stepEvents, 1);
    EXPECT_EQ(shapeEvents, 1);

    // A second opening replaces the first window.
    const RWeakPtr<RControl> first(&window);
    RStepSequencerEditor& second = RStepSequencerEditor::OpenForSignalGenerator(editor);
    EXPECT_FALSE(first);
    EXPECT_EQ(editor.StepSequencerWindow.get(), &second);
    // The host goes away while the second window is still open, so this also exercises tearing
    // down an editor whose step window is in use.
    host.reset();
}

TEST_F(StepSequencerEditor, AnOpenWindowIsTornDownBeforeWhatItsGraphEditorBorrows) {
    for (const bool withGenerator : {false, true}) {
        auto window = Open(withGenerator);
        // Moves the pointer over the plot first, so the window is deleted while the mouse is on
        // it.
        System.MoveMouse(*window, AtStep(*window, 1, 0.5));
        // A plain delete of a shown window: nothing the graph editor uses may be gone before it.
        delete window.release();
        // Messages still queued when the window was deleted are handled now, and none of them may
        // reach it.
        System.ProcessMessages();
    }
}

}  // namespace
