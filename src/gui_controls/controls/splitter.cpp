/*
 * Lays out panes in a grid and lets the user drag the bars between them. Each column and row is a
 * track with a size and a minimum, the latter recomputed from the cells. Layout shares the client
 * area out over the tracks and places the panes, and hit testing and drawing walk the same sizes
 * to find the bars. A left press stores the separators hit and the grab offset, later moves shift
 * size between two neighbouring tracks, and the end of the drag clears the separators. `SetPanes`
 * must come before `SetPane`, which indexes the grid unchecked.
 */
#include "gui_controls/controls/splitter.h"

#include <algorithm>
#include <cmath>

#include "core/translation.h"
#include "gui_controls/controls/state_number.h"
#include "gui_core/style.h"
#include "gui_core/xml_attributes.h"
#include "io/xml_item.h"

namespace {

/// Sizes loaded from a state file may be anything finite; pixel arithmetic wants 32 bits.
int32_t ToPixels(double size) {
    // Without the clamp, converting a double outside the range of `int32_t` would be undefined:
    // 5e12 becomes 1000000000. The cast drops the fraction, so 99.7 becomes 99.
    return static_cast<int32_t>(std::clamp(size, -1e9, 1e9));
}

}  // namespace

RSplitter::RSplitter(RControl* parent, const RString& id, bool panel) : RPanel(parent, id, Framed) {
    // A bar lights up while it is dragged, not under a pointer that merely passes.
    // The panes fill the client area; where they end says nothing of what the splitter needs.
    ClearFlag(RControlFlag::CountChildExtents);
    SetControlType(panel ? RControlType::Panel : RControlType::NoBackground);
}

void RSplitter::SetPanes(int32_t columns, int32_t rows) {
    const auto lock = LockExclusive();
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    // Grid, rows and columns change size together, because the other methods index one with the
    // counts of another. Cells that are cut off lose only their weak pointers; their controls are
    // left alone.
    Grid.resize(static_cast<size_t>(rows));
    for (std::vector<Cell>& row : Grid) row.resize(static_cast<size_t>(columns));
    Rows.resize(static_cast<size_t>(rows));
    Columns.resize(static_cast<size_t>(columns));
    if (IsLaidOut()) Repaint();
}

void RSplitter::SetPane(int32_t column, int32_t row, RControl* control) {
    const auto lock = LockExclusive();
    Cell& cell = At(column, row);
    cell.Control = control;
    if (!control) {
        // An emptied cell asks for a single pixel. The column and row keep the weights that the
        // last pane gave them.
        cell.MinimalSize = {1, 1};
        return;
    }
    // The minimal size is read only after the control's layout has been recalculated. The cell
    // keeps this copy, so a pane that needs more room later does not raise the minimum until it is
    // set again.
    control->RecalculateLayout();
    cell.MinimalSize = control->GetMinimalSize();
    // The pane set last decides for the whole track: after panes with the ratios 100 and 0 in one
    // column, that column's weight is 0, which `DistributeSizes` turns into one pixel or more.
    Columns[static_cast<size_t>(column)].Size = control->Placement.Ratio.X;
    Rows[static_cast<size_t>(row)].Size = control->Placement.Ratio.Y;
}

RControl* RSplitter::GetPane(int32_t column, int32_t row) const {
    const auto lock = LockShared();
    return At(column, row).Control.Get();
}

void RSplitter::ReadDefinition(const RXmlItem& item) {
    RControl::ReadDefinition(item);
    int32_t background = 0;
    if (ReadIntegerAttribute(item, "background", background)) {
        // Only the low byte counts: 256 gives no background, 257 the look of a control. Without
        // the attribute the type from the constructor stays.
        SetControlType((background & 0xFF) != 0 ? RControlType::Control : RControlType::NoBackground);
    }
    const int32_t columns = GetIntegerAttribute(item, "columns", 1);
    const int32_t rows = GetIntegerAttribute(item, "rows", 1);
    SetPanes(columns, rows);
    // With two columns, two rows and three children, the third child lands in column 0 of row 1
    // and the last cell stays empty. Children beyond the number of cells get no cell.
    const std::vector<RControl*> children = GetChildren();
    size_t next = 0;
    for (int32_t row = 0; row < GetRowCount(); ++row) {
        for (int32_t column = 0; column < GetColumnCount() && next < children.size(); ++column) {
            SetPane(column, row, children[next++]);
        }
    }
}

// `between` is the direction in which the neighbours follow each other, not that of the bar:
// columns follow horizontally and are parted by a vertical bar.
int32_t RSplitter::GetBar(RDirection between) const {
    return GetStyle().GetMetric(between == RDirection::Horizontal ? RStyleMetric::VSplitterSize
                                                                  : RStyleMetric::HSplitterSize);
}

// Minimums start from 0 each time, so that they can fall as well as rise. The closing increment
// makes 1 the least, even for a track without any demand: cells that ask for 40 and 60 give their
// column a minimum of 61. Hidden panes count too, since only the stored sizes are read.
void RSplitter::UpdateMinimums() {
    for (Track& track : Rows) track.Minimum = 0;
    for (Track& track : Columns) track.Minimum = 0;
    for (size_t row = 0; row < Grid.size(); ++row) {
        for (size_t column = 0; column < Grid[row].size(); ++column) {
            const RSize size = Grid[row][column].MinimalSize;
            Rows[row].Minimum = std::max(Rows[row].Minimum, size.Height);
            Columns[column].Minimum = std::max(Columns[column].Minimum, size.Width);
        }
    }
    for (Track& track : Rows) ++track.Minimum;
    for (Track& track : Columns) ++track.Minimum;
}

RSize RSplitter::ComputeContentSize() {
    UpdateMinimums();
    const auto total = [](const std::vector<Track>& tracks, int32_t bar) {
        // There is one bar fewer than tracks: minimums of 61 and 41 with a bar of 4 ask for 106.
        // Without tracks the answer is 0.
        int32_t sum = tracks.empty() ? 0 : bar * (static_cast<int32_t>(tracks.size()) - 1);
        for (const Track& track : tracks) sum += track.Minimum;
        return std::max(sum, 0);
    };
    return {total(Columns, GetBar(RDirection::Horizontal)), total(Rows, GetBar(RDirection::Vertical))};
}

// One visible pane with a positive ratio is enough to make the whole splitter grow in that
// direction; empty cells and hidden panes have no say.
RExpandFlags RSplitter::GetExpandFlags() const {
    RExpandFlags flags;
    for (const std::vector<Cell>& row : Grid) {
        for (const Cell& cell : row) {
            const RControl* control = cell.Control.Get();
            if (!control || !control->IsVisible()) continue;
            if (control->Placement.Ratio.X > 0) flags.Set(RExpand::Horizontal);
            if (control->Placement.Ratio.Y > 0) flags.Set(RExpand::Vertical);
        }
    }
    return flags;
}

void RSplitter::DistributeSizes(int32_t available, std::vector<Track>& tracks) {
    double sum = 0;
    // Counting each size as at least 1 keeps the divisor above 0, even when all weights are 0.
    for (const Track& track : tracks) sum += std::max(track.Size, 1.0);
    const double total = std::max(available, 0);
    if (sum != total) {
        for (Track& track : tracks) {
            // Weights and former pixel sizes are scaled alike: 100 and 300 become 50 and 150 in
            // 200 pixels, and 100 and 300 again in 400.
            track.Size = total * track.Size / sum;
            if (track.Size < 1.0 || total < 1.0) {
                track.Size = 1.0;
            } else if (track.Size > total) {
                track.Size = total;
            }
        }
    }
    std::vector<int32_t> spare(tracks.size());
    int64_t deficit = 0;
    int64_t surplus = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        // The conversion truncates towards 0, so a track that is less than a whole pixel short
        // counts as large enough.
        spare[i] = ToPixels(tracks[i].Size - tracks[i].Minimum);
        (spare[i] < 0 ? deficit : surplus) += std::abs(static_cast<int64_t>(spare[i]));
    }
    // If the other tracks cannot cover the whole shortfall, nothing is moved and the scaled
    // proportions stand.
    if (deficit <= 0 || deficit > surplus) return;
    // Tracks give in order, each as much as it can. Sizes 50, 120 and 130 with minimums 80, 100
    // and 60 are short by 30: the first rises to 80, the second gives 20 and the third the
    // remaining 10, which leaves 80, 100 and 120.
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (spare[i] < 0) {
            tracks[i].Size = tracks[i].Minimum;
        } else {
            const int64_t given = std::min<int64_t>(spare[i], deficit);
            tracks[i].Size -= static_cast<double>(given);
            deficit -= given;
        }
    }
}

void RSplitter::UpdateClientArea() {
    const auto lock = LockExclusive();
    RControl::UpdateClientArea();
    UpdateMinimums();
    const RRect client = GetClientRect();
    const int32_t columnBar = GetBar(RDirection::Horizontal);
    const int32_t rowBar = GetBar(RDirection::Vertical);
    const auto bars = [](const std::vector<Track>& tracks, int32_t bar) {
        return tracks.empty() ? 0 : (static_cast<int32_t>(tracks.size()) - 1) * bar;
    };
    DistributeSizes(client.GetWidth() - bars(Columns, columnBar), Columns);
    DistributeSizes(client.GetHeight() - bars(Rows, rowBar), Rows);
    int32_t x = 0;
    for (size_t column = 0; column < Columns.size(); ++column) {
        // `right` is the last pixel of the pane: a column of 100 at 0 ends at 99, and with a bar
        // of 4 the next starts at 104. The fraction is dropped track by track, as hit testing and
        // drawing do, so that the bars fall exactly between the panes.
        const int32_t right = ToPixels(x + Columns[column].Size - 1.0);
        int32_t y = 0;
        for (size_t row = 0; row < Rows.size(); ++row) {
            const int32_t bottom = ToPixels(y + Rows[row].Size - 1.0);
            if (RControl* control = Grid[row][column].Control.Get()) control->PlaceInCell({x, y, right, bottom});
            y = bottom + 1 + rowBar;
        }
        x = right + 1 + columnBar;
    }
}

RSplitter::Hit RSplitter::HitTestSeparator(RPoint point, bool startDrag) {
    const auto lock = LockShared();
    Hit hit;
    const RRect client = GetClientRect();
    if (!client.Contains(point)) return hit;
    const auto walk = [](const std::vector<Track>& tracks, int32_t start, int32_t bar, int32_t at, int32_t& offset) {
        int32_t edge = start;
        // The last track has no bar behind it. For a first track of 100 and a bar of 4, the pixels
        // 100 to 103 from the start hit separator 0, with offsets 0 to 3.
        for (size_t i = 0; i + 1 < tracks.size(); ++i) {
            const int32_t lead = edge + ToPixels(tracks[i].Size);
            if (at >= lead && at <= lead + bar - 1) {
                offset = at - lead;
                return static_cast<int32_t>(i);
            }
            edge = lead + bar;
        }
        return -1;
    };
    // An axis without a hit keeps its old offset, and a mere cursor query writes nothing back.
    // Both axes are tested independently, so a point on a crossing reports a column and a row.
    RPoint offset = DragOffset;
    hit.Column = walk(Columns, client.Left, GetBar(RDirection::Horizontal), point.X, offset.X);
    hit.Row = walk(Rows, client.Top, GetBar(RDirection::Vertical), point.Y, offset.Y);
    if (startDrag) DragOffset = offset;
    return hit;
}

// Only the two tracks beside the separator change, and what one gains the other loses, so the
// tracks behind them stay in place. `index` must have a track after it, as the indexes from
// `HitTestSeparator` do.
void RSplitter::MoveSeparator(int32_t position, int32_t index, int32_t bar, std::vector<Track>& tracks) {
    double before = 0;
    for (int32_t i = 0; i < index; ++i) before += tracks[static_cast<size_t>(i)].Size + bar;
    Track& first = tracks[static_cast<size_t>(index)];
    Track& second = tracks[static_cast<size_t>(index) + 1];
    const double both = ToPixels(first.Size + second.Size);
    // Sizes of 100 and 100 with minimums 20 and 30, dragged to 190, end as 170 and 30. The first
    // track's minimum is applied last and wins when there is no room for both.
    double size = std::min(position - before, both - second.Minimum);
    size = std::max(size, static_cast<double>(first.Minimum));
    first.Size = size;
    second.Size = both - size;
}

void RSplitter::EndDrag() {
    // A release without a drag causes no redraw. Both callers hold the exclusive lock.
    if (ActiveColumn < 0 && ActiveRow < 0) return;
    ActiveColumn = -1;
    ActiveRow = -1;
    Invalidate();
}

bool RSplitter::ProcessEvent(const RSystemEvent& event) {
    switch (event.Kind) {
        case RSystemEvent::LeftButtonDown: {
            const auto lock = LockExclusive();
            const Hit hit = HitTestSeparator(FromWindow(event.Position), true);
            if (hit.Column >= 0 || hit.Row >= 0) {
                ActiveColumn = hit.Column;
                ActiveRow = hit.Row;
                Invalidate();
            }
            return true;
        }
        case RSystemEvent::LeftButtonUp: {
            const auto lock = LockExclusive();
            EndDrag();
            return true;
        }
        case RSystemEvent::MouseMove: {
            if (!IsButtonDown(RModifier::LeftButton)) break;
            const auto lock = LockExclusive();
            // Taking off the grab offset keeps the bar from jumping to the pointer: grabbed 2
            // pixels inside, it stays 2 pixels behind. The client corner is taken off because
            // `MoveSeparator` counts from 0.
            const RPoint point = FromWindow(event.Position) - DragOffset - GetClientRect().GetTopLeft();
            if (ActiveColumn >= 0) MoveSeparator(point.X, ActiveColumn, GetBar(RDirection::Horizontal), Columns);
            if (ActiveRow >= 0) MoveSeparator(point.Y, ActiveRow, GetBar(RDirection::Vertical), Rows);
            if (ActiveColumn >= 0 || ActiveRow >= 0) Repaint();
            return true;
        }
        case RSystemEvent::MouseLeave:
            // Without the capture no release will come: the drag ends here.
            if (!HasCapture()) {
                const auto lock = LockExclusive();
                EndDrag();
            }
            break;
        default: break;
    }
    return RControl::ProcessEvent(event);
}

RCursorChoice RSplitter::GetCursor(RPoint point) {
    const auto lock = LockShared();
    // During a drag the active separators decide, wherever the pointer is: it may run ahead of a
    // bar that a minimum has stopped.
    Hit hit{ActiveColumn, ActiveRow};
    if (hit.Column < 0 && hit.Row < 0) hit = HitTestSeparator(point, false);
    if (hit.Column >= 0 && hit.Row >= 0) return RStdCursor::Size;
    if (hit.Column >= 0) return RStdCursor::ArrowLR;
    if (hit.Row >= 0) return RStdCursor::ArrowUD;
    return RControl::GetCursor(point);
}

void RSplitter::DrawContent(RDrawer& drawer) {
    const RRect client = GetClientRect();
    RStyle& style = GetStyle();
    const int32_t columnBar = GetBar(RDirection::Horizontal);
    int32_t edge = client.Left;
    for (size_t i = 0; i + 1 < Columns.size(); ++i) {
        // The same walk as in `HitTestSeparator`; a change to one needs the other, or the bars
        // could no longer be grabbed where they are drawn.
        const int32_t lead = edge + ToPixels(Columns[i].Size);
        style.DrawSplitterBar(*this, drawer, {lead, client.Top, lead + columnBar - 1, client.Bottom},
                              RDirection::Vertical, static_cast<int32_t>(i) == ActiveColumn);
        edge = lead + columnBar;
    }
    const int32_t rowBar = GetBar(RDirection::Vertical);
    edge = client.Top;
    for (size_t i = 0; i + 1 < Rows.size(); ++i) {
        const int32_t lead = edge + ToPixels(Rows[i].Size);
        style.DrawSplitterBar(*this, drawer, {client.Left, lead, client.Right, lead + rowBar - 1},
                              RDirection::Horizontal, static_cast<int32_t>(i) == ActiveRow);
        edge = lead + rowBar;
    }
}

void RSplitter::BuildHelp(RXmlItem& item) {
    const auto lock = LockShared();
    RControl::BuildHelp(item);
    item.SetAttribute("controlname", RTranslate("Splitter"));
    item.SetAttribute("control",
                      RTranslate("Splitter is typically used to subdivide an area between multiple editors. "));
    item.AddSubItem("controlitem")
        .SetText(RTranslate("<control>Drag a separator</control> to resize a row or column."));
    item.AddSubItem("controlitem")
        .SetText(RTranslate("<control>Drag a crossing of two separators</control> to resize all affected rows and "
                            "columns."));
}

bool RSplitter::SaveState(RXmlItem& item) {
    const auto lock = LockExclusive();
    RControl::SaveState(item);
    for (size_t row = 0; row < Rows.size(); ++row) item.SetAttribute("row" + RString::Number(row), Rows[row].Size);
    for (size_t column = 0; column < Columns.size(); ++column) {
        item.SetAttribute("columns" + RString::Number(column), Columns[column].Size);
    }
    return true;
}

void RSplitter::LoadState(const RXmlItem& item) {
    const auto lock = LockExclusive();
    RControl::LoadState(item);
    // Keys are looked up for the present tracks only, so the grid must be set up before its state
    // is loaded. The sizes act as weights at the next layout: 50 and 150 from a smaller window
    // become 100 and 300 in 400 pixels.
    for (size_t row = 0; row < Rows.size(); ++row) {
        Rows[row].Size = GetStateNumber(item, "row" + RString::Number(row), Rows[row].Size);
    }
    for (size_t column = 0; column < Columns.size(); ++column) {
        Columns[column].Size = GetStateNumber(item, "columns" + RString::Number(column), Columns[column].Size);
    }
}
