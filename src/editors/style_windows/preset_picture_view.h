#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/string.h"
#include "graphics/bitmap.h"
#include "preset_windows/preset_view.h"

/// Shows presets as pictures instead of names. A content only borrows its picture, so the view keeps each picture
/// that it painted, one for each look, as long as it lives: make it a member of the preset manager's owner, declared
/// before the manager, so that the manager's windows go first.
class RPresetPictureView : public RPresetView {
public:
    /// Paints the picture of `preset` as `control`'s style would show it.
    using Painter = std::function<void(const RControl& control, const RXmlItem& preset, RBitmap& picture)>;

    /// The attributes named by `keys` are all that the picture depends on, besides the style's scale.
    RPresetPictureView(std::vector<RString> keys, Painter paint);

    bool GetPresetContent(const RXmlItem& preset, RShared<RContentData>& content, RControl& control) const override;

private:
    std::vector<RString> Keys;
    Painter Paint;
    mutable std::map<std::u16string, std::unique_ptr<RBitmap>> Pictures;
};
