/*
 * Loads four fonts when constructed and answers every font and colour request from them and from
 * fixed values, so a test drawing does not depend on a real style. The font pointers it hands out
 * point into the drawer and are valid only as long as it lives.
 */
#include "support/graphics/styled_drawer.h"

#include "support/graphics/test_font.h"

RStyledTestDrawer::RStyledTestDrawer(RBitmap& target, double size) : RDrawerToRBitmap(target) {
    LoadTestFont(Normal, size);
    LoadTestFont(Bold, size, {.Bold = true});
    LoadTestFont(Italic, size, {.Italic = true});
    // Serves all four heading sizes; the default size of 12 makes it 18.
    LoadTestFont(Large, size * 1.5, {.Bold = true});
}

const RFont* RStyledTestDrawer::GetFont(std::optional<RStdFont> font) const {
    // A request without a font gets the normal one.
    switch (font.value_or(RStdFont::Normal)) {
        case RStdFont::Bold: return &Bold;
        case RStdFont::Italic: return &Italic;
        case RStdFont::Large1:
        case RStdFont::Large2:
        case RStdFont::Large3:
        case RStdFont::Large4: return &Large;
        default: return &Normal;
    }
}

RColor RStyledTestDrawer::GetColor(RStdColor color) const {
    switch (color) {
        case RStdColor::Red: return RColor::FromRGB(200, 30, 30);
        case RStdColor::Green: return RColor::FromRGB(30, 150, 30);
        case RStdColor::Blue: return RColor::FromRGB(30, 60, 200);
        case RStdColor::Light: return RColor::FromRGB(220, 220, 220);
        case RStdColor::Dark: return RColor::FromRGB(90, 90, 90);
        default: return kBlack;
    }
}
