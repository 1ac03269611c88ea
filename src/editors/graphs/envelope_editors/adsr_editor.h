#pragma once

#include "core/event.h"
#include "dsp/envelope/adsr.h"
#include "editors/graphs/axis_renderers.h"
#include "editors/graphs/envelope/envelope_graph.h"
#include "editors/graphs/graph_editor_teardown.h"
#include "gui_core/control.h"

class RGraphEditor;

/// Shows an ADSR's curve. Whoever changes the ADSR's settings calls `Changed`, which rebuilds the curve, repaints
/// and raises `OnChange`; the host's parameters refresh it through `InvalidateOnChange`. GUI thread only.
class RADSREditor : public RControl {
public:
    /// The ADSR must outlive the control.
    RADSREditor(RControl* parent, const RString& id, RADSR& adsr);
    ~RADSREditor() override;

    /// After the ADSR's settings changed here: rebuilds its curve and raises `OnChange`.
    void Changed();
    /// The settings changed elsewhere: shows the curve anew.
    void InvalidateOnChange() override;

    RADSR& GetADSR() const { return ADSR; }
    RGraphEditor& GetGraphEditor() const { return *Editor; }

    REvent<ROnNotifyParams> OnChange;

private:
    /// The curve is shown, not edited: the settings make it. It takes no input, so it draws none of the points and
    /// handles that the user drags elsewhere, and its help names none of the gestures.
    class CurveGraph : public REnvelopeGraph {
    public:
        CurveGraph() { Flags.Clear(RGraphFlag::Input); }
        void BuildHelp(RXmlItem& /*item*/) override {}
    };

    RADSR& ADSR;
    /// Round steps of time over the whole curve, and round percents of the level.
    RAxisRendererList TimeAxis;
    RAxisRendererPercents LevelAxis;
    CurveGraph Graph;
    RGraphEditor* Editor = nullptr;
    /// Last: it goes first, with the editor that borrows the graph.
    RGraphEditorTeardown Teardown{*this};
};
