/*
 * Shows what an online exchange reports in a modeless window, where SetStatus is also the point at
 * which a cancel stops the exchange.
 */
#include "preset_windows/preset_exchange_progress.h"

#include "core/translation.h"
#include "dialogs/progress_window.h"

namespace {

// The end of the bar's range; Advance adds 1.0, so five calls fill it.
constexpr double kStages = 5.0;

}  // namespace

RPresetExchangeProgressWindow::RPresetExchangeProgressWindow(RControl* owner)
    : Window(MakeWindow<RProgressWindow>(
          RContentData::CreateFromText(RTranslate("Searching for internet connection for online preset exchange")),
          owner, 0.0, kStages, 0.0, true)) {
    Window->ShowModeless(owner);
}

RPresetExchangeProgressWindow::~RPresetExchangeProgressWindow() = default;

void RPresetExchangeProgressWindow::SetStatus(const RString& text) {
    // Tested before the message changes.
    Window->ThrowIfCancelled();
    Window->SetMessage(RContentData::CreateFromText(text));
}

void RPresetExchangeProgressWindow::Advance() {
    Window->AddProgress(1.0);
}
