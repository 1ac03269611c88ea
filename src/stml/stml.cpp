/*
 * Holds the parsed items and the registered pictures of a document and answers each question about
 * its size by handing a context of drawer, font and text colour to the item container. Text goes
 * through the parser, which appends to the same container that measuring and drawing use later.
 */
#include "stml/stml.h"

#include <algorithm>

#include "graphics/drawer.h"
#include "stml/container.h"
#include "stml/parser.h"

namespace {

RSTMLContext MakeContext(const RSTML& document, const RDrawer& drawer, std::optional<RStdFont> font) {
    return {document, drawer, font.value_or(RStdFont::Normal), drawer.GetColor(RStdColor::Text)};
}

}  // namespace

RSTML::RSTML() : Items(std::make_unique<RSTMLContainer>()) {}

// The items are copied into a container of their own, but a registered bitmap is copied as a
// pointer.
RSTML::RSTML(const RSTML& other)
    : RObject(other),
      SingleLine(other.SingleLine),
      Items(std::make_unique<RSTMLContainer>(*other.Items)),
      Images(other.Images) {}

RSTML::~RSTML() = default;

void RSTML::SetText(const RString& markup) {
    RSTMLParser::Parse(markup, SingleLine, *Items);
}

void RSTML::RegisterImage(int32_t number, Picture picture) {
    Images.push_back({number, picture});
}

const RBitmap* RSTML::FindImage(int32_t number, const RDrawer& drawer) const {
    const auto found =
        std::find_if(Images.begin(), Images.end(), [=](const auto& each) { return each.Number == number; });
    if (found == Images.end()) return nullptr;
    // Icons and bitmaps of the style are fetched from the drawer on each call, so they follow the
    // drawer that is passed in.
    if (const auto* icon = std::get_if<RStdIcon>(&found->Source)) return drawer.GetStdIcon(*icon);
    if (const auto* bitmap = std::get_if<RStdBitmap>(&found->Source)) return drawer.GetStdBitmap(*bitmap);
    return std::get<const RBitmap*>(found->Source);
}

bool RSTML::CanWrap() const {
    return Items->IsMultiLine();
}

int32_t RSTML::GetMinimalWidth(const RDrawer& drawer, std::optional<RStdFont> font) const {
    return Items->GetMinimalWidth(MakeContext(*this, drawer, font));
}

int32_t RSTML::GetSingleLineHeight(const RDrawer& drawer, std::optional<RStdFont> font) const {
    return Items->GetSingleLineHeight(MakeContext(*this, drawer, font));
}

int32_t RSTML::ComputeHeightForWidth(const RDrawer& drawer, int32_t width, int32_t* widestLine,
                                     std::optional<RStdFont> font) const {
    const RSize size = Items->Measure(MakeContext(*this, drawer, font), width);
    if (widestLine) *widestLine = size.Width;
    return size.Height;
}

// Bisects between the minimal and the unwrapped width. With 40 and 100, the first try is 70; if
// that fits the height, the search goes on between 40 and 70, otherwise between 70 and 100.
int32_t RSTML::ComputeWidthForHeight(const RDrawer& drawer, int32_t height, std::optional<RStdFont> font) const {
    const RSTMLContext context = MakeContext(*this, drawer, font);
    int32_t narrow = Items->GetMinimalWidth(context);
    int32_t wide = Items->Measure(context, stml::kUnlimited).Width;
    // When the two widths start out equal or one apart, nothing is tried and the unwrapped width
    // is the answer.
    while (wide - narrow > 1) {
        const int32_t middle = narrow + (wide - narrow) / 2;
        (Items->Measure(context, middle).Height <= height ? wide : narrow) = middle;
    }
    return wide;
}

void RSTML::Draw(RDrawer& drawer, const RRect& rect, std::optional<RStdFont> font, RColor color) const {
    RSTMLDrawContext context{MakeContext(*this, drawer, font), drawer};
    if (color.Alpha != 0) context.Color = color;
    // Has to come before drawing, because a table cell places its content by the height from this
    // pass.
    Items->ComputeHeight(context, rect.GetSize());
    Items->Draw(context, rect, false);
}
