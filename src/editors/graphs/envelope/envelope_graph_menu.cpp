/*
 * Builds and runs the modal menu that edits a given list of envelope points and some settings of
 * the envelope itself. The constructor drops indices that are out of range and adds the rows;
 * while the menu is open, its controls write straight into the envelope. Changes of point
 * properties go through ForEachPoint, which locks, edits and then notifies. Insert and clear
 * instead end the menu with a result value, on which ExecuteMenu acts afterwards. Points holds
 * plain indices, so operations that may reorder or drop points tag them with MarkPoints first and
 * rebuild the list with RemapPoints.
 */
#include "editors/graphs/envelope/envelope_graph_menu.h"

#include <algorithm>

#include "core/entry_guard.h"
#include "core/formatter.h"
#include "core/library.h"
#include "core/translation.h"
#include "core/weak_ptr.h"
#include "editors/graphs/envelope/envelope_graph.h"
#include "editors/graphs/graph_editor.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/button_variants.h"
#include "gui_controls/controls/check_box.h"
#include "gui_controls/controls/selector.h"
#include "gui_controls/lists/menu.h"
#include "gui_core/content_data.h"
#include "gui_core/layout_corner.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"

namespace {

// The range of unit counts that the grid menu offers; ApplyUnits turns anything below the first
// into 0, which means no override.
constexpr int32_t kFirstUnits = 3;
constexpr int32_t kLastUnits = 16;

// One fixed axis is enough here, unlike for dragging: the test decides which points survive
// clearing.
bool IsFixed(const REnvelopePoint& p) {
    return p.Has(kEnvelopeFixedX) || p.Has(kEnvelopeFixedY);
}

RValueStorage<int8_t> BoxState(bool on) {
    return RValueStorage<int8_t>(static_cast<int8_t>(on ? 1 : 0));
}

// Touches only the given bit, so the selection and the other properties of the point stay as they
// are.
void SetPointFlag(REnvelopePoint& p, uint32_t flag, bool on) {
    if (on) {
        p.Flags |= flag;
    } else {
        p.Flags &= ~flag;
    }
}

}  // namespace

// Keeps references to the editor, the graph and its envelope, and must not use them once they are
// gone; ExecuteMenu checks this after the modal loop.
REnvelopeGraphMenu::REnvelopeGraphMenu(RGraphEditor& editor, REnvelopeGraph& graph, RPoint position,
                                       std::vector<int32_t> points, bool allowInsert)
    : RWindowMenu("EnvelopeMenu"_s),
      Editor(editor),
      Envelope(graph.GetEnvelope()),
      Graph(graph),
      Points(std::move(points)),
      Position(position) {
    RGuardEntry("REnvelopeGraphMenu::REnvelopeGraphMenu", [&] {
        {
            const auto lock = Graph.LockEnvelope();
            const auto count = static_cast<int32_t>(Envelope.Points.size());
            // The caller has released the envelope lock since it collected the indices, so the
            // envelope may have become shorter. The panels below index the envelope with
            // Points.front() and rely on this check.
            std::erase_if(Points, [&](int32_t i) { return i < 0 || i >= count; });
            LockedCount = static_cast<int32_t>(std::count_if(
                Points.begin(), Points.end(), [&](int32_t i) { return Envelope.Points[i].Has(kEnvelopeLocked); }));
        }
        RString title;
        // Tested before the single point, so the only point of an envelope is titled as all
        // points.
        if (Points.size() == Envelope.Points.size()) {
            title = RTranslate("Properties of all points"_s);
        } else if (Points.size() == 1) {
            title = RTranslate("Point properties"_s);
        } else {
            title = RFormat(RTranslate("Properties of {0} points"_s), static_cast<int32_t>(Points.size()));
        }
        SetText(title, RCaptionType::Normal);
        {
            const auto lock = LockExclusive();
            SetControlType(RControlType::Window);
        }
        Repaint();
        BottomLayout = &AddLayout<RLayoutBottom>();
        OkButton = &BottomLayout->Add<RButton>("okbutton"_s, RButton::Kind::Ok);
        OkButton->MinimalClientSize.Height = 20;
        OkButton->SetDefault();
        ClearFlag(RControlFlag::SaveSubControlState);
        BuildGlobalRows();
        BuildSnapRows();
        BuildCommandRows(allowInsert);
        // The panels below take their start values from the first listed point, so they need at
        // least one.
        if (Points.empty()) {
            AddLayout<RLayoutOccupyBorder>(0, 2, 0, 0);
            return;
        }
        // An empty first bitmap means that the previews are not rendered yet. BuildCurvaturePanel
        // puts them into its items, so this has to come first.
        if (Previews[0].GetWidth() == 0 || Previews[0].GetHeight() == 0) RenderCurveTypePreviews(Editor);
        BuildCurvaturePanel();
        BuildSmoothingPanel();
    });
}

REnvelopeGraphMenu::~REnvelopeGraphMenu() = default;

// Building

void REnvelopeGraphMenu::BuildGlobalRows() {
    RLayout& row = AddLayout<RLayoutTop>();
    DrawingModeBox = &row.Add<RCheckBoxWithInfo>(
        "DrawingMode"_s, RTranslate("Drawing mode"_s),
        RTranslate("Drawing mode hides smoothing and curvatures and lets you draw the shape."_s),
        BoxState(Envelope.DrawingMode != 0));
    DrawingModeBox->OnNotify.Connect(this, &REnvelopeGraphMenu::OnGlobalChange);
    // Ticked only when all listed points are locked. With 2 of 3 locked it starts off, and ticking
    // it locks all three.
    LockedBox = &row.Add<RCheckBoxWithInfo>("Locked"_s, RTranslate("Locked"_s),
                                            RTranslate("Locked points cannot be moved or changed."_s),
                                            BoxState(LockedCount == static_cast<int32_t>(Points.size())));
    LockedBox->OnNotify.Connect(this, &REnvelopeGraphMenu::OnLockChange);
}

void REnvelopeGraphMenu::BuildSnapRows() {
    // Adds the check box and grid button of one axis and returns the box, so that OnGlobalChange
    // can read its state later.
    const auto addRow = [&](const char* id, const char* caption, int8_t state, bool yAxis) {
        // A row of its own, so that the button beside the box leaves its information line whole.
        RLayout& row = AddLayout<RLayoutTop>();
        auto& box = row.Add<RCheckBoxWithInfo>(
            RString(id), RTranslate(RString(caption)),
            RTranslate("In snap to grid mode most operations are moved to the nearest grid."_s), BoxState(state != 0));
        box.OnNotify.Connect(this, &REnvelopeGraphMenu::OnGlobalChange);
        auto& button =
            box.AddLayout<RLayoutRight>().Add<RButton>("Menu"_s, RContentData::CreateFromIcon(RStdIcon::Process));
        button.Placement.Ratio.Y = 0;
        // The axis is bound as an argument, so one handler serves both buttons.
        button.OnClick.Connect(this, &REnvelopeGraphMenu::OnGridMenu, yAxis);
        return &box;
    };
    // An axis without grid lines gets no row, and its box pointer is not assigned.
    if (!Editor.GridX.empty()) SnapXBox = addRow("SnaptogridX", "Snap to grid X", Envelope.SnapToGridX, false);
    if (!Editor.GridY.empty()) SnapYBox = addRow("SnaptogridY", "Snap to grid Y", Envelope.SnapToGridY, true);
}

void REnvelopeGraphMenu::BuildCommandRows(bool allowInsert) {
    RLayout& row = AddLayout<RLayoutTop>();
    const auto count = static_cast<int64_t>(Envelope.Points.size());
    if (allowInsert) {
        auto& insert = row.Add<RButtonWithInfo>("Insert"_s, RTranslate("Insert point"_s),
                                                RTranslate("Creates a point at mouse position."_s), RStdIcon::Pencil);
        // The button only ends the modal loop with this value. ApplyResult inserts the point after
        // the menu has closed.
        insert.SetModalValue(static_cast<RModalValue>(kInsertResult));
        insert.SetEnabled(count < Graph.MaximumPoints);
    }
    auto& steps =
        row.Add<RButtonWithInfo>("StepSequencer"_s, RTranslate("Step sequencer"_s),
                                 RTranslate("Generates the envelope from step sequencer."_s), RStdIcon::Process);
    steps.OnClick.Connect(this, &REnvelopeGraphMenu::OnStepSequencer);
    // The commands below work on the listed points and make no sense without any.
    if (Points.empty()) return;
    RLayout& commands = AddLayout<RLayoutTop>();
    // The first and last points stay in place, so there must be at least one between them.
    // OnDistribute counts again, since points can disappear while the menu is open.
    if (Points.size() > 2) {
        auto& distribute =
            commands.Add<RButtonWithInfo>("Distribute"_s, RTranslate("Distribute points"_s),
                                          RTranslate("Makes all points equally spaced."_s), RStdIcon::Process);
        distribute.OnClick.Connect(this, &REnvelopeGraphMenu::OnDistribute);
    }
    auto& randomize = commands.Add<RButtonWithInfo>(
        "Randomize"_s, RTranslate("Randomize"_s), RTranslate("Modifies Y coordinates slightly."_s), RStdIcon::Process);
    randomize.OnClick.Connect(this, &REnvelopeGraphMenu::OnRandomize);
    auto& clear = commands.Add<RButtonWithInfo>("Clear"_s, RTranslate("Clear points"_s),
                                                RTranslate("Deletes all points."_s), RStdIcon::Delete);
    clear.SetModalValue(static_cast<RModalValue>(kClearResult));
    clear.SetEnabled(count > Graph.MinimumPoints);
}

void REnvelopeGraphMenu::BuildCurvaturePanel() {
    auto& panel = AddLayout<RLayoutTop>().Add<RPanel>("Curvature"_s);
    panel.SetControlType(RControlType::Panel);
    panel.SetText(RTranslate("Curvature"_s), RCaptionType::Normal);
    CurvatureSelector = &panel.AddLayout<RLayoutTop>().Add<RSelector>("Value"_s);
    CurvatureSelector->SetValue(nullptr);
    // The items are added in the order of the type numbers, so the selected index is the type
    // itself. OnCurvatureChange relies on this.
    for (int32_t type = 0; type < REnvelope::kControlTypeCount; ++type) {
        RShared<RContentData> item = RContentData::CreateFromTextAndBitmap(REnvelope::GetControlTypeName(type),
                                                                           Previews[type], RPicturePlacement::Above);
        item.MakeUnique().Alignment = RAlignment::LeftBottom;
        CurvatureSelector->AddItem(item);
    }
    // With mixed types the selector shows only that of the first point. The clamp below maps a
    // stored type outside the list to the nearest item.
    const int32_t first = Envelope.Points[Points.front()].Type;
    CurvatureSelector->AttachValue(RValueStorage<int32_t>(std::clamp(first, 0, REnvelope::kControlTypeCount - 1)),
                                   false);
    // Connected after the start value is attached, so that showing it does not write the first
    // point's type to all the others.
    CurvatureSelector->OnNotify.Connect(this, &REnvelopeGraphMenu::OnCurvatureChange);
    auto& clear = panel.AddLayout<RLayoutTop>().Add<RButtonWithInfo>(
        "Clear"_s, RTranslate("Clear curvature"_s),
        RTranslate("Makes the curvature default value, thus straight line."_s), RStdIcon::Delete);
    clear.OnClick.Connect(this, &REnvelopeGraphMenu::OnClearCurvature);
}

void REnvelopeGraphMenu::BuildSmoothingPanel() {
    // The boxes show the state of the first point only, but changing one writes its new state to
    // all listed points.
    const REnvelopePoint& first = Envelope.Points[Points.front()];
    auto& panel = AddLayout<RLayoutTop>().Add<RPanel>("Smoothing"_s);
    panel.SetControlType(RControlType::Panel);
    panel.SetText(RTranslate("Smoothing"_s), RCaptionType::Normal);
    RLayout& sides = panel.AddLayout<RLayoutTop>();
    LockSidesBox =
        &sides.Add<RCheckBoxWithInfo>("LockSides"_s, RTranslate("Lock sides"_s),
                                      RTranslate("If enabled smoothing factor will be equal on both sides."_s),
                                      BoxState(first.Has(kEnvelopeLockSides)));
    LockSidesBox->OnNotify.Connect(this, &REnvelopeGraphMenu::OnLockSidesChange);
    ProportionalBox = &sides.Add<RCheckBoxWithInfo>(
        "Proportional"_s, RTranslate("Proportional"_s),
        RTranslate("If enabled the smoothing area size will be defined by the smaller side."_s),
        BoxState(first.Has(kEnvelopeProportional)));
    ProportionalBox->OnNotify.Connect(this, &REnvelopeGraphMenu::OnProportionalChange);
    // Only the low byte decides: 0x101 shows as on, 0x100 as off.
    FasterSmoothingBox = &panel.AddLayout<RLayoutTop>().Add<RCheckBoxWithInfo>(
        "FasterSmoothness"_s, RTranslate("Faster smoothing"_s),
        RTranslate("Enables slightly faster algorithm, which can however often cause unnecessary curving."_s),
        BoxState((first.SmoothingType & 0xFF) != 0));
    FasterSmoothingBox->OnNotify.Connect(this, &REnvelopeGraphMenu::OnSmoothnessCheckChange);
    auto& clear = panel.AddLayout<RLayoutTop>().Add<RButtonWithInfo>(
        "Clear"_s, RTranslate("Clear smoothing"_s), RTranslate("Makes the smoothing length zero, thus disabled."_s),
        RStdIcon::Delete);
    clear.OnClick.Connect(this, &REnvelopeGraphMenu::OnClearSmoothing);
}

// Running

void REnvelopeGraphMenu::ExecuteMenu() {
    RGuardEntry("REnvelopeGraphMenu::ExecuteMenu", [&] {
        // The layout comes first, because fitting the menu on the screen depends on its size.
        RecalculateLayout();
        MoveOnScreen(GetScreenMousePosition());
        // The modal loop processes events, and one of them may destroy the editor. The weak
        // pointer shows this afterwards, and the result is then dropped, since applying it uses
        // the editor and the graph.
        const RWeakPtr editor(&Editor);
        const auto result = static_cast<int32_t>(ShowModal(&Editor));
        if (editor) ApplyResult(result);
    });
}

// Handles the two results that are carried out after closing; with any other value nothing happens
// here.
void REnvelopeGraphMenu::ApplyResult(int32_t result) {
    if (result == kInsertResult) {
        Graph.InsertPoint(Editor, Position, 0);
        return;
    }
    if (result != kClearResult) return;
    {
        const auto lock = Graph.LockEnvelope();
        REnvelopePoints& points = Envelope.Points;
        std::vector<int32_t> doomed = Points;
        // Erasing from the highest index down leaves the remaining indices valid. For 1 and 3,
        // erasing 1 first would move the second point to 2, and 3 would hit its neighbour.
        std::sort(doomed.begin(), doomed.end());
        for (auto i = doomed.rbegin(); i != doomed.rend(); ++i) {
            // Points fixed on either axis are kept, and indices that have run past the end are
            // skipped.
            if (*i < static_cast<int32_t>(points.size()) && !IsFixed(points[*i])) points.erase(points.begin() + *i);
        }
        // The erasures shifted the indices, so neither the graph's drag nor the list may go on
        // using the old ones.
        Graph.EndDrag();
        Points.clear();
    }
    PostNotify();
}

// Callers release the envelope lock before this, so the receivers do not run under it.
void REnvelopeGraphMenu::PostNotify() {
    Graph.OnChange.Post({&Graph});
    Graph.OnAfterChange.Post({this});
    Editor.Invalidate();
}

RCheckBoxWithInfo* REnvelopeGraphMenu::GetCheckBox(const RString& id) const {
    // Boxes that were not built are null and skipped, such as the smoothing boxes when no point is
    // listed.
    for (RCheckBoxWithInfo* box :
         {DrawingModeBox, SnapXBox, SnapYBox, LockedBox, ProportionalBox, LockSidesBox, FasterSmoothingBox}) {
        if (box && box->GetId() == id) return box;
    }
    return nullptr;
}

// A missing box counts as unchecked, as does any state other than On.
bool REnvelopeGraphMenu::IsChecked(const RCheckBoxWithInfo* box) const {
    return box && box->GetState() == RCheckBoxState::On;
}

// Tags the listed points with a flag that travels with them when the vector is sorted or
// shortened. Each use must be followed by RemapPoints, which clears the tags again. Call both
// under the envelope lock.
void REnvelopeGraphMenu::MarkPoints() {
    REnvelopePoints& points = Envelope.Points;
    for (const int32_t i : Points) {
        if (i >= 0 && i < static_cast<int32_t>(points.size())) points[i].Flags |= REnvelopeGraph::kTracked;
    }
}

// Rebuilds the list from the tags in ascending order and leaves out points that were dropped. If
// points 1 and 2 of four are tagged and the last one moves to the front, the list becomes 2 and 3.
void REnvelopeGraphMenu::RemapPoints() {
    Points.clear();
    REnvelopePoints& points = Envelope.Points;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!points[i].Has(REnvelopeGraph::kTracked)) continue;
        points[i].Flags &= ~REnvelopeGraph::kTracked;
        Points.push_back(static_cast<int32_t>(i));
    }
}

// The change runs under the envelope lock and the notification follows after its release. Nothing
// is sorted or validated here, so the change must leave the number of points and their coordinates
// alone.
void REnvelopeGraphMenu::ForEachPoint(const char* name, const std::function<void(REnvelopePoint& point)>& change) {
    RGuardEntry(name, [&] {
        {
            const auto lock = Graph.LockEnvelope();
            REnvelopePoints& points = Envelope.Points;
            for (const int32_t i : Points) {
                // Checked at each use, because the envelope can become shorter while the menu is
                // open.
                if (i >= 0 && i < static_cast<int32_t>(points.size())) change(points[i]);
            }
        }
        PostNotify();
    });
}

// Handlers

void REnvelopeGraphMenu::OnGlobalChange() {
    RGuardEntry("REnvelopeGraphMenu::OnGlobalChange", [&] {
        // One handler serves the drawing and snap boxes: it reads them all again, which rewrites
        // the same value for those that did not change.
        Envelope.DrawingMode = IsChecked(DrawingModeBox) ? 1 : 0;
        // Without a box the stored setting is kept; IsChecked would report the missing box as off
        // and clear it.
        if (SnapXBox) Envelope.SnapToGridX = IsChecked(SnapXBox) ? 1 : 0;
        if (SnapYBox) Envelope.SnapToGridY = IsChecked(SnapYBox) ? 1 : 0;
        Editor.Invalidate();
    });
}

void REnvelopeGraphMenu::OnLockChange() {
    const bool on = IsChecked(LockedBox);
    ForEachPoint("REnvelopeGraphMenu::OnLockChange", [&](REnvelopePoint& p) { SetPointFlag(p, kEnvelopeLocked, on); });
}

void REnvelopeGraphMenu::OnLockSidesChange() {
    const bool on = IsChecked(LockSidesBox);
    ForEachPoint("REnvelopeGraphMenu::OnLockSidesChange",
                 [&](REnvelopePoint& p) { SetPointFlag(p, kEnvelopeLockSides, on); });
}

void REnvelopeGraphMenu::OnProportionalChange() {
    const bool on = IsChecked(ProportionalBox);
    ForEachPoint("REnvelopeGraphMenu::OnProportionalChange",
                 [&](REnvelopePoint& p) { SetPointFlag(p, kEnvelopeProportional, on); });
}

void REnvelopeGraphMenu::OnSmoothnessCheckChange() {
    // Replaces the whole field, so bits above the low byte, which the box does not show, are
    // cleared as well.
    const int32_t type = IsChecked(FasterSmoothingBox) ? 1 : 0;
    ForEachPoint("REnvelopeGraphMenu::OnSmoothnessCheckChange", [&](REnvelopePoint& p) { p.SmoothingType = type; });
}

void REnvelopeGraphMenu::OnCurvatureChange() {
    if (!CurvatureSelector) return;
    // An index outside the list, such as a negative one for no selection, becomes a valid type
    // instead of being stored in the points.
    const int32_t type = std::clamp(CurvatureSelector->GetSelected(), 0, REnvelope::kControlTypeCount - 1);
    ForEachPoint("REnvelopeGraphMenu::OnCurvatureChange", [&](REnvelopePoint& p) { p.Type = type; });
}

void REnvelopeGraphMenu::OnClearCurvature() {
    // Zero is the middle of the range of -1 to 1. The type of the segment stays as it is.
    ForEachPoint("REnvelopeGraphMenu::OnClearCurvature", [](REnvelopePoint& p) { p.CurvatureX = p.Curvature = 0; });
}

void REnvelopeGraphMenu::OnClearSmoothing() {
    ForEachPoint("REnvelopeGraphMenu::OnClearSmoothing", [](REnvelopePoint& p) { p.SmoothX1 = p.SmoothX2 = 0; });
}

// Spaces the listed points evenly in X between the first and the last, which keep their places.
// Points at 0, 1, 10 and 12 get a step of 12 / 3 = 4 and end at 0, 4, 8 and 12.
void REnvelopeGraphMenu::OnDistribute() {
    RGuardEntry("REnvelopeGraphMenu::OnDistribute", [&] {
        {
            const auto lock = Graph.LockEnvelope();
            REnvelopePoints& points = Envelope.Points;
            const auto count = static_cast<int32_t>(points.size());
            std::erase_if(Points, [&](int32_t i) { return i < 0 || i >= count; });
            const size_t n = Points.size();
            // Leaves the guarded function before anything has moved, so no change is posted
            // either.
            if (n < 3) return;
            const double first = points[Points.front()].X;
            const double last = points[Points.back()].X;
            // Each X is computed from the first point rather than from the previous one, so
            // rounding errors do not add up.
            for (size_t i = 1; i + 1 < n; ++i)
                points[Points[i]].X = first + static_cast<double>(i) * (last - first) / static_cast<double>(n - 1);
            // Unlisted points between them may now be out of order.
            MarkPoints();
            // A stable sort keeps points with equal X in their order; swapping them would turn a
            // vertical step around.
            std::stable_sort(points.begin(), points.end(),
                             [](const REnvelopePoint& a, const REnvelopePoint& b) { return a.X < b.X; });
            Envelope.ValidatePoints();
            // Runs after both sorting and validation, since either can change the indices.
            RemapPoints();
            Graph.EndDrag();
        }
        PostNotify();
    });
}

// Shifts the Y of each listed point by a random amount of up to a tenth of the envelope's range,
// up or down.
void REnvelopeGraphMenu::OnRandomize() {
    RGuardEntry("REnvelopeGraphMenu::OnRandomize", [&] {
        {
            const auto lock = Graph.LockEnvelope();
            REnvelopePoints& points = Envelope.Points;
            const double range = Envelope.MaxY - Envelope.MinY;
            for (const int32_t i : Points) {
                if (i < 0 || i >= static_cast<int32_t>(points.size())) continue;
                const int32_t v = static_cast<int32_t>(RLibrary::NextRandom15());
                // For v from 0 to 32767 the factor runs from just above -0.1 to exactly 0.1, and
                // 16383 leaves the point where it is. With a range of 10, the largest value adds
                // 1.
                points[i].Y += (v - 16383) / 16384.0 * 0.1 * range;
            }
            // The shift can carry a point out of the range, so the envelope is validated; the tags
            // carry the list across this.
            MarkPoints();
            Envelope.ValidatePoints();
            RemapPoints();
            Graph.EndDrag();
        }
        PostNotify();
    });
}

void REnvelopeGraphMenu::OnStepSequencer() {
    RGuardEntry("REnvelopeGraphMenu::OnStepSequencer", [&] {
        if (!OpenStepSequencer) return;
        {
            const auto lock = Graph.LockEnvelope();
            // The callback may rearrange the envelope, so the points are tagged before it runs.
            MarkPoints();
        }
        // Called without the envelope lock, so the callback can take it itself and does not hold
        // up others while it runs.
        OpenStepSequencer(*this);
        const auto lock = Graph.LockEnvelope();
        // Only tagged points that are still there return to the list, so it may end up shorter or
        // empty.
        RemapPoints();
        Graph.EndDrag();
    });
}

void REnvelopeGraphMenu::OnGridMenu(bool yAxis) {
    RGuardEntry("REnvelopeGraphMenu::OnGridMenu", [&] {
        // Zero stands for no override, which ticks the Disable item; otherwise the item with the
        // current number is ticked.
        const int32_t current = yAxis ? Envelope.OverrideUnitsY : Envelope.OverrideUnitsX;
        auto menu = MakeWindow<RMenu>(this, RString());
        const auto icon = [&](int32_t value) {
            return value == current ? RStdIcon::CheckBoxOn : RStdIcon::CheckBoxOff;
        };
        menu->AddItem(std::make_unique<RMenuItem>(RTranslate("Disable"_s), icon(0), 0));
        for (int32_t units = kFirstUnits; units <= kLastUnits; ++units)
            menu->AddItem(std::make_unique<RMenuItem>(RString::Number(units), icon(units), units));
        // Leaving the menu without a choice keeps the current units.
        if (menu->ShowModal(this) != RModalValue::Ok || menu->GetResult() < 0) return;
        ApplyUnits(yAxis, static_cast<int32_t>(menu->GetResult()));
    });
}

// Stores 0 for anything below kFirstUnits: 2 becomes 0, while 5 stays 5.
void REnvelopeGraphMenu::ApplyUnits(bool yAxis, int32_t value) {
    (yAxis ? Envelope.OverrideUnitsY : Envelope.OverrideUnitsX) = value < kFirstUnits ? 0 : value;
    // The new value has to be applied before the redraw, or the editor would still show the old
    // units.
    Graph.ApplyUnitOverrides(Editor);
    Editor.Invalidate();
}
