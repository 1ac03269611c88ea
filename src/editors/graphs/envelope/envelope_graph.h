#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/event.h"
#include "core/event_params.h"
#include "core/lock.h"
#include "core/object.h"
#include "core/shared.h"
#include "dsp/envelope/envelope.h"
#include "dsp/envelope/envelope_computer.h"
#include "editors/graphs/axis_renderers.h"
#include "editors/graphs/graph.h"
#include "presets/preset_manager.h"

class RBitmap;
class RContentData;
class RGraphEditor;
class RXmlItem;

/// The gesture in progress while `REnvelopeGraph::IsDragging`.
enum class REnvelopeDragKind : int32_t {
    RubberBand,
    MovePoint,
    MoveSelection,
    Curvature,
    Segment,
    SmoothingLeft,
    SmoothingRight,
};

/// Shows an envelope in a graph editor and lets the user edit it with the mouse, the keyboard and the point menu.
/// The graph starts with an empty envelope of its own; an owner shows its own envelope with `SetEnvelope`, handing
/// the lock that guards it from the owner's other threads (the signal generator computes its waveform from the
/// points). Every read and write of the points made here holds that lock; it must be re-entrant.
///
///     REnvelopeGraph graph;                        // a member of the owner
///     graph.SetEnvelope(&generator.Envelope, &generator.Lock);
///     editor.AddGraph(graph, true);
///     graph.OnChange.Connect(this, &Owner::Recompute);
///
/// GUI thread, except `InvalidateEditor`.
class REnvelopeGraph : public RGraph, public RObject {
public:
    REnvelopeGraph();
    ~REnvelopeGraph() override;

    // The envelope

    /// Shows `envelope`, not owned, guarded by `lock` (null: only the GUI thread touches it); null returns to an
    /// empty envelope of the graph's own and drops the lock. Any drag ends.
    void SetEnvelope(REnvelope* envelope, RSynchronizer* lock);
    /// Gives the graph a new, empty envelope of its own and drops a foreign one with its lock.
    void DeleteOwnedPointList();
    REnvelope& GetEnvelope() const { return *Envelope; }
    /// Null when nothing guards the envelope.
    RSynchronizer* GetLock() const { return EnvelopeLock; }
    bool OwnsEnvelope() const { return OwnEnvelope != nullptr; }
    /// Holds the envelope lock for a scope.
    RSynchronizer::Locker LockEnvelope() const { return RSynchronizer::Locker(EnvelopeLock); }

    // Change notification. Both events are posted with the graph as sender, the first before the second; the
    // envelope editors forward the first.

    REvent<ROnNotifyParams> OnChange;
    REvent<ROnNotifyParams> OnAfterChange;

    /// After a change (`changed`): posts both events when `NotifyImmediately`, else marks the change as pending.
    /// `false` forgets a pending change.
    void NotifyChanged(bool changed = true);
    /// Posts both events now, whatever the flags.
    void PostChangeEvents();
    /// The preset manager replaced the envelope's contents: ends any drag and posts both events.
    void OnPresetApplied();
    /// When clear, a change only marks itself pending until the gesture ends.
    bool NotifyImmediately = true;

    /// Has the whole editor repainted by its invalidator's thread. Any thread.
    static void InvalidateEditor(RGraphEditor& editor);

    // Settings of the owner

    /// Filled from `FillBaseline` under the curve.
    bool FillArea = true;
    double FillBaseline = 0.0;
    /// Deleting stops at the minimum, inserting at the maximum.
    int32_t MinimumPoints = 0;
    int32_t MaximumPoints = 2147483647;
    /// The text shown while a point is dragged; empty: the editor's point text.
    std::function<RString(const REnvelopeGraph& graph, const REnvelopePoint& point)> PointText;
    /// The step values and count that the envelope's step sequencer last generated; the count is -1 until then.
    std::array<float, 32> StepValues{};
    int32_t StepCount = -1;

    // The RGraph operations

    void GetRange(double& minimumX, double& maximumX, double& minimumY, double& maximumY) const override;
    void Draw(RGraphEditor& editor, RDrawer& drawer) override;
    bool ProcessEvent(RGraphEditor& editor, const RSystemEvent& event) override;
    std::optional<RCursorChoice> GetCursor(RGraphEditor& editor, RPoint point) override;
    void BuildHelp(RXmlItem& item) override;
    void OnViewChanged(RGraphEditor& editor) override;
    /// The envelope, under its lock.
    bool SaveState(RXmlItem& item) override;
    /// Under the envelope lock; ends any drag, since the points it names are gone.
    void LoadState(const RXmlItem& item) override;

    // Presets of envelope shapes: the envelope with its limits in front ("minx", "maxx", "miny", "maxy").

    bool SavePresetData(RXmlItem& preset);
    /// Takes the shape under the lock, keeping the limits (see `REnvelope::SaveSettings`), then `OnPresetApplied`.
    bool LoadPresetData(const RXmlItem& preset);
    bool GetPresetName(const RXmlItem& /*preset*/, RString& /*name*/) { return false; }
    bool SavePreset(RXmlItem& preset, int32_t /*index*/, RControl* /*parent*/, bool /*keepName*/) {
        return SavePresetData(preset);
    }
    bool LoadPreset(RXmlItem& preset, RControl* /*parent*/) { return LoadPresetData(preset); }
    /// A picture of the curve that `preset` would give `owner`'s envelope, made only when the preset's limits are the
    /// envelope's (an absent limit counts as the envelope's): 48 by 48 pixels scaled by `control`'s style, in its
    /// colours, on a transparent and faintly framed background. `content` is made unique and borrows the picture,
    /// which goes to `picture`. False, leaving both alone, for a preset of other limits. Holds the envelope lock.
    static bool DrawPresetPreview(const REnvelopeGraph& owner, const RXmlItem& preset, RShared<RContentData>& content,
                                  std::unique_ptr<RBitmap>& picture, const RControl& control);

    /// Takes the graph's range into `editor` again and repaints it, as after the envelope's limits changed.
    void ResetVisibleRange(RGraphEditor& editor);

    // The mapping, as of the last `OnViewChanged`

    double XToPixel(double x) const { return (x + OffsetX) * ScaleX + OriginX; }
    double YToPixel(double y) const { return (y + OffsetY) * ScaleY + OriginY; }
    double PixelToX(double column) const { return (column - OriginX) * InverseScaleX - OffsetX; }
    double PixelToY(double row) const { return (row - OriginY) * InverseScaleY - OffsetY; }

    // Hit tests, in editor pixels; -1 when nothing is near. Each takes the envelope lock.

    int32_t HitTestPoint(RGraphEditor& editor, RPoint point) const;
    int32_t HitTestCurvature(RGraphEditor& editor, RPoint point) const;
    int32_t HitTestLine(RGraphEditor& editor, RPoint point) const;
    /// `leftSide` tells whether the mouse lies left of the point.
    int32_t HitTestSmoothing(RGraphEditor& editor, RPoint point, bool& leftSide) const;

    /// The grid position nearest to a fraction of the envelope's X (Y) span; 0 and 1 count as grid positions.
    double SnapX(RGraphEditor& editor, double fraction) const;
    double SnapY(RGraphEditor& editor, double fraction) const;

    // Point-list operations; the caller holds the envelope lock.

    /// The smoothing zone of point `index`: to the middles between it and its neighbours, or both sides to the
    /// nearer middle with `kEnvelopeProportional`.
    static void GetSmoothingArea(const REnvelopePoints& points, int32_t index, double& left, double& right);
    static int32_t CountSelected(const REnvelopePoints& points);
    static void SelectAll(REnvelopePoints& points);
    static void DeselectAll(REnvelopePoints& points);
    /// Removes every selected point that is fixed in neither axis, locked ones included.
    static void DeleteSelected(REnvelopePoints& points);
    /// The indexes of the selected points, or of every point when none is selected.
    static std::vector<int32_t> GetCommandPoints(const REnvelopePoints& points);

    // Editing operations; each takes the envelope lock.

    /// Inserts a point at a mouse position (editor pixels) and makes it the drag index. `direction` is 0 for a plain
    /// insertion, negative while drawing to the right (the point behind may go), positive while drawing to the left.
    void InsertPoint(RGraphEditor& editor, RPoint point, int32_t direction);
    /// One step of freehand drawing from column `previousX` to `point`.
    void DrawTo(RGraphEditor& editor, RPoint point, int32_t previousX);
    /// Removes the free point under the mouse while the envelope has more than `MinimumPoints`; true when it did. A
    /// point found there that may not go becomes the drag index, as a press would make it.
    bool DeletePointAt(RGraphEditor& editor, RPoint point);
    /// Removes the free points in the columns swept from `fromX` to `toX`, `toX` itself left out, and in the 3 columns
    /// beyond `fromX`, away from `toX` (or after it, when the two are the same).
    void ErasePointsInColumns(RGraphEditor& editor, int32_t fromX, int32_t toX);

    /// The text of the segment that starts at `point`, by its control type: its curvature, or its repetitions.
    static RString GetSegmentText(const REnvelopePoint& point);

    // The drag

    bool IsDragging() const { return Dragging; }
    REnvelopeDragKind GetDragKind() const { return DragKind; }
    /// The point or segment dragged; -1 when it is gone.
    int32_t GetDragIndex() const { return DragIndex; }
    /// Ends the drag in progress. Whatever removes points from outside a gesture calls this.
    void EndDrag();

    /// The renderer that `OnViewChanged` lends the editor for a unit override of x.
    RAxisRendererIntegers& GetXAxisRenderer() { return XAxis; }
    /// Sets or clears the editor's override renderers from the envelope's unit overrides, under its data lock.
    void ApplyUnitOverrides(RGraphEditor& editor);

private:
    friend class REnvelopeGraphMenu;

    // Drawing (envelope_graph_drawing.cpp)
    struct Palette;
    void DrawCurve(RDrawer& drawer, const REnvelope& copy, const std::vector<double>& samples, int32_t left,
                   int32_t right, const Palette& palette) const;
    void DrawFill(RDrawer& drawer, const REnvelope& copy, const std::vector<double>& samples, int32_t left,
                  const RRect& plot, const Palette& palette) const;
    void DrawDecorations(RGraphEditor& editor, RDrawer& drawer, const REnvelope& copy, const Palette& palette);
    void DrawHandles(RDrawer& drawer, const REnvelope& copy, const Palette& palette) const;
    RString GetDragText(RGraphEditor& editor, const REnvelope& copy) const;
    RString GetPointText(RGraphEditor& editor, const REnvelopePoint& point) const;

    /// The property bits of a segment type (`REnvelope::kUsesCurvature` and the others); none for an unknown type.
    static uint32_t SegmentProperties(int32_t type);
    /// The curvature handle of segment `index` in values; false for a type without one.
    bool GetHandlePosition(const REnvelopePoints& points, int32_t index, double& x, double& y) const;
    double ToValueX(RGraphEditor& editor, int32_t column) const;
    double ToValueY(RGraphEditor& editor, int32_t row) const;
    void UpdateMapping(RGraphEditor& editor);
    void RemoveTrailPoint(RPoint point, int32_t direction);
    /// Validates the envelope and returns where the point at `index` went: -1 when it was dropped.
    int32_t ValidateTracking(int32_t index);
    /// A flag bit that validation carries along with a point; set and cleared within one hold of the lock.
    static constexpr uint32_t kTracked = 0x100;

    // Input (envelope_graph_input.cpp)
    bool OnLeftDown(RGraphEditor& editor, const RSystemEvent& event, RPoint point);
    bool OnMove(RGraphEditor& editor, const RSystemEvent& event, RPoint point);
    bool OnLeftUp(RGraphEditor& editor, const RSystemEvent& event);
    bool OnDoubleClick(RGraphEditor& editor, RPoint point);
    bool OnContextMenu(RGraphEditor& editor, const RSystemEvent& event, RPoint point);
    bool OnWheel(RGraphEditor& editor, const RSystemEvent& event, RPoint point);
    bool OnKeyUp(RGraphEditor& editor, const RSystemEvent& event);
    void DragPoints(RGraphEditor& editor, const RSystemEvent& event, RPoint point);
    void DragCurvature(RPoint point, double mouseX, double mouseY);
    void DragSegment(RGraphEditor& editor, const RSystemEvent& event, RPoint point);
    void DragSmoothing(double mouseX);
    double SnappedX(RGraphEditor& editor, double x) const;
    double SnappedY(RGraphEditor& editor, double y) const;

    REnvelope* Envelope = nullptr;
    std::unique_ptr<REnvelope> OwnEnvelope;
    RSynchronizer* EnvelopeLock = nullptr;

    double OffsetX = 0, ScaleX = 1, InverseScaleX = 1, OriginX = 0;
    double OffsetY = 0, ScaleY = 1, InverseScaleY = 1, OriginY = 0;
    double ReciprocalSpanX = 1, ReciprocalSpanY = 1;

    bool Dragging = false;
    bool ChangePending = false;
    REnvelopeDragKind DragKind = REnvelopeDragKind::RubberBand;
    /// The point dragged, or the first point of the dragged segment; -1 for none.
    int32_t DragIndex = -1;
    RPoint LastMouse{};
    /// In values, in the order the mouse made them.
    double BandX1 = 0, BandY1 = 0, BandX2 = 0, BandY2 = 0;

    /// Reflects the envelope as it was at the last draw; the on-curve handles and the line hit test use it.
    mutable REnvelopeComputer Evaluator;
    /// Lent to the editor as its data lock when it has none.
    RLock OwnLock;
    RAxisRendererIntegers XAxis;
    RAxisRendererIntegers YAxis;
};

/// The manager of envelope shape presets, kind word "renvelope"; a member of the controls that embed the graph.
class REnvelopeGraphPresetManager : public RPresetManagerT<REnvelopeGraph> {};
