/*
 * Cuts each request to the target's drawable rectangle and to the source, then hands the remaining
 * rows to a blender's loops, which do no clipping themselves. `Copy` moves the bytes of unindexed
 * bitmaps directly and sends indexed ones through `Blend`. `Blend` and `Pattern` share a row
 * blitter, while `Mask` walks the mask's runs and reads their coverage in chunks.
 */
#include "graphics/blit.h"

#include <algorithm>
#include <cstring>

#include "graphics/alpha_mask.h"
#include "graphics/bitmap.h"
#include "graphics/blender.h"

namespace blit {
namespace {

/// Blends pieces of a source's rows into a target with one operation and opacity.
class RowBlitter {
public:
    RowBlitter(RBitmap& target, const RBitmap& source, uint8_t opacity, const RBlender& blender)
        : Target(target), Source(source), Opacity(opacity), Blender(blender) {}

    void Blend(RPoint to, RPoint from, int32_t count) const {
        RColor* row = Target.GetRow(to.Y) + to.X;
        // `Blit` needs colour rows that do not overlap, so an indexed source or a blend within one
        // bitmap goes pixel by pixel.
        if (Source.IsIndexed() || &Source == &Target) {
            for (int32_t x = 0; x < count; ++x) Blender.Pixel(row[x], Source.GetPixel(from.X + x, from.Y), Opacity);
        } else {
            Blender.Blit(row, Source.GetRow(from.Y) + from.X, count, Opacity);
        }
    }

private:
    RBitmap& Target;
    const RBitmap& Source;
    uint8_t Opacity;
    const RBlender& Blender;
};

/// How far `position` lies into a pattern of `period` pixels that starts at `origin`.
int32_t Phase(int32_t position, int32_t origin, int32_t period) {
    // Subtracted in 64 bits, because far-apart coordinates would overflow 32. Callers pass no
    // position before the origin, so the result is not negative: 10 from origin 3 with period 4
    // gives 3.
    return static_cast<int32_t>((int64_t{position} - origin) % period);
}

// `pixels` points at the target pixel for `run.First`, not at the start of a row. A run of 600
// pixels is done in pieces of 256, 256 and 88.
void PaintRun(RColor* pixels, const RAlphaMask& mask, const RAlphaMask::Run& run, RColor color,
              const RBlender& blender) {
    constexpr int32_t kChunk = 256;
    uint8_t coverage[kChunk];
    for (int32_t x = run.First; x <= run.Last; x += kChunk) {
        const int32_t count = std::min(kChunk, run.Last - x + 1);
        mask.ReadRow(x, run.Row, count, coverage);
        blender.Mask(pixels + (x - run.First), coverage, count, color);
    }
}

/// Visits what drawing touches inside `area` of a mask: its runs, or whole rows when it has no run list.
template <typename Visitor>
void ForEachRun(const RAlphaMask& mask, const RRect& area, Visitor visit) {
    if (!mask.GetRunList()) {
        for (int32_t y = area.Top; y <= area.Bottom; ++y) visit({y, area.Left, area.Right});
        return;
    }
    for (const RAlphaMask::Run& run : *mask.GetRunList()) {
        // Relies on the list being sorted by row.
        if (run.Row > area.Bottom) break;
        // A run of columns 5 to 8 in an area that starts at 10 becomes 10 to 8 and is skipped
        // below.
        const RAlphaMask::Run cut{run.Row, std::max(run.First, area.Left), std::min(run.Last, area.Right)};
        if (cut.Row >= area.Top && cut.First <= cut.Last) visit(cut);
    }
}

}  // namespace

Area Clip(const Area& area, const RRect& clip, RSize source) {
    // Where the source's first pixel would land.
    const int64_t x = int64_t{area.To.Left} - area.From.X;
    const int64_t y = int64_t{area.To.Top} - area.From.Y;
    // With `To.Left` 10 and `From.X` -3, source column 0 lands on 13, so a source 100 pixels wide
    // covers 13 to 112 and the result starts at 13.
    const RRect covered{RRect::Saturate(x), RRect::Saturate(y), RRect::Saturate(x + source.Width - 1),
                        RRect::Saturate(y + source.Height - 1)};
    const RRect to = area.To.Intersection(clip).Intersection(covered);
    if (to.IsEmpty()) return {};
    return {to, {int32_t(to.Left - x), int32_t(to.Top - y)}};
}

void Copy(RBitmap& target, const RRect& to, const RBitmap& source, RPoint from) {
    if (source.IsIndexed()) return Blend(target, to, source, from, kOpaque, RColorOp::Copy);

    const Area area = Clip({to, from}, target.GetDrawableRect(), source.GetSize());
    const RSize size = area.To.GetSize();
    // Within one bitmap, a row must be read before it is overwritten.
    const bool upward = &source == &target && area.To.Top > area.From.Y;
    // Whole rows of two bitmaps of one width follow each other without gaps: one move does them all.
    const bool wholeRows = size.Width == target.GetWidth() && size.Width == source.GetWidth();
    // Rows of full width start at column 0 on both sides. `memmove` copes with overlap within its
    // one block, so `upward` does not matter here.
    if (wholeRows && size.Height > 0) {
        std::memmove(target.GetRow(area.To.Top), source.GetRow(area.From.Y),
                     size_t(size.Width) * size.Height * sizeof(RColor));
        return;
    }
    for (int32_t i = 0; i < size.Height; ++i) {
        // Moving rows 0 to 9 of one bitmap down by two must begin with row 9, or row 2 would be
        // overwritten before it is read.
        const int32_t y = upward ? size.Height - 1 - i : i;
        std::memmove(target.GetRow(area.To.Top + y) + area.To.Left, source.GetRow(area.From.Y + y) + area.From.X,
                     size.Width * sizeof(RColor));
    }
}

void Blend(RBitmap& target, const RRect& to, const RBitmap& source, RPoint from, uint8_t opacity, RColorOp op) {
    const RBlender* blender = RBlender::Find(op);
    if (!blender) return;

    const Area area = Clip({to, from}, target.GetDrawableRect(), source.GetSize());
    const RowBlitter blitter(target, source, opacity, *blender);
    for (RPoint step; step.Y < area.To.GetHeight(); ++step.Y) {
        blitter.Blend(area.To.GetTopLeft() + step, area.From + step, area.To.GetWidth());
    }
}

void Pattern(RBitmap& target, const RRect& to, const RBitmap& source, const RRect& from, uint8_t opacity, RColorOp op) {
    const RBlender* blender = RBlender::Find(op);
    const RRect shown = to.Intersection(target.GetDrawableRect());
    const RRect tile = from.Intersection(source.GetRect());
    // Must come before `Phase`, which would divide by zero for an empty tile.
    if (!blender || shown.IsEmpty() || tile.IsEmpty()) return;

    const RowBlitter blitter(target, source, opacity, *blender);
    // Counted from `to`, not from `shown`, so clipping does not shift the pattern. With `to.Left`
    // -5, `shown.Left` 0 and a tile of columns 0 to 7, drawing starts at column 5: the first piece
    // has 3 pixels, the next ones 8.
    const int32_t firstColumn = tile.Left + Phase(shown.Left, to.Left, tile.GetWidth());
    int32_t row = tile.Top + Phase(shown.Top, to.Top, tile.GetHeight());
    for (int32_t y = shown.Top; y <= shown.Bottom; ++y) {
        for (int32_t x = shown.Left, column = firstColumn; x <= shown.Right; column = tile.Left) {
            const int32_t count = std::min(tile.Right - column, shown.Right - x) + 1;
            blitter.Blend({x, y}, {column, row}, count);
            x += count;
        }
        row = row == tile.Bottom ? tile.Top : row + 1;
    }
}

void Mask(RBitmap& target, const RRect& to, const RAlphaMask& mask, RPoint from, RColor color, RColorOp op) {
    const RBlender* blender = RBlender::Find(op);
    const Area area = Clip({to, from}, target.GetDrawableRect(), mask.GetSize());
    if (!blender || area.To.IsEmpty()) return;

    // Runs are in mask coordinates. If mask pixel (2, 3) lands on (30, 40), the shift is (28, 37)
    // for every run.
    const RPoint shift = area.To.GetTopLeft() - area.From;
    ForEachRun(mask, RRect::FromSize(area.From, area.To.GetSize()), [&](const RAlphaMask::Run& run) {
        PaintRun(target.GetRow(run.Row + shift.Y) + (run.First + shift.X), mask, run, color, *blender);
    });
}

}  // namespace blit
