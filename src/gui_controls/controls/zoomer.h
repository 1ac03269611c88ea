#pragma once

#include <cstdint>

#include "core/weak_ptr.h"
#include "gui_core/control.h"

class RButton;
class RScrollBar;

/// Zooms and scrolls an enlargeable view: a scroll bar shows which window [position, position + page] of the range
/// [minimum, maximum] is visible, and up to three buttons zoom in, out and back to the whole range. Every change passes
/// through `UpdateScrollBar`, which keeps the page within [minimal page, range] and the window within the range where
/// it can (the minimal page wins over the range, the minimum over the maximum).
///
/// The owner hears of the user's changes through `OnNotify` and reads position and page back, or binds two doubles
/// that the zoomer keeps up to date.
class RZoomer : public RControl {
public:
    enum Button : uint8_t { ZoomInButton = 1, ZoomOutButton = 2, ZoomDefaultButton = 4, AllButtons = 7 };

    /// A complete zoomer over [minimum, maximum], showing all of it.
    RZoomer(RControl* parent, const RString& id, RDirection orientation, double minimum, double maximum,
            uint8_t buttons, double minimumPage);
    /// For definitions: the range 0 to 1 and a minimal page of 0.1; the bar and the buttons come with
    /// `ReadDefinition`.
    explicit RZoomer(RControl* parent, const RString& id = {});

    double GetMinimum() const { return Minimum; }
    double GetMaximum() const { return Maximum; }
    double GetPosition() const { return Position; }
    double GetPageSize() const { return Page; }
    RScrollBar* GetScrollBar() const { return Bar; }
    RButton* GetButton(Button button) const;

    /// The doubles receive the position and the end of the window after every update; null unbinds. They must outlive
    /// the zoomer.
    void BindWindow(double* position, double* end);
    /// Repainted after every update that notifies.
    void SetViewControl(RControl* view) { View = view; }

    /// Clamps, shows the window on the bar, enables the buttons that can act and writes the bindings.
    void UpdateScrollBar(bool notify);
    /// These two keep the middle of the window.
    void ZoomIn(bool notify);
    void ZoomOut(bool notify);
    /// These two keep the range value `x` at its place in the window.
    void ZoomInAt(double x, bool notify);
    void ZoomOutAt(double x, bool notify);
    /// The page becomes `fraction` of the range, around the present middle.
    void SetZoom(double fraction, bool notify);
    /// The whole range; notifies.
    void ZoomDefault();
    /// These two do nothing, not even an update, for the stored value.
    void SetPosition(double position, bool notify);
    void SetPageSize(double page, bool notify);
    void SetRange(double minimum, double maximum, double position, double page, bool notify);
    /// Move the bar by its line step, 15 % of the page.
    void ScrollBackward(bool notify);
    void ScrollForward(bool notify);

    /// "vertical", "mmin", "mmax", "minpagesize", "pagesize" and "position"; then the bar and all three buttons.
    void ReadDefinition(const RXmlItem& item) override;
    void BuildHelp(RXmlItem& item) override;
    bool HasOwnHelp() const override { return true; }
    /// "mmin", "mmax", "pos" and "pagesize".
    bool SaveState(RXmlItem& item) override;
    void LoadState(const RXmlItem& item) override;

    /// The bar's scale runs from 0 to this.
    static constexpr int32_t kScale = (1 << 30) - 1;

private:
    void Init();
    void BuildParts(RDirection orientation, uint8_t buttons);
    RButton& AddButton(const RString& id, RStdIcon icon, RDirection orientation, void (RZoomer::*press)());
    void OnScrollBarChanged();
    void OnZoomIn() { ZoomIn(true); }
    void OnZoomOut() { ZoomOut(true); }

    RScrollBar* Bar = nullptr;
    RButton* ZoomInControl = nullptr;
    RButton* ZoomOutControl = nullptr;
    RButton* ZoomDefaultControl = nullptr;
    double Minimum = 0;
    double Maximum = 1;
    double MinimumPage = 0.1;
    double Position = 0;
    double Page = 1;
    double* BoundPosition = nullptr;
    double* BoundEnd = nullptr;
    RWeakPtr<RControl> View;
    double ZoomFactor = 0.8;
    double StepFraction = 0.15;
};
