/*
 * Ties the editor's four tracker copies to the generator being edited. Control handlers write into
 * GetEditedGenerator() and end in Changed, which recomputes, repaints and notifies; refreshes from
 * outside go the other way through InvalidateOnChange, which reads the copies back and does not
 * notify. The copies must therefore be current before OnTrackersChanged runs, since it writes all
 * four at once.
 */
#include "graphs/generator/signal_generator_editor.h"

#include "core/exception.h"
#include "io/xml_item.h"

RSignalGeneratorEditor::RSignalGeneratorEditor(RControl* parent, const RString& id, RSignalGenerator& generator,
                                               int32_t controlKind, int32_t layoutHint)
    : RControl(parent, id), ControlKind(controlKind), Wide(controlKind == 2 ? layoutHint >= 0 : layoutHint > 0) {
    OwnGenerator.CopySettings = generator.CopySettings;
    // A generator that shows another one is edited at its target, so nothing is copied in that
    // case; Assign runs only for one that shows itself and asks for copies.
    if (generator.DataSource != &generator) {
        OwnGenerator.DataSource = generator.DataSource;
    } else if (generator.CopySettings) {
        OwnGenerator.Assign(generator);
    }
    ReadValues();
}

void RSignalGeneratorEditor::ReadDefinition(const RXmlItem& item) {
    RControl::ReadDefinition(item);
    const RString type = item.GetAttribute("type");
    if (type.IsEmpty()) return;
    for (int32_t k = 0; k < RSignalGenerator::kBaseShapeCount; ++k) {
        if (type.EqualsNoCase(RSignalGenerator::GetBaseShapeName(k))) {
            // Both places get the index: a shape set in the generator alone would be overwritten
            // by the old copy at the next OnTrackersChanged.
            GetEditedGenerator().ShapePosition = k;
            ShapePosition = k;
            return;
        }
    }
    RThrow("Invalid caption type identifier to parse ({0}).", type);
}

bool RSignalGeneratorEditor::SaveState(RXmlItem& item) {
    RControl::SaveState(item);
    return GetEditedGenerator().SaveToXml(item.GetOrCreateSubItem("value"));
}

void RSignalGeneratorEditor::LoadState(const RXmlItem& item) {
    RControl::LoadState(item);
    if (const RXmlItem* value = item.FindSubItem("value")) {
        // Reading from a const item: the generator's reader takes a mutable one but changes nothing in it.
        GetEditedGenerator().LoadFromXml(const_cast<RXmlItem&>(*value));
        InvalidateOnChange();
    }
}

void RSignalGeneratorEditor::InvalidateOnChange() {
    ReadValues();
    GetEditedGenerator().Compute();
    Invalidate();
}

void RSignalGeneratorEditor::RefreshView(RSignalGeneratorView /*view*/) {
    InvalidateOnChange();
}

void RSignalGeneratorEditor::OnTrackersChanged() {
    RSignalGenerator& generator = GetEditedGenerator();
    generator.ShapePosition = ShapePosition;
    generator.EnvelopeDepth = EnvelopeDepth;
    generator.StepDepth = StepDepth;
    generator.Smoothness = Smoothness;
    Changed();
}

void RSignalGeneratorEditor::OnHarmonicsEdited() {
    Changed();
}

void RSignalGeneratorEditor::OnRandomize(bool slightly) {
    RSignalGenerator& generator = GetEditedGenerator();
    generator.RandomizeHarmonicsGenerator(slightly ? 0.1 : 1.0);
    // Runs on the freshly randomized harmonics and before Changed recomputes the generator.
    generator.AnalyzeSamplePitch();
    Changed();
}

void RSignalGeneratorEditor::OnModeButton(RSignalGeneratorMode mode) {
    GetEditedGenerator().Mode = mode;
    Changed();
}

void RSignalGeneratorEditor::Changed() {
    // Computing first lets the repaint and the notified owner find the new result.
    GetEditedGenerator().Compute();
    Invalidate();
    PostNotify();
}

void RSignalGeneratorEditor::ReadValues() {
    const RSignalGenerator& generator = GetEditedGenerator();
    ShapePosition = generator.ShapePosition;
    EnvelopeDepth = generator.EnvelopeDepth;
    StepDepth = generator.StepDepth;
    Smoothness = generator.Smoothness;
}
