#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "core/geometry.h"
#include "core/object.h"
#include "graphics/color.h"
#include "values/enumerations.h"

class RBitmap;
class RDrawer;
class RSTMLContainer;
class RString;

/// A document of rich text: paragraphs, table rows, rules and pictures, parsed from the STML markup.
///
/// Measuring and drawing take fonts, colours and metrics from a drawer. Their `font` is that of text which names none;
/// no value means the normal font. A document has no lock of its own.
class RSTML : public RObject {
public:
    /// A bitmap is borrowed: it must outlive the document and all its copies.
    using Picture = std::variant<const RBitmap*, RStdIcon, RStdBitmap>;

    RSTML();
    RSTML(const RSTML& other);
    RSTML& operator=(const RSTML&) = delete;
    ~RSTML() override;

    /// Keeps the paragraphs of the next `SetText` from wrapping, unless their own tag says otherwise.
    bool SingleLine = false;

    /// Parses `markup` and appends its items. Unknown and unbalanced tags are no error; broken tag syntax throws, and
    /// the items before it stay.
    void SetText(const RString& markup);
    const RSTMLContainer& GetItems() const { return *Items; }

    /// Supplies the picture of `<img number=...>`. Of two with one number the first counts.
    void RegisterImage(int32_t number, Picture picture);
    /// Null when no picture has this number.
    const RBitmap* FindImage(int32_t number, const RDrawer& drawer) const;

    /// Whether height can be traded against width.
    bool CanWrap() const;
    /// The narrowest width at which no word is split.
    int32_t GetMinimalWidth(const RDrawer& drawer, std::optional<RStdFont> font) const;
    /// The height when no line wraps.
    int32_t GetSingleLineHeight(const RDrawer& drawer, std::optional<RStdFont> font) const;
    /// `widestLine` receives the part of `width` that is used.
    int32_t ComputeHeightForWidth(const RDrawer& drawer, int32_t width, int32_t* widestLine,
                                  std::optional<RStdFont> font) const;
    /// The smallest width at which the document fits into `height`; its unwrapped width when it never does.
    int32_t ComputeWidthForHeight(const RDrawer& drawer, int32_t height, std::optional<RStdFont> font) const;

    /// Lays the document out for `rect` and draws it from the top. Does not clip to `rect`. `color` is that of text
    /// which names none; a transparent one stands for the style's text colour.
    void Draw(RDrawer& drawer, const RRect& rect, std::optional<RStdFont> font, RColor color = kTransparent) const;

    /// Turns the semantic, colour, paragraph and heading tags of a help text into HTML. Nothing else is touched.
    static void ToHTML(RString& text);

private:
    struct NumberedPicture {
        int32_t Number;
        Picture Source;
    };

    std::unique_ptr<RSTMLContainer> Items;
    std::vector<NumberedPicture> Images;
};
