#include <algorithm>
#include <vector>

#include "core/sort.h"
#include "graphics/raster/painter.h"
#include "graphics/raster/shapes.h"
#include "graphics/size_limits.h"

namespace raster {
namespace {

/// A side that is not horizontal. It crosses every row from its top to its bottom, both included.
struct Edge {
    RPoint Top;
    RPoint Bottom;
    bool RunsDown;
    /// Where it crosses the current row.
    Coordinate X;

    void MoveToRow(Coordinate y) { X = Top.X + (Bottom.X - Top.X) * (y - Top.Y) / (Bottom.Y - Top.Y); }
};

bool IsWithinLimit(RPoint point) {
    return RRect{0, 0, 0, 0}.Inflated(kMaxPolygonCoordinate, kMaxPolygonCoordinate).Contains(point);
}

/// Ordered by their upper ends. The order of equal ones changes the spans, hence the framework's own sort.
std::vector<Edge> MakeEdgeTable(std::span<const RPoint> points) {
    std::vector<Edge> edges;
    RPoint from = points.back();
    for (const RPoint to : points) {
        if (from.Y < to.Y) edges.push_back({from, to, true, from.X});
        if (from.Y > to.Y) edges.push_back({to, from, false, to.X});
        from = to;
    }
    RQuickSort(edges.data(), int32_t(edges.size()),
               [](const Edge& a, const Edge& b) { return a.Top.Y != b.Top.Y ? a.Top.Y - b.Top.Y : a.Top.X - b.Top.X; });
    return edges;
}

/// Stable, and quick for edges that were in order one row earlier.
void SortByColumn(std::vector<Edge>& edges) {
    for (size_t i = 1; i < edges.size(); ++i) {
        for (size_t j = i; j > 0 && edges[j - 1].X > edges[j].X; --j) std::swap(edges[j - 1], edges[j]);
    }
}

/// The edge that closes the span which `open` opens: as a rule the last of the next edges that run the other way. The
/// result may lie beyond the last edge.
size_t FindClosingEdge(std::span<const Edge> edges, size_t open) {
    const auto opposes = [&](size_t i) { return edges[i].RunsDown != edges[open].RunsDown; };
    const auto hasTwoAfter = [&](size_t i) { return i + 2 < edges.size(); };

    size_t close = open + 1;
    while (close + 1 < edges.size()) {
        const bool touchesRow =
            hasTwoAfter(close) && edges[close].X == edges[close + 1].X && opposes(close) != opposes(close + 1);
        if (!touchesRow && opposes(close)) break;
        // A corner that only touches the row is passed over together with the edge after it.
        close += touchesRow ? 3 : 1;
    }
    if (hasTwoAfter(close) && edges[close].X != edges[close - 1].X) {
        while (hasTwoAfter(close) && opposes(close + 1)) ++close;
    }
    return close;
}

/// Orders the edges of `active`, all taken from the table in its order, as the rows above `start` would have left
/// them. False when a few rows do not tell.
bool OrderAsWalked(std::vector<Edge>& active, Coordinate start) {
    constexpr Coordinate kRowsToLook = 64;
    bool settled = true;
    const auto columnAt = [](Edge edge, Coordinate y) { return edge.MoveToRow(y), edge.X; };
    std::stable_sort(active.begin(), active.end(), [&](const Edge& a, const Edge& b) {
        for (Coordinate y = start - 1; y >= start - kRowsToLook; --y) {
            // An edge that joined at a later row stands behind those that were there.
            const bool hasA = a.Top.Y <= y, hasB = b.Top.Y <= y;
            if (!hasA || !hasB) return hasA && !hasB;
            const Coordinate aX = columnAt(a, y), bX = columnAt(b, y);
            if (aX != bX) return aX < bX;
        }
        settled = false;
        return false;
    });
    return settled;
}

void FillSpans(const Painter& painter, std::span<const Edge> edges, Coordinate y) {
    const RRect& clip = painter.GetClip();
    Coordinate first = clip.Left;
    for (size_t open = 0; open < edges.size();) {
        const size_t close = FindClosingEdge(edges, open);
        const Coordinate end = edges[std::min(close, edges.size() - 1)].X;
        first = std::max(first, edges[open].X);
        if (end >= clip.Left) {
            const Coordinate last = std::max(first, end);
            painter.FillRow(y, first, last);
            first = last + 1;
        }
        open = close + 1;
    }
}

}  // namespace

void FillPolygon(RBitmap& bitmap, std::span<const RPoint> points, RColor color, RColorOp op) {
    const Painter painter(bitmap, color, op);
    const RRect& clip = painter.GetClip();
    if (clip.IsEmpty() || points.empty() || !std::all_of(points.begin(), points.end(), IsWithinLimit)) return;
    const std::vector<Edge> table = MakeEdgeTable(points);
    if (table.empty()) return;

    // Rows above the clip rectangle decide only the order of edges that meet further down: each row sorts its edges
    // by their columns and keeps the order of the row before for equal ones, and edges that join come after those
    // that were there. The walk may therefore start one row above the clip with the edges ordered by their columns
    // there, then one row higher and so on. When a short look upward does not settle an order, all rows are walked.
    std::vector<Edge> active;
    auto next = table.begin();
    Coordinate start = std::max<Coordinate>(next->Top.Y, Coordinate{clip.Top} - 1);
    if (start > next->Top.Y) {
        for (auto edge = table.begin(); edge != table.end() && edge->Top.Y < start; ++edge) {
            if (edge->Bottom.Y >= start) active.push_back(*edge);
        }
        if (OrderAsWalked(active, start)) {
            while (next != table.end() && next->Top.Y < start) ++next;
        } else {
            active.clear();
            start = next->Top.Y;
        }
    }
    for (Coordinate y = start; y <= clip.Bottom; ++y) {
        std::erase_if(active, [y](const Edge& edge) { return edge.Bottom.Y < y; });
        for (Edge& edge : active) edge.MoveToRow(y);
        for (; next != table.end() && next->Top.Y == y; ++next) active.push_back(*next);
        if (active.empty()) {
            if (next == table.end()) return;
            continue;
        }
        SortByColumn(active);
        if (y >= clip.Top) FillSpans(painter, active, y);
    }
}

}  // namespace raster
