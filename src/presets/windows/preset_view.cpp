/*
 * Supplies the default row content, a preset's name as text, through one shared view that is built
 * on first use.
 */
#include "presets/windows/preset_view.h"

#include "presets/preset_manager_base.h"

bool RPresetView::GetPresetContent(const RXmlItem& preset, RShared<RContentData>& content, RControl&) const {
    RString name;
    if (!RPresetManagerBase::GetPresetName(preset, name)) return false;
    content = RContentData::CreateFromText(name);
    return true;
}

const RPresetView& RPresetView::ByName() {
    static const RPresetView view;
    return view;
}
