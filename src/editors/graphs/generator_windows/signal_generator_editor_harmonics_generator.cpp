/*
 * Builds a window of three panels whose controls write straight into the editor's edited
 * generator, and turns each change into new harmonics, a new waveform and a repaint. A static
 * table describes the percentage values, and the constructor hands each panel its slice of it.
 * Value controls, the position mark, the seed button and a loaded file all end in OnChange, which
 * analyses and computes under the editor's settings lock and refreshes the views after releasing
 * it. The graph objects are members that the graph editors only borrow, so the destructor removes
 * those editors first.
 */
#include "editors/graphs/generator_windows/signal_generator_editor_harmonics_generator.h"

#include <iterator>
#include <memory>

#include "core/exception.h"
#include "core/library.h"
#include "core/lock.h"
#include "core/translation.h"
#include "dialogs/files/file_dialog.h"
#include "dialogs/message_dialog_window.h"
#include "editors/graphs/generator/signal_generator_editor.h"
#include "editors/graphs/generator_windows/sample_files.h"
#include "editors/graphs/graph_editor.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/edit.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/controls/value_control.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "values/value_units.h"

namespace {

/// The audio files that the analysis reads.
constexpr const char* kAudioPatterns = "wav;mp3;flac";
constexpr int32_t kGraphWidth = 250;
constexpr int32_t kGraphHeight = 150;
/// The report of the analysis takes two lines.
constexpr int32_t kLogRows = 2;
// Over the range of -100 to 100 given to the axis, this step makes four equal parts.
constexpr int32_t kAxisStep = 50;

// Takes the untranslated caption: the static table keeps plain literals, and translation happens
// only when a control is built.
RShared<RContentData> Text(const char* text) {
    return RContentData::CreateFromText(RTranslate(text));
}

/// One value of the window: a double field of the generator shown as a percentage.
struct Setting {
    // Names the control, as the caption does for the user; it is passed on untranslated, so it
    // stays the same in every language.
    const char* Id;
    const char* Caption;
    // A pointer to member, so the table can be constant and shared by all windows; AddValues
    // applies it to its own generator with Generator.*Field.
    double RSignalGenerator::*Field;
    // The bounds and the default are in the field's own units, where 1 is 100%: a range of -1 to 1
    // with a default of 0.5 reads as -100% to 100% with a default of 50%.
    double Minimum;
    double Maximum;
    // Given to the control's value object only. Building the window doesn't write it into the
    // generator, so the current setting survives.
    double Default;
    const char* Help;
};

/// The panels take their values in this order: the generator's four, the post-processor's five, the sample ratio.
const Setting kSettings[] = {
    {"Harmonicity", "Harmonicity", &RSignalGenerator::Harmonicity, -1, 1, 0.5,
     "<name>Harmonicity</name> controls the ratio between natural harmonics and those, which sound disharmonically "
     "(despite the title \"harmonics\"). Assuming 1st harmonic is the fundamental, 2nd harmonic is 1 octave above, 4th "
     "is 2 octaves above, both can be considered very natural. 3rd harmonic is a 1 octave and 5th above the "
     "fundamental, and is still pretty harmonic, but less than octaves. 5th harmonic is 2 octaves and major 3rd above "
     "the fundamental. Such a tone may sound very disharmonic in minor scales for example. Higher harmonics are often "
     "very disharmonic and create a typical ringing timbres. <p>When harmonicity parameter is set to 100%, only "
     "octaves are allowed. By lowering the value more and more disharmonic harmonics are created and with 0% all "
     "frequencies are allowed. For values below 0% disharmonics are preferred, hence you can expect more ringing "
     "timbres."},
    {"Slope", "Slope", &RSignalGenerator::Slope, -1, 1, -0.5,
     "<name>Slope</name> defines the amount of higher harmonics compared to lower ones. When 0%, the higher harmonics "
     "have the same levels as lower ones. Typically you use values below 0%, which attenuates the higher harmonics "
     "making the resulting sound darker. Similarly values above 0% make the sound brighter."},
    {"Fullness", "Fullness", &RSignalGenerator::Fullness, 0, 1, 0.5,
     "<name>Fullness</name> controls the number of generated harmonics. With values around 0% the resulting timbers "
     "will contain only a few harmonics making the sound clear. Higher values increase number of harmonics making the "
     "timbre rich."},
    {"FundamentalMinimum", "Fundamental minimum", &RSignalGenerator::FundamentalMinimum, 0, 1, 0.75,
     "<name>Fundamental minimum</name> controls the minimum level of the fundamental (1st harmonic). Most sounds have "
     "the fundamental very strong as it carries the pitch."},
    {"Sharpen", "Sharpen", &RSignalGenerator::PostSharpen, -1, 1, 0,
     "<name>Sharpen</name> is a sort of soft compression/expanding unit. Values below 0% increase the level of silent "
     "harmonics, while values above 0% increase their level."},
    {"Noise", "Noise", &RSignalGenerator::PostNoise, 0, 1, 0,
     "<name>Noise</name> defines amount of noise added to the timbre. Noise can make the results dirty providing much "
     "richer timbres."},
    {"Clean", "Clean", &RSignalGenerator::PostClean, 0, 1, 0,
     "<name>Clean</name> controls the threshold of a gate. It basically attenuates or removes harmonics below this "
     "level making the output cleaner."},
    {"Compress", "Compress", &RSignalGenerator::PostCompress, 0, 1, 0,
     "<name>Compress</name> smallers dynamic range of the harmonics by increasing levels of the silent ones, but "
     "keeping levels of the loud ones."},
    {"Harmonize", "Harmonize", &RSignalGenerator::PostHarmonize, 0, 1, 0,
     "<name>Harmonize</name> creates additional higher harmonics from existing ones. This is especially useful to "
     "transform rich dirty disharmonic timbres into similarly rich but more harmonic timbres."},
    {"SampleRatio", "Sample ratio", &RSignalGenerator::SampleRatio, 0, 1, 1,
     "<name>Sample ratio</name> controls the ratio between the harmonics generator and the sample analyzer. When this "
     "is 0% the sample analyzer is disabled. When this is 100% the harmonics generator is disabled."},
};
// These indices cut the table into half-open slices: 0 to 3 for the generator, 4 to 8 for the
// post-processor, 9 for the sample ratio. A new generator row moves all three constants up by one,
// to 5, 10 and 11.
constexpr int32_t kFirstPostProcessorSetting = 4;
constexpr int32_t kSampleRatioSetting = 9;
constexpr int32_t kSettingCount = 10;
// Checks the row count only. If a generator row is added and just the count is raised, this still
// passes, but the last generator value lands in the post-processor panel.
static_assert(std::size(kSettings) == kSettingCount);

}  // namespace

// The generator is taken from the parameter, not from the Editor member, because Generator is
// declared first and so is initialised while Editor is still unbound.
RSignalGeneratorEditorHarmonicsGenerator::RSignalGeneratorEditorHarmonicsGenerator(RSignalGeneratorEditor& editor,
                                                                                   int32_t controlKind)
    : RWindow(kId), Generator(editor.GetEditedGenerator()), Editor(editor), ControlKind(controlKind) {
    // Set before any graph editor exists, since both of them borrow this one renderer.
    AxisRenderer.SetRange(-100, 100, kAxisStep);
    Create(&editor, RTranslate("Harmonics generator"), {.Position = {0, 0}, .Size = {1, 1}});
    // Held until the constructor returns, so the whole tree of controls is built under one lock.
    const auto lock = LockExclusive();
    SetHelp(
        RTranslate("<name>Harmonics generator</name> is a powerful tool, that can generate various harmonics-based "
                   "timbres and even analyze a sample file and extract harmonics from it."));
    // The values live in the generator, not in the window's state.
    ClearFlag(RControlFlag::SaveSubControlState);
    CloseRow.CreateClose(*this);

    // Taller than a small screen at a large size factor, the panels scroll above the Close button.
    auto& panes = Add<RScroller>("scroller"_s, RScroller::HorizontalBar | RScroller::VerticalBar);
    SetClientLayoutControl(&panes);
    // Only the two value panels stack in this layout. The analyzer goes into the container itself,
    // because it takes the space that they leave.
    auto& panels = panes.GetContainer().AddLayout<RLayoutTop>();
    // The panels connect their controls to OnChange at once, but Log and PeriodGraph, which
    // OnChange dereferences, stay null until the analyzer panel is complete. Nothing may raise a
    // change before then.
    AddGeneratorPanel(panels);
    AddPostProcessorPanel(panels);
    AddAnalyzerPanel(panes.GetContainer());
    panes.FitBarsToWorkArea();
}

void RSignalGeneratorEditorHarmonicsGenerator::AddGeneratorPanel(RLayout& parent) {
    auto& generatorPanel = parent.Add<RPanel>("Generator"_s, RPanel::Framed);
    generatorPanel.SetText(RTranslate("Generator"), RCaptionType::Normal);
    generatorPanel.SetHelp(
        RTranslate("<name>Generator panel</name> contains parameters of the harmonics generator. By touching any of "
                   "the parameters, the harmonics are changed, however only <reference>Random seed</reference> button "
                   "changes the structure completely. Other parameters can be used to tweak the results."));
    AddValues(generatorPanel, 0, kFirstPostProcessorSetting);
    auto& seed = generatorPanel.AddLayout<RLayoutTop>().Add<RButton>("NewSeed"_s, Text("Random seed"));
    seed.SetHelp(
        RTranslate("<name>Random seed button</name> generates a new series of harmonics. Pressing this button will "
                   "create a whole new timbre."));
    seed.OnClick.Connect(this, &RSignalGeneratorEditorHarmonicsGenerator::OnNewSeed);
}

void RSignalGeneratorEditorHarmonicsGenerator::AddPostProcessorPanel(RLayout& parent) {
    auto& postPanel = parent.Add<RPanel>("PostProcessor"_s, RPanel::Framed);
    postPanel.SetText(RTranslate("Post-processor"), RCaptionType::Normal);
    postPanel.SetHelp(
        RTranslate("<name>Post-processor panel</name> contains parameters of the harmonics post-processor. The "
                   "generator and sample analyzer first create a series of harmonics, the timbre. These harmonics are "
                   "mixed depending on the <reference>Sample ratio</reference> parameter. After that the "
                   "post-processor is engaged, which can further transform the harmonics in several ways."));
    AddValues(postPanel, kFirstPostProcessorSetting, kSampleRatioSetting);
}

void RSignalGeneratorEditorHarmonicsGenerator::AddAnalyzerPanel(RControl& parent) {
    auto& analyzer = parent.Add<RPanel>("SampleAnalyzer"_s, RPanel::Framed);
    analyzer.SetText(RTranslate("Sample analyzer"), RCaptionType::Normal);
    analyzer.SetHelp(
        RTranslate("<name>Sample analyzer panel</name> contains paramters of the sample analyzer. If there is no "
                   "sample loaded, the sample analyzer is turned off. Note that the samples are not stored with the "
                   "plugin settings, only path to the target sample file is stored, so it can be used only on the same "
                   "computer. However generated harmonics are not destroyed until you modify the settings somehow."));
    parent.SetClientLayoutControl(&analyzer);
    // The slice from 9 up to 10 holds a single value, the sample ratio.
    AddValues(analyzer, kSampleRatioSetting, kSettingCount);
    auto& file = analyzer.AddLayout<RLayoutTop>().Add<RButton>("File"_s, Text("Load file"));
    file.SetHelp(RTranslate("<name>Load file button</name> lets you select a sample file to analyzer."));
    file.OnClick.Connect(this, &RSignalGeneratorEditorHarmonicsGenerator::OnLoadFile);

    Log = &analyzer.AddLayout<RLayoutBottom>().Add<RMultiLineEdit>("Log"_s);
    Log->SetControlType(RControlType::Panel);
    Log->SetOption(REdit::Option::ReadOnly, true);
    Log->SetRows(kLogRows);
    Log->Placement.Ratio.Y = 0;
    // Opening the window doesn't run OnChange, so the report that the generator already holds is
    // shown here.
    Log->SetText(Generator.SampleAnalysisText);
    AddAnalyzerGraphs(analyzer.AddLayout<RLayoutHorizontal>());
}

// Sets up the mark and the images before the graph editors borrow them. The mark is the first
// graph of the sample editor and the waveform the second.
void RSignalGeneratorEditorHarmonicsGenerator::AddAnalyzerGraphs(RLayout& graphs) {
    // Near-black vanishes in a dark style's plot; the text colour stands out in every style.
    SampleImage.MonoColor = RStdColor::Text;
    PeriodImage.MonoColor = RStdColor::Text;
    // The mark works on the generator's field directly, so a drag has already stored the new
    // position when OnChange analyses it.
    PositionMark.Value = &Generator.SamplePosition;
    // The position is written under the lock of every other setting: a host thread may be saving it.
    PositionMark.ValueLock = Editor.GetSettingsLock();
    PositionMark.ColorIndex = RStdColor::Red;
    // A hairline is lost over a dense waveform.
    PositionMark.SetFlag(RLineGraphFlag::Thick, true);
    PositionMark.OnChange.Connect(this, &RSignalGeneratorEditorHarmonicsGenerator::OnChange);
    SampleGraph = &AddGraphEditor(
        graphs, "Sample"_s, "Sample", PositionMark,
        "<name>Sample graph</name> shows the analyzed sample and contains a position mark which shows the position in "
        "the sample which is analyzed and the harmonics are extracted from. You can drag this vertical line to specify "
        "this position.");
    // Added with false, unlike the first graph in AddGraphEditor: the editor's range comes from
    // the mark, which spans 0 to 1.
    SampleGraph->AddGraph(SampleImage, false);
    // May run before PeriodGraph is assigned because it touches only the images and repaints
    // nothing.
    LoadRememberedSample();
    PeriodGraph = &AddGraphEditor(graphs, "SamplePeriod"_s, "Period", PeriodImage,
                                  "<name>Period graph</name> shows the image of one period of the analyzed signal.");
}

// Fills the images without calling OnChange, so merely opening the window neither recomputes the
// harmonics here nor notifies the editor.
void RSignalGeneratorEditorHarmonicsGenerator::LoadRememberedSample() {
    // Only the path travels with the settings: the sample itself is read again when the window opens. A path from
    // someone else's preset may name a network host or a device, so only lettered drives are read unasked.
    const bool empty = Generator.Sample.Length <= 0 || Generator.Sample.Data[0] == nullptr;
    if (empty && IsDriveLetterPath(Generator.SampleFilePath)) {
        try {
            LoadGeneratorSample(Generator, Generator.SampleFilePath, Editor.GetSettingsLock());
        } catch (const RException&) {
            // A file that is gone leaves the sample empty; the window opens all the same.
        }
    }
    // Covers both a sample that the generator held before the window opened and one read just now;
    // after a failed read the images stay without audio.
    if (Generator.Sample.Length > 0) {
        SampleImage.SetAudio(&Generator.Sample);
        PeriodImage.SetAudio(&Generator.SampleCycle);
    }
}

RSignalGeneratorEditorHarmonicsGenerator::~RSignalGeneratorEditorHarmonicsGenerator() {
    // The graph editors borrow the images, the mark and the axis, which go before the children would.
    const auto lock = LockExclusive();
    // Both pointers are set here: a destructor runs only for an object whose constructor finished,
    // and the constructor assigns both.
    DeleteChild(*SampleGraph);
    DeleteChild(*PeriodGraph);
}

// The range is half-open, so the end of one panel's slice is the start of the next: 0 to 4, then 4
// to 9, leaves no row out and repeats none.
void RSignalGeneratorEditorHarmonicsGenerator::AddValues(RControl& panel, int32_t first, int32_t last) {
    for (int32_t index = first; index < last; ++index) {
        const Setting* setting = &kSettings[index];
        // The value is bound through the editor to this generator's own field, so moving the
        // control changes the setting without a copy to apply later.
        auto value = std::make_unique<RValuePercents>(Editor.BindSetting(Generator.*setting->Field), setting->Minimum,
                                                      setting->Maximum);
        value->Default = setting->Default;
        RControlValue* control = RControlValue::CreateValueControl(panel, ControlKind, Text(setting->Caption),
                                                                   RString(setting->Id), std::move(value));
        // A setting for which no control was made is skipped, and the rest of the slice is still
        // built.
        if (control == nullptr) continue;
        control->SetHelp(RTranslate(setting->Help));
        control->OnNotify.Connect(this, &RSignalGeneratorEditorHarmonicsGenerator::OnChange);
        // Value controls raise this editor event besides running OnChange. The position mark, the
        // seed button and file loading run OnChange alone.
        control->OnNotify.Forward(Editor.OnHarmonicsGeneratorChanged);
    }
}

RGraphEditor& RSignalGeneratorEditorHarmonicsGenerator::AddGraphEditor(RLayout& layout, const RString& id,
                                                                       const char* caption, RGraph& first,
                                                                       const char* help) {
    auto& editor = layout.Add<RGraphEditor>(id);
    editor.SetText(RTranslate(caption), RCaptionType::Small);
    editor.AddGraph(first, true);
    editor.MinimalClientSize = {kGraphWidth, kGraphHeight};
    editor.YRenderer = &AxisRenderer;
    // Set after AddGraph so that they replace the vertical range the first graph supplied. The
    // mark's 0 to 1 would cut off the negative half of a waveform.
    editor.MinimumY = -1;
    editor.MaximumY = 1;
    editor.SetOption(RGraphEditorOption::LabelsX, false);
    editor.SetHelp(RTranslate(help));
    return editor;
}

// The common end of every change. It takes the settings lock itself, so callers write their field
// and release the lock before calling it.
void RSignalGeneratorEditorHarmonicsGenerator::OnChange() {
    {
        // The host's automation writes the harmonics on its own thread under this lock.
        const RSynchronizer::Locker settings(Editor.GetSettingsLock());
        // The analysis has to come first: it replaces the harmonics from which the waveform is
        // then computed. In the other order the waveform would lag one change behind.
        Generator.AnalyzeSamplePitch();
        Generator.Compute();
    }
    // From here on the lock is free, so a host thread doesn't wait while controls are updated.
    Log->SetText(Generator.SampleAnalysisText);
    // Without an analysed period the image gets null instead of a buffer of length 0.
    PeriodImage.SetAudio(Generator.SampleCycle.Length > 0 ? &Generator.SampleCycle : nullptr);
    // The sample graph needs no repaint here, as the waveform changes only in LoadSample, which
    // repaints it.
    PeriodGraph->Invalidate();
    // The editor shows its own copies of the harmonics and of the mode, which the analysis has just replaced.
    Editor.InvalidateOnChange();
    Editor.PostNotify();
}

void RSignalGeneratorEditorHarmonicsGenerator::OnNewSeed() {
    {
        const RSynchronizer::Locker settings(Editor.GetSettingsLock());
        Generator.Seed = RLibrary::NextRandomSeed64();
    }
    // Called after the block has released the lock, because OnChange acquires the same one.
    OnChange();
}

void RSignalGeneratorEditorHarmonicsGenerator::LoadSample(const RString& path) {
    // Comes before any view is touched: if it throws, the images, the log and the harmonics are
    // left as they were and OnChange doesn't run.
    LoadGeneratorSample(Generator, path, Editor.GetSettingsLock());
    SampleImage.SetAudio(&Generator.Sample);
    SampleGraph->Invalidate();
    OnChange();
}

void RSignalGeneratorEditorHarmonicsGenerator::OnLoadFile() {
    try {
        RFileFilterList filters;
        filters.Emplace(RFileFilter::FromPatterns(RTranslate("Audio files"), kAudioPatterns));
        const auto dialog = MakeWindow<RFileDialog>("AudioFileAnalysis"_s, false, RTranslate("Analyse audio file"),
                                                    &filters, RString(), RFileSelector::kStandardOptions);
        // Every result other than Ok leaves before the generator is touched.
        if (dialog->ShowModal(this) != RModalValue::Ok) return;
        LoadSample(dialog->GetSelectedPath());
    } catch (const RException& error) {
        // LoadSample lets its exception through for other callers; this handler turns it into a
        // message box owned by the window.
        RMessageDialogWindow::Error(RContentData::CreateFromText(error.Message), this);
    }
}
