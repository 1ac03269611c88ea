/*
 * Builds a key from the style's scale and the preset's attributes and paints a picture the first
 * time that key turns up; later calls reuse it.
 */
#include "editors/style_windows/preset_picture_view.h"

#include "gui_core/control.h"
#include "gui_core/style.h"
#include "io/xml_item.h"

namespace {

// Turns the scale into whole numbers: a factor of 1.25 puts 1250 into the key.
constexpr int32_t kScaleProbe = 1000;

}  // namespace

RPresetPictureView::RPresetPictureView(std::vector<RString> keys, Painter paint)
    : Keys(std::move(keys)), Paint(std::move(paint)) {}

bool RPresetPictureView::GetPresetContent(const RXmlItem& preset, RShared<RContentData>& content,
                                          RControl& control) const {
    const RStyle& style = control.GetStyle();
    std::u16string key(RString::Number(style.ScaleX(kScaleProbe)).View());
    key += u'x';
    key += RString::Number(style.ScaleY(kScaleProbe)).View();
    for (const RString& name : Keys) {
        key += u';';
        key += preset.GetAttribute(name).View();
    }
    // A new key inserts a null pointer, which the test below takes as not yet painted.
    std::unique_ptr<RBitmap>& picture = Pictures[key];
    if (!picture) {
        picture = std::make_unique<RBitmap>();
        Paint(control, preset, *picture);
    }
    content = RContentData::CreateFromBitmap(*picture);
    return true;
}
