#pragma once

#include <cstdint>

#include "graphics/bitmap.h"
#include "graphics/color.h"
#include "gui_core/control.h"

/// Picks a colour in the HSV model: a 256 x 256 plane for two of the components and, right of it, a 24 x 256 bar for
/// the third, which the mode chooses. A circle marks the colour in the plane and two ticks mark it on the bar. A left
/// press or drag changes the components under the pointer and posts `OnNotify`; what the colour then is, the owner
/// works out from `GetHsv`. The plane and the bar are pixel sized and never scale.
class RColorEditorField : public RControl {
public:
    /// Which component the bar shows.
    enum class Mode : int32_t {
        Hue,         ///< The plane: saturation across, value upwards.
        Saturation,  ///< The plane: hue across, value upwards.
        Value,       ///< The plane: hue across, saturation upwards.
    };

    static constexpr int32_t kPlaneSize = 256;
    static constexpr int32_t kBarWidth = 24;
    /// Where the bar begins, and where a press starts to count for the bar rather than the plane.
    static constexpr int32_t kBarLeft = kPlaneSize + 16;
    static constexpr int32_t kBarSide = kPlaneSize + 8;
    static constexpr RSize kContentSize{312, kPlaneSize};

    explicit RColorEditorField(RControl* parent, const RString& id = {});
    ~RColorEditorField() override;

    using RControl::GetColor;
    /// Writes the red, green and blue of the components into `color`, and keeps its alpha.
    RColor& GetColor(RColor& color) const;
    RHsv GetHsv() const;
    /// Repaints nothing: call `SetColor`, or render and invalidate.
    void SetHsv(RHsv hsv);
    /// Takes the value always, the saturation only for a colour that is not black and the hue only for one that is
    /// not grey, so that the other components stay where the user left them. Renders and repaints.
    void SetColor(RColor color);

    Mode GetMode() const { return CurrentMode; }
    /// Renders both pictures and repaints.
    void SetMode(Mode mode);

    /// Draw the bar and the plane anew from the components and the mode.
    void RenderBar();
    void RenderPlane();
    const RBitmap& GetPlane() const { return Plane; }
    const RBitmap& GetBar() const { return Bar; }

    /// The colour that the plane shows at `x`, `y` and the bar at row `y`, for a mode and the components.
    static RColor GetPlaneColor(Mode mode, RHsv hsv, int32_t x, int32_t y);
    static RColor GetBarColor(Mode mode, RHsv hsv, int32_t y);

    RSize ComputeContentSize() override { return kContentSize; }
    void DrawContent(RDrawer& drawer) override;
    bool ProcessEvent(const RSystemEvent& event) override;

private:
    /// Takes a press or drag at a point relative to the field's content.
    void EditAt(RPoint point);
    /// The marker in the plane, in the plane's coordinates.
    RPoint GetPlanePosition() const;
    uint8_t GetBarComponent() const;
    void UpdateRenderer(const RBitmap& bitmap) const;

    RHsv Hsv{0, 128, 128};
    Mode CurrentMode = Mode::Hue;
    RBitmap Plane;
    RBitmap Bar;
};
