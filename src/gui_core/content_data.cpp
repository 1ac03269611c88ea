/*
 * Gives a content its value semantics: a copy gets its own rich text document but shares the
 * borrowed pictures. The copy constructor and the assignment name each field by hand, so a new
 * field has to be added to both, or copies silently lose it.
 */
#include "gui_core/content_data.h"

#include "stml/stml.h"

RContentData::RContentData() = default;

RContentData::RContentData(const RContentData& other)
    : TextFlags(other.TextFlags),
      TextOpacity(other.TextOpacity),
      TextColor(other.TextColor),
      Font(other.Font),
      Picture(other.Picture),
      PictureAlignment(other.PictureAlignment),
      PictureOpacity(other.PictureOpacity),
      MaskColor(other.MaskColor),
      PicturePlacement(other.PicturePlacement),
      Space(other.Space),
      Alignment(other.Alignment),
      Text(other.Text),
      Document(other.Document ? std::make_unique<RSTML>(*other.Document) : nullptr),
      Margins(other.Margins),
      TextGiven(other.TextGiven),
      ExplicitMargins(other.ExplicitMargins) {}

RContentData& RContentData::operator=(const RContentData& other) {
    if (this == &other) return *this;
    TextFlags = other.TextFlags;
    TextOpacity = other.TextOpacity;
    TextColor = other.TextColor;
    Font = other.Font;
    Picture = other.Picture;
    PictureAlignment = other.PictureAlignment;
    PictureOpacity = other.PictureOpacity;
    MaskColor = other.MaskColor;
    PicturePlacement = other.PicturePlacement;
    Space = other.Space;
    Alignment = other.Alignment;
    Text = other.Text;
    TextGiven = other.TextGiven;
    // The content is the only owner of its document, so the document is cloned; a source without
    // one drops the present document.
    Document = other.Document ? std::make_unique<RSTML>(*other.Document) : nullptr;
    Margins = other.Margins;
    ExplicitMargins = other.ExplicitMargins;
    return *this;
}

// Defined here, where `RSTML` is complete, because destroying the `unique_ptr` to it needs the
// full type.
RContentData::~RContentData() = default;

RShared<RContentData> RContentData::CreateFromText(const RString& text, RTextFlags flags) {
    auto content = RShared<RContentData>::Create();
    content.MakeUnique().SetText(text);
    content.MakeUnique().TextFlags = flags;
    return content;
}

// Even an empty string counts as a given text: `HasText` turns true, and `ComputeSize` then
// reserves a line's height.
void RContentData::SetText(const RString& text) {
    Text = text;
    TextGiven = true;
}
