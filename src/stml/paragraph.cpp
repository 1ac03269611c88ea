/*
 * Measures paragraphs. Heights and widths come from the same `LineBreaker` that drawing uses, so a
 * height computed for a width matches what is painted at that width. Nothing is cached, and each
 * call walks over the text again.
 */
#include "stml/paragraph.h"

#include <algorithm>

#include "graphics/drawer.h"
#include "graphics/font.h"
#include "stml/attributes.h"
#include "stml/line_breaker.h"

namespace {

/// Here a run that names no font has that of the control, not that of the pass.
int32_t GetFontHeight(const RSTMLContext& context, const RSTMLRun& run) {
    const RFont* font = context.Drawer.GetFont(run.Format.Font);
    return font ? font->GetLineHeight() : 0;
}

}  // namespace

void RSTMLParagraph::ReadAttributes(const RSTMLAttributes& attributes) {
    attributes.Read("singleline", SingleLine);
    ReadFillAttributes(attributes);
}

int32_t RSTMLParagraph::Arrange(const RSTMLContext& context, RSize available) {
    return Measure(context, available.Width).Height;
}

RSize RSTMLParagraph::Measure(const RSTMLContext& context, int32_t width) const {
    int64_t widest = 0;
    int64_t height = 0;
    for (stml::LineBreaker lines(context, *this, width); const auto line = lines.NextLine();) {
        widest = std::max(widest, line->Width);
        height += line->Height;
    }
    // A paragraph without text gives no height, and takes that of its first run's font to remain
    // visible as an empty line.
    return {stml::Limit(widest), height != 0 ? stml::Limit(height) : GetFontHeight(context, Runs.front())};
}

int32_t RSTMLParagraph::GetMinimalWidth(const RSTMLContext& context) const {
    return SingleLine ? Measure(context, stml::kUnlimited).Width : GetWidestWord(context);
}

int32_t RSTMLParagraph::GetWidestWord(const RSTMLContext& context) const {
    int64_t widest = 0;
    int64_t word = 0;
    for (stml::RunCursor cursor(context, *this); const auto symbol = cursor.Next();) {
        // The sum carries on across runs, so a word that changes its format midway, or has a
        // picture in it, counts as one. For "ab cde" with ten-pixel characters it goes up to 20,
        // back to 0 and up to 30.
        word = symbol->IsSeparator() ? 0 : word + symbol->Size.Width;
        widest = std::max(widest, word);
    }
    return stml::Limit(widest);
}

int32_t RSTMLParagraph::GetSingleLineHeight(const RSTMLContext& context) const {
    int32_t height = 0;
    for (const RSTMLRun& run : Runs) height = std::max(height, GetFontHeight(context, run));
    return height;
}
