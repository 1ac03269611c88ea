/*
 * Gives a preset's row its name as text, the default look that views with pictures override.
 */
#include "preset_windows/preset_view.h"

#include "graphics/bitmap.h"
#include "presets/preset_manager_base.h"

bool RPresetView::GetPresetContent(const RXmlItem& preset, RShared<RContentData>& content, RControl&) const {
    RString name;
    if (!RPresetManagerBase::GetPresetName(preset, name)) return false;
    content = RContentData::CreateFromText(name);
    return true;
}

bool RPresetView::PaintPresetContent(const RXmlItem& preset, RShared<RContentData>& content, RControl& control,
                                     std::unique_ptr<RBitmap>& picture) const {
    // Clears what the caller's pointer held, since the text content borrows no picture.
    picture.reset();
    return GetPresetContent(preset, content, control);
}

const RPresetView& RPresetView::ByName() {
    // Built on first use and shared by all callers.
    static const RPresetView view;
    return view;
}
