#pragma once

#include <memory>

#include "core/shared.h"
#include "gui_core/content_data.h"

class RBitmap;
class RControl;
class RXmlItem;

/// How the presets of one kind of owner look in the preset window and the preset menu. Owners whose presets carry
/// names use `ByName`; those that show pictures give a view of their own, which must outlive their windows.
class RPresetView {
public:
    virtual ~RPresetView() = default;

    /// Puts what a row shows for `preset` into `content`, drawn with `control`'s style. False leaves the preset out.
    virtual bool GetPresetContent(const RXmlItem& preset, RShared<RContentData>& content, RControl& control) const;
    /// The same for a view that paints a picture for each row: `content` may borrow `picture`, which the list keeps
    /// with the row for as long as it shows the content. By default, `GetPresetContent` and no picture.
    virtual bool PaintPresetContent(const RXmlItem& preset, RShared<RContentData>& content, RControl& control,
                                    std::unique_ptr<RBitmap>& picture) const;

    /// Names as `RPresetManagerBase::GetPresetName` gives them; presets without "name" are left out.
    static const RPresetView& ByName();
};
