#pragma once

#include <optional>

#include "graphics/bitmap_drawer.h"
#include "graphics/font.h"

/// A bitmap drawer that answers like a plain style: DejaVu Sans for the normal font, bold and slanted ones, a larger
/// one for headings, black text on white.
class RStyledTestDrawer : public RDrawerToRBitmap {
public:
    explicit RStyledTestDrawer(RBitmap& target, double size = 12);

    const RFont* GetFont(std::optional<RStdFont> font) const override;
    RColor GetColor(RStdColor color) const override;

private:
    RFont Normal;
    RFont Bold;
    RFont Italic;
    RFont Large;
};
