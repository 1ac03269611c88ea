/*
 * Checks how a progress bar turns its value into a fraction and a whole percentage, and how much
 * of itself it repaints after a change. The repaint tests read the area waiting to be painted, so
 * earlier changes have to be painted before the one under test.
 */
#include "gui_controls/controls/progress_bar.h"

#include "gui_controls/controls/controls_fixture.h"
#include "io/xml_item.h"

namespace {

class ProgressBar : public RControlsTest {
protected:
    ProgressBar() {
        Bar = &Place<RProgressBar>(RRect{10, 10, 110, 29}, "Bar");
        Show();
    }

    /// The area that the last change asked to repaint, in the window.
    RRect Repainted() {
        auto& window = System.GetDescriptorOf(*Window);
        // Copied before the messages are processed, because painting uses up the pending area.
        const RRect pending = window.PendingPaint;
        System.ProcessMessages();
        return pending;
    }

    RProgressBar* Bar;
};

TEST_F(ProgressBar, PercentagesRoundHalfUpAndAreNotClamped) {
    const struct {
        double Fraction;
        // Halves go up and not away from zero: 41.5 gives 42, but -0.5 gives 0.
        int64_t Percent;
    } cases[] = {{0.415, 42}, {0.414, 41}, {-0.005, 0}, {-0.2, -20}, {1.5, 150}, {1.0, 100}};
    for (const auto& test : cases) EXPECT_EQ(RProgressBar::ToPercent(test.Fraction), test.Percent) << test.Fraction;
    Bar->SetValue(150);
    EXPECT_EQ(Bar->GetFraction(), 1.5);
    // An empty range counts as full, where a plain division would be zero by zero.
    RProgressBar& empty = Window->Add<RProgressBar>("Empty", 5.0, 5.0);
    EXPECT_EQ(empty.GetFraction(), 1.0);
}

TEST_F(ProgressBar, ARepaintCoversTheTextOnlyWhenThePercentageChanges) {
    Bar->SetValue(41.4);
    System.ProcessMessages();
    Bar->SetValue(41.6);  // 41 % to 42 %: the text changes.
    EXPECT_EQ(Repainted(), Bar->GetVisibleRect().Moved(Bar->GetWindowPosition()));
    Bar->SetValue(42.4);  // Still 42 %: the strip between the ends.
    // The bar is 101 pixels wide, so the strip runs from 41 to 42.
    const int32_t width = Bar->GetWidth() - 1;
    EXPECT_EQ(Repainted(),
              (RRect{static_cast<int32_t>(width * 0.416), 0, static_cast<int32_t>(width * 0.424), Bar->GetHeight() - 1})
                  .Moved(Bar->GetWindowPosition()));
    Bar->SetValue(42.4);
    EXPECT_TRUE(Repainted().IsEmpty());
}

TEST_F(ProgressBar, DefinitionsSetRangeAndValue) {
    RXmlItem definition("progressbar");
    definition.SetAttribute("mmin", "0");
    definition.SetAttribute("mmax", "1");
    definition.SetAttribute("value", "0.25");
    auto* bar = &Window->Add<RProgressBar>();
    bar->ReadDefinition(definition);
    EXPECT_EQ(RProgressBar::ToPercent(bar->GetFraction()), 25);
    EXPECT_FALSE(bar->HasFlag(RControlFlag::TabStop));
}

}  // namespace
