#pragma once

#include <cstdint>

#include "core/event.h"
#include "core/weak_ptr.h"
#include "syncor/syncor_editor_link.h"

class RButton;
class RContainer;
class RControl;
class RGraphEditor;
class RStatic;
class SyncorAudioEffectPlugin;
class SyncorReductionDisplay;

/// Syncor's own controls in the plug-in's editor: "Analyse", "Bypass all" and "Main track" along the top, the log row
/// with the "INV" switch under them, the meters "In", "C" and "CM" on the right and the graph of the group's
/// cancellation filling the rest.
///
/// The controls belong to the container that the frame gives the effect; this object only borrows them (the graph
/// display owns its graphs and axes, which it keeps until the frame deletes it), and the effect owns it from
/// `CreateEditor` to `EditorClosed`. It is built and destroyed on the GUI thread, which is the only one that touches
/// the controls and the style: a call of the link from another thread (a state load, a new sample rate) is posted to
/// the GUI thread. Such a caller holds the effect's instance lock, under which the effect also forgets this object, so
/// a posted call never outlives it.
class SyncorEditor final : public REventTarget, public SyncorEditorLink {
public:
    SyncorEditor(SyncorAudioEffectPlugin& effect, RControl& container);
    ~SyncorEditor() override;
    SyncorEditor(const SyncorEditor&) = delete;
    SyncorEditor& operator=(const SyncorEditor&) = delete;

    void FormatLogView() override;
    void MetersReset() override;
    void Refresh(bool withLogView) override;
    /// Shows the log row and the switches now. GUI thread, under no lock that a block waits for.
    void ShowLogView();

    // The controls, while they exist.

    RButton* GetAnalyseButton() const { return AnalyseButton.Get(); }
    RButton* GetBypassAllButton() const { return BypassAllButton.Get(); }
    RButton* GetMainTrackButton() const { return MainTrackButton.Get(); }
    RStatic* GetLogView() const { return LogView.Get(); }
    RContainer* GetMetersContainer() const { return MetersContainer.Get(); }
    SyncorReductionDisplay* GetGraphDisplay() const { return GraphDisplay.Get(); }
    /// The same display, as the graph editor that it is.
    RGraphEditor* GetGraphEditor() const;

private:
    void BuildCommands(RControl& container);
    void BuildLogRow(RControl& container);
    void BuildMeters(RControl& container);
    void BuildGraph(RControl& container);

    SyncorAudioEffectPlugin& Effect;

    RWeakPtr<RButton> AnalyseButton;
    RWeakPtr<RButton> BypassAllButton;
    RWeakPtr<RButton> MainTrackButton;
    RWeakPtr<RButton> InvertButton;
    RWeakPtr<RStatic> LogView;
    RWeakPtr<RContainer> MetersContainer;
    RWeakPtr<SyncorReductionDisplay> GraphDisplay;
    /// The row last shown, so that a refresh that changes nothing lays nothing out.
    RString ShownLogText;

    REvent<> OnFormatPosted;
    REvent<> OnMetersResetPosted;
};
