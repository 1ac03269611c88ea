#pragma once

#include "gui_core/control.h"
#include "gui_core/style_reads.h"

/// A horizontal or vertical scroll bar over the whole numbers from the minimum to the maximum, both included, of which
/// a page shows at once. The style draws it and hands it the mouse; the user's changes post `OnNotify`, and the owner
/// reads the position back.
class RScrollBar : public RControl, public RStyledScrollBar {
public:
    RScrollBar(RControl* parent, const RString& id = {}, RDirection orientation = RDirection::Vertical,
               int32_t minimum = 0, int32_t maximum = 100, int32_t position = 0, int32_t page = 10, int32_t step = 1);

    /// The control's place; `GetPosition` is the bar's own.
    using RControl::SetPosition;

    RDirection GetOrientation() const;
    void SetOrientation(RDirection orientation);

    /// Keeps the page within the range where it can: the position is at most maximum - page + 1, and at least the
    /// minimum. Repaints, and notifies when asked, only when the position changed.
    void SetPosition(int32_t position, bool notify);
    /// The page is cut to the range; the bar is disabled while the page shows all of it. Always repaints.
    void SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t page, bool notify);
    void SetStep(int32_t step) { Step = step; }
    void StepBack(bool notify) { SetPosition(Shifted(-Step), notify); }
    void StepForward(bool notify) { SetPosition(Shifted(Step), notify); }
    void PageBack(bool notify) { SetPosition(Shifted(-Page), notify); }
    void PageForward(bool notify) { SetPosition(Shifted(Page), notify); }
    void ToMinimum(bool notify) { SetPosition(Minimum, notify); }
    void ToMaximum(bool notify) { SetPosition(Maximum, notify); }

    int32_t GetMinimum() const { return Minimum; }
    int32_t GetMaximum() const { return Maximum; }
    /// The first unit shown.
    int32_t GetPosition() const { return Position; }
    int32_t GetPage() const { return Page; }
    int32_t GetLineStep() const { return Step; }

    // The geometry that the style hands back to the bar.
    void ComputeThumb(int32_t arrow, int32_t minimumThumb) override;
    /// While no thumb drag runs, a press, move or release over an arrow steps and one on the track pages (so a
    /// click moves twice); on the thumb a press starts a drag that the moves follow and the release ends.
    void HandleMouse(const RSystemEvent& event, int32_t arrow) override;

    void ReadDefinition(const RXmlItem& item) override;
    bool SaveState(RXmlItem& item) override;
    void LoadState(const RXmlItem& item) override;
    bool ProcessEvent(const RSystemEvent& event) override;
    RCursorChoice GetCursor(RPoint point) override;

private:
    /// The position moved by `delta`, within 32 bits.
    int32_t Shifted(int64_t delta) const;
    void StorePositionClamped(int32_t position);
    /// The bar's extent along its axis.
    int32_t GetLength() const;
    void PageTowards(int32_t point);

    int32_t Position = 0;
    int32_t Page = 10;
    int32_t Minimum = 0;
    int32_t Maximum = 100;
    int32_t Step = 1;
};
