/*
 * Builds the window with the further settings of a signal generator: the custom sample, the shape
 * operations, the added harmonics and two transformation graphs. The constructor lays out the
 * panels and binds the trackers, graphs and switches directly to fields of the generator, so a
 * change needs no copying back. Their reports are gathered in the window's OnNotify, from where
 * the editor recomputes; harmonic changes also go out as OnShapeHarmonicChanged with a tag. A
 * custom sample takes its own way: it is loaded from a file, computed here and then reported.
 */
#include "editors/graphs/generator_windows/signal_generator_editor_advanced.h"

#include <memory>

#include "core/exception.h"
#include "core/lock.h"
#include "core/translation.h"
#include "dialogs/files/file_dialog.h"
#include "dialogs/message_dialog_window.h"
#include "editors/graphs/envelope_editors/envelope_editor_control.h"
#include "editors/graphs/generator/signal_generator_editor.h"
#include "editors/graphs/generator_windows/sample_files.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/controls/value_control.h"
#include "gui_core/caption_button.h"
#include "gui_core/layout_grid.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "values/value_units.h"

namespace {

/// The audio files that a custom cycle is read from.
constexpr const char* kAudioPatterns = "wav;mp3;flac";
constexpr int32_t kMinimalWidth = 300;
/// Label, level and phase of each added harmonic.
constexpr int32_t kHarmonicColumns = 3;
/// The first added harmonic is the second one.
constexpr int32_t kFirstHarmonic = 2;

RShared<RContentData> Text(const char* text) {
    return RContentData::CreateFromText(RTranslate(text));
}

RPanel& AddPanel(RControl& container, const RString& id, const char* caption, const char* help) {
    auto& panel = container.AddLayout<RLayoutTop>().Add<RPanel>(id, RPanel::Framed);
    panel.SetText(RTranslate(caption), RCaptionType::Normal);
    panel.SetHelp(RTranslate(help));
    return panel;
}

}  // namespace

// The generator is picked once, here: the window goes on editing this one even if the editor turns
// to another. Both references must outlive the window.
RSignalGeneratorEditorAdvanced::RSignalGeneratorEditorAdvanced(RSignalGeneratorEditor& editor)
    : RWindow(kId), Editor(editor), Generator(editor.GetEditedGenerator()) {
    Create(&editor, RTranslate("Advanced settings"), {.Position = {0, 0}, .Size = {1, 1}});
    const auto lock = LockExclusive();
    // Every control edits the generator itself: the window's state holds none of them.
    ClearFlag(RControlFlag::SaveSubControlState);
    ButtonRow.CreateOkCancel(*this, false);

    // Taller than a small screen at a large size factor, the panels and graphs scroll above the buttons.
    auto& panes = Add<RScroller>("scroller"_s, RScroller::HorizontalBar | RScroller::VerticalBar);
    SetClientLayoutControl(&panes);
    RContainer& inside = panes.GetContainer();
    inside.MinimalClientSize.Width = kMinimalWidth;
    auto& container = inside.AddLayout<RLayoutTop>().Add<RContainer>("Container"_s);
    BuildCustomSamplePanel(container);
    BuildShapePanel(container);
    BuildHarmonicsPanel(container);

    auto& graphs = inside.AddLayout<RLayoutHorizontal>();
    TransformGraph = &AddTransformGraph(
        graphs, "Transform"_s, Generator.Transform, Generator.TransformEnable, "Shape transformation",
        "<name>Shape transformation graph</name> lets you perform arbitrary modification on the graph shape. Y axis "
        "represents position in the source signal attached to position in the target signal.",
        TransformEnableButton);
    AmplitudeTransformGraph = &AddTransformGraph(
        graphs, "AmplitudeTransform"_s, Generator.AmplitudeTransform, Generator.AmplitudeTransformEnable,
        "Amplitude transformation",
        "<name>Amplitude transformation graph</name> lets you perform arbitrary modification on the graph amplitude. X "
        "axis represents original values, Y axis defines resulting values.",
        AmplitudeTransformEnableButton);
    // Needs both graph pointers, so it comes after the second graph is made.
    UpdateTransformStates();
    panes.FitBarsToWorkArea();

    // Every change reaches the editor, which recomputes, repaints and tells its owner.
    OnNotify.Connect(&Editor, &RSignalGeneratorEditor::OnTrackersChanged);
    // Even tags are levels, odd ones phases. Tag 5 is a phase, and 5 / 2 gives index 2, the third
    // added harmonic, which is labelled 4.
    OnShapeHarmonicChanged.Connect(&Editor, [this](const ROnItemParams<int32_t>& change) {
        auto& event = change.Item % 2 == 0 ? Editor.OnShapeHarmonicLevelChanged : Editor.OnShapeHarmonicPhaseChanged;
        event.Execute(ROnItemParams<int32_t>(&Editor, change.Item / 2));
    });
}

RSignalGeneratorEditorAdvanced::~RSignalGeneratorEditorAdvanced() = default;

void RSignalGeneratorEditorAdvanced::BuildCustomSamplePanel(RControl& container) {
    CustomSamplePanel = &AddPanel(container, "CustomSample"_s, "Custom sample",
                                  "<name>Custom sample panel</name> contains paramters of the custom sample you can "
                                  "load and mix with the other sources.");
    // Without a loaded sample the depth has nothing to act on, so the panel starts disabled;
    // LoadCustomSample enables it.
    CustomSamplePanel->SetFlag(RControlFlag::ChildrenEnabled, Generator.HasCustomSample);
    const RString label = RTranslate("Depth");
    AddTracker(*CustomSamplePanel, "Depth"_s, &label,
               std::make_unique<RValuePercents>(Editor.BindSetting(Generator.CustomSampleDepth), 0, 1))
        .OnNotify.Forward(OnNotify);
    LoadButton = &CustomSamplePanel->AddCaptionButton(
        std::make_unique<RCaptionButton>("Load"_s, Text("Load sample"), false, RValueStorage<bool>()));
    LoadButton->OnClick.Connect(this, &RSignalGeneratorEditorAdvanced::OnLoadCustomSample);
}

void RSignalGeneratorEditorAdvanced::BuildShapePanel(RControl& container) {
    auto& panel = AddPanel(container, "Shape"_s, "Shape",
                           "<name>Shape panel</name> contains paramters modifying shape of the signal.");
    // One tracker of the panel. Its value is moved out when the tracker is made, so an entry
    // serves only once.
    struct Operation {
        const char* Id;
        const char* Label;
        std::unique_ptr<RValue> Value;
    };
    Operation operations[] = {
        {"Phase", "Phase", std::make_unique<RValueDegreesFrom01>(Editor.BindSetting(Generator.Phase), -1, 1)},
        {"Skew", "Skew", std::make_unique<RValuePercents>(Editor.BindSetting(Generator.Skew), -1, 1)},
        {"FullSkew", "Full skew", std::make_unique<RValuePercents>(Editor.BindSetting(Generator.FullSkew), -1, 1)},
        {"Halve", "Halve", std::make_unique<RValuePercents>(Editor.BindSetting(Generator.Halve), -1, 1)},
    };
    for (Operation& operation : operations) {
        const RString label = RTranslate(operation.Label);
        RControlValue& control = AddTracker(panel, RString(operation.Id), &label, std::move(operation.Value));
        control.OnNotify.Forward(OnNotify);
        // These trackers report twice: to the window's OnNotify, which leads to the recompute, and
        // to the editor's own event for shape transformations.
        control.OnNotify.Forward(Editor.OnTransformationChanged);
    }
}

void RSignalGeneratorEditorAdvanced::BuildHarmonicsPanel(RControl& container) {
    auto& panel = AddPanel(container, "Harmonics"_s, "Harmonics",
                           "<name>Harmonics panel</name> lets you add separate harmonics of the original signal.");
    auto& grid = panel.AddLayout<RLayoutGrid>(kHarmonicColumns);
    for (int32_t k = 0; k < RSignalGenerator::kAddedHarmonics; ++k) {
        // The number serves as both id and label: k = 0 gives "2" for the level, and the phase
        // beside it gets the id "2phase".
        const RString number = RString::Number(k + kFirstHarmonic);
        // The numbers are no words: they are not translated.
        RControlValue& level =
            AddTracker(panel, number, &number,
                       std::make_unique<RValuePercents>(Editor.BindSetting(Generator.HarmonicLevels[k]), -1, 1));
        RControlValue& phase =
            AddTracker(panel, number + "phase"_s, nullptr,
                       std::make_unique<RValueDegreesFrom01>(Editor.BindSetting(Generator.HarmonicPhases[k]), 0, 1));
        // The phase has no label, so AddTracker made no AddLabel call for it; it is put in the
        // grid here, as the third cell of its row.
        grid.AddControlDefault(phase);
        // Level and phase share one run of indices, 2k and 2k + 1, in HarmonicControls and in the
        // events.
        const int32_t tag = 2 * k;
        HarmonicControls[tag] = &level;
        HarmonicControls[tag + 1] = &phase;
        level.OnNotify.Connect(this, [this, tag] { OnHarmonicTracker(tag); });
        phase.OnNotify.Connect(this, [this, tag] { OnHarmonicTracker(tag + 1); });
    }
}

// Hands `value` over to a new tracker and labels it only when `label` is not null. Callers connect
// the notifications themselves, since the harmonics report in another way than the other trackers.
RControlValue& RSignalGeneratorEditorAdvanced::AddTracker(RControl& parent, const RString& id, const RString* label,
                                                          std::unique_ptr<RValue> value) {
    auto& tracker = parent.Add<RTracker>(id, std::move(value));
    if (label != nullptr) parent.AddLabel(RContentData::CreateFromText(*label), tracker);
    return tracker;
}

// Adds a graph that edits `envelope` in place under the generator's lock, with a caption switch
// bound to `enabled`. `button` is an output and receives the switch, which the graph owns.
REnvelopeEditorControl& RSignalGeneratorEditorAdvanced::AddTransformGraph(RLayout& layout, const RString& id,
                                                                          REnvelope& envelope, bool& enabled,
                                                                          const char* caption, const char* help,
                                                                          RCaptionButton*& button) {
    auto& graph = layout.Add<REnvelopeEditorControl>(id, &envelope, Generator.Synchronizer);
    graph.SetText(RTranslate(caption), RCaptionType::Small);
    graph.SetHelp(RTranslate(help));
    button = &graph.AddCaptionButton(std::make_unique<RCaptionButton>(
        "Enabled"_s, RContentData::CreateFromIcon(RStdIcon::Enable), true, Editor.BindSetting(enabled)));
    // The switch is the generator's: the window's state must not overwrite it.
    button->EnableSaveState = false;
    // The click is reported like other changes, and both graphs then follow the flags as they
    // stand in the generator.
    button->OnClick.Connect(this, [this] {
        FireNotify();
        UpdateTransformStates();
    });
    graph.OnNotify.Forward(OnNotify);
    return graph;
}

// Sends two reports: the general one for the recompute, then one that names the harmonic, which
// the handler set in the constructor splits into the editor's level or phase event.
void RSignalGeneratorEditorAdvanced::OnHarmonicTracker(int32_t tag) {
    // The harmonic is in the generator already; the waveform and the sound follow it as they follow every other
    // control here.
    FireNotify();
    OnShapeHarmonicChanged.Execute(ROnItemParams<int32_t>(this, tag));
}

// Reads both flags afresh from the generator, so it need not be told which switch was clicked.
void RSignalGeneratorEditorAdvanced::UpdateTransformStates() {
    TransformGraph->SetFlag(RControlFlag::ChildrenEnabled, Generator.TransformEnable);
    AmplitudeTransformGraph->SetFlag(RControlFlag::ChildrenEnabled, Generator.AmplitudeTransformEnable);
    TransformGraph->Repaint();
    AmplitudeTransformGraph->Repaint();
}

// Loads, recomputes, then refreshes the window and reports. A failed load throws out of the first
// step, so the later ones run only with a new cycle in place.
void RSignalGeneratorEditorAdvanced::LoadCustomSample(const RString& path) {
    // The loader releases the settings lock before it returns, so the recompute below has to take
    // it anew.
    LoadGeneratorCustomSample(Generator, path, Editor.GetSettingsLock());
    {
        // The host's automation writes the generator on its own thread under this lock.
        const RSynchronizer::Locker settings(Editor.GetSettingsLock());
        Generator.Compute();
    }
    // The panel has been disabled since the constructor ran if there was no sample then.
    CustomSamplePanel->SetFlag(RControlFlag::ChildrenEnabled, true);
    Repaint();
    PostNotify();
}

void RSignalGeneratorEditorAdvanced::OnLoadCustomSample() {
    // The block covers the dialog as well as the load, so an RException from either ends in a
    // message and does not leave the click handler.
    try {
        RFileFilterList filters;
        filters.Emplace(RFileFilter::FromPatterns(RTranslate("Audio files"), kAudioPatterns));
        const auto dialog = MakeWindow<RFileDialog>("AudioFileAnalysis"_s, false, RTranslate("Load custom sample"),
                                                    &filters, RString(), RFileSelector::kStandardOptions);
        if (dialog->ShowModal(this) != RModalValue::Ok) return;
        LoadCustomSample(dialog->GetSelectedPath());
    } catch (const RException& error) {
        // The file dialog is already destroyed here, as `dialog` belongs to the try block, so the
        // message gets this window as its parent.
        RMessageDialogWindow::Error(RContentData::CreateFromText(error.Message), this);
    }
}
