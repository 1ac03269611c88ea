/*
 * Edits the caller's envelope directly and keeps a private copy to go back to. The constructor
 * takes that copy under the lock, before the graph is given the envelope, and Cancel writes it
 * back under the same lock before ending the modal loop. `CopySettings` serves both directions.
 */
#include "editors/graphs/envelope_editors/envelope_editor.h"

#include "core/lock.h"
#include "editors/graphs/envelope_editors/percent_axes.h"
#include "editors/graphs/graph_editor.h"
#include "gui_controls/controls/button.h"

namespace {

/// Wide enough for the title beside the preset buttons.
constexpr RSize kMinimalWindowSize{480, 320};

/// The settings of `from` that Cancel puts back, points included.
void CopySettings(REnvelope& to, const REnvelope& from) {
    // Only what is listed here is restored by Cancel, so a further setting that can be edited in
    // the window has to be added here too.
    to.AssignPoints(from.Points);
    to.MinX = from.MinX;
    to.MaxX = from.MaxX;
    to.MinY = from.MinY;
    to.MaxY = from.MaxY;
    to.DrawingMode = from.DrawingMode;
    to.SnapToGridX = from.SnapToGridX;
    to.SnapToGridY = from.SnapToGridY;
    to.OverrideUnitsX = from.OverrideUnitsX;
    to.OverrideUnitsY = from.OverrideUnitsY;
    to.StoreRanges = from.StoreRanges;
}

}  // namespace

REnvelopeEditor::REnvelopeEditor(const RString& id, const RString& title, REnvelope& envelope, RSynchronizer* lock)
    : RWindow(id) {
    SetCaptionType(RCaptionType::Normal);
    Create(nullptr, title, {.Position = {0, 0}, .Size = {1, 1}});
    SetFlag(RControlFlag::SaveSubControlState, false);
    SetCaptionButtons(GetCaptionButtons() | RCaptionOption::Help);
    SetPercentAxes(Parts.XAxis, Parts.YAxis, &envelope);
    {
        const RSynchronizer::Locker envelopeLock(lock);
        CopySettings(Saved, envelope);
    }
    Parts.Graph.SetEnvelope(&envelope, lock);

    Parts.AddGraphEditor("graph"_s);
    Parts.Editor->XRenderer = &Parts.XAxis;
    Parts.Editor->YRenderer = &Parts.YAxis;
    Parts.ShowGraph();
    MinimalClientSize = kMinimalWindowSize;

    Buttons.CreateOkCancel(*this, true);
    // The envelope is restored before the loop ends, so the opener sees it restored as soon as `ShowModal` returns.
    Buttons.Second->SetModalValue(RModalValue::None);
    Buttons.Second->OnClick.Connect(this, [this] {
        OnCancel();
        EndModal(RModalValue::Cancel);
    });

    Parts.AddPresetButtons();
}

REnvelopeEditor::~REnvelopeEditor() = default;

void REnvelopeEditor::OnCancel() {
    {
        const auto lock = Parts.Graph.LockEnvelope();
        // Ends a drag still in progress before the points it works on are replaced.
        Parts.Graph.EndDrag();
        CopySettings(Parts.Graph.GetEnvelope(), Saved);
    }
    // Repaints once the envelope's lock has been released, as the copy alone doesn't make the
    // editor redraw.
    Parts.Editor->Invalidate();
}
