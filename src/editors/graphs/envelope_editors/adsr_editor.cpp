#include "editors/graphs/envelope_editors/adsr_editor.h"

#include <cmath>

#include "editors/graphs/envelope_editors/percent_axes.h"
#include "editors/graphs/graph_editor.h"
#include "values/value_units.h"

namespace {

constexpr RSize kMinimalGraphSize{200, 100};
/// Few enough for the widest time texts to stand apart in the smallest graph.
constexpr int32_t kMostTimeMarks = 5;

/// Marks the curve's time span from its start in round steps of 1, 2 or 5 times a power of ten.
void SetTimeAxis(RAxisRendererList& axis, double start, double end) {
    axis.DeleteAll();
    const double span = end - start;
    if (!(span > 0) || !std::isfinite(span)) return;
    const double decade = std::pow(10.0, std::floor(std::log10(span / kMostTimeMarks)));
    double step = decade * 10;
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (span / (decade * factor) <= kMostTimeMarks) {
            step = decade * factor;
            break;
        }
    }
    for (int32_t i = 0; i * step <= span * (1 + 1e-9); ++i) {
        axis.AddMark(RValueTimeMS::ToText(start + i * step), i * step / span);
    }
}

}  // namespace

RADSREditor::RADSREditor(RControl* parent, const RString& id, RADSR& adsr) : RControl(parent, id), ADSR(adsr) {
    Graph.SetEnvelope(&ADSR.Envelope, ADSR.Lock);
    Graph.FillArea = true;
    Editor = &Add<RGraphEditor>("Graph"_s);
    Teardown.Attach(*Editor);
    Editor->MinimalClientSize = kMinimalGraphSize;
    Editor->AddGraph(Graph, true);
    // The level in round percents; the curve runs over scaled seconds.
    SetPercentAxis(LevelAxis, ADSR.Envelope.MinY, ADSR.Envelope.MaxY);
    SetTimeAxis(TimeAxis, ADSR.Envelope.MinX, ADSR.Envelope.MaxX);
    Editor->XRenderer = &TimeAxis;
    Editor->YRenderer = &LevelAxis;
    Editor->SetXValueText([](const RGraphEditor&, double seconds) { return RValueTimeMS::ToText(seconds); });
    SetClientLayoutControl(Editor);
}

RADSREditor::~RADSREditor() = default;

void RADSREditor::Changed() {
    ADSR.UpdateEnvelope();
    InvalidateOnChange();
    OnChange.Post({this});
}

void RADSREditor::InvalidateOnChange() {
    {
        const auto treeLock = Editor->LockExclusive();
        const auto envelopeLock = Graph.LockEnvelope();
        SetTimeAxis(TimeAxis, ADSR.Envelope.MinX, ADSR.Envelope.MaxX);
    }
    Graph.ResetVisibleRange(*Editor);
}
