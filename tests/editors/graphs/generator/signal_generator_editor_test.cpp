/*
 * Tests the signal generator editor and its viewer inside a test window: clicks and direct handler
 * calls go in, and the edited generator, the controls, the pixels and the notification counts are
 * checked. The editor holds tracker values of its own, such as ShapePosition and StepDepth.
 * OnTrackersChanged carries them into the edited generator, while an applied preset or a menu
 * choice has to reach them from the other side. The tests process messages before they read a
 * notification count.
 */
#include "editors/graphs/generator/signal_generator_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/exception.h"
#include "core/weak_ptr.h"
#include "editors/graphs/envelope_editors/envelope_editor.h"
#include "editors/graphs/generator/signal_generator_presets.h"
#include "editors/graphs/generator/signal_generator_viewer.h"
#include "editors/graphs/graph_editor.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/controls_fixture.h"
#include "gui_controls/controls/value_control.h"
#include "gui_controls/lists/menu.h"
#include "gui_core/caption_button.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "io/xml_item.h"

namespace {

// Shape names are filled before a test opens an editor, because definitions, the menu and the
// shape tracker's text refer to shapes by name. Given is the generator that the tests hand to the
// editors they open.
class SignalGeneratorEditorTest : public RControlsTest {
protected:
    SignalGeneratorEditorTest() { RSignalGenerator::FillShapeNames(); }

    // Adds an editor without sizing or showing the window, which is enough for tests that call
    // handlers instead of clicking.
    RSignalGeneratorEditor& Open(RSignalGenerator& generator) {
        return Window->Add<RSignalGeneratorEditor>("Generator", generator);
    }

    /// An editor that fills a window measured as a real one.
    RSignalGeneratorEditor& Show(RSignalGenerator& generator) {
        Window->SetSize({560, 320});
        Window->SetFlag(RControlFlag::AutoDetectMinimalSize);
        auto& editor = Window->AddLayout<RLayoutClient>(0).Add<RSignalGeneratorEditor>("Generator", generator);
        // Qualified because the Show declared here hides the base's Show by name.
        RControlsTest::Show();
        return editor;
    }

    RSignalGenerator Given;
};

// Walks through the three sources of the edited generator. With CopySettings off it starts at the
// default shape 5, although Given says 2. With it on it is a separate copy, whose edits stay out
// of Given. With DataSource set it is the linked object itself.
TEST_F(SignalGeneratorEditorTest, EditsACopyADefaultOrTheLinkedGeneratorInPlace) {
    Given.ShapePosition = 2;
    Given.CopySettings = false;
    EXPECT_EQ(Open(Given).GetEditedGenerator().ShapePosition, 5.0);

    Given.CopySettings = true;
    RSignalGeneratorEditor& copying = Open(Given);
    EXPECT_NE(&copying.GetEditedGenerator(), &Given);
    copying.ShapePosition = 9;
    // The members are plain values, so the handler is called by hand, as a moved tracker would
    // have it called.
    copying.OnTrackersChanged();
    EXPECT_EQ(copying.GetEditedGenerator().ShapePosition, 9.0);
    EXPECT_EQ(Given.ShapePosition, 2.0);

    RSignalGenerator linked;
    Given.DataSource = &linked;
    RSignalGeneratorEditor& inPlace = Open(Given);
    int32_t& notified = Count(inPlace.OnNotify);
    inPlace.ShapePosition = 15;
    inPlace.StepDepth = 0.5;
    // Both members are taken over in one call, so two changed settings make one notification.
    inPlace.OnTrackersChanged();
    System.ProcessMessages();
    EXPECT_EQ(&inPlace.GetEditedGenerator(), &linked);
    EXPECT_EQ(&inPlace.GetViewer().GetShownGenerator(), &linked);
    EXPECT_EQ(linked.ShapePosition, 15.0);
    EXPECT_EQ(linked.StepDepth, 0.5);
    EXPECT_EQ(notified, 1);
    // The edited generator outlives its editor.
    Window->DeleteChild(inPlace);
    // The linked generator is local and dies with this function while Given lives on in the
    // fixture, so the pointer must not stay. A generator that is its own source counts as not
    // linked.
    Given.DataSource = &Given;
}

TEST_F(SignalGeneratorEditorTest, TheDefinitionNamesABaseShapeInAnyCase) {
    RSignalGeneratorEditor& editor = Open(Given);
    RXmlItem item("signalgeneratoreditor");
    // The lower-case name must still find shape 1.
    item.SetAttribute("type", RSignalGenerator::GetBaseShapeName(1).ToLower());
    editor.ReadDefinition(item);
    EXPECT_EQ(editor.GetEditedGenerator().ShapePosition, 1.0);

    // An unknown name and an empty one are refused alike, and both leave shape 1 from the valid
    // definition in place.
    for (const char* name : {"Squiggle", ""}) {
        item.SetAttribute("type", name);
        try {
            editor.ReadDefinition(item);
            // Reached only if nothing was thrown. It is not fatal, so the other name is still
            // tried. The catch is written out because the message is compared too.
            ADD_FAILURE() << "no exception for \"" << name << "\"";
        } catch (const RException& error) {
            EXPECT_EQ(error.Message, "Invalid caption type identifier to parse ("_s + name + ").");
        }
        EXPECT_EQ(editor.GetEditedGenerator().ShapePosition, 1.0);
    }
}

TEST_F(SignalGeneratorEditorTest, TheStateCarriesTheWholeGeneratorAndARefreshFollowsIt) {
    RSignalGeneratorEditor& editor = Open(Given);
    // Mode and count are moved off their defaults, Normal and 32, so that the second editor can
    // only get them from the state.
    editor.OnModeButton(RSignalGeneratorMode::Harmonics);
    editor.GetEditedGenerator().HarmonicsCount = 40;
    RXmlItem state("state");
    ASSERT_TRUE(editor.SaveState(state));

    RSignalGeneratorEditor& other = Open(Given);
    other.LoadState(state);
    EXPECT_EQ(other.GetEditedGenerator().Mode, RSignalGeneratorMode::Harmonics);
    EXPECT_EQ(other.GetEditedGenerator().HarmonicsCount, 40);
    // Loading has to switch the pages as well as the Mode value.
    EXPECT_TRUE(other.GetPage(RSignalGeneratorMode::Harmonics).IsVisible());
    EXPECT_FALSE(other.GetPage(RSignalGeneratorMode::Normal).IsVisible());
    // The labels follow the loaded count, as the bars do.
    EXPECT_EQ(other.GetHarmonicsAxis().GetMarks().size(), 41u);
    EXPECT_EQ(other.GetHarmonicsGraph(0).GetBarCount(), 40);
}

TEST_F(SignalGeneratorEditorTest, ADamagedStateOrPresetChangesNothing) {
    RSignalGenerator source;
    source.Mode = RSignalGeneratorMode::Harmonics;
    source.HarmonicsCount = 40;
    source.Slope = 0.25;
    RXmlItem state("state");
    source.SaveToXml(state.AddSubItem("value"));
    // Only the phases, deep inside the state, are unreadable. Mode, count and slope are valid and
    // differ from the defaults, so a load that applied values while still reading would show up in
    // the checks below.
    state.GetRequiredSubItem("value").GetRequiredSubItem("Harmonics").GetRequiredSubItem("Phases").SetText("NOT HEX");

    RSignalGeneratorEditor& editor = Open(Given);
    RSignalGenerator& edited = editor.GetEditedGenerator();
    // A copy of the whole cycle, since the edited generator's own table would follow any change.
    const auto table = edited.Table;
    EXPECT_THROW(editor.LoadState(state), RException);
    EXPECT_EQ(edited.Mode, RSignalGeneratorMode::Normal);
    EXPECT_EQ(edited.HarmonicsCount, 32);
    EXPECT_EQ(edited.Slope, -0.5);
    EXPECT_EQ(edited.Table, table);
    EXPECT_TRUE(editor.GetPage(RSignalGeneratorMode::Normal).IsVisible());

    RXmlItem& preset = state.GetRequiredSubItem("value");
    // With a name the same damaged item serves as a preset, so both ways in are held to the same
    // rule: throw and change nothing.
    preset.SetAttribute("name", "Damaged");
    int32_t& applied = Count(editor.GetPresetManager().OnChange);
    EXPECT_THROW(editor.GetPresetManager().ApplyPresetData(preset, &editor), RException);
    System.ProcessMessages();
    EXPECT_EQ(edited.Mode, RSignalGeneratorMode::Normal);
    EXPECT_EQ(edited.HarmonicsCount, 32);
    EXPECT_EQ(edited.Table, table);
    // A refused preset must not be announced as applied either.
    EXPECT_EQ(applied, 0);
}

TEST_F(SignalGeneratorEditorTest, ResettingATrackerRestoresItsDefaultNotTheStartingSetting) {
    // All four starting settings differ from the defaults in the table below, so a reset that went
    // back to the starting value would fail.
    Given.ShapePosition = 12;
    Given.EnvelopeDepth = 0.4;
    Given.StepDepth = 0.3;
    Given.Smoothness = 0.2;
    RSignalGeneratorEditor& editor = Open(Given);
    // Pairs each tracker row with the setting it drives, as a pointer to member, so that one loop
    // covers all four. A new tracker row needs a line here.
    const struct {
        RSignalGeneratorEditor::Row Row;
        double RSignalGenerator::*Setting;
        double Default;
    } rows[] = {
        {RSignalGeneratorEditor::kShapeRow, &RSignalGenerator::ShapePosition, 5.0},
        {RSignalGeneratorEditor::kEnvelopeDepthRow, &RSignalGenerator::EnvelopeDepth, 0.0},
        {RSignalGeneratorEditor::kStepDepthRow, &RSignalGenerator::StepDepth, 0.0},
        {RSignalGeneratorEditor::kSmoothnessRow, &RSignalGenerator::Smoothness, 0.0},
    };
    for (const auto& row : rows) {
        editor.GetTracker(row.Row).ResetToDefault();
        System.ProcessMessages();
        EXPECT_EQ(editor.GetEditedGenerator().*row.Setting, row.Default) << row.Row;
    }
}

TEST_F(SignalGeneratorEditorTest, TheTrackerRowsStandInThreeOrFiveColumns) {
    // Lists the children of the panel that holds the trackers in their order there, keeping only
    // the edit buttons and the four trackers. Other children are passed over, so adding a label
    // does not disturb the expected lists.
    const auto labels = [](RSignalGeneratorEditor& editor) {
        std::vector<std::string> order;
        for (RControl* child : editor.GetTracker(RSignalGeneratorEditor::kShapeRow).GetParent()->GetChildren()) {
            if (child->GetId() == "edit") order.push_back("edit");
            for (const char* id : {"Shape", "EnvelopeDepth", "StepDepth", "Smoothness"}) {
                if (child->GetId() == RString(id)) order.push_back(id);
            }
        }
        return order;
    };
    // The last two arguments decide the arrangement: 0, 0 and 2, -1 give the narrow one, 2, 0 and
    // 1, 1 the wide one.
    RSignalGeneratorEditor& narrow = Window->Add<RSignalGeneratorEditor>("Narrow", Given, 0, 0);
    EXPECT_FALSE(narrow.Wide);
    EXPECT_EQ(labels(narrow),
              (std::vector<std::string>{"Shape", "EnvelopeDepth", "edit", "StepDepth", "edit", "Smoothness"}));
    // In the narrow arrangement the shape tracker takes two cells.
    EXPECT_EQ(narrow.GetTracker(RSignalGeneratorEditor::kShapeRow).Placement.Cell.HSpan, 2);

    RSignalGeneratorEditor& wide = Window->Add<RSignalGeneratorEditor>("Wide", Given, 2, 0);
    EXPECT_TRUE(wide.Wide);
    EXPECT_NE(dynamic_cast<RValueButton*>(&wide.GetTracker(RSignalGeneratorEditor::kShapeRow)), nullptr);
    // Smoothness comes before StepDepth here and after it in the narrow arrangement, so a child's
    // index does not identify a tracker. GetTracker does.
    EXPECT_EQ(labels(wide),
              (std::vector<std::string>{"Shape", "EnvelopeDepth", "edit", "Smoothness", "StepDepth", "edit"}));
    EXPECT_TRUE(Window->Add<RSignalGeneratorEditor>("Knobs", Given, 1, 1).Wide);
    EXPECT_FALSE(Window->Add<RSignalGeneratorEditor>("Buttons", Given, 2, -1).Wide);
}

TEST_F(SignalGeneratorEditorTest, ModeButtonsAndTheConversionSwitchPages) {
    RSignalGeneratorEditor& editor = Show(Given);
    RButton& shape = editor.GetModeButton(RSignalGeneratorMode::Normal);
    RButton& harmonics = editor.GetModeButton(RSignalGeneratorMode::Harmonics);
    // The three buttons share one id, so the id does not tell them apart and the getters are the
    // way to reach each.
    EXPECT_EQ(shape.GetId(), "ModeNormal");
    EXPECT_EQ(harmonics.GetId(), "ModeNormal");
    EXPECT_EQ(editor.GetConvertButton().GetId(), "ModeNormal");
    EXPECT_TRUE(shape.IsSwitched());
    EXPECT_TRUE(editor.GetConvertButton().IsEnabled());

    int32_t& notified = Count(editor.OnNotify);
    // The default shape 5 is a sine, so its conversion must put nearly everything into the first
    // harmonic.
    System.Click(*Window, At(editor.GetConvertButton()));
    System.ProcessMessages();
    RSignalGenerator& edited = editor.GetEditedGenerator();
    EXPECT_EQ(edited.Mode, RSignalGeneratorMode::Harmonics);
    EXPECT_GT(edited.Magnitudes[0], 0.9f);  // a sine is its first harmonic
    EXPECT_TRUE(harmonics.IsSwitched());
    EXPECT_FALSE(shape.IsSwitched());
    EXPECT_TRUE(editor.GetPage(RSignalGeneratorMode::Harmonics).IsVisible());
    EXPECT_FALSE(editor.GetPage(RSignalGeneratorMode::Normal).IsVisible());
    // Conversion goes from shape to harmonics only, so its button is off on the harmonics page and
    // comes back with the shape page.
    EXPECT_FALSE(editor.GetConvertButton().IsEnabled());
    EXPECT_EQ(notified, 1);

    System.Click(*Window, At(shape));
    System.ProcessMessages();
    EXPECT_EQ(edited.Mode, RSignalGeneratorMode::Normal);
    EXPECT_TRUE(shape.IsSwitched());
    EXPECT_TRUE(editor.GetConvertButton().IsEnabled());
    EXPECT_TRUE(editor.GetPage(RSignalGeneratorMode::Normal).IsVisible());
    // The conversion and the switch back count once each, although each changes mode, page and
    // buttons.
    EXPECT_EQ(notified, 2);
}

TEST_F(SignalGeneratorEditorTest, TheHarmonicsCountRelabelsBothGraphs) {
    RSignalGeneratorEditor& editor = Open(Given);
    // The handler takes the count from the tracker, so the text has to be set before the call.
    editor.GetCountTracker().GetValue()->SetText("8");
    editor.OnHarmonicsCountChanged();
    EXPECT_EQ(editor.GetEditedGenerator().HarmonicsCount, 8);
    const auto& marks = editor.GetHarmonicsAxis().GetMarks();
    // Labels run from 0 to the count, so 8 harmonics need 9 marks. Mark 4 stands at 4 / 8 = 0.5.
    // Eighths are exact in binary, which is why the values can be compared with plain equality.
    ASSERT_EQ(marks.size(), 9u);
    for (size_t i = 0; i < marks.size(); ++i) {
        EXPECT_EQ(marks[i]->Value, double(i) / 8);
        EXPECT_EQ(marks[i]->Content->GetText(), RString::Number(int32_t(i)));
    }
    // Both graphs draw with the same axis object, so relabelling it once serves magnitudes and
    // phases.
    for (int32_t k = 0; k < 2; ++k) EXPECT_EQ(editor.GetHarmonicsEditor(k).XRenderer, &editor.GetHarmonicsAxis());
    EXPECT_EQ(editor.GetHarmonicsGraph(0).GetBarCount(), 8);
    EXPECT_EQ(editor.GetHarmonicsEditor(1).GetId(), "Phases");
}

// Twelve harmonics on a graph too narrow for all thirteen labels: both ends stay, and every other label that keeps
// the gap to the one shown above it is shown.
TEST_F(SignalGeneratorEditorTest, CrowdedHarmonicLabelsShowEveryLabelThatFits) {
    RSignalGeneratorEditor& editor = Open(Given);
    editor.GetCountTracker().GetValue()->SetText("12");
    editor.OnHarmonicsCountChanged();
    RAxisRenderer& axis = *editor.GetHarmonicsEditor(0).XRenderer;
    bool crowded = false;
    // The right edge of the rectangle is inclusive, hence width - 1. The 10 handed to the layout
    // is the gap checked between labels below.
    for (int32_t width = 40; width <= 400; width += 2) {
        RAxisLayout layout;
        axis.ComputeLayout(*Window->CreateMeasuringDrawer(), {0, 0, width - 1, 15}, RDirection::Horizontal, layout, 10,
                           0, 1);
        ASSERT_GE(layout.Labels.size(), 2u) << width;
        EXPECT_EQ(layout.Labels.front()->Content->GetText(), "0") << width;
        EXPECT_EQ(layout.Labels.back()->Content->GetText(), "12") << width;
        // Compares inner labels with their left neighbours only. With 6 labels these are 2 with 1,
        // 3 with 2 and 4 with 3. The pairs that include an end label are not measured.
        for (size_t i = 2; i + 1 < layout.Labels.size(); ++i) {
            EXPECT_GE(layout.Labels[i]->Rect.Left - layout.Labels[i - 1]->Rect.Right, 10) << width;
        }
        // True once a width has dropped some inner labels but not all, that is for 3 to 12 of the
        // 13. Without it the test could pass on widths that show only the ends or everything.
        crowded = crowded || (layout.Labels.size() > 2 && layout.Labels.size() < 13);
    }
    EXPECT_TRUE(crowded);
}

// The shape's tracker has no text area: its groove takes the whole width, so its right end is the last shape.
TEST_F(SignalGeneratorEditorTest, TheShapeTrackerMapsPositionsOverItsWholeWidth) {
    RSignalGeneratorEditor& editor = Show(Given);
    // A cast to a reference throws if the row is not an RTracker, so a wrong arrangement fails
    // here and not later.
    auto& shape = dynamic_cast<RTracker&>(editor.GetTracker(RSignalGeneratorEditor::kShapeRow));
    auto& smoothness = dynamic_cast<RTracker&>(editor.GetTracker(RSignalGeneratorEditor::kSmoothnessRow));
    EXPECT_FALSE(shape.ShowsValueButton());
    EXPECT_TRUE(smoothness.ShowsValueButton());
    EXPECT_TRUE(shape.GetStyle().GetValueButtonRect(shape).IsEmpty());
    const int32_t width = shape.GetWidth();
    // The tolerance is two pixels' worth of the groove: 0.01 at a width of 200.
    EXPECT_NEAR(shape.GetStyle().PositionToFraction(shape, width - 1), 1.0, 2.0 / width);
    // The click lands on the last pixel column inside the control. Shapes count from 0, so the
    // last one is kBaseShapeCount - 1.
    System.Click(*Window, At(shape, {width - 1, shape.GetHeight() / 2}));
    System.ProcessMessages();
    EXPECT_EQ(editor.ShapePosition, RSignalGenerator::kBaseShapeCount - 1);
}

// A window that opens as narrow as the editor allows still shows the longest mix of two shapes whole.
TEST_F(SignalGeneratorEditorTest, TheShapeTrackerHoldsTheLongestMixAtTheLeastWidth) {
    // Smaller than the editor needs, so the width read after showing is the least one the window
    // accepts.
    Window->SetSize({100, 100});
    Window->SetFlag(RControlFlag::AutoDetectMinimalSize);
    auto& editor = Window->AddLayout<RLayoutClient>(0).Add<RSignalGeneratorEditor>("Generator", Given);
    RControlsTest::Show();
    RControlValue& tracker = editor.GetTracker(RSignalGeneratorEditor::kShapeRow);
    const int32_t least = Window->GetWidth();
    // 5.0 is a single shape; the halves lie midway between two neighbours, so 8.5 names shapes 8
    // and 9.
    for (const double position : {5.0, 8.5, 9.5, 0.5}) {
        editor.ShapePosition = position;
        editor.OnTrackersChanged();
        tracker.InvalidateOnChange();
        System.ProcessMessages();
        const RShared<RContentData> text = tracker.GetShownContent();
        EXPECT_EQ(text->GetText(), RSignalGenerator::FormatShapeMix(position));
        EXPECT_LE(text->ComputeSize(*tracker.CreateMeasuringDrawer()).Width, tracker.GetClientRect().GetWidth())
            << position;
        // A window that grew with the text would pass the check above, so its width must stay what
        // it was on opening.
        EXPECT_EQ(Window->GetWidth(), least);
    }
}

TEST_F(SignalGeneratorEditorTest, RandomHarmonicsMoveSlightlyWithCtrl) {
    RSignalGeneratorEditor& editor = Open(Given);
    RSignalGenerator& generator = editor.GetEditedGenerator();
    const uint64_t seed = generator.Seed;
    const double harmonicity = generator.Harmonicity;
    const double slope = generator.Slope;
    // The argument stands for Ctrl. The small move keeps the seed and shifts each of the two
    // settings by at most 0.1; the full one below draws a new seed.
    editor.OnRandomize(true);
    EXPECT_EQ(generator.Seed, seed);
    // The 1e-12 allows for rounding when a step of the full 0.1 is added and then subtracted
    // again.
    EXPECT_LE(std::abs(generator.Harmonicity - harmonicity), 0.1 + 1e-12);
    EXPECT_LE(std::abs(generator.Slope - slope), 0.1 + 1e-12);
    editor.OnRandomize(false);
    EXPECT_NE(generator.Seed, seed);
}

TEST_F(SignalGeneratorEditorTest, TheSignalTypeMenuSetsWholeShapesAndDrawsItsPicturesOnce) {
    RSignalGeneratorEditor& editor = Show(Given);
    // Between two shapes on purpose: a menu that rounded the position when opened or cancelled
    // would turn 5.37 into 5.
    editor.ShapePosition = 5.37;
    editor.OnTrackersChanged();
    System.Click(*Window, At(editor.GetViewer(), {60, 40}), RModifier::RightButton);
    System.ProcessMessages();
    RMenu* menu = editor.GetSignalTypeMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetId(), "SignalTypeMenu");
    EXPECT_EQ(menu->GetColumnCount(), 2);
    EXPECT_EQ(menu->GetItems().GetCount(), 20);
    // The address is kept, because the same bitmap after the second opening shows that the
    // pictures were not made again.
    const RBitmap* sine = editor.GetShapePreview(5);
    ASSERT_NE(sine, nullptr);
    menu->Cancel();
    System.ProcessMessages();
    EXPECT_EQ(editor.GetEditedGenerator().ShapePosition, 5.37);

    editor.ShowSignalTypeMenu();
    EXPECT_EQ(editor.GetShapePreview(5), sine);
    int32_t& notified = Count(editor.OnNotify);
    // The choice must reach three places: the generator, the editor's own copy and the text of the
    // tracker.
    editor.OnSignalTypeMenu(5);
    System.ProcessMessages();
    EXPECT_EQ(editor.GetEditedGenerator().ShapePosition, 5.0);
    EXPECT_EQ(editor.ShapePosition, 5.0);
    EXPECT_EQ(editor.GetTracker(RSignalGeneratorEditor::kShapeRow).GetValue()->GetValueText(),
              RSignalGenerator::FormatShapeMix(5));
    EXPECT_EQ(notified, 1);
    // An index of -1 chooses nothing, so the shape stays and the count remains 1.
    editor.OnSignalTypeMenu(-1);
    System.ProcessMessages();
    EXPECT_EQ(notified, 1);
}

TEST_F(SignalGeneratorEditorTest, APreviewFillsEachColumnFromTheMiddleToTheCurve) {
    RBitmap preview;
    RSignalGeneratorEditor::DrawShapePreview(preview, 5, RColor{40, 80, 120, 200});
    ASSERT_EQ(preview.GetWidth(), 54);
    ASSERT_EQ(preview.GetHeight(), 25);
    const float* sine = RSignalGenerator::GetBaseShape(5);
    // About a quarter and three quarters of the 54 columns, near the sine's two extremes, so that
    // one column fills upwards and the other downwards.
    for (const int32_t x : {13, 40}) {
        const float sample = sine[x * RSignalGenerator::kBaseShapeLength / 54];
        // Row 12 is the middle of the 25. A sample of 1 ends at row 0, one of -1 at row 24, and
        // 0.5 at 12 - 6 = 6.
        const int32_t end = 12 - static_cast<int32_t>(std::trunc(sample * 12));
        const double curve = 12 - 12 * double(sample);
        for (int32_t y = 0; y < 25; ++y) {
            // The end may lie above or below the middle, so min and max let one condition serve
            // both columns.
            const bool filled = y >= std::min(12, end) && y <= std::max(12, end);
            const bool onCurve = std::abs(y - curve) < 1;
            // Rows less than a pixel from the exact curve are left out, so the check does not
            // depend on how the curve's own line is drawn.
            if (!onCurve) {
                EXPECT_EQ(preview.GetPixel(x, y).Alpha > 0, filled) << x << ", " << y;
            }
        }
        // The fill starts on the middle row, which carries the alpha of the given colour
        // unchanged.
        EXPECT_EQ(preview.GetPixel(x, 12).Alpha, 200);
    }
}

TEST_F(SignalGeneratorEditorTest, AnAppliedPresetReachesTheTrackerCopies) {
    RSignalGeneratorEditor& editor = Open(Given);
    RSignalGeneratorPresetManager& presets = editor.GetPresetManager();
    EXPECT_EQ(presets.KindWord, "RSignalGenerator");
    EXPECT_EQ(&RSignalGeneratorPresetManager::Of(editor.GetEditedGenerator()), &presets);

    RSignalGenerator source;
    source.ShapePosition = 12;
    source.StepDepth = 0.75;
    // The preset holds the default Normal mode, so the editor is moved away first. Otherwise the
    // page checks below would pass without the preset switching anything.
    editor.OnModeButton(RSignalGeneratorMode::Harmonics);
    RXmlItem preset("preset");
    preset.SetAttribute("name", "Saw");
    source.SaveToXml(preset);
    int32_t& notified = Count(editor.OnNotify);
    ASSERT_TRUE(presets.ApplyPresetData(preset, &editor));
    System.ProcessMessages();
    // The editor's own copies must follow the preset, because the next OnTrackersChanged writes
    // them into the generator and old values would undo it.
    EXPECT_EQ(editor.ShapePosition, 12.0);
    EXPECT_EQ(editor.StepDepth, 0.75);
    EXPECT_TRUE(editor.GetModeButton(RSignalGeneratorMode::Normal).IsSwitched());
    EXPECT_TRUE(editor.GetPage(RSignalGeneratorMode::Normal).IsVisible());
    EXPECT_GE(notified, 1);

    // A tracker moved afterwards writes the preset's other settings back unchanged.
    editor.Smoothness = 0.5;
    editor.OnTrackersChanged();
    EXPECT_EQ(editor.GetEditedGenerator().ShapePosition, 12.0);
    EXPECT_EQ(editor.GetEditedGenerator().StepDepth, 0.75);
}

// The random and preset buttons stand in a caption bar of the editor's own, also where the owner gives it no text.
TEST_F(SignalGeneratorEditorTest, ThePresetButtonsAreShownWithoutACaptionText) {
    RSignalGeneratorEditor& editor = Show(Given);
    std::vector<RString> names;
    for (const auto& button : editor.GetSpecialCaptionButtons()) names.push_back(button->Name);
    // The order counts as well as the names.
    EXPECT_EQ(names, (std::vector<RString>{"Random"_s, "presetbutton"_s, "presetprevious"_s, "presetnext"_s}));
    const RPoint top{editor.GetWidth() / 2, 3};
    EXPECT_TRUE(editor.IsInCaption(top));
}

TEST_F(SignalGeneratorEditorTest, TheEditButtonsOpenAFreshWindowEachTime) {
    RSignalGeneratorEditor& editor = Show(Given);
    RControl* steps = nullptr;
    // Two children carry the id edit. The loop does not stop at the first, so it ends with the
    // last one, which follows StepDepth in both arrangements.
    for (RControl* child : editor.GetTracker(RSignalGeneratorEditor::kStepDepthRow).GetParent()->GetChildren()) {
        if (child->GetId() == "edit") steps = child;
    }
    ASSERT_NE(steps, nullptr);
    System.Click(*Window, At(*steps));
    System.ProcessMessages();
    RControl* first = editor.GetStepSequencerWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsShown());
    // The weak pointer turns empty when the first window is destroyed, which proves that the
    // second call replaced it instead of showing it again.
    const RWeakPtr<RControl> old(first);
    editor.OnEditStepSequence();
    EXPECT_FALSE(old);
    ASSERT_NE(editor.GetStepSequencerWindow(), nullptr);
    // Closed before the next click goes to the editor's window.
    editor.StepSequencerWindow.reset();

    System.Click(*Window, At(*editor.FindControl("Advanced")));
    System.ProcessMessages();
    RControl* advanced = editor.GetAdvancedWindow();
    ASSERT_NE(advanced, nullptr);
    EXPECT_TRUE(advanced->IsShown());
    editor.AdvancedWindow.reset();

    editor.OnModeButton(RSignalGeneratorMode::Harmonics);
    System.ProcessMessages();
    // Searched from the page, as the editor itself was also given the name Generator.
    RControl* generator = editor.GetPage(RSignalGeneratorMode::Harmonics).FindControl("Generator");
    ASSERT_NE(generator, nullptr);
    System.Click(*Window, At(*generator));
    System.ProcessMessages();
    RControl* harmonics = editor.GetHarmonicsWindow();
    ASSERT_NE(harmonics, nullptr);
    EXPECT_TRUE(harmonics->IsShown());
}

TEST_F(SignalGeneratorEditorTest, CancelInTheCustomShapeEditorPutsBackTheShapeAndItsCycle) {
    RSignalGeneratorEditor& editor = Show(Given);
    RSignalGenerator& generator = editor.GetEditedGenerator();
    // The envelope depth is 0 by default. At 1 the custom shape takes part in the cycle, so an
    // edit of its points shows in Table.
    editor.EnvelopeDepth = 1;
    editor.OnTrackersChanged();
    System.ProcessMessages();
    const auto before = generator.Table;
    const size_t points = generator.Envelope.Points.size();
    int32_t& notified = Count(editor.OnNotify);
    int32_t& shapeChanged = Count(editor.OnCustomShapeChanged);
    bool ran = false;
    // The steps for the dialog are handed over before OnEditSignalShape opens it. The flag ran
    // proves they were carried out: had the dialog not opened, the unchanged points and table
    // would look like a working Cancel.
    System.Script([&] {
        auto& window = OpenDialog<REnvelopeEditor>();
        EXPECT_EQ(window.GetId(), "signalenvelopeeditor");
        // The graph locks with the generator's own Synchronizer, so editing the points excludes
        // whoever else holds that lock.
        EXPECT_EQ(window.GetGraph().GetLock(), generator.Synchronizer);
        ran = true;
        {
            // Held for this block only. It is released before NotifyChanged, so the handlers,
            // which bring the table up to date, do not run under it.
            const auto lock = window.GetGraph().LockEnvelope();
            generator.Envelope.Points = {REnvelopePoint{.X = 0, .Y = 1}, REnvelopePoint{.X = 0.3, .Y = -1},
                                         REnvelopePoint{.X = 1, .Y = 1}};
        }
        window.GetGraph().NotifyChanged();
        System.ProcessMessages();
        EXPECT_NE(generator.Table, before);  // every edit is heard at once
        System.Click(window, At(*window.GetButtonRow().Second));
    });
    editor.OnEditSignalShape();
    System.ProcessMessages();
    EXPECT_TRUE(ran);
    EXPECT_EQ(generator.Envelope.Points.size(), points);
    EXPECT_EQ(generator.Table, before);
    EXPECT_GE(shapeChanged, 1);
    EXPECT_GE(notified, 2);  // the edit, and Cancel
}

// Tests the viewer without an editor. Make places it in a fixed rectangle so that pixel positions
// can be computed, and Phase is the variable a test binds to the viewer.
class SignalGeneratorViewerTest : public RControlsTest {
protected:
    SignalGeneratorViewerTest() { RSignalGenerator::FillShapeNames(); }

    RSignalGeneratorViewer& Make(RSignalGenerator& source) {
        auto& viewer = Place<RSignalGeneratorViewer>({10, 10, 219, 109}, "Viewer", source);
        Show();
        return viewer;
    }

    RSignalGenerator Source;
    double Phase = 0;
};

TEST_F(SignalGeneratorViewerTest, ShowsTheBorrowedGeneratorOrACopy) {
    RSignalGenerator borrowed;
    Source.DataSource = &borrowed;
    EXPECT_EQ(&Make(Source).GetShownGenerator(), &borrowed);
    Source.DataSource = &Source;

    Source.ShapePosition = 12;
    Source.Compute();
    RSignalGeneratorViewer& copy = Make(Source);
    EXPECT_NE(&copy.GetShownGenerator(), &Source);
    EXPECT_EQ(copy.GetShownGenerator().ShapePosition, 12.0);
    // No phase is bound here, so there is nothing to drag and the cursor stays an arrow. With one
    // bound, the drag test expects ArrowLR.
    EXPECT_EQ(copy.GetCursor({5, 5}).Id, RStdCursor::Arrow);
}

TEST_F(SignalGeneratorViewerTest, EachColumnFillsFromTheZeroLineToItsShareOfTheCycle) {
    RSignalGeneratorViewer& viewer = Make(Source);
    // The first half of the cycle at 1, the second at -1.
    auto& table = viewer.GetShownGenerator().Table;
    std::fill(table.begin(), table.end(), -1.0f);
    std::fill(table.begin(), table.begin() + RSignalGenerator::kTableLength / 2, 1.0f);
    const RRect client = viewer.GetClientRect();
    // Edges are inclusive, so a client from 0 to 209 has 210 pixels. Five are left free on each
    // side, which gives 209 - 9 = 200 columns starting at Left + 5.
    const int32_t width = client.Right - client.Left - 9;
    // With a client from 0 to 99 this is 90 / 2 = 45 rows on either side of the zero line at 49.
    const int32_t half = (client.Bottom - client.Top - 9) / 2;
    const int32_t zero = (client.Bottom + client.Top) / 2;
    const int32_t first = client.Left + 5;
    ASSERT_EQ(width, 200);
    // The table was written directly, so the viewer has to be told to draw again.
    viewer.Invalidate();
    const RBitmap image = System.Capture(*Window);
    const auto pixel = [&](int32_t x, int32_t y) { return image.GetPixel(At(viewer, {x, y}).X, At(viewer, {x, y}).Y); };
    // The ground colour is taken from the left margin, where no column is drawn.
    const RColor ground = pixel(client.Left + 1, zero - half / 2);
    // Here t counts columns of the curve and dy rows from the zero line, negative upwards.
    const auto filled = [&](int32_t t, int32_t dy) { return pixel(first + t, zero + dy) != ground; };

    // Column t shows the table at 8192 * t / 200: the last column of the upper half is 99. The curve falls from
    // column 99 to 100 across the whole height.
    for (const int32_t t : {0, 50, 99}) {
        EXPECT_TRUE(filled(t, -half / 2)) << t;
        EXPECT_TRUE(filled(t, -half + 2)) << t;
    }
    for (const int32_t t : {100, 150, width - 1}) {
        EXPECT_TRUE(filled(t, half / 2)) << t;
        EXPECT_TRUE(filled(t, half - 2)) << t;
    }
    // Columns 99 and 100 are not asked to be empty, because the falling line may touch either.
    for (const int32_t t : {0, 50, 98}) EXPECT_FALSE(filled(t, half / 2)) << t;
    for (const int32_t t : {101, 150, width - 1}) EXPECT_FALSE(filled(t, -half / 2)) << t;
    // Nothing beyond a sample of 1, nor past the last column.
    EXPECT_FALSE(filled(50, -half - 3));
    EXPECT_FALSE(filled(width + 1, half / 2));

    // Samples that are no numbers lie on the zero line.
    std::fill(table.begin(), table.end(), std::numeric_limits<float>::quiet_NaN());
    viewer.Invalidate();
    const RBitmap silent = System.Capture(*Window);
    // The helper filled reads the first capture, so the new picture is compared directly.
    for (const int32_t t : {0, 50, 150}) {
        for (const int32_t dy : {-half / 2, half / 2}) {
            const RPoint at = At(viewer, {first + t, zero + dy});
            EXPECT_EQ(silent.GetPixel(at.X, at.Y), ground) << t << ", " << dy;
        }
    }
}

TEST_F(SignalGeneratorViewerTest, DragWheelAndDoubleClickMoveTheBoundPhase) {
    RSignalGeneratorViewer& viewer = Make(Source);
    viewer.Phase = &Phase;
    int32_t& notified = Count(viewer.OnNotify);
    int32_t& changed = Count(viewer.OnChange);
    const int32_t width = viewer.GetClientRect().GetWidth();
    const RPoint start = At(viewer, {20, 30});

    System.Press(*Window, start);
    EXPECT_TRUE(viewer.IsDragging());
    EXPECT_EQ(viewer.GetCursor({20, 30}).Id, RStdCursor::Hollow);
    System.MoveMouse(*Window, start + RPoint{width / 4, 0});
    // The phase moves by the distance dragged over the width, not to the pointer's place. With a
    // width of 210 the drag is 52 pixels and the phase 52 / 210, about 0.248.
    EXPECT_NEAR(Phase, double(width / 4) / width, 1e-12);
    System.Release(*Window, start + RPoint{width / 4, 0});
    EXPECT_FALSE(viewer.IsDragging());
    EXPECT_EQ(viewer.GetCursor({20, 30}).Id, RStdCursor::ArrowLR);

    // So close to the end that one wheel step would pass it: the phase must stop at 1 and not wrap
    // to 0.
    Phase = 0.995;
    System.Wheel(*Window, start, 120);
    EXPECT_EQ(Phase, 1.0);
    System.ProcessMessages();
    // Counted from here, so that the two presses of the double click must add one change between
    // them.
    const int32_t before = changed;
    System.DoubleClick(*Window, start);
    System.ProcessMessages();
    EXPECT_EQ(Phase, 0.0);
    EXPECT_EQ(changed, before + 1);
    EXPECT_EQ(notified, changed);
}

}  // namespace
