#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "gui_controls/controls/dialog_button_row.h"
#include "gui_core/window.h"
#include "io/xml_item.h"

class RKorvaneAudioEffectPlugin;

/// The "ABCD morphing" window: a square whose corners stand for the settings slots A (top left), B (top right),
/// C (bottom left) and D (bottom right), and a point in it that the user drags. Each move of the point sets every
/// parameter of the plug-in to the bilinear blend of its four stored values, so the user hears the blend at once.
///
/// It is shown modally with "Ok" and "Cancel". The window changes only the live settings; the opener keeps them after
/// Ok and loads `GetSnapshot` back after anything else. GUI thread only.
class RABCDEditor : public RWindow {
public:
    /// Closer than this to its live value, a parameter is left alone.
    static constexpr double kTolerance = 0.00001;
    /// The square lies this far inside the content, and the point's handle reaches this far from its centre.
    static constexpr int32_t kInset = 8;
    /// The slots A to D, whose settings are blended.
    static constexpr int32_t kCornerCount = 4;

    /// Reads the four slots' values of every parameter, as the host sees them. The current slot must already hold the
    /// live settings; these are the same afterwards. The point starts at the current slot's corner, or in the middle
    /// for the slots E to H. Still hidden, owned by the parent's window.
    RABCDEditor(RControl* parent, RKorvaneAudioEffectPlugin& plugin);
    ~RABCDEditor() override;

    /// The settings as they were when the window was built.
    RXmlItem& GetSnapshot() { return Snapshot; }

    /// From 0, 0 at A to 1, 1 at D.
    RPointF GetPoint() const { return Point; }
    /// Clamps the point into the square and morphs there.
    void MoveTo(RPointF point);
    /// Sets the parameters to the blend at the point. Each parameter that changed is then reported to the host, and
    /// the editor is repainted, once the parameter lock is released again: a host may save the state from within the
    /// report.
    void ApplyMorph();

    /// In the window's coordinates, bounds included. It has the proportions of the content.
    RRect GetSquare() const;
    /// The centre of the point.
    RPoint GetHandleCenter() const;
    const RDialogButtonRow& GetButtonRow() const { return Buttons; }

    void DrawContent(RDrawer& drawer) override;
    bool ProcessEvent(const RSystemEvent& event) override;
    RCursorChoice GetCursor(RPoint point) override;

private:
    /// One parameter's values in the slots A, B, C and D.
    using Corners = std::array<double, kCornerCount>;

    void ReadCorners();
    bool IsOnHandle(RPoint point) const;
    /// The point under `pixel`, clamped to the square.
    RPointF ToPoint(RPoint pixel) const;
    void DrawCornerLabels(RDrawer& drawer, const RRect& content) const;

    RKorvaneAudioEffectPlugin& Plugin;
    RPointF Point{0.5, 0.5};
    bool Dragging = false;
    /// Where the cursor held the point, from its centre.
    RPoint GrabOffset;
    RDialogButtonRow Buttons;
    /// By host index.
    std::vector<Corners> Table;
    RXmlItem Snapshot;
};
