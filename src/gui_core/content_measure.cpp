// How a content measures itself and draws itself into a rectangle.

#include <algorithm>

#include "graphics/alpha_mask.h"
#include "graphics/bitmap.h"
#include "graphics/drawer.h"
#include "graphics/font.h"
#include "graphics/text_line_layout.h"
#include "gui_core/content_data.h"
#include "stml/stml.h"

namespace {

/// The picture of a content as the drawer supplies it; null for none, or for a standard one the style lacks.
const RBaseBitmap* ResolvePicture(const RContentData::PictureSource& picture, const RDrawer& drawer) {
    // `get_if` gives null unless the variant holds that very type, so one test at most succeeds;
    // `monostate` falls through to the end.
    if (const auto* bitmap = std::get_if<const RBitmap*>(&picture)) return *bitmap;
    if (const auto* mask = std::get_if<const RAlphaMask*>(&picture)) return *mask;
    if (const auto* icon = std::get_if<RStdIcon>(&picture)) return drawer.GetStdIcon(*icon);
    if (const auto* bitmap = std::get_if<RStdBitmap>(&picture)) return drawer.GetStdBitmap(*bitmap);
    return nullptr;
}

bool IsSideBySide(RPicturePlacement placement) {
    return placement == RPicturePlacement::Right || placement == RPicturePlacement::Left;
}

// For the margins of both opposite sides.
int32_t Twice(int32_t margin) {
    return 2 * margin;
}

/// The extent of a content's picture, if it has one, and its text along one axis: one after the other with `spacing`
/// between when they lie in line along it, else the larger of the two.
int32_t StackExtents(const RBaseBitmap* picture, int32_t pictureExtent, int32_t text, bool inLine, int32_t spacing) {
    // With a picture of 16, a spacing of 4 and a text of 50, the result is 70 in line and 50
    // otherwise. Without a picture the spacing is dropped too.
    if (!inLine) return std::max(pictureExtent, text);
    return picture ? pictureExtent + spacing + text : text;
}

}  // namespace

void RContentData::SetMargins(int32_t x, int32_t y) {
    // Margins are 16 bits wide, as definitions store them.
    Margins = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    // The flag, not the values, tells that the content has its own margins, so 0 and 0 are a valid
    // choice that removes the style's.
    ExplicitMargins = true;
}

// A picture never wraps; only a document or a non-empty text without the single-line flag can.
bool RContentData::CanWrap() const {
    if (Document) return Document->CanWrap();
    return TextGiven && !Text.IsEmpty() && !IsSingleLine(TextFlags);
}

int32_t RContentData::GetSpacing(const RDrawer& drawer) const {
    const RStyleMetric metric =
        IsSideBySide(PicturePlacement) ? RStyleMetric::XSpaceInRContent : RStyleMetric::YSpaceInRContent;
    // With a style gap of 4, a `Space` of 2 gives 4 and a `Space` of 10 gives 10.
    return std::max(Space, drawer.GetMetric(metric));
}

/// Each side gets these; the style's unless the content has its own.
static RPoint ChooseMargins(bool explicitMargins, RPoint margins, const RDrawer& drawer) {
    if (explicitMargins) return margins;
    return {drawer.GetMetric(RStyleMetric::XBorderInRContent), drawer.GetMetric(RStyleMetric::YBorderInRContent)};
}

// The natural size, with no limit given. Unlike the methods below, it counts a text that is given
// but empty.
RSize RContentData::ComputeSize(RDrawer& drawer) const {
    const RPoint margins = ChooseMargins(ExplicitMargins, Margins, drawer);
    RSize size;
    if (Document) {
        // The height of one line comes first, then the width that the document needs to fit into
        // it.
        size.Height = Document->GetSingleLineHeight(drawer, Font);
        size.Width = Document->ComputeWidthForHeight(drawer, size.Height, Font);
    } else {
        const RBaseBitmap* picture = ResolvePicture(Picture, drawer);
        const RSize pictureSize = picture ? RSize{picture->GetWidth(), picture->GetHeight()} : RSize{};
        RSize textSize;
        const RFont* font = TextGiven ? drawer.GetFont(Font) : nullptr;
        // An empty text has no width but keeps the height of a line, so an empty caption does not
        // collapse.
        if (font) textSize = Text.IsEmpty() ? RSize{0, font->GetLineHeight()} : RMeasureText(*font, Text, TextFlags);
        const int32_t space = GetSpacing(drawer);
        // An empty text beside a picture still adds the gap here: a picture 16 wide and a gap of 4
        // give 20 before the margins, where `ComputeWidthForHeight` counts 16.
        if (font && picture) {
            size =
                IsSideBySide(PicturePlacement)
                    ? RSize{pictureSize.Width + space + textSize.Width, std::max(pictureSize.Height, textSize.Height)}
                    : RSize{std::max(pictureSize.Width, textSize.Width), space + pictureSize.Height + textSize.Height};
        } else {
            size = font ? textSize : pictureSize;
        }
    }
    // A content without width stays at 0, without horizontal margins; the vertical ones are added
    // in any case.
    if (size.Width > 0) size.Width += Twice(margins.X);
    size.Height += Twice(margins.Y);
    return size;
}

// Takes the vertical margins off the given height, finds the width for what is left, and adds the
// horizontal margins to it.
int32_t RContentData::ComputeWidthForHeight(RDrawer& drawer, int32_t height) const {
    const RPoint margins = ChooseMargins(ExplicitMargins, Margins, drawer);
    const int32_t available = height - Twice(margins.Y);
    if (Document) return Document->ComputeWidthForHeight(drawer, available, Font) + Twice(margins.X);

    const RBaseBitmap* picture = ResolvePicture(Picture, drawer);
    const int32_t pictureWidth = picture ? picture->GetWidth() : 0;
    const int32_t pictureHeight = picture ? picture->GetHeight() : 0;
    int32_t width = pictureWidth;
    const RFont* font = TextGiven && !Text.IsEmpty() ? drawer.GetFont(Font) : nullptr;
    if (font) {
        const int32_t space = GetSpacing(drawer);
        if (!picture) {
            width = RMeasureTextWidthForHeight(*font, Text, available, TextFlags);
        } else if (IsSideBySide(PicturePlacement)) {
            width = pictureWidth + space + RMeasureTextWidthForHeight(*font, Text, available, TextFlags);
        } else {
            // Above or below a picture, the text has only the height that picture and gap leave.
            // With 60 available, a picture of 16 and a gap of 4, it has to fit into 40.
            width = std::max(pictureWidth,
                             RMeasureTextWidthForHeight(*font, Text, available - pictureHeight - space, TextFlags));
        }
    }
    return width + Twice(margins.X);
}

// The counterpart of `ComputeWidthForHeight`. It also reports the width really taken, which is
// smaller than `width` when the lines turn out short.
int32_t RContentData::ComputeHeightForWidth(RDrawer& drawer, int32_t width, int32_t* usedWidth) const {
    const RPoint margins = ChooseMargins(ExplicitMargins, Margins, drawer);
    const int32_t available = width - Twice(margins.X);
    int32_t used = 0;
    int32_t height = 0;
    if (Document) {
        height = Document->ComputeHeightForWidth(drawer, available, &used, Font);
    } else {
        const RBaseBitmap* picture = ResolvePicture(Picture, drawer);
        const int32_t pictureWidth = picture ? picture->GetWidth() : 0;
        const int32_t pictureHeight = picture ? picture->GetHeight() : 0;
        height = pictureHeight;
        used = pictureWidth;
        const RFont* font = TextGiven && !Text.IsEmpty() ? drawer.GetFont(Font) : nullptr;
        if (font) {
            const int32_t space = GetSpacing(drawer);
            const bool sideBySide = picture && IsSideBySide(PicturePlacement);
            // The layout's right edge is inclusive, hence the 1. With 96 available, a picture of
            // 16 and a gap of 4, the edge is 75, which leaves 76 columns for the text.
            const int32_t right = sideBySide ? available - pictureWidth - space - 1 : available - 1;
            // The bottom is unbounded, because the height is what is being looked for.
            const RTextLineLayout layout(*font, Text, {0, 0, right, RTextLineLayout::kUnbounded}, TextFlags);
            const int32_t total = layout.GetTotalHeight();
            const int32_t widest = layout.GetWidestLine();
            if (!picture) {
                height = total;
                used = widest;
            } else if (sideBySide) {
                height = std::max(pictureHeight, total);
                used = pictureWidth + space + widest;
            } else {
                height = pictureHeight + space + total;
                used = std::max(pictureWidth, widest);
            }
        }
    }
    // Callers that need only the height pass null. The margins are put back, as for the height.
    if (usedWidth) *usedWidth = used + Twice(margins.X);
    return height + Twice(margins.Y);
}

// The narrowest width the content can take, margins included; the text's share comes from
// `RMeasureMinimalTextWidth`.
int32_t RContentData::ComputeMinimalWidth(RDrawer& drawer) const {
    const RPoint margins = ChooseMargins(ExplicitMargins, Margins, drawer);
    if (Document) return Document->GetMinimalWidth(drawer, Font) + Twice(margins.X);

    const RBaseBitmap* picture = ResolvePicture(Picture, drawer);
    const int32_t pictureWidth = picture ? picture->GetWidth() : 0;
    const RFont* font = TextGiven && !Text.IsEmpty() ? drawer.GetFont(Font) : nullptr;
    if (!font) return pictureWidth + Twice(margins.X);
    const int32_t text = RMeasureMinimalTextWidth(*font, Text, TextFlags);
    // Left and right placements add up along the width; above and below take the wider of the two.
    return StackExtents(picture, pictureWidth, text, IsSideBySide(PicturePlacement), GetSpacing(drawer)) +
           Twice(margins.X);
}

int32_t RContentData::ComputeMinimalHeight(RDrawer& drawer) const {
    const RPoint margins = ChooseMargins(ExplicitMargins, Margins, drawer);
    if (Document) return Document->GetSingleLineHeight(drawer, Font) + Twice(margins.Y);

    const RBaseBitmap* picture = ResolvePicture(Picture, drawer);
    const int32_t pictureHeight = picture ? picture->GetHeight() : 0;
    const RFont* font = TextGiven && !Text.IsEmpty() ? drawer.GetFont(Font) : nullptr;
    if (!font) return pictureHeight + Twice(margins.Y);
    // Laid out without the content's own flags, so that every line of a single-line text counts.
    const int32_t text = RMeasureText(*font, Text, RTextFlags::Left).Height;
    // The test is the reverse of the one in `ComputeMinimalWidth`: along the height it is the
    // stacked placements that add up.
    return StackExtents(picture, pictureHeight, text, !IsSideBySide(PicturePlacement), GetSpacing(drawer)) +
           Twice(margins.Y);
}

/// Places a block of `size` in `rect` as `alignment` says; left and top keep the rectangle's own edges.
static RRect PlaceBlock(RRect rect, RSize size, RAlignment alignment) {
    // The alignment is read as a set of bits, and each axis is decided on its own. An axis with
    // neither of its edge bits set is centred.
    const uint8_t bits = uint8_t(alignment);
    // A block larger than the rectangle is cut to it, so the result never reaches outside.
    const int32_t width = std::min(size.Width, rect.GetWidth());
    const int32_t height = std::min(size.Height, rect.GetHeight());
    if (bits & uint8_t(RAlignment::Right)) {
        // Edges are inclusive: in 0 to 99, a block 30 wide starts at 70 and ends at 99.
        rect.Left = rect.Right - width + 1;
    } else if (!(bits & uint8_t(RAlignment::Left))) {
        // In 0 to 99, a block 30 wide moves by (99 - 0 - 30 + 1) / 2 = 35 and covers 35 to 64. The
        // right edge is derived from the new left one, so the order matters.
        rect.Left += (rect.Right - rect.Left - width + 1) / 2;
        rect.Right = rect.Left + width - 1;
    }
    if (bits & uint8_t(RAlignment::Bottom)) {
        rect.Top = rect.Bottom - height + 1;
    } else if (!(bits & uint8_t(RAlignment::Top))) {
        rect.Top += (rect.Bottom - rect.Top - height + 1) / 2;
        rect.Bottom = rect.Top + height - 1;
    }
    return rect;
}

static void DrawPicture(const RContentData::PictureSource& source, RDrawer& drawer, const RRect& rect,
                        RAlignment alignment, uint8_t opacity, RStdColor maskColor) {
    const RBltPlacement placement = ToBltPlacement(alignment);
    // Masks are drawn apart from the other sources, as they hold one value per pixel and must be
    // coloured first.
    if (const auto* mask = std::get_if<const RAlphaMask*>(&source)) {
        if (!*mask) return;
        // Tinted as `RAlphaMask::ToColoredBitmap` does, with the opacity applied after, on the heap: this runs at
        // every paint.
        const RColor color = drawer.GetColor(maskColor);
        RBitmap tinted({(*mask)->GetWidth(), (*mask)->GetHeight()});
        for (int32_t y = 0; y < tinted.GetHeight(); ++y) {
            RColor* row = tinted.GetRow(y);
            for (int32_t x = 0; x < tinted.GetWidth(); ++x)
                row[x] = color.Faded((*mask)->GetValue(x, y)).Faded(opacity);
        }
        // Passes `kOpaque` because the pixels already carry the opacity; passing it again would
        // fade the picture twice.
        drawer.AlignedBlt(rect, tinted, tinted.GetRect(), placement, kOpaque, RColorOp::Alphablend);
        return;
    }
    // The cast relies on masks having returned above; what is left is a bitmap, or a standard
    // picture that is treated as one.
    const auto* bitmap = static_cast<const RBitmap*>(ResolvePicture(source, drawer));
    // A standard picture that the style lacks is skipped.
    if (bitmap) drawer.AlignedBlt(rect, *bitmap, bitmap->GetRect(), placement, opacity, RColorOp::Alphablend);
}

// Places the content's block in `area`, takes the margins off, and draws either the document or
// the text and picture, each in its own part.
void RContentData::Draw(RDrawer& drawer, const RRect& area) const {
    const RPoint margins = ChooseMargins(ExplicitMargins, Margins, drawer);
    RRect rect = area;
    if (Alignment != RAlignment::LeftTop) {
        // First the height at full width, then the width needed for that height, so a wrapped text
        // gets a block no wider than it needs. Both include the margins, which is why these come
        // off only after the block is placed.
        const int32_t height = ComputeHeightForWidth(drawer, area.GetWidth());
        rect = PlaceBlock(area, {ComputeWidthForHeight(drawer, height), height}, Alignment);
    }
    rect = rect.Inflated(-margins.X, -margins.Y);

    // A named local, so that it lives through every return below. It takes the whole area, not the
    // rectangle reduced by the margins.
    const RClipRectSaver clip(drawer, area);
    // Null when the colour is one of the style's, which the drawer then looks up.
    const RColor* explicitColor = std::get_if<RColor>(&TextColor);
    const RColor color =
        (explicitColor ? *explicitColor : drawer.GetColor(std::get<RStdColor>(TextColor))).Faded(TextOpacity);

    // A document gets a colour only if the content sets one itself. `TextOpacity` is part of that
    // colour, so it does not act on a document without one.
    if (Document) return Document->Draw(drawer, rect, Font, explicitColor ? color : kTransparent);

    // The picture's own opacity is combined with the drawer's state alpha; the text colour above
    // does not take that alpha here.
    const uint8_t pictureOpacity = ScaleByte(drawer.GetStateAlpha(), PictureOpacity);
    const RBaseBitmap* picture = ResolvePicture(Picture, drawer);
    const RFont* font = TextGiven && !Text.IsEmpty() ? drawer.GetFont(Font) : nullptr;
    if (!picture) {
        if (font) drawer.AlignedTextOut(*font, rect, Text, TextFlags, color, RColorOp::Alphablend);
        return;
    }
    // Without text to show, the picture is aligned in the whole rectangle, with no gap kept.
    if (!font) return DrawPicture(Picture, drawer, rect, PictureAlignment, pictureOpacity, MaskColor);

    const int32_t space = GetSpacing(drawer);
    const int32_t width = picture->GetWidth();
    const int32_t height = picture->GetHeight();
    RRect text = rect;
    RRect image = rect;
    // Each case cuts the rectangle along one axis only; across it, text and image keep the full
    // extent, where their own alignments place them.
    switch (PicturePlacement) {
        case RPicturePlacement::Right:
            // In 0 to 99, with a picture of 16 and a gap of 4, the text ends at 79 and the image
            // starts at 84, which leaves 80 to 83 free.
            text.Right = rect.Right - space - width;
            image.Left = rect.Right - width + 1;
            break;
        case RPicturePlacement::Left:
            // From 0, with the same numbers, the image covers 0 to 15 and the text starts at 20.
            text.Left = rect.Left + space + width;
            image.Right = rect.Left + width - 1;
            break;
        case RPicturePlacement::Below:
            // The same arithmetic as for `Right`, with height in place of width.
            text.Bottom = rect.Bottom - space - height;
            image.Top = rect.Bottom - height + 1;
            break;
        case RPicturePlacement::Above:
            text.Top = rect.Top + space + height;
            image.Bottom = rect.Top + height - 1;
            break;
    }
    // In an area too small for both, the parts can overlap or turn inside out, as they are not
    // limited to `rect`; the picture is drawn last and so lies on top.
    drawer.AlignedTextOut(*font, text, Text, TextFlags, color, RColorOp::Alphablend);
    DrawPicture(Picture, drawer, image, PictureAlignment, pictureOpacity, MaskColor);
}
