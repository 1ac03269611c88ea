/*
 * Checks where the axis renderers put their marks and which marks keep a label once a strip has
 * limited room. A renderer first turns a range into marks, each with a text and a position from 0
 * to 1; a layout then maps these positions to pixels and sorts the marks into labels and ticks.
 * The layout points at the renderer's own marks, so the renderer must outlive it, and a second
 * layout with the same renderer writes to the same label objects.
 */
#include "editors/graphs/axis_renderers.h"

#include <cmath>
#include <string>

#include "gui_controls/controls/controls_fixture.h"

namespace {

std::vector<double> Values(const RAxisRendererList& renderer) {
    std::vector<double> values;
    for (const auto& mark : renderer.GetMarks()) values.push_back(mark->Value);
    return values;
}

std::vector<RString> Texts(const RAxisRendererList& renderer) {
    std::vector<RString> texts;
    for (const auto& mark : renderer.GetMarks()) texts.push_back(mark->Content->GetText());
    return texts;
}

TEST(AxisRenderers, MakersPlaceTheirMarks) {
    RAxisRendererVolumedBValues decibels;
    decibels.SetRange(-40, 0, 10, true);
    EXPECT_EQ(Values(decibels), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(Texts(decibels).front(), RString("-40 dB"));
    // Marks count down from the maximum: 0, -10, -20 and -30 fit above -35, so the lowest is -30.
    // Likewise 5 to 25 gives 25, 15 and 5, not the multiples of ten. The last argument turns the
    // unit in the text on or off.
    decibels.SetRange(-35, 0, 10, false);
    EXPECT_EQ(Texts(decibels).front(), RString("-30"));
    decibels.SetRange(5, 25, 10, false);
    EXPECT_EQ(Values(decibels), (std::vector<double>{0, 0.5, 1}));

    RAxisRendererVolumedB meter(0);
    ASSERT_EQ(meter.GetMarks().size(), 22u);
    EXPECT_EQ(Texts(meter).front(), RString("silence"));
    EXPECT_EQ(meter.GetMarks().back()->Value, 1.0);
    // The position is the square root of the amplitude, not the decibel value: -6 dB is an
    // amplitude of about 0.501 and lies at about 0.708.
    EXPECT_NEAR(meter.GetMarks()[20]->Value, std::sqrt(std::pow(10.0, -6 / 20.0)), 1e-12);
    EXPECT_TRUE(meter.CollectTicks);
    // A top of -3 dB leaves out the mark at 0 dB, hence one mark fewer.
    EXPECT_EQ(RAxisRendererVolumedB(-3).GetMarks().size(), 21u);

    // The range is given as logarithms, here a span of exactly three decades, which is the divisor
    // in the check of 30 Hz below.
    RAxisRendererFrequencyLog frequencies(std::log10(20.0), std::log10(20000.0));
    EXPECT_EQ(Texts(frequencies),
              (std::vector<RString>{"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"}));
    EXPECT_EQ(frequencies.GetMarks()[0]->MinorValues.size(), 2u);  // 30 and 40
    EXPECT_EQ(frequencies.GetMarks()[1]->MinorValues.size(), 4u);  // 60 to 90
    // Minor values step by the decade's own unit, and no multiple of 100 lies between 100 and 200.
    EXPECT_TRUE(frequencies.GetMarks()[2]->MinorValues.empty());
    EXPECT_NEAR(frequencies.GetMarks()[0]->MinorValues[0], (std::log10(30.0) - std::log10(20.0)) / 3, 1e-12);

    RAxisRendererPercents percents;
    percents.SetRange(-100, 100, 50);
    EXPECT_EQ(Texts(percents), (std::vector<RString>{"-100%", "-50%", "0%", "50%", "100%"}));
    // One value gives one mark at 0, not at no number.
    percents.SetRange(7, 7, 1);
    EXPECT_EQ(Values(percents), (std::vector<double>{0}));
    RAxisRendererIntegers integers;
    // Equal ends and a step of 0 would both lead to a division by zero if used as they are; one
    // mark at 0 must come out.
    integers.SetRange(3, 3, 0);
    EXPECT_EQ(Values(integers), (std::vector<double>{0}));
    RAxisRendererVolumedBValues single;
    single.SetRange(-6, -6, 10, true);
    ASSERT_EQ(single.GetMarks().size(), 1u);
    EXPECT_TRUE(std::isfinite(single.GetMarks()[0]->Value));
}

// Lays out a renderer on a given strip with a measuring drawer, so label sizes come from real text
// widths without painting.
class AxisLayout : public RControlsTest {
protected:
    RAxisLayout Lay(RAxisRenderer& renderer, RRect strip, RDirection orientation, double minimum = 0,
                    double maximum = 1) {
        RAxisLayout layout;
        renderer.ComputeLayout(*Window->CreateMeasuringDrawer(), strip, orientation, layout, 10, minimum, maximum);
        return layout;
    }
};

TEST_F(AxisLayout, EndsArePinnedAndCrowdedMarksBecomeTicks) {
    RAxisRendererFrequencyLog frequencies(std::log10(20.0), std::log10(20000.0));
    const RAxisLayout wide = Lay(frequencies, {0, 0, 5999, 15}, RDirection::Horizontal);
    ASSERT_EQ(wide.Labels.size(), 10u);
    // The minor values become ticks: 2 after 20, 4 after 50 and none after 100, which makes 6 a
    // decade and 18 over three decades.
    EXPECT_EQ(wide.Ticks.size(), 18u);
    // The end labels are pushed inside the strip instead of being centred on their marks, where
    // half of the text would stick out.
    EXPECT_EQ(wide.Labels.front()->Rect.Left, 0);
    EXPECT_EQ(wide.Labels.back()->Rect.Right, 5999);
    EXPECT_EQ(wide.Labels.front()->Rect.Top, 0);
    EXPECT_EQ(wide.Labels.front()->Rect.Bottom, 15);

    // Too short: both ends stay, the inner marks that do not fit come back as ticks.
    const RAxisLayout narrow = Lay(frequencies, {0, 0, 79, 15}, RDirection::Horizontal);
    EXPECT_EQ(narrow.Labels.front(), frequencies.GetMarks().front().get());
    EXPECT_EQ(narrow.Labels.back(), frequencies.GetMarks().back().get());
    EXPECT_LT(narrow.Labels.size(), 10u);
    // Each of the ten marks ends up as either a label or a tick, and the minor ticks are gone at
    // this width.
    EXPECT_EQ(narrow.Ticks.size(), 10u - narrow.Labels.size());

    // Upright, 0 lies at the bottom edge.
    RAxisRendererVolumedBValues decibels;
    decibels.SetRange(-40, 0, 10, true);
    const RAxisLayout upright = Lay(decibels, {0, 100, 40, 499}, RDirection::Vertical);
    ASSERT_EQ(upright.Labels.size(), 5u);
    EXPECT_EQ(upright.Labels.front()->Pixel, 499);
    EXPECT_EQ(upright.Labels.back()->Pixel, 100);
    EXPECT_EQ(upright.Labels.front()->Rect.Bottom, 499);
    EXPECT_EQ(upright.Labels.back()->Rect.Top, 100);
    // Rows 100 to 499 are inclusive, so the middle mark falls at (100 + 499) / 2 = 299.5; pixel
    // positions are kept as fractions.
    EXPECT_EQ(upright.Labels[2]->Pixel, 299.5);
    EXPECT_EQ(upright.Labels[2]->Rect.Left, 0);

    RAxisRendererList empty;
    EXPECT_TRUE(Lay(empty, {0, 0, 99, 15}, RDirection::Horizontal).Labels.empty());
}

TEST_F(AxisLayout, CrowdedEqualStepsShowEveryLabelThatFits) {
    const auto texts = [](const RAxisLayout& layout) {
        std::string shown;
        for (const RGraphLabel* label : layout.Labels) shown += label->Content->GetText().ToUtf8() + " ";
        return shown;
    };
    struct Case {
        int32_t From, To, Width;
        const char* Shown;
    };
    // From 100% down, each label that keeps the gap to the one shown above it and to the pinned -100%: a narrow text
    // ("0%") may stand beside a wider one, and the spacing follows the texts rather than a stride.
    for (const Case& c : {Case{-100, 100, 2000, "-100% -80% -60% -40% -20% 0% 20% 40% 60% 80% 100% "},
                          Case{-100, 100, 300, "-100% -60% -20% 0% 20% 40% 60% 100% "},
                          Case{-100, 100, 130, "-100% 20% 100% "}, Case{0, 100, 2000, "0% 20% 40% 60% 80% 100% "}}) {
        RAxisRendererPercents percents;
        percents.SetRange(c.From, c.To, 20);
        // Rectangles include their right edge, so a strip of c.Width pixels ends at c.Width - 1.
        const RAxisLayout layout = Lay(percents, {0, 0, c.Width - 1, 15}, RDirection::Horizontal);
        EXPECT_EQ(texts(layout), c.Shown) << c.Width;
        // Unlike the frequency marks above, percent marks that lose their label leave no tick: at
        // 130 pixels only 3 of 11 show and the tick list is still empty.
        EXPECT_TRUE(layout.Ticks.empty());
    }
    // Marks that a maker adds one by one are laid out as they come.
    RAxisRendererList list;
    // The first digit sets the position, so "22222" lies at 2 / 4 = 0.5. It is too wide to stand
    // beside its neighbours and drops out, while the narrow "3" after it stays.
    for (const char* text : {"0", "1", "22222", "3", "4"}) list.AddMark(RString(text), (text[0] - '0') / 4.0);
    EXPECT_EQ(texts(Lay(list, {0, 0, 99, 15}, RDirection::Horizontal)), "0 1 3 4 ");
}

// An upright strip draws a tick at each label on the edge that its side chooses; the labels keep clear of those
// ticks, so that no tick runs into the minus sign of a label standing against it.
TEST_F(AxisLayout, UprightLabelsKeepClearOfTheirTicks) {
    RAxisRendererIntegers integers;
    // Gives the marks -12, -6 and 0, two of them with a minus sign.
    integers.SetRange(-12, 0, 6);
    const RRect strip{0, 0, 39, 99};
    for (const bool opposite : {false, true}) {
        const RAxisStripSettings settings{.OppositeEdge = opposite};
        RAxisLayout layout;
        integers.LayoutStrip(*Window->CreateMeasuringDrawer(), strip, RDirection::Vertical, settings, layout);
        ASSERT_EQ(layout.Labels.size(), 3u);
        for (const RGraphLabel* label : layout.Labels) {
            if (opposite) {
                // A tick on the left edge covers the columns up to Left + TickLength - 1, so the
                // label must start beyond that column. The other branch mirrors this at the right
                // edge.
                EXPECT_GT(label->Rect.Left, strip.Left + settings.TickLength - 1) << label->Content->GetText().ToUtf8();
            } else {
                EXPECT_LT(label->Rect.Right, strip.Right - settings.TickLength + 1)
                    << label->Content->GetText().ToUtf8();
            }
        }
    }
}

}  // namespace
