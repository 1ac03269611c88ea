/*
 * Measures peak levels and gain reductions and shows them as bars with a reading below and a
 * decibel scale beside them. `SetPeak1` and `SetPeak2` take one peak per block of samples and, for
 * a shown channel, feed the decaying followers and the holds in `Values`; they touch no control.
 * `RefreshDisplay` then has the attached items turn those levels into bar positions and texts. The
 * group and its items point at each other without ownership, so whichever goes first breaks the
 * link.
 */
#include "editors/graphs/peak_meter.h"

#include <algorithm>
#include <cmath>

#include "core/formatter.h"
#include "core/translation.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/static.h"
#include "gui_controls/controls/static_axis.h"
#include "gui_controls/lists/menu.h"
#include "gui_core/layout_side.h"

namespace {

/// The single-precision value nearest 1e-15, which keeps a follower off zero.
constexpr double kFollowerFloor = 1.0000000036274937e-15;
/// The decay of a meter that has no sample rate yet, per sample.
const double kInitialDecay = std::exp(-1.0 / 256);
// Time constant of a follower's squared level. At a rate of 48000 it makes 14400 samples, after
// which the square has fallen to 1/e; the level itself takes twice as long.
constexpr double kDecaySeconds = 0.3;
constexpr double kHoldSeconds = 2.0;
// Magnitudes below this count as zero, for rate changes, decay times and levels alike.
constexpr double kNothing = 1e-50;
constexpr int32_t kValueWidth = 32;
constexpr int32_t kFullWidthRatio = 100;
constexpr int32_t kScaleWidth = 47;

/// The name above a meter, in bold.
RShared<RContentData> NameContent(const RString& name) {
    auto content =
        RContentData::CreateFromText(name, RTextFlags::Center | RTextFlags::VCenter | RTextFlags::SingleLine);
    content.MakeUnique().Font = RStdFont::Bold;
    return content;
}

/// The button under a bar. It keeps room for the widest reading whatever it reads now, so that every item of a row is
/// as wide as the others and no meter changes its width when its reading changes.
class ReadingButton final : public RButton {
public:
    using RButton::RButton;

    RSize ComputeContentSize() override {
        RSize size = RButton::ComputeContentSize();
        const auto lock = LockShared();
        const std::unique_ptr<RDrawer> drawer = CreateMeasuringDrawer();
        // The text for silence is translated, so its width depends on the language and has to be
        // measured.
        for (const RString& reading : {RPeakMeter::FormatLevel(0.0), RString(kWidestLevel)}) {
            size = size.AtLeast(RContentData::CreateFromText(reading, kCaptionTextFlags)->ComputeSize(*drawer));
        }
        return size;
    }

private:
    static constexpr const char* kWidestLevel = "-99.9";
};

/// The square root of a level that may have come out a hair below 0.
double Root(double value) {
    // A full reduction leaves a follower at 1 plus the floor, so 1 minus its root comes out just
    // under 0, where `sqrt` would give NaN.
    return std::sqrt(std::max(value, 0.0));
}

}  // namespace

// The group

RPeakMeter::RPeakMeter(const std::array<Kind, kItemCount>& kinds) : Kinds(kinds), Decay(kInitialDecay) {}

RPeakMeter::~RPeakMeter() {
    // Items may outlive the group. With `Group` cleared they no longer call into it, not even from
    // their destructors.
    for (Item* item : Items) {
        if (item) item->Group = nullptr;
    }
}

// `State` holds a squared level, so readers take its root. A louder block takes over at once;
// otherwise the old state decays by the block's length: with a decay of 0.999, 1000 samples leave
// about 0.368 of it.
void RPeakMeter::Follower::Feed(double level, double decay, int32_t samples) {
    State = std::max(level * level, State * std::pow(decay, samples)) + kFollowerFloor;
}

void RPeakMeter::SetSampleRate(double rate) {
    if (std::fabs(rate - SampleRate) >= kNothing) {
        SampleRate = rate;
        const double time = kDecaySeconds * rate;
        // With a rate of 0 the decay is 0, so any block that has samples replaces the former state
        // entirely.
        Decay = std::fabs(time) < kNothing ? 0.0 : std::exp(-1.0 / time);
        HoldLength = static_cast<int32_t>(rate * kHoldSeconds);
    }
    // Runs even when the rate stayed the same, so setting it again restarts the followers.
    ResetStates();
    Repaint.InvalidateAll();
}

// Clears the followers and the peak with its age but leaves `Hold`, so the reading under the bar
// survives.
void RPeakMeter::ResetStates() {
    for (Levels& levels : Values) {
        levels.First.State = 0.0;
        levels.Second.State = 0.0;
        levels.Peak = 0.0;
        levels.Elapsed = 0;
    }
}

void RPeakMeter::SetChannelCount(int32_t count) {
    ChannelCount = count;
    ShownChannels = std::min(count, 1);
    // Clamps the first channel to the new count, which must be stored by now: going from 8
    // channels to 2 turns index 5 into 1.
    SetFirstShownChannel(FirstShownChannel);
    Repaint.InvalidateAll();
}

void RPeakMeter::SetFirstShownChannel(int32_t channel) {
    // `max` is applied last, so that without channels the upper limit of -1 still yields 0.
    FirstShownChannel = std::max(0, std::min(channel, ChannelCount - 1));
}

bool RPeakMeter::IsShown(int32_t channel) const {
    const int32_t index = channel - FirstShownChannel;
    return index >= 0 && index < ShownChannels;
}

void RPeakMeter::SetPeak1(int32_t item, int32_t channel, double peak, int32_t samples) {
    // An infinite peak has to be dropped here: no decay would bring the follower down again, and
    // the hold would stay infinite too.
    if (!IsShown(channel) || !std::isfinite(peak)) return;
    Levels& levels = Values[item];
    if (Kinds[item] == Kind::Level) {
        levels.First.Feed(peak, Decay, samples);
        levels.Hold = std::max(levels.Hold.load(), peak);
        return;
    }
    // `peak` is a gain here: 0.25 makes a reduction of 0.75, and a gain above 1 counts as no
    // reduction.
    const double reduction = std::max(0.0, 1.0 - peak);
    levels.First.Feed(reduction, Decay, samples);
    // The peak stands until a larger reduction arrives or its time is up, then takes the current
    // one, even if smaller. At 48000 the hold is 96000 samples, so with blocks of 512 the 188th
    // block after the peak replaces it.
    if (reduction > levels.Peak || levels.Elapsed + samples >= HoldLength) {
        levels.Peak = reduction;
        levels.Elapsed = 0;
    } else {
        levels.Elapsed = levels.Elapsed + samples;
    }
    levels.Hold = std::max(levels.Hold.load(), reduction);
}

void RPeakMeter::SetPeak2(int32_t item, int32_t channel, double peak, int32_t samples) {
    if (!IsShown(channel) || !std::isfinite(peak)) return;
    Levels& levels = Values[item];
    // A second gain moves just its own follower, while the peak and the hold follow the first. For
    // a level, both values raise the hold.
    if (Kinds[item] == Kind::Reduction) return levels.Second.Feed(std::max(0.0, 1.0 - peak), Decay, samples);
    levels.Second.Feed(peak, Decay, samples);
    levels.Hold = std::max(levels.Hold.load(), peak);
}

void RPeakMeter::Attach(Item& item, int32_t index) {
    // Must come before `Index` is overwritten, since `Detach` finds the old slot through it. The
    // slot's present occupant is then released, so that no two items share one.
    if (item.Group) item.Group->Detach(item);
    if (Items[index]) Detach(*Items[index]);
    Items[index] = &item;
    item.Group = this;
    item.Index = index;
    item.UpdateChannels();
}

void RPeakMeter::Detach(Item& item) {
    // Another item that has taken the slot keeps it.
    if (Items[item.Index] == &item) Items[item.Index] = nullptr;
    item.Group = nullptr;
}

void RPeakMeter::SetContainer(RControl* container) {
    Container = container;
    Repaint.SetControl(container);
}

// Bars and readings move only as often as this is called. The items are updated first, then the
// container is repainted if it still exists.
void RPeakMeter::RefreshDisplay() {
    for (Item* item : Items) {
        if (item) item->UpdateDisplay();
    }
    if (RControl* container = Container.Get()) container->Invalidate();
}

void RPeakMeter::ResetAllHolds() {
    for (Item* item : Items) {
        if (item) item->ResetHold();
    }
    if (RControl* container = Container.Get()) container->Invalidate();
}

RString RPeakMeter::FormatLevel(double level) {
    if (std::fabs(level) < kNothing) return RTranslate("silence");
    const double decibels = 20 * std::log10(level);
    // Keeps readings short: 0.5 gives -6.02 with two decimals, 0.1 gives -20.0 with one.
    return RFormat(std::fabs(decibels) >= 10 ? "{0;.1}" : "{0;.2}", decibels);
}

// The items

RPeakMeter::Item::Item(RControl* parent, const RString& name) : RPanel(parent, name, Plain) {
    SetFlag(RControlFlag::UseParentHelp);
    Placement.Ratio.X = 0;
    // An empty name leaves out the whole row above the bar.
    if (!name.IsEmpty()) {
        RStatic& label = Add<RStatic>("name", NameContent(name));
        // Across the item's width, as the button under the bar, so that the name stands centred over the bar.
        label.Placement.Ratio.X = kFullWidthRatio;
        label.SetFlag(RControlFlag::UseParentHelp);
        label.SetFlag(RControlFlag::ExactSize);
        AddLayout<RLayoutTop>().AddControl(label);
    }
    ValueButton = &Add<ReadingButton>("Content", RContentData::CreateFromText(" ", kCaptionTextFlags));
    ValueButton->SetControlType(RControlType::NoBackground);
    ValueButton->SetFont(RStdFont::Normal);
    ValueButton->MinimalClientSize = {kValueWidth, 16};
    ValueButton->Placement.Ratio = {kFullWidthRatio, 0};
    ValueButton->OnClick.Connect(this, [this] { OnValueButtonClick(); });
    ValueButton->OnRightClick.Connect(this, [this] { ShowContextMenu(*ValueButton); });
    ValueButton->SetFlag(RControlFlag::ExactSize);
    ValueButton->SetFlag(RControlFlag::UseParentHelp);
    AddLayout<RLayoutBottom>().AddControl(*ValueButton);
    auto& bars = AddLayout<RLayoutHorizontal>();
    Bar = &Add<RBarMeter>("Channel0");
    Bar->SetFlag(RControlFlag::ExactSize);
    Bar->SetFlag(RControlFlag::UseParentHelp);
    Bar->OnRightClick.Connect(this, [this] { ShowContextMenu(*Bar); });
    bars.AddControl(*Bar);
    SetFlag(RControlFlag::ExactSize);
}

RPeakMeter::Item::~Item() {
    // The close handler captures `this`, and the menu may still be open.
    if (ContextMenu) ContextMenu->OnClose.RemoveHandlersOf(this);
    if (Group) Group->Detach(*this);
}

void RPeakMeter::Item::UpdateDisplay() {
    const Levels* levels = GetLevels();
    if (!levels) return;
    ValueButton->SetContent(RContentData::CreateFromText(GetValueText(levels->Hold), kCaptionTextFlags));
}

void RPeakMeter::Item::UpdateChannels() {
    // An item without a group keeps its bar visible.
    Bar->SetVisible(!Group || Group->GetShownChannels() > 0);
    RecalculateLayout();
}

void RPeakMeter::Item::ResetHold() {
    if (Group) Group->ResetHold(Index);
}

void RPeakMeter::Item::OnValueButtonClick() {
    // A plain click resets the holds of the whole group, a click with Ctrl just this item's.
    if (!GetMouseButtons().Has(RModifier::Ctrl) && Group) return Group->ResetAllHolds();
    ResetHold();
}

void RPeakMeter::Item::FillChannelMenu(const RPeakMeter& group, RMenu& menu) {
    const int32_t shown = group.GetShownChannels();
    const int32_t windows = group.GetChannelCount() - shown;
    for (int32_t i = 0; i < windows; ++i) {
        RString text = "Show channels "_s;
        for (int32_t channel = i + 1; channel <= i + shown; ++channel) {
            if (channel > i + 1) text += " & "_s;
            text += RString::Number(channel);
        }
        const RStdIcon icon = i == group.GetFirstShownChannel() ? RStdIcon::CheckBoxOn : RStdIcon::CheckBoxOff;
        // The text counts channels from 1, but the item's result is the index from 0 that
        // `OnMenuClosed` passes on.
        menu.AddItem(std::make_unique<RMenuItem>(text, icon, i));
    }
}

void RPeakMeter::Item::ShowContextMenu(RControl& clicked) {
    if (!Group) return;
    // Closing an earlier menu must no longer change the channel once a new one takes its place.
    if (ContextMenu) ContextMenu->OnClose.RemoveHandlersOf(this);
    ContextMenu = MakeWindow<RMenu>(nullptr, "");
    RMenu& menu = *ContextMenu;
    FillChannelMenu(*Group, menu);
    if (menu.GetItems().IsEmpty()) return;
    menu.OnClose.Connect(this, [this, &menu] { OnMenuClosed(menu.GetResult()); });
    menu.ShowModeless(&clicked);
}

void RPeakMeter::Item::OnMenuClosed(int64_t result) {
    // The menu is modeless, so the group may have gone before it closes. The range check also
    // makes the narrowing cast lossless.
    if (Group && result >= 0 && result < Group->GetChannelCount()) {
        Group->SetFirstShownChannel(static_cast<int32_t>(result));
    }
}

RPeakMeter::IOPeakMeter::IOPeakMeter(RControl* parent, const RString& name) : Item(parent, name) {
    Range.ColorIndex2 = RStdColor::Blue;
    GetBar().Ranges.push_back(&Range);
}

void RPeakMeter::IOPeakMeter::UpdateDisplay() {
    if (const Levels* levels = GetLevels()) {
        // The inner root turns the squared state into a level, the outer one spreads low levels
        // over more of the bar: a level of 0.25 has a state of 0.0625 and reaches 0.5.
        Range.OwnTo = Root(Root(levels->First.State));
        Range.Threshold = Root(Root(levels->Second.State));
    }
    Item::UpdateDisplay();
}

RPeakMeter::GainReductionDoubleMeter::GainReductionDoubleMeter(RControl* parent, const RString& name, RStdColor color1,
                                                               RStdColor color2)
    : Item(parent, name) {
    GetBar().Ranges.push_back(&Range);
    GetBar().Ranges.push_back(&PeakMark);
    // A gain of 1, thus no reduction, is the resting position: the range starts out empty at 1.
    Range.OwnFrom = 1.0;
    Range.OwnTo = 1.0;
    Range.Threshold = 1.0;
    Range.ColorIndex1 = color1;
    Range.ColorIndex2 = color2;
    PeakMark.ColorIndex = color1;
}

void RPeakMeter::GainReductionDoubleMeter::UpdateDisplay() {
    if (const Levels* levels = GetLevels()) {
        // The first value takes the fourth root of the gain, the threshold and the mark its square root.
        Range.OwnFrom = Root(Root(1 - Root(levels->First.State)));
        Range.Threshold = Root(1 - Root(levels->Second.State));
        // Equal ends make a mark rather than a stretch. A peak reduction of 0.75 leaves a gain of
        // 0.25 and puts it at 0.5.
        PeakMark.OwnFrom = PeakMark.OwnTo = Root(1 - levels->Peak);
    }
    Item::UpdateDisplay();
}

// The scales

RPeakMeter::AxisBase::AxisBase(RControl* parent, bool narrow) : RPanel(parent, {}, Plain) {
    SetFlag(RControlFlag::UseParentHelp);
    SetFlag(RControlFlag::ExactSize);
    Placement.Ratio.X = 0;
    // The two rows measure as the items' name and value button do, so that the scale lines up with the bars.
    RStatic& name = Add<RStatic>("name", NameContent(" "));
    name.Placement.Ratio.X = 0;
    name.SetFlag(RControlFlag::UseParentHelp);
    name.SetFlag(RControlFlag::ExactSize);
    // Wide enough for "silence" and "-120 dB" in the small font, clear of the ticks.
    name.MinimalClientSize.Width = narrow ? 21 : kScaleWidth;
    AddLayout<RLayoutTop>().AddControl(name);
    RStatic& content = Add<RStatic>("Content", RContentData::CreateFromText(" ", kCaptionTextFlags));
    content.SetControlType(RControlType::NoBackground);
    content.Placement.Ratio = {0, 0};
    content.SetFlag(RControlFlag::UseParentHelp);
    content.SetFlag(RControlFlag::ExactSize);
    // The same minimum height as the items' value button; the two must change together.
    content.MinimalClientSize.Height = 16;
    AddLayout<RLayoutBottom>().AddControl(content);
}

RPeakMeter::AxisdB::AxisdB(RControl* parent, bool side, bool ticks) : AxisBase(parent, false) {
    RStaticAxis& axis = Add<RStaticAxis>("dB", &Renderer);
    axis.Settings.DrawTicks = ticks;
    axis.Settings.OppositeEdge = side;
    axis.SetFlag(RControlFlag::UseParentHelp);
    SetClientLayoutControl(&axis);
    RecalculateLayout();
}
