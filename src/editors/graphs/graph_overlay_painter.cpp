#include "editors/graphs/graph_editor.h"
#include "graphics/drawer.h"

RGraph::ROverlayPainter::ROverlayPainter(RGraphEditor* editor, const RString& id, RGraph& graph)
    : RControl(editor, id), Graph(graph), Editor(*editor) {
    Invalidator.SetControl(this);
    {
        const auto lock = LockExclusive();
        SetControlType(RControlType::NoBackground);
        Invalidate();
    }
    // A layer in the editor's own coordinates that lets the mouse through to the editor.
    SetFlag(RControlFlag::OverlayControl);
    ClearFlag(RControlFlag::AutoSize);
    ClearFlag(RControlFlag::TabStop);
    ClearFlag(RControlFlag::ReceivesMouse);
    SetFlag(RControlFlag::Passive);
}

void RGraph::ROverlayPainter::DrawContent(RDrawer& drawer) {
    // The graph draws in the editor's coordinates.
    const RRect& area = Editor.GetOverlayRect();
    RDrawer shifted(drawer, {-area.Left, -area.Top});
    Graph.Draw(Editor, shifted);
}
