#pragma once

#include "core/char_filter.h"
#include "core/event.h"
#include "gui_core/content_data.h"
#include "gui_core/control.h"
#include "gui_core/gui_services.h"

class RButton;
class REdit;
class RKeyboardControl;
class RScroller;
class RStatic;

/// Asks for one text: a prompt, an edit with the text selected, the on-screen keyboard under it, and "ok" with an
/// optional "cancel". `Execute` runs it modally; an owner that shows it modelessly hears of a confirmed text through
/// `OnTextEntered`. The typed text is never kept in the window's state file.
class REditTextDialog : public RControl {
public:
    /// A hidden window a quarter of the screen wide, owned by the parent's window. An empty title gives no caption
    /// bar, and the window then moves by any point. A password shows a dot for each character. A null filter
    /// allows every character.
    REditTextDialog(RControl* parent, const RShared<RContentData>& prompt, const RString& text, bool withCancel,
                    const RString& title, const RCharFilter::Interface* filter, bool password, bool multiLine);
    ~REditTextDialog() override;

    /// Runs a single-line dialog. Only "ok" writes the edited text into `text`, and returns true.
    static bool Execute(const RShared<RContentData>& prompt, RString& text, bool withCancel, RControl* parent,
                        const RString& title, const RCharFilter::Interface* filter, bool password);

    /// Raised with the edited text when the dialog closes with "ok".
    REvent<ROnStringParams> OnTextEntered;

    REdit& GetEditor() const { return *Editor; }
    RKeyboardControl& GetKeyboard() const { return *Keyboard; }
    /// Null without a prompt.
    RStatic* GetPrompt() const { return Prompt; }
    RButton& GetOkButton() const { return *OkButton; }
    /// Null without one.
    RButton* GetCancelButton() const { return CancelButton; }

    void OnClosed() override;

private:
    /// The keyboard for the field, inside `keys`, which scrolls it where the screen is too narrow for it.
    void AddKeyboard(RScroller& keys);

    RStatic* Prompt = nullptr;
    RButton* OkButton = nullptr;
    RButton* CancelButton = nullptr;
    REdit* Editor = nullptr;
    RKeyboardControl* Keyboard = nullptr;
};

/// The text entry as the lower layers reach it.
class REditTextDialogService final : public RTextEntryService {
public:
    RWindowPtr<> CreateEntryDialog(RControl* parent, const RTextEntryOptions& options,
                                   RHandler<ROnStringParams> onText) override;
};
