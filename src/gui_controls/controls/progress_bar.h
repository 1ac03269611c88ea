#pragma once

#include "gui_core/control.h"
#include "gui_core/style_reads.h"

/// Shows how far an operation has come: the style fills the bar to the fraction of the value between minimum and
/// maximum, and the rounded percentage stands over it. The value is not kept within the range; the text then shows
/// percentages below 0 or above 100. It takes no input.
class RProgressBar : public RControl, public RStyledState {
public:
    explicit RProgressBar(RControl* parent, const RString& id = {}, double minimum = 0.0, double maximum = 100.0,
                          double value = 0.0);

    double GetMinimum() const { return Minimum; }
    double GetMaximum() const { return Maximum; }
    double GetValue() const { return Value; }
    /// 1 for an empty range.
    double ToFraction(double value) const;
    double GetFraction() const { return ToFraction(Value); }
    /// Repaints the whole bar when the percentage changes, else only the strip between the old and the new end.
    void SetValue(double value);
    /// The percentage of `fraction`, halves rounded up.
    static int64_t ToPercent(double fraction);

    /// "mmin", "mmax" and "value".
    void ReadDefinition(const RXmlItem& item) override;
    RExpandFlags GetExpandFlags() const override { return RExpand::Horizontal; }
    /// Room for one line of "100%": in a lower bar the centred text would cross the bar's edges.
    RSize ComputeContentSize() override;
    void DrawContent(RDrawer& drawer) override;
    void BuildHelp(RXmlItem& item) override;
    bool HasOwnHelp() const override { return true; }
    double GetProgressFraction() const override { return GetFraction(); }

private:
    /// The percentage as it is drawn: one line, centred both ways.
    static RShared<RContentData> CreatePercentText(int64_t percent);

    double Minimum;
    double Maximum;
    double Value;
};
