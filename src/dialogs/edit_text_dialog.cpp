#include "dialogs/edit_text_dialog.h"

#include "core/weak_ptr.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/edit.h"
#include "gui_controls/controls/keyboard_control.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/controls/static.h"
#include "gui_core/cursor.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "gui_core/windows.h"

namespace {

constexpr char16_t kPasswordCharacter = u'\u25CF';

bool ShowsAnything(const RShared<RContentData>& content) {
    return content && (content->HasPicture() || content->GetSTML() || !content->GetText().IsEmpty());
}

}  // namespace

REditTextDialog::REditTextDialog(RControl* parent, const RShared<RContentData>& prompt, const RString& text,
                                 bool withCancel, const RString& title, const RCharFilter::Interface* filter,
                                 bool password, bool multiLine)
    : RControl(nullptr, multiLine ? "EditDialogMultiLine" : "EditDialog") {
    const RRect screen = ComputeScreenRect(parent ? &parent->GetTopWindow() : nullptr);
    Create(parent, title, {.Position = {0, 0}, .Size = {screen.GetWidth() / 4, 1}});
    const auto lock = LockExclusive();
    // The window grows from its quarter-screen width as far as the keyboard needs.
    // What was typed, a password above all, has no place in the state file.
    ClearFlag(RControlFlag::SaveSubControlState);
    // It opens over the window that asks, wherever that stands; only its size is kept.
    ClearFlag(RControlFlag::SaveWindowPos);
    if (title.IsEmpty()) {
        SetCaptionType(RCaptionType::None);
        ClearFlag(RControlFlag::CaptionDrag);
    }
    RLayout& buttons = AddLayout<RLayoutBottom>();
    if (!filter) filter = &RCharFilter::AllFilter;

    auto makePrompt = [&] {
        if (!ShowsAnything(prompt)) return;
        Prompt = &Add<RStatic>("Info", prompt);
        Prompt->Placement.Border = {5, 10};
    };
    if (multiLine) {
        // The keys lie in a strip under the column, as wide as the window, like those of a single line.
        RLayout& keysStrip = AddLayout<RLayoutBottom>();
        RLayout& column = AddLayout<RLayoutVertical>();
        makePrompt();
        if (Prompt) {
            Prompt->Placement.Ratio.Y = 0;
            column.AddControlDefault(*Prompt);
        }
        Editor = &column.Add<RMultiLineEdit>("Editor", text, false);
        Editor->SetCharFilter(*filter);
        Editor->MinimalClientSize = {200, 200};
        AddKeyboard(keysStrip.Add<RScroller>("Keys", RScroller::HorizontalBar));
    } else {
        makePrompt();
        if (Prompt) SetClientLayoutControl(Prompt);
        Editor = &Add<REdit>("Editor", text, false);
        Editor->SetCharFilter(*filter);
        Editor->SetSelection(0, INT32_MAX);
        AddKeyboard(AddLayout<RLayoutBottom>().Add<RScroller>("Keys", RScroller::HorizontalBar));
        AddLayout<RLayoutBottom>().AddControlDefault(*Editor);
    }
    Editor->Placement.Border = {5, 5};
    if (password) Editor->SetShowCharacter(kPasswordCharacter);

    OkButton = &buttons.Add<RButton>("Ok", RContentData::CreateFromIcon(RStdIcon::Ok));
    OkButton->SetModalValue(RModalValue::Ok);
    OkButton->SetDefault();
    if (withCancel) {
        CancelButton = &buttons.Add<RButton>("Cancel", RContentData::CreateFromIcon(RStdIcon::Cancel));
        CancelButton->SetModalValue(RModalValue::Cancel);
    }
    Editor->Activate();
}

REditTextDialog::~REditTextDialog() = default;

void REditTextDialog::AddKeyboard(RScroller& keys) {
    // At a large size factor the keyboard is wider than a small screen: the dialog then stays inside the work area
    // and the keys scroll sideways under the field, which the real keyboard still types into.
    RControl& container = keys.GetContainer();
    Keyboard = &RKeyboardControl::CreateForEdit(*Editor, container);
    container.SetClientLayoutControl(Keyboard);
    keys.FitBarsToWorkArea();
}

void REditTextDialog::OnClosed() {
    const RWeakPtr self(this);
    RControl::OnClosed();
    if (!self || GetWindowState().GetModalResult() != RModalValue::Ok) return;
    OnTextEntered.Execute(ROnStringParams(this, Editor->GetText()));
}

bool REditTextDialog::Execute(const RShared<RContentData>& prompt, RString& text, bool withCancel, RControl* parent,
                              const RString& title, const RCharFilter::Interface* filter, bool password) {
    const RCursorOverrideGuard guard;
    const RWindowPtr<REditTextDialog> dialog =
        MakeWindow<REditTextDialog>(parent, prompt, text, withCancel, title, filter, password, false);
    if (dialog->ShowModal(parent) != RModalValue::Ok) return false;
    text = dialog->GetEditor().GetText();
    return true;
}

RWindowPtr<> REditTextDialogService::CreateEntryDialog(RControl* parent, const RTextEntryOptions& options,
                                                       RHandler<ROnStringParams> onText) {
    auto dialog = MakeWindow<REditTextDialog>(parent, options.Information, options.Text, options.CancelButton,
                                              options.Title, options.Filter, options.Password, options.MultiLine);
    dialog->OnTextEntered.AddHandler(std::move(onText));
    return dialog;
}
