/*
 * Fills contents, either new ones in the static creators or an existing one through clearing,
 * markup and XML attributes. All creators here but the formatter's pass a lambda to one helper,
 * which runs it on a new content, so whatever the lambda leaves alone has its default. A rich text
 * replaces text and picture, so both ways of setting one go through `Clear`, and anything that is
 * to stay with a document has to be set after it.
 */
#include <memory>

#include "core/formatter.h"
#include "gui_core/content_data.h"
#include "gui_core/xml_attributes.h"
#include "io/xml_item.h"
#include "stml/stml.h"
#include "values/enum_names.h"

namespace {

/// A new content, set up by `fill`.
template <typename Fill>
RShared<RContentData> MakeContent(Fill fill) {
    auto content = RShared<RContentData>::Create();
    // The content is filled before it is handed out, so no other holder sees it half set up.
    fill(content.MakeUnique());
    return content;
}

}  // namespace

// The values repeat the member initializers in the header; a changed default has to be changed in
// both places.
void RContentData::Clear() {
    TextFlags = RTextFlags::VCenter;
    TextOpacity = kOpaque;
    TextColor = RStdColor::Text;
    Font.reset();
    Picture = std::monostate{};
    PictureAlignment = RAlignment::Center;
    PictureOpacity = kOpaque;
    MaskColor = RStdColor::Shape;
    PicturePlacement = RPicturePlacement::Left;
    Space = 0;
    Text = {};
    TextGiven = false;
    Document.reset();
}

// Takes over the document. A null one leaves the content empty, with its old alignment and
// margins.
void RContentData::SetSTML(std::unique_ptr<RSTML> document) {
    Clear();
    Document = std::move(document);
}

void RContentData::CreateSTMLDocument(const RString& markup) {
    // Read before `Clear`, which puts the flags back to `VCenter`. This way a content that had
    // `kCaptionTextFlags` gets a single-line document.
    const bool singleLine = (static_cast<uint8_t>(TextFlags) & static_cast<uint8_t>(RTextFlags::SingleLine)) != 0;
    Clear();
    Document = std::make_unique<RSTML>();
    Document->SingleLine = singleLine;
    Document->SetText(markup);
}

void RContentData::LoadXml(const RXmlItem& item) {
    // Markup wins: when it is there, "text", "icon" and "bitmap" are not even looked at.
    if (const RString* markup = item.FindAttribute("stml")) {
        CreateSTMLDocument(*markup);
    } else {
        if (const RString* text = item.FindAttribute("text")) SetText(*text);
        // An icon takes precedence over a bitmap, since `Picture` holds one source at a time.
        if (const RString* icon = item.FindAttribute("icon")) {
            SetIcon(REnum<RStdIcon>::FromName(*icon));
        } else if (const RString* bitmap = item.FindAttribute("bitmap")) {
            SetStdBitmap(REnum<RStdBitmap>::FromName(*bitmap));
        }
    }
    // Has to follow the markup branch, where `Clear` resets the font. Measuring and drawing hand
    // this font to the document too.
    if (const RString* font = item.FindAttribute("font")) Font = REnum<RStdFont>::FromName(*font);
    if (const RString* alignment = item.FindAttribute("alignment")) Alignment = REnum<RAlignment>::FromName(*alignment);
    // Margins keep 16 bits, as definitions have always stored them. One given alone leaves the other at 0.
    int32_t margin = 0;
    if (ReadIntegerAttribute(item, "borderx", margin)) {
        // A value outside the 16 bits wraps: 65537 becomes 1, and 40000 becomes -25536.
        Margins.X = static_cast<int16_t>(margin);
        // Either attribute alone switches off the style's margins on both axes.
        ExplicitMargins = true;
    }
    if (ReadIntegerAttribute(item, "bordery", margin)) {
        Margins.Y = static_cast<int16_t>(margin);
        ExplicitMargins = true;
    }
    // Unlike the margins, this one is not narrowed. A value below the style's gap has no effect,
    // as `GetSpacing` takes the larger.
    ReadIntegerAttribute(item, "spacebetweentextandbitmap", Space);
}

// Part of the documented interface of `RContentData`; the product does not call it.
RShared<RContentData> RContentData::CreateFromFormatter(const RFormatter& formatter, RTextFlags flags) {
    // The text is taken once; later changes to the formatter do not reach the content.
    return CreateFromText(formatter.ToString(), flags);
}

RShared<RContentData> RContentData::CreateFromSTML(const RString& markup) {
    // A new content's flags lack `SingleLine`, so the document is not limited to one line.
    return MakeContent([&](RContentData& data) { data.CreateSTMLDocument(markup); });
}

RShared<RContentData> RContentData::CreateFromIcon(RStdIcon icon, RAlignment alignment) {
    return MakeContent([&](RContentData& data) {
        data.SetIcon(icon);
        data.PictureAlignment = alignment;
    });
}

RShared<RContentData> RContentData::CreateFromStdBitmap(RStdBitmap bitmap, RAlignment alignment) {
    return MakeContent([&](RContentData& data) {
        data.SetStdBitmap(bitmap);
        data.PictureAlignment = alignment;
    });
}

RShared<RContentData> RContentData::CreateFromBitmap(const RBitmap& bitmap, RAlignment alignment) {
    return MakeContent([&](RContentData& data) {
        // Copies of the content hold the same address, so the bitmap has to outlive them as well.
        data.Picture = &bitmap;
        data.PictureAlignment = alignment;
    });
}

RShared<RContentData> RContentData::CreateFromMask(const RAlphaMask& mask, RStdColor color, RAlignment alignment) {
    return MakeContent([&](RContentData& data) {
        data.Picture = &mask;
        // Used for masks only: a mask has no colours of its own, and `DrawPicture` tints it with
        // this one.
        data.MaskColor = color;
        data.PictureAlignment = alignment;
    });
}

RShared<RContentData> RContentData::CreateFromTextAndIcon(const RString& text, RStdIcon icon,
                                                          RPicturePlacement placement) {
    return MakeContent([&](RContentData& data) {
        // The flags stay at `VCenter`, without the `SingleLine` that `CreateFromText` sets by
        // default, so this text can wrap beside its icon.
        data.SetText(text);
        data.SetIcon(icon);
        data.PicturePlacement = placement;
    });
}

RShared<RContentData> RContentData::CreateFromTextAndStdBitmap(const RString& text, RStdBitmap bitmap,
                                                               RPicturePlacement placement) {
    return MakeContent([&](RContentData& data) {
        data.SetText(text);
        data.SetStdBitmap(bitmap);
        data.PicturePlacement = placement;
    });
}

RShared<RContentData> RContentData::CreateFromTextAndBitmap(const RString& text, const RBitmap& bitmap,
                                                            RPicturePlacement placement) {
    return MakeContent([&](RContentData& data) {
        data.SetText(text);
        data.Picture = &bitmap;
        // `PictureAlignment` stays centred; it places the bitmap within the strip that `Draw` cuts
        // off for the picture.
        data.PicturePlacement = placement;
    });
}

RShared<RContentData> RContentData::CreateFromTextAndMask(const RString& text, const RAlphaMask& mask, RStdColor color,
                                                          RPicturePlacement placement) {
    return MakeContent([&](RContentData& data) {
        data.SetText(text);
        data.Picture = &mask;
        data.MaskColor = color;
        data.PicturePlacement = placement;
    });
}
