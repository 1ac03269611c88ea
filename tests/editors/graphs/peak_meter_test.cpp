#include "editors/graphs/peak_meter.h"

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <thread>
#include <vector>

#include "gui_controls/controls/button.h"
#include "gui_controls/controls/controls_fixture.h"
#include "gui_controls/lists/menu.h"
#include "support/editors/graphs/label_fit.h"
#include "support/gui_core/test_controls.h"

namespace {

using Kind = RPeakMeter::Kind;
constexpr int32_t kIn = 0, kC = 1, kCM = 2;

RPeakMeter MakeGroup() {
    return RPeakMeter({Kind::Level, Kind::Reduction, Kind::Reduction});
}

TEST(PeakMeterGroup, FollowersDecayAndHoldsKeepTheLargestLevel) {
    RPeakMeter meters = MakeGroup();
    meters.SetSampleRate(1000);
    const double decay = std::exp(-1.0 / 300);
    meters.SetPeak1(kIn, 0, 0.5, 10);
    // The first value raises the hold too: "In" is fed through it alone.
    EXPECT_DOUBLE_EQ(meters.Get(kIn).Hold, 0.5);
    meters.SetPeak1(kIn, 0, 0.0, 0);
    EXPECT_NEAR(meters.Get(kIn).First.State, 0.25, 1e-9);
    meters.SetPeak1(kIn, 0, 0.0, 100);
    EXPECT_NEAR(meters.Get(kIn).First.State, 0.25 * std::pow(decay, 100), 1e-9);
    meters.SetPeak2(kIn, 0, 0.75, 10);
    EXPECT_DOUBLE_EQ(meters.Get(kIn).Hold, 0.75);

    // A reduction peak is held for two seconds unless a larger one comes.
    meters.SetPeak1(kC, 0, 0.6, 100);
    meters.SetPeak1(kC, 0, 0.9, 1000);
    EXPECT_NEAR(meters.Get(kC).Peak, 0.4, 1e-12);
    meters.SetPeak1(kC, 0, 0.9, 1000);
    EXPECT_NEAR(meters.Get(kC).Peak, 0.1, 1e-12);
    EXPECT_NEAR(meters.Get(kC).Hold, 0.4, 1e-12);

    // Only the first shown channel feeds the meters.
    meters.SetChannelCount(2);
    meters.SetFirstShownChannel(1);
    meters.SetPeak1(kCM, 0, 0.0, 10);
    EXPECT_EQ(meters.Get(kCM).Hold, 0.0);
    meters.ResetStates();
    EXPECT_EQ(meters.Get(kIn).First.State, 0.0);
    EXPECT_DOUBLE_EQ(meters.Get(kIn).Hold, 0.75);
}

TEST(PeakMeterGroup, PeaksThatAreNoFiniteNumberAreIgnored) {
    RPeakMeter meters = MakeGroup();
    meters.SetSampleRate(48000);
    meters.SetPeak1(kIn, 0, 0.5, 64);
    for (const double bad : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        meters.SetPeak1(kIn, 0, bad, 64);
        meters.SetPeak2(kC, 0, bad, 64);
        meters.SetPeak1(kC, 0, -bad, 64);
    }
    EXPECT_NEAR(meters.Get(kIn).First.State, 0.25, 1e-3);
    EXPECT_DOUBLE_EQ(meters.Get(kIn).Hold, 0.5);
    EXPECT_EQ(meters.Get(kC).Hold, 0.0);
    EXPECT_EQ(meters.Get(kC).Second.State, 0.0);
    // A sample rate of 0 leaves no decay: the state is the last block's.
    meters.SetSampleRate(0);
    meters.SetPeak1(kIn, 0, 0.5, 64);
    meters.SetPeak1(kIn, 0, 0.25, 64);
    EXPECT_NEAR(meters.Get(kIn).First.State, 0.0625, 1e-12);
}

TEST(PeakMeterGroup, LevelTexts) {
    const struct {
        double Level;
        const char* Text;
    } cases[] = {{0.0, "silence"}, {0.5, "-6.02"}, {0.1, "-20.0"}, {1.0, "0.00"}, {2.0, "6.02"}, {1e-3, "-60.0"}};
    for (const auto& c : cases) EXPECT_EQ(RPeakMeter::FormatLevel(c.Level), RString(c.Text)) << c.Text;
}

class PeakMeter : public RControlsTest {
protected:
    PeakMeter() {
        Window->SetSize({240, 200});
        auto& row = Window->AddLayout<RLayoutHorizontal>();
        Scale = &Window->Add<RPeakMeter::AxisdB>(false, false);
        In = &Window->Add<RPeakMeter::IOPeakMeter>("In");
        C = &Window->Add<RPeakMeter::GainReductionDoubleMeter>("C", RStdColor::Blue, RStdColor::Red);
        CM = &Window->Add<RPeakMeter::GainReductionDoubleMeter>("CM", RStdColor::Blue, RStdColor::Red);
        for (RControl* control : std::initializer_list<RControl*>{Scale, In, C, CM}) row.AddControl(*control);
        Meters.Attach(*In, kIn);
        Meters.Attach(*C, kC);
        Meters.Attach(*CM, kCM);
        Meters.SetContainer(Window.get());
        Meters.SetSampleRate(44100);
        Show();
    }
    ~PeakMeter() override { Window.reset(); }

    RString ButtonText(RPeakMeter::Item& item) const { return item.GetValueButton().GetShownContent()->GetText(); }

    RPeakMeter Meters = MakeGroup();
    RPeakMeter::AxisdB* Scale = nullptr;
    RPeakMeter::IOPeakMeter* In = nullptr;
    RPeakMeter::GainReductionDoubleMeter* C = nullptr;
    RPeakMeter::GainReductionDoubleMeter* CM = nullptr;
};

TEST_F(PeakMeter, ASineAtHalfScaleReadsMinusSixDecibels) {
    std::vector<float> block(512);
    for (size_t i = 0; i < block.size(); ++i) block[i] = 0.5f * std::sin(2 * std::numbers::pi * 1000 * i / 44100.0);
    float peak = 0;
    for (const float sample : block) peak = std::max(peak, std::fabs(sample));
    Meters.SetPeak1(kIn, 0, peak, 512);
    Meters.SetPeak1(kC, 0, 1.0, 512);
    Meters.SetPeak2(kC, 0, 1.0, 512);
    Meters.RefreshDisplay();
    EXPECT_EQ(ButtonText(*In), RString("-6.02"));
    EXPECT_NEAR(In->Range.OwnTo, std::sqrt(0.5), 1e-3);
    // No reduction: the level that is left is 0 dB.
    EXPECT_EQ(ButtonText(*C), RString("0.00"));
    EXPECT_EQ(ButtonText(*CM), RString("0.00"));
    System.SavePicture(*Window, "peak_meter");

    // A click resets the holds of the whole group, with Ctrl only its own.
    Meters.SetPeak1(kC, 0, 0.5, 512);
    System.Click(*Window, At(In->GetValueButton()));
    System.ProcessMessages();
    EXPECT_EQ(Meters.Get(kIn).Hold, 0.0);
    EXPECT_EQ(Meters.Get(kC).Hold, 0.0);
}

TEST_F(PeakMeter, TotalCancellationShowsFullReductionAndNoNumberLeaksIntoTheBar) {
    Meters.SetPeak1(kC, 0, 0.0, 512);
    Meters.SetPeak2(kC, 0, 0.0, 512);
    Meters.RefreshDisplay();
    EXPECT_EQ(ButtonText(*C), RString("silence"));
    EXPECT_TRUE(std::isfinite(C->Range.OwnFrom));
    EXPECT_TRUE(std::isfinite(C->Range.Threshold));
    EXPECT_EQ(C->Range.OwnFrom, 0.0);
    EXPECT_EQ(C->PeakMark.OwnFrom, 0.0);
    // The first value takes the fourth root, the threshold the square root.
    Meters.SetPeak1(kCM, 0, 0.5, 512);
    Meters.SetPeak2(kCM, 0, 0.5, 512);
    Meters.RefreshDisplay();
    EXPECT_NEAR(CM->Range.OwnFrom, std::pow(0.5, 0.25), 1e-6);
    EXPECT_NEAR(CM->Range.Threshold, std::sqrt(0.5), 1e-6);
    EXPECT_EQ(ButtonText(*CM), RString("-6.02"));
}

TEST_F(PeakMeter, EveryItemKeepsRoomForTheWidestReading) {
    // "In" reads "silence" at first, the reductions "0.00": the row must not depend on what they read.
    Meters.RefreshDisplay();
    Window->RecalculateLayout();
    const int32_t width = In->GetSize().Width;
    EXPECT_EQ(C->GetSize().Width, width);
    EXPECT_EQ(CM->GetSize().Width, width);
    EXPECT_GE(In->GetValueButton().GetSize().Width, In->GetValueButton().ComputeContentSize().Width);
    Meters.SetPeak1(kIn, 0, 0.5, 512);
    Meters.SetPeak1(kC, 0, 0.0, 512);
    Meters.RefreshDisplay();
    Window->RecalculateLayout();
    EXPECT_EQ(ButtonText(*C), RString("silence"));
    for (RPeakMeter::Item* item : std::initializer_list<RPeakMeter::Item*>{In, C, CM}) {
        EXPECT_EQ(item->GetSize().Width, width) << item->GetId().ToUtf8();
    }
}

// The scale's labels stand whole at every height: "silence" in the small font is wider than the 32 pixels of the
// items' value field, so the scale column is wider than they are.
TEST_F(PeakMeter, TheScaleHoldsItsWidestLabelAtEveryHeight) {
    const RShared<RContentData> silence = Scale->Renderer.GetMarks().front()->Content;
    EXPECT_GT(silence->ComputeSize(*Scale->CreateMeasuringDrawer()).Width, 32);
    for (const int32_t height : {90, 200, 600, 2000}) {
        Window->SetSize({240, height});
        Window->RecalculateLayout();
        for (const RCutLabel& cut : FindCutLabels(*Scale)) ADD_FAILURE() << height << ": " << cut;
    }
}

// The scale's rows above and below its strip measure as an item's name and value button do, so that the strip runs
// exactly beside the bars and a level stands at its mark on the scale.
TEST_F(PeakMeter, TheScaleRunsBesideTheBars) {
    const RControl* strip = Scale->FindControl("dB"_s);
    ASSERT_NE(strip, nullptr);
    for (const RPeakMeter::Item* item : std::initializer_list<const RPeakMeter::Item*>{In, C, CM}) {
        const RBarMeter& bar = item->GetBar();
        EXPECT_EQ(strip->GetWindowPosition().Y, bar.GetWindowPosition().Y) << item->GetId().ToUtf8();
        EXPECT_EQ(strip->GetHeight(), bar.GetHeight()) << item->GetId().ToUtf8();
    }
}

TEST_F(PeakMeter, AnItemThatGoesLeavesTheGroup) {
    Window->DeleteChild(*C);
    Meters.SetPeak1(kC, 0, 0.5, 512);
    Meters.RefreshDisplay();
    EXPECT_EQ(Meters.GetItem(kC), nullptr);
    EXPECT_EQ(Meters.GetItem(kIn), In);
}

using PeakMeterChannels = RControlsTest;

// The audio side's settings reach the screen by themselves: each asks, from any thread, for one repaint of the meters.
TEST_F(PeakMeterChannels, ANewSampleRateOrChannelCountRepaintsTheMeters) {
    RPeakMeter meters = MakeGroup();
    auto& container = Window->Add<RTestControl>("Meters", RRect{5, 5, 60, 60});
    meters.SetContainer(&container);
    Show();
    const struct {
        const char* What;
        std::function<void()> Change;
    } cases[] = {{"rate", [&] { meters.SetSampleRate(48000); }},
                 {"same rate", [&] { meters.SetSampleRate(48000); }},
                 {"channels", [&] { meters.SetChannelCount(2); }}};
    for (const auto& c : cases) {
        const int32_t paints = container.Paints;
        std::thread(c.Change).join();
        RControlInvalidatorThread::Get().ProcessAll();
        System.ProcessMessages();
        EXPECT_EQ(container.Paints, paints + 1) << c.What;
    }
    meters.SetContainer(nullptr);
}

TEST_F(PeakMeterChannels, TheMenuOffersEveryWindowButTheLast) {
    RPeakMeter meters = MakeGroup();
    auto menu = MakeWindow<RMenu>(nullptr, "");
    RPeakMeter::Item::FillChannelMenu(meters, *menu);
    EXPECT_TRUE(menu->GetItems().IsEmpty());
    meters.SetChannelCount(3);
    RPeakMeter::Item::FillChannelMenu(meters, *menu);
    ASSERT_EQ(menu->GetItems().GetCount(), 2);
    EXPECT_EQ(menu->GetItem(0)->GetValue(), 0);
    EXPECT_EQ(menu->GetItem(1)->GetValue(), 1);
}

}  // namespace
