#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

#include "core/geometry.h"
#include "core/shared.h"
#include "core/string.h"
#include "graphics/color.h"
#include "graphics/text_flags.h"
#include "values/enumerations.h"

class RAlphaMask;
class RBitmap;
class RDrawer;
class RFormatter;
class RSTML;
class RXmlItem;

/// Where a content's picture stands, seen from its text.
enum class RPicturePlacement : uint8_t { Right, Left, Below, Above };

/// The text flags of nearly every caption, item and value.
inline constexpr RTextFlags kCaptionTextFlags = RTextFlags::VCenter | RTextFlags::SingleLine;

/// What a control, an item or a caption shows: a text, a picture, both, or a rich text. It is passed around as an
/// `RShared<RContentData>`, so change one through `MakeUnique`.
class RContentData {
public:
    /// Bitmaps and masks are borrowed, and must outlive the content.
    using PictureSource = std::variant<std::monostate, const RBitmap*, const RAlphaMask*, RStdIcon, RStdBitmap>;

    RContentData();
    RContentData(const RContentData& other);
    RContentData& operator=(const RContentData& other);
    ~RContentData();

    static RShared<RContentData> CreateFromText(const RString& text, RTextFlags flags = kCaptionTextFlags);
    /// The formatter's finished text.
    static RShared<RContentData> CreateFromFormatter(const RFormatter& formatter, RTextFlags flags = kCaptionTextFlags);
    static RShared<RContentData> CreateFromSTML(const RString& markup);
    static RShared<RContentData> CreateFromIcon(RStdIcon icon, RAlignment alignment = RAlignment::Center);
    static RShared<RContentData> CreateFromStdBitmap(RStdBitmap bitmap, RAlignment alignment = RAlignment::Center);
    static RShared<RContentData> CreateFromBitmap(const RBitmap& bitmap, RAlignment alignment = RAlignment::Center);
    static RShared<RContentData> CreateFromMask(const RAlphaMask& mask, RStdColor color,
                                                RAlignment alignment = RAlignment::Center);
    static RShared<RContentData> CreateFromTextAndIcon(const RString& text, RStdIcon icon,
                                                       RPicturePlacement placement = RPicturePlacement::Left);
    static RShared<RContentData> CreateFromTextAndStdBitmap(const RString& text, RStdBitmap bitmap,
                                                            RPicturePlacement placement = RPicturePlacement::Left);
    static RShared<RContentData> CreateFromTextAndBitmap(const RString& text, const RBitmap& bitmap,
                                                         RPicturePlacement placement = RPicturePlacement::Left);
    static RShared<RContentData> CreateFromTextAndMask(const RString& text, const RAlphaMask& mask, RStdColor color,
                                                       RPicturePlacement placement = RPicturePlacement::Left);

    RTextFlags TextFlags = RTextFlags::VCenter;
    uint8_t TextOpacity = kOpaque;
    std::variant<RStdColor, RColor> TextColor = RStdColor::Text;
    /// Without one, the font of the control being drawn.
    std::optional<RStdFont> Font;

    PictureSource Picture;
    RAlignment PictureAlignment = RAlignment::Center;
    uint8_t PictureOpacity = kOpaque;
    RStdColor MaskColor = RStdColor::Shape;
    RPicturePlacement PicturePlacement = RPicturePlacement::Left;
    /// Between text and picture; the style's gap is used where that is larger.
    int32_t Space = 0;

    /// Of the content as a block. `LeftTop` lets it fill its rectangle.
    RAlignment Alignment = RAlignment::LeftTop;

    /// Back to the defaults, except for the alignment and the values of the margins.
    void Clear();
    /// Reads "stml", "text", "icon", "bitmap", "font", "alignment" and the spacings; what is absent stays.
    void LoadXml(const RXmlItem& item);

    bool HasText() const { return TextGiven; }
    const RString& GetText() const { return Text; }
    void SetText(const RString& text);
    bool HasPicture() const { return !std::holds_alternative<std::monostate>(Picture); }
    void SetIcon(RStdIcon icon) { Picture = icon; }
    void SetStdBitmap(RStdBitmap bitmap) { Picture = bitmap; }
    /// In place of the style's; each keeps its low 16 bits.
    void SetMargins(int32_t x, int32_t y);

    /// These two clear the content first. A document is shown in place of text and picture.
    void SetSTML(std::unique_ptr<RSTML> document);
    void CreateSTMLDocument(const RString& markup);
    const RSTML* GetSTML() const { return Document.get(); }

    // Measuring and drawing. All sizes include the margins.

    /// Whether the content can trade width for height.
    bool CanWrap() const;
    /// The gap between text and picture.
    int32_t GetSpacing(const RDrawer& drawer) const;
    RSize ComputeSize(RDrawer& drawer) const;
    int32_t ComputeWidthForHeight(RDrawer& drawer, int32_t height) const;
    int32_t ComputeHeightForWidth(RDrawer& drawer, int32_t width, int32_t* usedWidth = nullptr) const;
    int32_t ComputeMinimalWidth(RDrawer& drawer) const;
    int32_t ComputeMinimalHeight(RDrawer& drawer) const;
    void Draw(RDrawer& drawer, const RRect& area) const;

private:
    RString Text;
    std::unique_ptr<RSTML> Document;
    RPoint Margins;
    bool TextGiven = false;
    bool ExplicitMargins = false;
};
