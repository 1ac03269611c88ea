/*
 * Opens the editor on a generator and checks which object its changes reach: a private one, or the
 * generator linked as data source. The other tests feed it a definition and a saved state as XML
 * items and read the result back from the edited generator.
 */
#include "graphs/generator/signal_generator_editor.h"

#include <gtest/gtest.h>

#include "core/exception.h"
#include "gui/controls/controls_fixture.h"
#include "io/xml_item.h"

namespace {

class SignalGeneratorEditorTest : public RControlsTest {
protected:
    // The names belong to the class, not to one generator, and are filled before a test looks one
    // up.
    SignalGeneratorEditorTest() { RSignalGenerator::FillShapeNames(); }

    // Each call adds a further editor to the same window; earlier ones stay there.
    RSignalGeneratorEditor& Open(RSignalGenerator& generator) {
        return Window->Add<RSignalGeneratorEditor>("Generator", generator);
    }

    RSignalGenerator Given;
};

TEST_F(SignalGeneratorEditorTest, EditsACopyADefaultOrTheLinkedGeneratorInPlace) {
    Given.ShapePosition = 2;
    Given.CopySettings = false;
    // Without copying, the given position 2 is ignored and the editor starts at the default of 5.
    EXPECT_EQ(Open(Given).GetEditedGenerator().ShapePosition, 5.0);

    Given.CopySettings = true;
    RSignalGeneratorEditor& copying = Open(Given);
    EXPECT_NE(&copying.GetEditedGenerator(), &Given);
    copying.ShapePosition = 9;
    // Assigning the editor's value is not enough; this call carries it into the edited generator.
    copying.OnTrackersChanged();
    EXPECT_EQ(copying.GetEditedGenerator().ShapePosition, 9.0);
    EXPECT_EQ(Given.ShapePosition, 2.0);

    RSignalGenerator linked;
    Given.DataSource = &linked;
    RSignalGeneratorEditor& inPlace = Open(Given);
    int32_t& notified = Count(inPlace.OnNotify);
    inPlace.ShapePosition = 15;
    inPlace.StepDepth = 0.5;
    inPlace.OnTrackersChanged();
    // Messages run before the count is read, so a late second notification would show. Two values
    // changed, yet one notification is expected.
    System.ProcessMessages();
    EXPECT_EQ(&inPlace.GetEditedGenerator(), &linked);
    EXPECT_EQ(linked.ShapePosition, 15.0);
    EXPECT_EQ(linked.StepDepth, 0.5);
    EXPECT_EQ(notified, 1);
    // The linked generator ends with this test body, but Given lives longer and must not keep
    // pointing to it.
    Given.DataSource = &Given;
}

TEST_F(SignalGeneratorEditorTest, TheDefinitionNamesABaseShapeInAnyCase) {
    RSignalGeneratorEditor& editor = Open(Given);
    RXmlItem item("signalgeneratoreditor");
    item.SetAttribute("type", RSignalGenerator::GetBaseShapeName(1).ToLower());
    editor.ReadDefinition(item);
    EXPECT_EQ(editor.GetEditedGenerator().ShapePosition, 1.0);

    item.SetAttribute("type", "Squiggle");
    EXPECT_THROW(editor.ReadDefinition(item), RException);
    // The unknown name must leave the shape set by the previous definition untouched.
    EXPECT_EQ(editor.GetEditedGenerator().ShapePosition, 1.0);
}

TEST_F(SignalGeneratorEditorTest, TheStateCarriesTheWholeGeneratorAndARefreshFollowsIt) {
    RSignalGeneratorEditor& editor = Open(Given);
    editor.OnModeButton(RSignalGeneratorMode::Harmonics);
    // Set directly in the generator, past the controls, so the saved state has to take the count
    // from there.
    editor.GetEditedGenerator().HarmonicsCount = 40;
    RXmlItem state("state");
    ASSERT_TRUE(editor.SaveState(state));

    RSignalGeneratorEditor& other = Open(Given);
    other.LoadState(state);
    EXPECT_EQ(other.GetEditedGenerator().Mode, RSignalGeneratorMode::Harmonics);
    EXPECT_EQ(other.GetEditedGenerator().HarmonicsCount, 40);
}

}  // namespace
