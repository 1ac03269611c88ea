#pragma once

#include <algorithm>
#include <cstdint>

#include "core/geometry.h"

/// Covers `area` with tiles from its top left corner on, cutting the last column and row, and calls `visit` row by row
/// with those that reach into `visible`. An empty tile size gives no tiles.
template <typename Visitor>
void ForEachTile(const RRect& area, RSize tile, const RRect& visible, Visitor visit) {
    const RRect shown = area.Intersection(visible);
    if (tile.IsEmpty() || shown.IsEmpty()) return;

    const int64_t left = shown.Left - (int64_t{shown.Left} - area.Left) % tile.Width;
    const int64_t top = shown.Top - (int64_t{shown.Top} - area.Top) % tile.Height;
    for (int64_t y = top; y <= shown.Bottom; y += tile.Height) {
        for (int64_t x = left; x <= shown.Right; x += tile.Width) {
            visit(RRect::FromSize({int32_t(x), int32_t(y)}, tile).Intersection(area));
        }
    }
}

/// Splits a horizontal stretch into bands as high as `from`, and calls `visit(band, part of from)` for each.
template <typename Visitor>
void ForEachHorizontalBand(const RRect& to, const RRect& from, const RRect& visible, Visitor visit) {
    ForEachTile(to, {to.GetWidth(), from.GetHeight()}, visible, [&](const RRect& band) {
        visit(band, RRect{from.Left, from.Top, from.Right, from.Top + (band.Bottom - band.Top)});
    });
}

/// Splits a vertical stretch into bands as wide as `from`, and calls `visit(band, part of from)` for each.
template <typename Visitor>
void ForEachVerticalBand(const RRect& to, const RRect& from, const RRect& visible, Visitor visit) {
    ForEachTile(to, {from.GetWidth(), to.GetHeight()}, visible, [&](const RRect& band) {
        visit(band, RRect{from.Left, from.Top, from.Left + (band.Right - band.Left), from.Bottom});
    });
}
