#include "gui_core/caption_button.h"
#include "gui_core/content_data.h"
#include "gui_core/control.h"
#include "gui_core/window_system.h"

RString RControl::GetText() const {
    const auto lock = LockShared();
    return Caption.Text;
}

void RControl::SetText(const RString& text, RCaptionType captionType) {
    const auto lock = LockExclusive();
    if (!Caption.Content && captionType == Caption.Type && text == Caption.Text) return;
    Caption.Content.Release();
    Caption.Text = text;
    Caption.Type = captionType;
    if (GetWindowState().Descriptor) GetWindowSystem().SetTitle(*this);
    Repaint();
}

void RControl::SetCaptionType(RCaptionType type) {
    const auto lock = LockExclusive();
    Caption.Type = type;
    Repaint();
}

void RControl::SetCaptionButtons(RCaptionOptions options) {
    const auto lock = LockExclusive();
    if (options == Caption.Options) return;
    Caption.Options = options;
    Repaint();
}

void RControl::SetCaptionContent(const RShared<RContentData>& content) {
    const auto lock = LockExclusive();
    Caption.Content = content;
    Invalidate();
}

RShared<RContentData> RControl::GetCaptionContent() const {
    const auto lock = LockShared();
    return Caption.Content ? Caption.Content : RContentData::CreateFromText(Caption.Text, kCaptionTextFlags);
}

RCaptionButton& RControl::AddCaptionButton(std::unique_ptr<RCaptionButton> button) {
    const auto lock = LockExclusive();
    return *Caption.Buttons.emplace_back(std::move(button));
}

void RControl::ClearCaptionButtons() {
    const auto lock = LockExclusive();
    // Each takes its button control with it, which must not find the others half gone.
    for (auto& button : std::exchange(Caption.Buttons, {})) button.reset();
}

void RControl::OnCaptionDoubleClick() {
    if (HasFlag(RControlFlag::Collapsable)) {
        ToggleCollapsed();
    } else if (IsTopWindow() && Caption.Options.Has(RCaptionOption::Maximize)) {
        ToggleMaximize();
    }
}
