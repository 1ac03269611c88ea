/*
 * Sends each drawing call either to the system, which blends from a premultiplied copy of the
 * source, or to the software routines in `blit`. The system is asked only when the target has a
 * system bitmap and the operation suits it; an alpha blend and an unscaled or stretched copy take
 * different routes. A source that is to be blended goes through `PrepareBitmap` first, which
 * builds the premultiplied copy once and keeps it until `UpdateBitmap` or a change of the picture
 * drops it. The work runs inside `RGuardEntry`, so that a failure ends the call without reaching
 * the caller.
 */
#include "graphics/bitmap_drawer.h"

#include "core/entry_guard.h"
#include "graphics/bitmap.h"
#include "graphics/blit.h"
#include "graphics/font.h"
#include "graphics/system_surface.h"
#include "graphics/text_line_layout.h"
#include "graphics/tiling.h"

namespace {

/// Text of this line height or less gets no shadow, which would only blur it.
constexpr int32_t kTallestUnshadowedLine = 10;

/// The system bitmap of a bitmap that the system may draw into or copy from. It knows no alpha in a palette.
RSystemSurface* SurfaceOf(const RBitmap& bitmap) {
    return bitmap.IsIndexed() ? nullptr : bitmap.GetSystemBitmap();
}

/// The surface into which the system blends, or null when `op` is done in software.
RSystemSurface* BlendSurfaceOf(const RBitmap& target, RColorOp op) {
    // The system surface serves plain alpha blending only, so every other operation gives null
    // here and falls through to `blit`.
    return op == RColorOp::Alphablend ? SurfaceOf(target) : nullptr;
}

/// The system mirrors inverted rectangles, and refuses far-off ones and a source that leaves its bitmap.
bool SystemCanStretch(const RRect& to, const RBitmap& source, const RRect& from) {
    constexpr RRect kSystemRange{INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX};
    // Whatever fails this test is not dropped: the callers then stretch in software.
    return !to.IsEmpty() && !from.IsEmpty() && kSystemRange.Contains(to) && source.GetRect().Contains(from);
}

void StretchOnto(RBitmap* target, const RRect& to, const RBitmap& source, const RRect& from, blit::Axes axes,
                 uint8_t opacity, RColorOp op) {
    // Preparation comes before the choice of route, so an empty source draws nothing in either.
    // The `blend` below dereferences the premultiplied copy and relies on this check having
    // succeeded.
    if (!target || !RDrawerToRBitmap::PrepareBitmap(source)) return;

    RSystemSurface* surface = BlendSurfaceOf(*target, op);
    if (!surface || !SystemCanStretch(to, source, from)) {
        return blit::Stretch(*target, to, source, from, axes, opacity, op);
    }
    const auto blend = [&](const RRect& band, const RRect& part) {
        surface->AlphaBlend(band, *source.GetAlphaSystemBitmap(), part, opacity);
    };
    // With both axes the whole rectangle is one blend. With a single axis the helpers call `blend`
    // once for each band, and they get the clip rectangle of the target to work with.
    switch (axes) {
        case blit::Axes::Both: return blend(to, from);
        case blit::Axes::Horizontal: return ForEachHorizontalBand(to, from, target->GetClipRect(), blend);
        case blit::Axes::Vertical: return ForEachVerticalBand(to, from, target->GetClipRect(), blend);
    }
}

void PaintText(RBitmap& target, const RTextLineLayout& layout, RPoint shift, RColor color, RColorOp op) {
    // Ends the work before any glyph is placed. This also covers a shadow whose faded colour has
    // no alpha left.
    if (color.Alpha == 0) return;
    layout.PlaceGlyphs([&](const RFontGlyph& glyph, RPoint pen) {
        if (!glyph.Mask) return;
        // The place of a glyph is the sum of its own offset, the shift of the whole text and the
        // pen. With an offset of 2,3, a shift of 1,1 and a pen at 10,20, a mask that starts at 0,0
        // lands at 13,24.
        blit::Mask(target, glyph.Mask->GetRect().Moved(glyph.Offset + shift).Moved(pen), *glyph.Mask, {}, color, op);
    });
}

}  // namespace

void RDrawerToRBitmap::CreateBitmap(RBitmap& bitmap, RSize size) {
    RGuardEntry("RDrawerToRBitmap::CreateBitmap", [&] { bitmap.Create(size, RBitmapAccess::Direct); });
}

bool RDrawerToRBitmap::PrepareBitmap(const RBitmap& bitmap) {
    return RGuardEntry("RDrawerToRBitmap::PrepareBitmap", [&] {
        if (bitmap.IsEmpty()) return false;
        // An existing copy is reused as it is, without a look at the pixels, which is why they
        // must not change without a call to `UpdateBitmap`. The copy is a mutable cache, so a
        // const source can be prepared too.
        if (!bitmap.GetAlphaSystemBitmap()) bitmap.CreateAlphaSystemBitmap();
        return true;
    });
}

void RDrawerToRBitmap::UpdateBitmap(const RBitmap& bitmap) {
    // Only drops the copy; the next `PrepareBitmap` builds a new one from the pixels of that
    // moment.
    bitmap.ReleaseAlphaSystemBitmap();
}

int32_t RDrawerToRBitmap::GetWidth() const {
    return Target ? Target->GetWidth() : 0;
}

int32_t RDrawerToRBitmap::GetHeight() const {
    return Target ? Target->GetHeight() : 0;
}

RRect RDrawerToRBitmap::GetClipRect() const {
    return Target ? Target->GetClipRect() : RRect{};
}

void RDrawerToRBitmap::SetClipRect(const RRect& clip) {
    if (Target) Target->SetClipRect(clip);
}

void RDrawerToRBitmap::PatBlt(const RRect& to, const RBitmap& source, const RRect& from, uint8_t opacity, RColorOp op) {
    RGuardEntry("RDrawerToRBitmap::PatBlt", [&] {
        if (!Target || !PrepareBitmap(source)) return;
        if (RSystemSurface* surface = BlendSurfaceOf(*Target, op)) {
            // The system gets only the part of the pattern that lies inside the source, whereas
            // `blit::Pattern` gets the rectangle as the caller gave it.
            surface->AlphaBlendPattern(to, *source.GetAlphaSystemBitmap(), from.Intersection(source.GetRect()),
                                       opacity);
        } else {
            blit::Pattern(*Target, to, source, from, opacity, op);
        }
    });
}

void RDrawerToRBitmap::BitBlt(const RRect& to, const RBitmap& source, RPoint from, uint8_t opacity, RColorOp op) {
    RGuardEntry("RDrawerToRBitmap::BitBlt", [&] {
        if (!Target) return;
        // A plain copy is settled before `PrepareBitmap`, so it needs no premultiplied copy. It
        // ignores `opacity`.
        if (op == RColorOp::Copy) return blit::Copy(*Target, to, source, from);
        if (!PrepareBitmap(source)) return;

        RSystemSurface* surface = BlendSurfaceOf(*Target, op);
        if (!surface) return blit::Blend(*Target, to, source, from, opacity, op);

        const blit::Area area = blit::Clip({to, from}, Target->GetClipRect(), source.GetSize());
        if (area.To.IsEmpty()) return;
        // The source rectangle takes its size from the clipped target area, so the blend stays one
        // to one and never scales.
        surface->AlphaBlend(area.To, *source.GetAlphaSystemBitmap(), RRect::FromSize(area.From, area.To.GetSize()),
                            opacity);
    });
}

void RDrawerToRBitmap::AlphaMask(const RRect& to, const RAlphaMask& mask, RPoint from, RColor color, RColorOp op) {
    RGuardEntry("RDrawerToRBitmap::AlphaMask", [&] {
        if (Target) blit::Mask(*Target, to, mask, from, color, op);
    });
}

void RDrawerToRBitmap::StretchBlt(const RRect& to, const RBitmap& source, const RRect& from, uint8_t opacity,
                                  RColorOp op) {
    RGuardEntry("RDrawerToRBitmap::StretchBlt", [&] {
        // A system bitmap fits into only one device context at a time, so the system cannot copy it onto itself.
        const bool bySystem = op == RColorOp::Copy && Target && Target != &source && SurfaceOf(*Target) &&
                              SurfaceOf(source) && SystemCanStretch(to, source, from);
        // This route needs no premultiplied copy and ignores `opacity`. A missing target makes
        // `bySystem` false and is then caught in `StretchOnto`, as is a copy that the system
        // cannot do, which ends in software.
        if (bySystem) return SurfaceOf(*Target)->StretchCopy(to, *SurfaceOf(source), from);
        StretchOnto(Target, to, source, from, blit::Axes::Both, opacity, op);
    });
}

void RDrawerToRBitmap::StretchBltH(const RRect& to, const RBitmap& source, const RRect& from, uint8_t opacity,
                                   RColorOp op) {
    RGuardEntry("RDrawerToRBitmap::StretchBltH",
                [&] { StretchOnto(Target, to, source, from, blit::Axes::Horizontal, opacity, op); });
}

void RDrawerToRBitmap::StretchBltV(const RRect& to, const RBitmap& source, const RRect& from, uint8_t opacity,
                                   RColorOp op) {
    RGuardEntry("RDrawerToRBitmap::StretchBltV",
                [&] { StretchOnto(Target, to, source, from, blit::Axes::Vertical, opacity, op); });
}

void RDrawerToRBitmap::AlignedTextOut(const RFont& font, const RRect& rect, const RString& text, RTextFlags flags,
                                      RColor color, RColorOp op) {
    RGuardEntry("RDrawerToRBitmap::AlignedTextOut", [&] {
        if (!Target) return;
        const RTextLineLayout layout(font, text, rect, flags);
        // A line height of 10 gives plain text, 11 gives text with a shadow. The shadow must be
        // painted first, or it would cover the text; both passes share one layout, so they differ
        // by exactly one pixel to the right and down.
        if (font.GetLineHeight() > kTallestUnshadowedLine) {
            PaintText(*Target, layout, {1, 1}, color.Inverted().Faded(ShadowStrength), op);
        }
        PaintText(*Target, layout, {}, color, op);
    });
}

RColor RDrawerToRBitmap::GetPixel(RPoint point) const {
    // Without a target the clip rectangle is empty and contains no point, so `Target` is
    // dereferenced only when it is set. Points outside the clip rectangle read as black even if
    // the bitmap has a pixel there.
    return GetClipRect().Contains(point) ? Target->GetPixel(point.X, point.Y) : kBlack;
}

void RDrawerToRBitmap::SetPixel(RPoint point, RColor color) {
    // The drawable rectangle is empty for an indexed bitmap, which keeps `GetRow` away from 8-bit
    // rows. The premultiplied copy stays as it was, so the caller has to call `UpdateBitmap` after
    // the last pixel.
    if (Target && Target->GetDrawableRect().Contains(point)) Target->GetRow(point.Y)[point.X] = color;
}
