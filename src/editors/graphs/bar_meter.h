#pragma once

#include <cstdint>
#include <vector>

#include "gui_core/control.h"

class RButton;

/// Shows value ranges as a bar of segments: upright when the control is at least as tall as wide, lying otherwise.
/// The ranges belong to the meter's owner, which appends them to `Ranges` and writes their values through their
/// sources; they take effect at the next paint. Painting takes no lock: the sources are read whole.
class RBarMeter : public RControl {
public:
    /// One thing the bar shows. Ranges are plain members of their owners and are never deleted through this base.
    class Range {
    public:
        virtual void Draw(RBarMeter& meter, RDrawer& drawer) = 0;
        /// Takes the values behind the sources.
        void Update() {
            From = *FromSource;
            To = *ToSource;
        }

        bool Enabled = true;
        double From = 0;
        double To = 0;
        /// Point at the range's own values until the owner points them elsewhere.
        const double* FromSource = &OwnFrom;
        const double* ToSource = &OwnTo;
        double OwnFrom = 0;
        double OwnTo = 0;

    protected:
        Range() = default;
        ~Range() = default;
        Range(const Range&) = delete;
        Range& operator=(const Range&) = delete;
    };

    /// A range of one colour: the own colour, or the style colour while the own one is fully transparent.
    class RangeColor : public Range {
    public:
        void Draw(RBarMeter& meter, RDrawer& drawer) override;

        RStdColor ColorIndex = RStdColor::Shape;
        RColor OwnColor{};
    };

    /// A range in the first colour up to the threshold and in the second above it.
    class Range2Colors : public Range {
    public:
        void Draw(RBarMeter& meter, RDrawer& drawer) override;

        RStdColor ColorIndex1 = RStdColor::Shape;
        RStdColor ColorIndex2 = RStdColor::Red;
        RColor OwnColor1{};
        RColor OwnColor2{};
        double Threshold = 0.5;
    };

    /// With `withText`, a text button below the bar (or at its right) raises `OnTextClick`.
    RBarMeter(RControl* parent, const RString& id, bool withText = false, bool textAtRight = false,
              RStdFont font = RStdFont::Normal, int32_t textWidth = 32, int32_t textHeight = 16);

    /// The values at the start edge (bottom or left) and at the end edge.
    double Minimum = 0.0;
    double Maximum = 1.0;
    /// From the start of one segment to the start of the next, in pixels: the paint, then a one-pixel gap.
    int32_t SegmentPitch = 2;
    /// Painted in this order over a faint background; borrowed.
    std::vector<Range*> Ranges;

    RButton* GetTextButton() const { return TextButton; }
    REvent<ROnNotifyParams> OnTextClick;

    /// Paints the segments from `from` to `to` in `color`.
    void DrawRange(RDrawer& drawer, double from, double to, RColor color);

    RSize ComputeContentSize() override { return {10, 10}; }
    RExpandFlags GetExpandFlags() const override;
    void DrawContent(RDrawer& drawer) override;

    /// The colour of a range: `own` where it is not fully transparent, else the style colour.
    static RColor Resolve(const RDrawer& drawer, RColor own, RStdColor index);

private:
    RButton* TextButton = nullptr;
};
