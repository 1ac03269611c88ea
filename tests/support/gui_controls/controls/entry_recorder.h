#pragma once

#include "gui_core/gui_services.h"
#include "support/gui_core/gui_fixture.h"

/// Hands out hidden windows for dialogs and keeps what the control asked for.
class REntryRecorder : public RTextEntryService {
public:
    REntryRecorder() { Install(this); }
    ~REntryRecorder() override { Install(nullptr); }

    RWindowPtr<> CreateEntryDialog(RControl* /*parent*/, const RTextEntryOptions& options,
                                   RHandler<ROnStringParams> onText) override {
        ++Opened;
        Options = options;
        OnText = std::move(onText);
        RWindowPtr<> dialog = MakeWindow<RTestWindow>("Entry");
        Last = dialog.get();
        return dialog;
    }
    /// As the user confirming `text`.
    void Confirm(const RString& text) { OnText.Function(ROnStringParams(nullptr, text)); }

    int32_t Opened = 0;
    RTextEntryOptions Options;
    RHandler<ROnStringParams> OnText;
    RControl* Last = nullptr;
};

/// Opens the text entry of the value control at `at` in `window` with a Shift click, as every value control offers it,
/// and confirms `text`.
inline void TypeIntoEntry(ROffscreenWindowSystem& system, RControl& window, RPoint at, const RString& text) {
    REntryRecorder entry;
    system.Press(window, at, RModifier::LeftButton, RModifier::Shift);
    system.Release(window, at, RModifier::LeftButton, RModifier::Shift);
    ASSERT_EQ(entry.Opened, 1);
    entry.Confirm(text);
    entry.Last->CloseTree();
    system.ProcessMessages();
}
