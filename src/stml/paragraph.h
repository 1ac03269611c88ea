#pragma once

#include <optional>
#include <vector>

#include "core/string.h"
#include "stml/item.h"
#include "stml/objects.h"

/// How text looks. A font or a colour without a value is that of the pass.
struct RSTMLFormat {
    std::optional<RStdFont> Font;
    std::optional<RStdColor> Color;
    uint8_t Alpha = kOpaque;
    /// Stands inverted on a box of the style's text colour.
    bool Inverted = false;

    bool operator==(const RSTMLFormat&) const = default;
};

/// Text of one format, or one picture.
struct RSTMLRun {
    RSTMLFormat Format;
    RString Text;
    std::optional<RSTMLImage> Image;

    /// A picture takes one position, and so does each character.
    int32_t GetLength() const { return Image ? 1 : Text.GetLength(); }
};

enum class RSTMLAlignment { Left, Center, Right, Justify };

/// Runs that are broken into lines together.
class RSTMLParagraph : public RSTMLItem {
public:
    /// Never empty: a paragraph without text is as tall as the font of its first run.
    std::vector<RSTMLRun> Runs = std::vector<RSTMLRun>(1);
    RSTMLAlignment Alignment = RSTMLAlignment::Left;
    RVerticalObjectLayout VerticalAlignment = RVerticalObjectLayout::Top;
    /// Does not wrap, and ends at the first line feed.
    bool SingleLine = false;

    void ReadAttributes(const RSTMLAttributes& attributes);

    std::unique_ptr<RSTMLItem> Clone() const override { return std::make_unique<RSTMLParagraph>(*this); }
    RSize Measure(const RSTMLContext& context, int32_t width) const override;
    int32_t GetMinimalWidth(const RSTMLContext& context) const override;
    int32_t GetSingleLineHeight(const RSTMLContext& context) const override;
    bool IsMultiLine() const override { return !SingleLine; }
    void Draw(const RSTMLDrawContext& context, const RRect& rect, bool invert) const override;

private:
    int32_t Arrange(const RSTMLContext& context, RSize available) override;
    int32_t GetWidestWord(const RSTMLContext& context) const;
    int32_t GetTopOffset(const RSTMLContext& context, RSize room) const;
};
