/*
 * Runs the interactive side of the graph editor: the constructor wires two zoomers to the visible
 * windows, and `UpdateClientArea` derives the plot that pixel mapping and painting rely on.
 * `ProcessEvent` offers an event to the Alt gestures first, then to the graphs, then to the zoom
 * keys. View changes made through the zoomers end in `OnZoomerChanged`, which re-reads the Y
 * window, repaints and then tells the graphs. Pixels are turned into fractions only after
 * `IsPlotUsable` has held, because the mappings divide by the plot's size.
 */
#include "editors/graphs/graph_editor.h"

#include <algorithm>
#include <cmath>

#include "core/translation.h"
#include "gui_controls/controls/zoomer.h"
#include "gui_core/layout_corner.h"
#include "gui_core/style.h"
#include "gui_core/system_event.h"
#include "io/xml_item.h"

namespace {

// `FractionToX` and `FractionToY` divide by the width of the visible window, so a zoomer's page
// has to stay above 0.
constexpr double kZoomerMinimumPage = 1e-8;
/// A zoom rectangle smaller than this on an axis is dropped.
constexpr double kNothing = 1e-50;
/// Each digit key zooms by this factor more.
constexpr double kDigitZoom = 0.75;

// The name under which a graph's state is stored: index 2 gives "graph2". `SaveState` and
// `LoadState` must build the same name, and a graph finds its state again only if it is added in
// the same position.
RString GraphItemName(size_t index) {
    return "graph"_s + RString::Number(static_cast<int64_t>(index));
}

}  // namespace

RGraphEditor::RGraphEditor(RControl* parent, const RString& id)
    : RControl(parent, id), XText(DefaultValueText), YText(DefaultValueText) {
    SetControlType(RControlType::Control);
    SetFlag(RControlFlag::TabStop);
    auto& corner = AddLayout<RLayoutCorner>();
    ZoomerX = &Add<RZoomer>("ZoomerX", RDirection::Horizontal, 0.0, 1.0, RZoomer::AllButtons, kZoomerMinimumPage);
    ZoomerX->OnNotify.Connect(this, [this] { OnZoomerChanged(); });
    // The X zoomer writes the window through these two pointers. The Y zoomer has no such binding
    // because its direction is reversed; `ReadYWindow` converts it instead.
    ZoomerX->BindWindow(&WindowStartX, &WindowEndX);
    ZoomerX->UpdateScrollBar(false);
    corner.GetBottomEdge().AddControl(*ZoomerX);
    ZoomerY = &Add<RZoomer>("ZoomerY", RDirection::Vertical, 0.0, 1.0, RZoomer::AllButtons, kZoomerMinimumPage);
    ZoomerY->OnNotify.Connect(this, [this] { OnZoomerChanged(); });
    ZoomerY->UpdateScrollBar(false);
    corner.GetRightEdge().AddControl(*ZoomerY);
    Invalidator.SetControl(this);
}

// The graphs outlive the editor, while their overlay painters are its children and go with it. The
// pointers are cleared here so that no graph keeps one to a destroyed painter.
RGraphEditor::~RGraphEditor() {
    const auto lock = LockExclusive();
    Invalidator.SetControl(nullptr);
    for (RGraph* graph : Graphs) graph->OverlayPainter = nullptr;
    Graphs.clear();
}

// The range is taken from the first graph only; later ones are drawn in the range already set. The
// Overlay flag must be set before this call, since the painter is made here and `UpdateClientArea`
// passes over an overlay graph that has none.
void RGraphEditor::AddGraph(RGraph& graph, bool takeRange) {
    const auto lock = LockExclusive();
    Graphs.push_back(&graph);
    if (takeRange && Graphs.size() == 1) graph.GetRange(MinimumX, MaximumX, MinimumY, MaximumY);
    // A child: the editor owns it.
    if (graph.Flags.Has(RGraphFlag::Overlay)) graph.OverlayPainter = new RGraph::ROverlayPainter(this, "", graph);
    graph.OnViewChanged(*this);
    Invalidate();
}

void RGraphEditor::SetOption(RGraphEditorOption option, bool on) {
    const auto lock = LockExclusive();
    Options.Set(option, on);
    Invalidate();
}

void RGraphEditor::SetXValueText(ValueText text) {
    // `GetXValueText` calls the function without a test, and calling an empty `std::function`
    // throws, so an empty one is replaced here.
    XText = text ? std::move(text) : DefaultValueText;
}
void RGraphEditor::SetYValueText(ValueText text) {
    YText = text ? std::move(text) : DefaultValueText;
}

// The view

RRect RGraphEditor::GetMargins() const {
    const auto lock = LockShared();
    // The labels' room grows with the style's size factors, as their font does, but never shrinks: the small font
    // keeps its legible size at the smaller factors. Beside the plot it also holds the plain numbers of the range's
    // ends, which stand there once the axis is zoomed in or has no marks.
    const RStyle& style = GetStyle();
    const int32_t wide = std::max(kWideMargin, style.ScaleX(kWideMargin));
    const int32_t below = std::max(kLabelMargin, style.ScaleY(kLabelMargin));
    // The rectangle carries four widths, not corners. If the scaled margin is 51 and the widest
    // plain number needs 58, the left margin is 58.
    return {
        HasOption(RGraphEditorOption::LabelsY) ? std::max(wide, MeasurePlainLabels(RGraphAxis::Y)) : kMargin, kMargin,
        HasOption(RGraphEditorOption::LabelsRight) ? std::max(wide, MeasurePlainLabels(RGraphAxis::Right)) : kMargin,
        HasOption(RGraphEditorOption::LabelsX) ? below : kMargin};
}

bool RGraphEditor::IsPlotUsable() const {
    // The edges are inclusive, so a difference of 1 means two pixels. It also keeps the divisors
    // in `XToFraction` and `YToFraction` from being 0.
    return Plot.Right - Plot.Left >= 1 && Plot.Bottom - Plot.Top >= 1;
}

// Not clamped: a pixel outside the plot gives a fraction outside the window. With a plot from 40
// to 240 and a window from 0.5 to 1, pixel 140 gives 0.5 + 0.5 × 100 / 200 = 0.75.
double RGraphEditor::XToFraction(int32_t x) const {
    return WindowStartX + (WindowEndX - WindowStartX) * (x - Plot.Left) / (Plot.Right - Plot.Left);
}

// Measured from the bottom edge, because pixels grow downwards and values upwards: `Plot.Bottom`
// maps to `WindowStartY` and `Plot.Top` to `WindowEndY`.
double RGraphEditor::YToFraction(int32_t y) const {
    return WindowStartY + (WindowEndY - WindowStartY) * (Plot.Bottom - y) / (Plot.Bottom - Plot.Top);
}

double RGraphEditor::FractionToX(double fraction) const {
    return Plot.Left + (fraction - WindowStartX) * (Plot.Right - Plot.Left) / (WindowEndX - WindowStartX);
}

double RGraphEditor::FractionToY(double fraction) const {
    return Plot.Bottom - (Plot.Bottom - Plot.Top) * (fraction - WindowStartY) / (WindowEndY - WindowStartY);
}

bool RGraphEditor::IsInPlot(RPoint point) const {
    return point.X >= Plot.Left && point.X <= Plot.Right && point.Y >= Plot.Top && point.Y <= Plot.Bottom;
}

void RGraphEditor::ZoomInAt(RPoint point) {
    if (!IsPlotUsable()) return;
    if (HasOption(RGraphEditorOption::ZoomX)) ZoomerX->ZoomInAt(XToFraction(point.X), false);
    // The Y zoomer counts from the top, so the fraction is turned round. Both zoomers are changed
    // before the single `OnZoomerChanged` below, which shows the two axes' new windows together.
    if (HasOption(RGraphEditorOption::ZoomY)) ZoomerY->ZoomInAt(1 - YToFraction(point.Y), false);
    OnZoomerChanged();
}

void RGraphEditor::ZoomOutAt(RPoint point) {
    if (!IsPlotUsable()) return;
    if (HasOption(RGraphEditorOption::ZoomX)) ZoomerX->ZoomOutAt(XToFraction(point.X), false);
    if (HasOption(RGraphEditorOption::ZoomY)) ZoomerY->ZoomOutAt(1 - YToFraction(point.Y), false);
    OnZoomerChanged();
}

// Turns the zoomer's top-down position into a bottom-up window. A page of 0.25 at position 0 gives
// the window 0.75 to 1, the top quarter of the data.
void RGraphEditor::ReadYWindow() {
    WindowStartY = 1 - ZoomerY->GetPageSize() - ZoomerY->GetPosition();
    WindowEndY = 1 - ZoomerY->GetPosition();
}

// Both callers hold the exclusive lock and have already updated the Y window, so a graph sees the
// new view from `OnViewChanged`.
void RGraphEditor::NotifyGraphs() {
    for (size_t i = 0; i < Graphs.size(); ++i) Graphs[i]->OnViewChanged(*this);
}

void RGraphEditor::OnZoomerChanged() {
    const auto lock = LockExclusive();
    // Must come before the graphs are notified, or they would work with the previous Y window.
    ReadYWindow();
    Repaint();
    NotifyGraphs();
}

// Layout

RSize RGraphEditor::ComputeContentSize() {
    const RRect margins = GetMargins();
    return {LabelSpacingX + margins.Left + margins.Right, margins.Top + margins.Bottom + 30};
}

RSize RGraphEditor::ComputeMinimalContentSize() {
    const RSize size = ComputeContentSize();
    return {size.Width + 96, size.Height + 96};
}

RExpandFlags RGraphEditor::GetExpandFlags() const {
    return RExpand::Both;
}

// Plot, frame and overlay area are set before `OnViewChanged`, so the graphs can read the new
// geometry there. With a client area from 0 to 299 and side margins of 41 and 5, the plot runs
// from 41 to 294.
void RGraphEditor::UpdateClientArea() {
    const auto lock = LockExclusive();
    RControl::UpdateClientArea();
    const RRect client = GetClientRect();
    const RRect margins = GetMargins();
    Plot = {client.Left + margins.Left, client.Top + margins.Top, client.Right - margins.Right,
            client.Bottom - margins.Bottom};
    Frame = {Plot.Left - 1, Plot.Top - 1, Plot.Right + 1, Plot.Bottom + 1};
    OverlayArea = {Plot.Left - 2, client.Top, client.Right, Plot.Bottom + 2};
    ZoomerX->SetVisible(HasOption(RGraphEditorOption::ZoomX));
    ZoomerY->SetVisible(HasOption(RGraphEditorOption::ZoomY));
    for (size_t i = 0; i < Graphs.size(); ++i) {
        RGraph& graph = *Graphs[i];
        graph.OnViewChanged(*this);
        if (!graph.Flags.Has(RGraphFlag::Overlay) || !graph.OverlayPainter) continue;
        graph.OverlayPainter->SetPosition({OverlayArea.Left, OverlayArea.Top});
        graph.OverlayPainter->SetSize(OverlayArea.GetSize());
    }
}

// Input

void RGraphEditor::StartDrag(RPoint point, RGraphEditorOption mode) {
    // Both corners start at the same point, so a release without movement leaves an empty
    // rectangle. They are kept as fractions, which stay with the data and are turned back into
    // pixels at each paint.
    DragStart = DragEnd = {XToFraction(point.X), YToFraction(point.Y)};
    Options.Set(mode);
    Invalidate();
}

void RGraphEditor::EndZoomRectangle() {
    Options.Clear(RGraphEditorOption::ZoomRectangle);
    // The drag may run in any direction, so the corners are sorted first.
    const double left = std::min(DragStart.X, DragEnd.X);
    const double right = std::max(DragStart.X, DragEnd.X);
    const double bottom = std::min(DragStart.Y, DragEnd.Y);
    const double top = std::max(DragStart.Y, DragEnd.Y);
    if (right - left < kNothing || top - bottom < kNothing) return Invalidate();
    ZoomerX->SetPageSize(right - left, false);
    ZoomerX->SetPosition(left, false);
    ZoomerY->SetPageSize(top - bottom, false);
    // The zoomer's position is the distance from the top. A rectangle from 0.6 to 0.9 gives page
    // 0.3 and position 0.1, which `ReadYWindow` turns back into 0.6 to 0.9.
    ZoomerY->SetPosition(1 - top, false);
    OnZoomerChanged();
}

void RGraphEditor::Scroll(RPoint point) {
    const double x = XToFraction(point.X);
    const double y = YToFraction(point.Y);
    // Moves the view so that the grabbed value returns under the mouse: grabbed at 0.5 and now
    // over 0.6, the position falls by 0.1. The Y difference has the opposite sign because its
    // zoomer runs downwards.
    ZoomerX->SetPosition(ZoomerX->GetPosition() + DragStart.X - x, false);
    ZoomerY->SetPosition(y + ZoomerY->GetPosition() - DragStart.Y, false);
    OnZoomerChanged();
    // The window has moved, so the same pixel now stands for another fraction. Taking it afresh
    // keeps the next step relative to where the view really ended up, for example when it could
    // not follow the mouse the whole way.
    DragStart = {XToFraction(point.X), YToFraction(point.Y)};
}

bool RGraphEditor::HandleZoomMouse(const RSystemEvent& event, RPoint point) {
    const bool alt = event.Modifiers.Has(RModifier::Alt);
    const bool inPlot = IsInPlot(point);
    switch (event.Kind) {
        case RSystemEvent::LeftButtonDown:
            if (!alt || !inPlot) return false;
            StartDrag(point, event.Modifiers.Has(RModifier::Ctrl) ? RGraphEditorOption::Scrolling
                                                                  : RGraphEditorOption::ZoomRectangle);
            return true;
        case RSystemEvent::LeftButtonUp:
            // A release ends either drag wherever the mouse is and whether or not Alt is still
            // held. After scrolling, the event still goes on to the graphs.
            Options.Clear(RGraphEditorOption::Scrolling);
            if (!HasOption(RGraphEditorOption::ZoomRectangle)) return false;
            EndZoomRectangle();
            return true;
        case RSystemEvent::LeftDoubleClick:
            if (alt && inPlot) ZoomOutAt(point);
            return false;
        case RSystemEvent::RightDoubleClick:
            if (alt && inPlot) ZoomInAt(point);
            return false;
        case RSystemEvent::MouseMove:
            // Comes before the drag branches, which return early, so the hover box follows the
            // mouse during a drag as well.
            if (HasOption(RGraphEditorOption::HoverValue)) Invalidate();
            if (HasOption(RGraphEditorOption::Scrolling)) {
                Scroll(point);
                return true;
            }
            if (HasOption(RGraphEditorOption::ZoomRectangle)) {
                DragEnd = {XToFraction(point.X), YToFraction(point.Y)};
                Invalidate();
                return true;
            }
            return false;
        default: return false;
    }
}

bool RGraphEditor::HandleZoomKeys(const RSystemEvent& event, RPoint point) {
    switch (event.Kind) {
        case RSystemEvent::MouseWheel:
            if (RMouseWheel::Steps(event.WheelDelta) < 0) {
                ZoomOutAt(point);
            } else {
                ZoomInAt(point);
            }
            return true;
        case RSystemEvent::KeyDown:
            switch (event.Key) {
                case RKey::Left: ZoomerX->ScrollBackward(true); return true;
                case RKey::Up: ZoomerY->ScrollBackward(true); return true;
                case RKey::Right: ZoomerX->ScrollForward(true); return true;
                case RKey::Down: ZoomerY->ScrollForward(true); return true;
                default: return RControl::ProcessEvent(event);
            }
        case RSystemEvent::KeyUp:
            // The releases of the arrow keys are consumed like their presses. The comparison takes
            // the key codes from Left to Down as one run.
            if (event.Key >= RKey::Left && event.Key <= RKey::Down) return true;
            return RControl::ProcessEvent(event);
        case RSystemEvent::Character: {
            const bool zoomX = HasOption(RGraphEditorOption::ZoomX);
            const bool zoomY = HasOption(RGraphEditorOption::ZoomY);
            if (event.CodeUnit < u'0' || event.CodeUnit > u'9' || !(zoomX || zoomY)) return false;
            // Key 1 gives level 0 and a zoom of 1, key 2 gives 0.75, and key 0 comes last with
            // level 9, about 0.075.
            const int32_t level = event.CodeUnit == u'0' ? 9 : event.CodeUnit - u'1';
            const double zoom = std::pow(kDigitZoom, level);
            if (zoomX) ZoomerX->SetZoom(zoom, true);
            if (zoomY) ZoomerY->SetZoom(zoom, true);
            return true;
        }
        default: return RControl::ProcessEvent(event);
    }
}

bool RGraphEditor::ProcessEvent(const RSystemEvent& event) {
    const RPoint point = FromWindow(event.Position);
    // A plot under 2 pixels maps no pixel to a value: it neither zooms nor starts a drag.
    const bool usable = IsPlotUsable();
    if (usable && HasOption(RGraphEditorOption::ZoomX) && HasOption(RGraphEditorOption::ZoomY) &&
        HandleZoomMouse(event, point)) {
        return true;
    }
    if (usable) {
        const auto lock = LockShared();
        // Input is offered from the first graph on. `DrawGraphs` paints from the last to the
        // first, so within one pass the topmost graph is asked first.
        for (size_t i = 0; i < Graphs.size(); ++i) {
            RGraph& graph = *Graphs[i];
            if (!graph.Flags.Has(RGraphFlag::Input | RGraphFlag::Shown) || !graph.ProcessEvent(*this, event)) continue;
            // The base class also sees a mouse event that a graph has taken; its answer is
            // ignored.
            if (!event.IsKeyboard()) RControl::ProcessEvent(event);
            return true;
        }
    }
    return HandleZoomKeys(event, point);
}

RCursorChoice RGraphEditor::GetCursor(RPoint point) {
    const auto lock = LockShared();
    // A running drag decides the cursor before any graph is asked, so it doesn't change as the
    // mouse crosses graph items.
    if (HasOption(RGraphEditorOption::Scrolling)) return RStdCursor::Move;
    if (HasOption(RGraphEditorOption::ZoomRectangle)) return RStdCursor::Cross;
    for (size_t i = 0; i < Graphs.size(); ++i) {
        RGraph& graph = *Graphs[i];
        if (!graph.Flags.Has(RGraphFlag::Input | RGraphFlag::Shown)) continue;
        if (const auto cursor = graph.GetCursor(*this, point)) return *cursor;
    }
    const RModifiers held = GetMouseButtons();
    const bool zooms = HasOption(RGraphEditorOption::ZoomX) || HasOption(RGraphEditorOption::ZoomY);
    if (!held.Has(RModifier::Alt) || !zooms) return RControl::GetCursor(point);
    return held.Has(RModifier::Ctrl) ? RStdCursor::Move : RStdCursor::Cross;
}

// State and help

bool RGraphEditor::SaveState(RXmlItem& item) {
    const auto lock = LockExclusive();
    bool saved = RControl::SaveState(item);
    for (size_t i = 0; i < Graphs.size(); ++i) {
        // The call stands left of `||` on purpose: the other way round, one saved state would stop
        // the remaining graphs from being saved.
        saved = Graphs[i]->SaveState(item.GetOrCreateSubItem(GraphItemName(i))) || saved;
    }
    return saved;
}

void RGraphEditor::LoadState(const RXmlItem& item) {
    const auto lock = LockExclusive();
    RControl::LoadState(item);
    for (size_t i = 0; i < Graphs.size(); ++i) {
        // A graph without a stored item keeps its present state.
        if (const RXmlItem* graphItem = item.FindSubItem(GraphItemName(i))) Graphs[i]->LoadState(*graphItem);
    }
    // The Y window isn't bound to its zoomer, so it has to be read again after the base class has
    // loaded.
    ReadYWindow();
    Repaint();
    NotifyGraphs();
}

void RGraphEditor::BuildHelp(RXmlItem& item) {
    const auto lock = LockShared();
    RControl::BuildHelp(item);
    item.SetAttribute("controlname", RTranslate("Graph editor"));
    item.SetAttribute("control", RTranslate("Graph editor will show and edit one or more graphs."));
    const bool zoomX = HasOption(RGraphEditorOption::ZoomX);
    const bool zoomY = HasOption(RGraphEditorOption::ZoomY);
    if (zoomX || zoomY) {
        item.AddSubItem("controlitem")
            .SetText(
                RTranslate("<control>Zoomers</control> below and on the right control zoom and position of the view."));
    }
    // The Alt gestures need both axes, since `ProcessEvent` calls `HandleZoomMouse` only when both
    // can zoom.
    if (zoomX && zoomY) {
        for (const char* line :
             {"<control>Mouse wheel</control> zooms in or out. Alternatively you can zoom in using <control>Alt + "
              "right button double click</control> and out using <control>Alt + left button double "
              "click</control>. You can also use keyboard <control>numbers 0 to 9</control> to quickly set zoom "
              "level.",
              "<control>Drag a rectangle using the left mouse button while holding Alt</control> zooms into the "
              "selected rectangle if possible.",
              "<control>Drag using the left mouse button while holding Alt and Ctrl</control> to scroll the view. "
              "This is not possible when zoomed all the way out."}) {
            item.AddSubItem("controlitem").SetText(RTranslate(line));
        }
    }
    for (size_t i = 0; i < Graphs.size(); ++i) Graphs[i]->BuildHelp(item);
}
