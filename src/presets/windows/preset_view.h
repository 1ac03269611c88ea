#pragma once

#include "core/shared.h"
#include "gui/core/content_data.h"

class RControl;
class RXmlItem;

/// How the presets of one kind of owner look in the preset window and the preset menu. Owners whose presets carry
/// names use `ByName`; those that show pictures give a view of their own, which must outlive their windows.
class RPresetView {
public:
    virtual ~RPresetView() = default;

    /// Puts what a row shows for `preset` into `content`, drawn with `control`'s style. False leaves the preset out.
    virtual bool GetPresetContent(const RXmlItem& preset, RShared<RContentData>& content, RControl& control) const;

    /// Names as `RPresetManagerBase::GetPresetName` gives them; presets without "name" are left out.
    static const RPresetView& ByName();
};
