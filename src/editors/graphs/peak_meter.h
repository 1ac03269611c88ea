#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/weak_ptr.h"
#include "editors/graphs/axis_renderers.h"
#include "editors/graphs/bar_meter.h"
#include "gui_core/control_invalidator.h"
#include "gui_core/panel.h"
#include "gui_core/window.h"

class RButton;
class RMenu;

/// The levels behind a row of three meters, and the meter controls that show them.
///
/// The group is a record inside the effect that measures. Its audio side (`SetSampleRate`, `SetChannelCount`,
/// `SetPeak1`, `SetPeak2`) keeps every follower, peak and hold as an atomic that is read and written whole, without a
/// lock; the controls only read them, so they may come and go with the editor while audio runs, and a display may
/// show a value one block old.
///
///     RPeakMeter Meters{{RPeakMeter::Kind::Level, RPeakMeter::Kind::Reduction, RPeakMeter::Kind::Reduction}};
///     Meters.SetPeak1(0, channel, peak, frames);                       // audio thread
///     auto& in = row.Add<RPeakMeter::IOPeakMeter>("In");               // GUI thread
///     Meters.Attach(in, 0);
///     Meters.RefreshDisplay();                                         // the editor's periodic refresh
///
/// A level item shows the first value as a bar over the square-root scale of `AxisdB` and the largest level seen
/// under it; a reduction item shows 1 minus each value, hanging from the top, with the largest reduction held for
/// two seconds.
class RPeakMeter {
public:
    static constexpr int32_t kItemCount = 3;
    enum class Kind : uint8_t { Level, Reduction };

    class Item;
    class IOPeakMeter;
    class GainReductionDoubleMeter;
    class AxisBase;
    class AxisdB;

    /// The squared level of one value, falling by a constant factor per sample.
    struct Follower {
        std::atomic<double> State = 0.0;
        /// Raises the state to `level` squared, after the decay over `samples`.
        void Feed(double level, double decay, int32_t samples);
    };

    struct Levels {
        Follower First;
        Follower Second;
        /// The largest level seen since the last `ResetHold`: the input level, or the largest reduction.
        std::atomic<double> Hold = 0.0;
        /// The reduction held for two seconds.
        std::atomic<double> Peak = 0.0;
        std::atomic<int32_t> Elapsed = 0;
    };

    explicit RPeakMeter(const std::array<Kind, kItemCount>& kinds);
    ~RPeakMeter();
    RPeakMeter(const RPeakMeter&) = delete;
    RPeakMeter& operator=(const RPeakMeter&) = delete;

    // Any thread

    /// Sets the decay and the hold length, clears the followers and peaks, and asks for a repaint of the container.
    void SetSampleRate(double rate);
    double GetSampleRate() const { return SampleRate; }
    /// Clears the followers and peaks, not the holds.
    void ResetStates();
    void ResetHold(int32_t item) { Values[item].Hold = 0.0; }

    /// How many channels the owner measures; at most one of them is shown. Asks for a repaint of the container.
    void SetChannelCount(int32_t count);
    int32_t GetChannelCount() const { return ChannelCount; }
    int32_t GetShownChannels() const { return ShownChannels; }
    int32_t GetFirstShownChannel() const { return FirstShownChannel; }
    void SetFirstShownChannel(int32_t channel);

    /// The first and second value of an item for the owner's channel `channel`: the peak of a block of `samples`.
    /// Ignored for channels not shown, and for a peak that is no finite number.
    void SetPeak1(int32_t item, int32_t channel, double peak, int32_t samples);
    void SetPeak2(int32_t item, int32_t channel, double peak, int32_t samples);

    const Levels& Get(int32_t item) const { return Values[item]; }

    // GUI thread

    /// Lets `item` show the values of item number `index`. The item leaves the group when it is destroyed.
    void Attach(Item& item, int32_t index);
    Item* GetItem(int32_t index) const { return Items[index]; }
    /// Repainted by every refresh and hold reset, and at the request of the audio side's settings.
    void SetContainer(RControl* container);
    /// Takes the values into the attached items and repaints the container.
    void RefreshDisplay();
    /// Resets the holds of every attached item and repaints.
    void ResetAllHolds();

    /// "silence", or the decibels of `level` with one decimal from 10 dB on and two below.
    static RString FormatLevel(double level);

private:
    bool IsShown(int32_t channel) const;
    void Detach(Item& item);

    const std::array<Kind, kItemCount> Kinds;
    std::array<Levels, kItemCount> Values;
    std::atomic<double> SampleRate = 0.0;
    std::atomic<double> Decay;
    std::atomic<int32_t> HoldLength = 256;
    std::atomic<int32_t> ChannelCount = 1;
    std::atomic<int32_t> ShownChannels = 1;
    std::atomic<int32_t> FirstShownChannel = 0;

    std::array<Item*, kItemCount> Items{};
    RWeakPtr<RControl> Container;
    /// Takes the repaint requests of other threads to the GUI thread.
    RControlInvalidator Repaint;
};

/// One meter: its name above, a bar, and a button under it that shows the hold. A click on the button resets the
/// holds of the whole group (with Ctrl, only its own); a right click offers the channels to show.
class RPeakMeter::Item : public RPanel {
public:
    ~Item() override;

    /// Takes the group's values into the bar and the button.
    virtual void UpdateDisplay();
    /// The button's text for a hold.
    virtual RString GetValueText(double hold) const = 0;
    /// Shows the bars of the group's shown channels.
    void UpdateChannels();
    void ResetHold();
    void ShowContextMenu(RControl& clicked);
    /// Entries "Show channels ..." for the windows of channels that the group offers.
    static void FillChannelMenu(const RPeakMeter& group, RMenu& menu);

    RPeakMeter* GetGroup() const { return Group; }
    RBarMeter& GetBar() const { return *Bar; }
    RButton& GetValueButton() const { return *ValueButton; }

protected:
    Item(RControl* parent, const RString& name);
    const Levels* GetLevels() const { return Group ? &Group->Get(Index) : nullptr; }

private:
    friend class RPeakMeter;
    void OnValueButtonClick();
    void OnMenuClosed(int64_t result);

    RBarMeter* Bar = nullptr;
    RButton* ValueButton = nullptr;
    RPeakMeter* Group = nullptr;
    int32_t Index = 0;
    RWindowPtr<RMenu> ContextMenu;
};

/// A level: the bar runs from the bottom up to the first value, in the first colour below the second value and in
/// the second colour ("blue") above it.
class RPeakMeter::IOPeakMeter : public Item {
public:
    IOPeakMeter(RControl* parent, const RString& name);

    void UpdateDisplay() override;
    RString GetValueText(double hold) const override { return FormatLevel(hold); }

    RBarMeter::Range2Colors Range;
};

/// Two reductions, hanging from the top: the second colour down to the second value, the first colour from there to
/// the first value, and a mark at the held peak. The button shows the level that the largest reduction leaves.
class RPeakMeter::GainReductionDoubleMeter : public Item {
public:
    GainReductionDoubleMeter(RControl* parent, const RString& name, RStdColor color1, RStdColor color2);

    void UpdateDisplay() override;
    RString GetValueText(double hold) const override { return FormatLevel(1 - hold); }

    RBarMeter::Range2Colors Range;
    RBarMeter::RangeColor PeakMark;
};

/// An empty column that keeps the rows of the items' names and buttons, so that a scale beside them lines up with
/// their bars.
class RPeakMeter::AxisBase : public RPanel {
public:
    AxisBase(RControl* parent, bool narrow);
};

/// The decibel scale of the meters.
class RPeakMeter::AxisdB : public AxisBase {
public:
    /// `side` puts the ticks at the left edge and lets the labels stand left; without it they stand against the ticks
    /// at the right edge. `ticks` is the strip's tick flag, which only a horizontal strip heeds: the scale's upright
    /// strip draws its ticks either way.
    AxisdB(RControl* parent, bool side, bool ticks);

    RAxisRendererVolumedB Renderer{0};
};
