#pragma once

#include <array>

#include "gui_core/control_content.h"

/// A label. It passes clicks and cursor queries to its parent, and does not grow sideways unless asked to.
class RStatic : public RControlContent {
public:
    /// With `keepRatio` the static grows sideways with spare room, as any control does.
    RStatic(RControl* parent, const RString& id = {},
            RShared<RContentData> content = RContentData::CreateFromText({}, kCaptionTextFlags),
            bool keepRatio = false);
};

/// A static whose text runs over several lines, and which takes spare room in both directions.
class RStaticMultiLine : public RStatic {
public:
    /// `flags` without `SingleLine`, which a multi-line text cannot have.
    RStaticMultiLine(RControl* parent, const RString& id = {}, const RString& text = {},
                     RTextFlags flags = RTextFlags::VCenter);
};

/// A static over a vertical colour gradient, with optional one-pixel lines along its edges. A left press posts
/// `OnNotify` and goes on to the parent.
class RPanelGradient : public RStatic {
public:
    enum Edge : uint8_t { Left, Top, Right, Bottom };

    RPanelGradient(RControl* parent, const RString& id = {},
                   RShared<RContentData> content = RContentData::CreateFromText({}, kCaptionTextFlags));

    /// Style colours of the gradient's first and last rows; used while the explicit colour is transparent.
    RStdColor TopColorIndex = RStdColor::Light;
    RStdColor BottomColorIndex = RStdColor::Dark;
    /// Used with full alpha when their alpha is not 0.
    RColor TopColor;
    RColor BottomColor;
    float TopFactor = 1.0f;
    float BottomFactor = 1.0f;
    /// The style colour of each edge line, or none. Each line takes the rectangle that the lines before it leave.
    std::array<std::optional<RStdColor>, 4> EdgeColors;
    std::array<float, 4> EdgeFactors{1.0f, 1.0f, 1.0f, 1.0f};

    void DrawContent(RDrawer& drawer) override;
    bool ProcessEvent(const RSystemEvent& event) override;
    /// The hand while the panel is not passive.
    RCursorChoice GetCursor(RPoint point) override;

protected:
    virtual void OnClick(const RSystemEvent& event);
};

/// A gradient panel of fixed dark colours: a text in the style's text colour is written in its light colour, so that
/// it reads on the panel in light and dark styles alike.
class RPanelGradientDark : public RPanelGradient {
public:
    RPanelGradientDark(RControl* parent, const RString& id, RShared<RContentData> content, RColor top, RColor bottom);

protected:
    void PrepareContent(RShared<RContentData>& content) override;
};

/// The header bar's red.
class RPanelGradientRed : public RPanelGradientDark {
public:
    RPanelGradientRed(RControl* parent, const RString& id = {},
                      RShared<RContentData> content = RContentData::CreateFromText({}, kCaptionTextFlags));
};

class RPanelGradientBlack : public RPanelGradientDark {
public:
    RPanelGradientBlack(RControl* parent, const RString& id = {},
                        RShared<RContentData> content = RContentData::CreateFromText({}, kCaptionTextFlags));
};

/// A style colour with its red, green and blue multiplied by `factor`, each at most 255; the alpha stays.
RColor ScaleColor(RColor color, float factor);
