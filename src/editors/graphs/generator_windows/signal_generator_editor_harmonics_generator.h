#pragma once

#include <cstdint>

#include "dsp/generator/signal_generator.h"
#include "editors/graphs/audio_image_graph.h"
#include "editors/graphs/axis_renderers.h"
#include "editors/graphs/line_graph.h"
#include "gui_controls/controls/dialog_button_row.h"
#include "gui_core/window.h"

class RGraphEditor;
class RLayout;
class RMultiLineEdit;
class RSignalGeneratorEditor;

/// The "Harmonics generator" of a signal generator editor: the harmonic spectrum made from a seeded series of
/// harmonics, a post-processor that reshapes it, and the harmonics of one period of a loaded audio file, mixed with
/// the series by a ratio. Every control writes straight into the editor's edited generator; each change re-runs the
/// generator's harmonics computation, recomputes its waveform, and repaints and notifies the editor, so the
/// harmonics page and the sound follow at once.
///
/// The editor's "Generator" button keeps the new window (deleting the one it held) and shows it modeless:
///
///     HarmonicsWindow = MakeWindow<RSignalGeneratorEditorHarmonicsGenerator>(*this, ControlKind);
///     HarmonicsWindow->ShowModeless(this);
///
/// The constructor connects every value to the editor's `OnHarmonicsGeneratorChanged` too. The editor outlives the
/// window. GUI thread only.
class RSignalGeneratorEditorHarmonicsGenerator : public RWindow {
public:
    static constexpr const char* kId = "RSignalGeneratorHarmonicsGenerator";

    /// Builds the window, still hidden, for `editor`'s edited generator; its values are controls of `controlKind`:
    /// 0 a tracker beside a label, 1 a knob carrying its caption, 2 a value button beside a label. When the generator
    /// remembers a sample file but holds no sample, the file is read again if it lies on a lettered drive; a file
    /// that can't be read leaves the sample empty.
    RSignalGeneratorEditorHarmonicsGenerator(RSignalGeneratorEditor& editor, int32_t controlKind);
    ~RSignalGeneratorEditorHarmonicsGenerator() override;

    /// Any value moved, or the position mark dragged: analyses the sample at the position, makes the harmonics,
    /// shows the report, recomputes the waveform, and repaints and notifies the editor.
    void OnChange();
    /// A new "Seed" from the shared random state, then as `OnChange`.
    void OnNewSeed();
    /// Asks for an audio file and analyses it. A failure is shown in an error box and changes nothing; a cancelled
    /// dialog changes nothing.
    void OnLoadFile();
    /// Reads the file at `path` as the sample and analyses it, as "Load file" does after its dialog. Throws an
    /// `RException`, changing nothing, when the file can't be read.
    void LoadSample(const RString& path);

    RGraphEditor& GetSampleGraph() const { return *SampleGraph; }
    RMultiLineEdit& GetLog() const { return *Log; }
    const RAudioImageGraph& GetSampleImage() const { return SampleImage; }
    const RAudioImageGraph& GetPeriodImage() const { return PeriodImage; }
    RLineGraphVertical<RGraphWithRangesBase<0, 1, 0, 1>>& GetPositionMark() { return PositionMark; }

private:
    // The parts that the constructor adds.
    void AddGeneratorPanel(RLayout& parent);
    void AddPostProcessorPanel(RLayout& parent);
    /// The sample analyzer, which fills the window's client area: its values, file button, log and graphs.
    /// The analyzer fills what `parent` leaves below the panels.
    void AddAnalyzerPanel(RControl& parent);
    void AddAnalyzerGraphs(RLayout& graphs);
    /// Reads the sample that the settings name, when the generator has none yet.
    void LoadRememberedSample();
    /// The values of the settings `first` up to, not including, `last` of the window's table.
    void AddValues(RControl& panel, int32_t first, int32_t last);
    RGraphEditor& AddGraphEditor(RLayout& layout, const RString& id, const char* caption, RGraph& first,
                                 const char* help);

    RSignalGenerator& Generator;
    RSignalGeneratorEditor& Editor;
    const int32_t ControlKind;
    RDialogButtonRow CloseRow;
    RAudioImageGraph SampleImage;
    RAudioImageGraph PeriodImage;
    RLineGraphVertical<RGraphWithRangesBase<0, 1, 0, 1>> PositionMark;
    RAxisRendererPercents AxisRenderer;
    RGraphEditor* SampleGraph = nullptr;
    RGraphEditor* PeriodGraph = nullptr;
    RMultiLineEdit* Log = nullptr;
};
