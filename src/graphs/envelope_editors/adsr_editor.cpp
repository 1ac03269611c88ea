/*
 * Shows the curve of an ADSR in a graph editor that serves as the control's client area. The graph
 * reads the envelope inside the ADSR, under the ADSR's own lock. After a change of values, Changed
 * brings curve, view and listeners up to date.
 */
#include "graphs/envelope_editors/adsr_editor.h"

#include "graphs/graph_editor.h"
#include "values/value_units.h"

namespace {

constexpr RSize kMinimalGraphSize{200, 100};

}  // namespace

RADSREditor::RADSREditor(RControl* parent, const RString& id, RADSR& adsr) : RControl(parent, id), ADSR(adsr) {
    Graph.SetEnvelope(&ADSR.Envelope, ADSR.Lock);
    Graph.FillArea = true;
    Editor = &Add<RGraphEditor>("Graph"_s);
    Teardown.Attach(*Editor);
    Editor->MinimalClientSize = kMinimalGraphSize;
    Editor->AddGraph(Graph, true);
    // The curve runs over scaled seconds.
    Editor->SetXValueText([](const RGraphEditor&, double seconds) { return RValueTimeMS::ToText(seconds); });
    SetClientLayoutControl(Editor);
}

RADSREditor::~RADSREditor() = default;

void RADSREditor::Changed() {
    // The envelope is rebuilt first, so that the visible range and the listeners work with the new
    // curve and not the old one.
    ADSR.UpdateEnvelope();
    InvalidateOnChange();
    OnChange.Post({this});
}

void RADSREditor::InvalidateOnChange() {
    Graph.ResetVisibleRange(*Editor);
}

// No event is acted on here, so the curve is for display.
bool RADSREditor::CurveGraph::ProcessEvent(RGraphEditor& /*editor*/, const RSystemEvent& /*event*/) {
    return false;
}
