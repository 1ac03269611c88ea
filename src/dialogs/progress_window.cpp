/*
 * Shows the progress of a long operation that runs on the same thread as the window. The operation
 * reports through SetProgress, AddProgress and SetMessage, and these calls also let waiting window
 * messages run, which is how a click on Cancel gets through. Cancelling only sets a flag; the next
 * check turns it into an exception that unwinds the operation from its own call. Values holds the
 * progress of each level, and the bars are derived from it, deepest level first, before the times
 * are computed from the outermost bar.
 */
#include "dialogs/progress_window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "core/exception.h"
#include "core/formatter.h"
#include "core/translation.h"
#include "dialogs/message_dialog_window.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/progress_bar.h"
#include "gui_controls/controls/static.h"
#include "gui_core/layout_corner.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "gui_core/window_system.h"
#include "gui_core/windows.h"

namespace {

// In milliseconds, as is the next one. Operations may report far more often than this; painting
// each report would slow them down.
constexpr uint64_t kRepaintInterval = 100;
constexpr int32_t kStatisticsInterval = 1000;
constexpr RColor kHeadingTop = RColor::FromARGB(0xFF404040);
constexpr RColor kHeadingBottom = RColor::FromARGB(0xFF000000);

}  // namespace

// A null `parent` is remembered in HadOwner, because a watch that is empty from the start must not
// be taken for an owner that was destroyed. The owner's visibility is noted for the same reason:
// one that was hidden all along does not cancel the operation.
RProgressWindow::RProgressWindow(RShared<RContentData> info, RControl* parent, double minimum, double maximum,
                                 double initial, bool showCancel, int32_t levels, RString title)
    : RControl(nullptr),
      OwnerWatch(parent),
      HadOwner(parent != nullptr),
      OwnerWasVisible(parent && parent->IsVisible()) {
    if (title.IsEmpty()) title = RTranslate("Wait please...");
    Create(parent, title, {.Position = {0, 0}, .Size = {1, 1}});
    SetCaptionType(RCaptionType::None);
    SetCaptionButtons(RCaptionOption::Minimize);
    ClearFlag(RControlFlag::ResizableX);
    ClearFlag(RControlFlag::ResizableY);
    ClearFlag(RControlFlag::CloseOnEscape);
    ClearFlag(RControlFlag::AutoSaveState);
    SetFlag(RControlFlag::AutoDetectMinimalSize);
    // Without a caption bar the window needs a frame of its own, and any part of it may move it.
    SetFlag(RControlFlag::WindowBorder);
    ClearFlag(RControlFlag::CaptionDrag);

    auto heading = RContentData::CreateFromText(title);
    RContentData& look = heading.MakeUnique();
    look.TextColor = kWhite;
    look.MaskColor = RStdColor::Light;
    look.SetMargins(8, 8);
    auto& gradient = AddLayout<RLayoutTop>().Add<RPanelGradientBlack>("gradient", heading);
    gradient.SetFont(RStdFont::Large3);
    gradient.TopColor = kHeadingTop;
    gradient.BottomColor = kHeadingBottom;

    AddLayout<RLayoutOccupyBorder>(8, 8, 8, 8);
    CancelButton = &AddLayout<RLayoutBottom>().Add<RButton>(
        "cancel", RContentData::CreateFromTextAndIcon(RTranslate("Cancel"), RStdIcon::Cancel));
    // The handler runs while ProcessMessages dispatches messages, so it must not throw the
    // cancellation itself.
    CancelButton->OnClick.Connect(this, [this] { OnCancel(); });
    CancelButton->SetVisible(showCancel);

    StatisticsContainer = &AddLayout<RLayoutBottom>().Add<RContainer>("StatisticsContainer");
    StatisticsContainer->SetControlType(RControlType::Empty);
    auto& image = StatisticsContainer->AddLayout<RLayoutLeft>().Add<RStatic>(
        "image", RContentData::CreateFromStdBitmap(RStdBitmap::Notice));
    image.Placement.Ratio.X = 0;
    auto& row = StatisticsContainer->AddLayout<RLayoutHorizontal>();
    Statistics = &row.Add<RStatic>("Statistics");
    Statistics->MinimalClientSize.Width = 250;
    CustomStatistics = &row.Add<RStatic>("CustomStatistics");

    auto& column = AddLayout<RLayoutVertical>();
    for (size_t i = 0; i < kMaxLevels; ++i) {
        // Only the first line gets the caller's message. The exchange leaves `info` null, so it
        // must not be read after the first pass. Controls for the deeper levels are made now, and
        // SetLevelCount merely shows or hides them.
        RStatic& line =
            column.Add<RStatic>("info", i == 0 ? std::exchange(info, nullptr) : RContentData::CreateFromText({}));
        line.Placement.Ratio = {100, 100};
        line.Placement.Border = {10, 10};
        line.MinimalClientSize.Height = 40;
        Infos[i] = &line;
        Values[i] = i == 0 ? initial : 0.0;
        RProgressBar& bar = column.Add<RProgressBar>("progress", minimum, maximum, Values[i]);
        bar.Placement.Ratio.Y = 0;
        bar.Placement.Border = {3, 3};
        Bars[i] = &bar;
    }
    SetLevelCount(levels);
    StatisticsContainer->SetVisible(true);
    // Must precede the first statistics, which subtract the clock's start from the present time.
    RestartClock();
    // The three lines of times are there when the window first measures itself.
    UpdateStatistics();
}

RProgressWindow::~RProgressWindow() {
    StopTimer();
}

// A steady clock does not jump when the system time is changed, so differences cannot turn
// negative. Its values mean nothing as a time of day.
uint64_t RProgressWindow::GetMilliseconds() const {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Once set, the flag makes every later report throw too, so an operation that swallows the
// exception is stopped again at its next call.
void RProgressWindow::ThrowIfCancelled() const {
    if (Cancelled) RThrow("Processing has been cancelled.");
}

void RProgressWindow::SetProgress(double value, int32_t level) {
    ThrowIfCancelled();
    const RProgressBar& bar = GetBar(level);
    const double low = bar.GetMinimum();
    double clamped = value > bar.GetMaximum() ? bar.GetMaximum() : value;
    if (low > clamped) clamped = low;
    // Reaching the minimum counts as a new start. This stands before the test for an unchanged
    // value, so setting the minimum again restarts the clock as well.
    if (clamped == low) RestartClock();
    double& stored = Values.at(static_cast<size_t>(level));
    // Also a value that is no number at all changes nothing.
    if (!(std::abs(stored - clamped) >= 1e-50)) return;
    stored = clamped;
    // A step of this level begins the deeper ones anew. Otherwise a finished inner bar would still
    // add its full fraction to the new outer value.
    for (int32_t deeper = level + 1; deeper < LevelCount; ++deeper) {
        Values[static_cast<size_t>(deeper)] = GetBar(deeper).GetMinimum();
    }
    Refresh();
}

// Clamped by SetProgress: at 9 of 10, adding 3 gives 10.
void RProgressWindow::AddProgress(double delta, int32_t level) {
    ThrowIfCancelled();
    SetProgress(GetProgress(level) + delta, level);
}

// Painted at once, without the interval that Refresh keeps, so a message is seen even if the next
// step takes long. Frequent calls therefore cost more than frequent progress.
void RProgressWindow::SetMessage(RShared<RContentData> message, int32_t line) {
    ThrowIfCancelled();
    RStatic& info = GetInfo(line);
    info.SetContent(std::move(message));
    info.UpdateNow();
    ProcessMessages();
}

// Runs from the deepest level outwards, since each bar adds the fraction of the one below it: a
// whole inner run is worth one unit outside. An outer value of 1 with the inner bar half full
// shows as 1.5. The sum goes only to the bar; storing it in Values would add the fraction again at
// each call.
void RProgressWindow::ShowValues() {
    double fraction = 0;
    for (int32_t i = LevelCount - 1; i >= 0; --i) {
        RProgressBar& bar = GetBar(i);
        bar.SetValue(Values[static_cast<size_t>(i)] + fraction);
        fraction = bar.GetFraction();
    }
}

void RProgressWindow::Refresh() {
    ThrowIfCancelled();
    ShowValues();
    UpdateStatistics();
    const uint64_t now = GetMilliseconds();
    // LastRepaint is empty at first, so the first report paints immediately. Reports inside the
    // interval still update the bars and times but let no messages run, so a click on Cancel waits
    // for the next one that gets past here.
    if (LastRepaint && now - *LastRepaint < kRepaintInterval) return;
    LastRepaint = now;
    UpdateNow();
    ProcessMessages();
}

void RProgressWindow::ProcessMessages() {
    {
        // Held only while messages are dispatched, and released before the checks below can throw.
        const auto lock = LockShared();
        RWindows::Get().GetWindowSystem().ProcessMessages();
    }
    // The host may have closed the editor meanwhile, or destroyed it: the operation must not go on with its controls,
    // nor open windows of its own over a closed editor.
    if (HadOwner && (!OwnerWatch || (OwnerWasVisible && !OwnerWatch->IsVisible()))) Cancelled = true;
    ThrowIfCancelled();
}

void RProgressWindow::UpdateStatistics() {
    const double fraction = std::clamp(GetBar(0).GetFraction(), 0.0, 1.0);
    const int64_t elapsed = std::max<int64_t>(static_cast<int64_t>(GetMilliseconds() / 1000) - StartSeconds, 0);
    RString estimated;
    RString remaining;
    // Within the first whole second the time per unit is not known yet: an estimate then would read as no time at
    // all, however much work is left.
    if (fraction > 1e-8 && elapsed > 0) {
        // Assumes a steady pace: 30 seconds at a fraction of 0.25 give 120 in total and 90
        // remaining. The test above also keeps the division away from zero.
        const auto total = static_cast<int64_t>(static_cast<double>(elapsed) / fraction);
        estimated = RString::FromDuration(total);
        remaining = RString::FromDuration(total - elapsed);
    }
    const RString text = RFormat(RTranslate("Elapsed: {0}\nEstimated: {1}\nRemaining: {2}"),
                                 RString::FromDuration(elapsed), estimated, remaining);
    Statistics->SetContent(RContentData::CreateFromText(text, RTextFlags::VCenter));
}

void RProgressWindow::UpdateClientArea() {
    RControl::UpdateClientArea();
    {
        const auto lock = LockExclusive();
        // Layout passes come repeatedly, so the timer is started only if it is not running yet.
        if (!IsTimerRunning()) StartTimer(kStatisticsInterval);
    }
    // A layout pass neither throws nor lets messages run: the bars and times are only brought up to date.
    ShowValues();
    UpdateStatistics();
}

// Values of hidden levels are kept but ignored by ShowValues. When such a level is shown again,
// its old value counts until a level above it moves.
void RProgressWindow::SetLevelCount(int32_t levels) {
    const auto lock = LockExclusive();
    LevelCount = std::clamp(levels, 1, kMaxLevels);
    for (int32_t i = 0; i < kMaxLevels; ++i) {
        GetInfo(i).SetVisible(i < LevelCount);
        GetBar(i).SetVisible(i < LevelCount);
    }
    // The window fits itself to the levels it now shows.
    RecalculateLayout();
    Repaint();
}

void RProgressWindow::OnCancel() {
    // The question runs its own message loop, during which this window may be destroyed; the weak
    // pointer is tested before the member is touched.
    const RWeakPtr<RControl> self(this);
    const bool confirmed = RMessageDialogWindow::Question(
        RContentData::CreateFromText(RTranslate("Are you sure you want to cancel the operation?")), this, true);
    if (confirmed && self) Cancelled = true;
}
