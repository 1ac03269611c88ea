#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/shared.h"
#include "core/weak_ptr.h"
#include "gui_core/content_data.h"
#include "gui_core/control.h"

class RButton;
class RContainer;
class RProgressBar;
class RStatic;

/// The modeless window that a long operation keeps on its stack while it works on the GUI thread: up to four nested
/// levels, each an information line over a bar, the elapsed, estimated and remaining time, and optionally "Cancel".
///
///     RProgressWindow progress(RContentData::CreateFromText(RTranslate("Processing presets")), editor, 0, count - 1,
///                              0, true);
///     progress.ShowModelessAndUpdate();
///     for (int32_t i = 0; i < count; ++i) { Process(i); progress.SetProgress(i); }
///
/// The progress calls repaint the window and let the pending messages run at most every 100 ms; that is what keeps
/// the window alive and lets a click on "Cancel" reach it. A confirmed cancel, or the destruction of the owner while
/// messages ran, reaches the operation as an `RException` from its next progress call.
class RProgressWindow : public RControl {
public:
    static constexpr int32_t kMaxLevels = 4;

    /// An empty title stands for "Wait please...". The window is still hidden.
    RProgressWindow(RShared<RContentData> info, RControl* parent, double minimum, double maximum, double initial = 0.0,
                    bool showCancel = false, int32_t levels = 1, RString title = {});
    ~RProgressWindow() override;

    /// Keeps the value within the bar's range and resets the deeper levels. Setting a level to its minimum restarts
    /// the clock; a value that changes nothing neither repaints nor lets messages run.
    void SetProgress(double value, int32_t level = 0);
    void AddProgress(double delta, int32_t level = 0);
    /// Replaces the information line of a level, shows it at once and lets the pending messages run.
    void SetMessage(RShared<RContentData> message, int32_t line = 0);
    /// Throws "Processing has been cancelled." once the user confirmed the cancel or the owner is gone.
    void ThrowIfCancelled() const;
    bool IsCancelled() const { return Cancelled; }
    /// 1 to 4.
    void SetLevelCount(int32_t levels);
    int32_t GetLevelCount() const { return LevelCount; }
    double GetProgress(int32_t level = 0) const { return Values.at(static_cast<size_t>(level)); }
    RProgressBar& GetBar(int32_t level) const { return *Bars.at(static_cast<size_t>(level)); }
    RStatic& GetInfo(int32_t level) const { return *Infos.at(static_cast<size_t>(level)); }
    RStatic& GetStatistics() const { return *Statistics; }
    RButton& GetCancelButton() const { return *CancelButton; }

    void UpdateClientArea() override;
    /// The timer's tick: the times move on.
    void OnIdle() override { UpdateStatistics(); }

protected:
    /// A monotonic clock, in milliseconds.
    virtual uint64_t GetMilliseconds() const;

private:
    void Refresh();
    /// Shows the values on the bars, each with the next deeper level's progress as a fraction of a unit.
    void ShowValues();
    void UpdateStatistics();
    /// Lets the pending messages run, and takes the owner's end as a cancel.
    void ProcessMessages();
    void OnCancel();
    void RestartClock() { StartSeconds = static_cast<int64_t>(GetMilliseconds() / 1000); }

    int32_t LevelCount = 1;
    std::array<RProgressBar*, kMaxLevels> Bars{};
    std::array<RStatic*, kMaxLevels> Infos{};
    RButton* CancelButton = nullptr;
    RContainer* StatisticsContainer = nullptr;
    RStatic* Statistics = nullptr;
    RStatic* CustomStatistics = nullptr;
    int64_t StartSeconds = 0;
    std::array<double, kMaxLevels> Values{};
    bool Cancelled = false;
    std::optional<uint64_t> LastRepaint;
    /// Null when the window was made without a parent.
    RWeakPtr<RControl> OwnerWatch;
    bool HadOwner = false;
    /// Whether the owner was on the screen when the work began; closing it then ends the work as destroying it does.
    bool OwnerWasVisible = false;
};
