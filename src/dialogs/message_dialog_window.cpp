#include "dialogs/message_dialog_window.h"

#include "core/translation.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/controls/static.h"
#include "gui_core/cursor.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "gui_core/style.h"
#include "gui_core/windows.h"
#include "io/clipboard.h"

namespace {

/// A long word widens a box up to this part of the work area, which leaves the box looking like one.
constexpr int32_t kWidestNumerator = 3;
constexpr int32_t kWidestDenominator = 4;

/// The message of a box. It takes at least the width that the box leaves it, and more for a word that is wider, up to
/// `Widest`, past which the word breaks. A text whose lines would run wider than that grows downwards instead.
class RMessageText final : public RStatic {
public:
    using RStatic::RStatic;

    /// In pixels.
    int32_t Narrowest = 0;
    int32_t Widest = INT32_MAX;

    RSize ComputeContentSize() override {
        const RSize minimal = RStatic::ComputeContentSize();
        const int32_t width = std::clamp(minimal.Width, Narrowest, std::max(Narrowest, Widest));
        const auto lock = LockShared();
        const std::unique_ptr<RDrawer> drawer = CreateMeasuringDrawer();
        const RShared<RContentData> content = GetShownContent();
        if (content->ComputeWidthForHeight(*drawer, minimal.Height) <= Widest) return {width, minimal.Height};
        return {width, std::max(minimal.Height, content->ComputeHeightForWidth(*drawer, width))};
    }
};

}  // namespace

RMessageDialogWindow::RMessageDialogWindow(RControl* parent, const RString& title, RShared<RContentData> message,
                                           const RShared<RContentData>& picture, int32_t buttons, int32_t defaultButton)
    : RControl(nullptr) {
    const RRect screen = ComputeScreenRect(parent ? &parent->GetTopWindow() : nullptr);
    Create(parent, title, {.Position = {0, 0}, .Size = {screen.GetWidth() / 4, 1}});
    // The quarter of the screen grows with the size factor, but not past the screen.
    if (GetWidth() > screen.GetWidth()) StoreSize({screen.GetWidth(), GetHeight()});
    ClearFlag(RControlFlag::ResizableX);
    ClearFlag(RControlFlag::ResizableY);
    ClearFlag(RControlFlag::AutoDetectMinimalSize);
    ClearFlag(RControlFlag::AutoSaveState);
    SetFlag(RControlFlag::KeepSize);

    Picture = &Add<RStatic>("Image", picture);
    Picture->ClearFlag(RControlFlag::TabStop);
    Picture->StoreSize(GetStyle().GetMinimalSize(*Picture));

    RContentData& text = message.MakeUnique();
    text.Alignment = RAlignment::Center;
    // A plain text wraps, and a path too long for a line breaks where it stays readable.
    if (text.TextFlags == kCaptionTextFlags) text.TextFlags = RTextFlags::VCenter | RTextFlags::BreakAfterSeparator;
    // A message taller than the work area scrolls.
    Scroller = &Add<RScroller>("Scroller", RScroller::VerticalBar);
    Scroller->Placement.Ratio = {100, 100};
    RContainer& container = Scroller->GetContainer();
    Message = &container.Add<RMessageText>("Info", message);
    Message->SetFlag(RControlFlag::Plastic);
    Message->Placement.Ratio = {100, 100};
    Message->Placement.Border = {10, 10};
    {
        const auto lock = LockExclusive();
        container.SetClientLayoutControl(Message);
        SetClientLayoutControl(Scroller);
    }

    auto& row = AddLayout<RLayoutBottom>();
    ButtonCount = std::clamp(buttons, 1, kMaxButtons);
    for (int32_t i = 0; i < ButtonCount; ++i) {
        RButton& button = row.Add<RButton>(i == 0 ? RString("Button") : "Button" + RString::Number(i));
        button.SetModalValue(RModalValue::Ok);
        Buttons[static_cast<size_t>(i)] = &button;
    }
    if (defaultButton >= 0 && defaultButton < ButtonCount) {
        RButton& button = GetButton(defaultButton);
        button.SetDefault();
        button.Activate();
    }
    AddLayout<RLayoutBottom>();
    AddLayout<RLayoutLeft>().AddControlDefault(*Picture);
    SetCaptionButtons({});
    FitToMessage(screen);
    OnKeyboardShortcut.Connect({RKey{'C'}, RModifier::Ctrl}, this, [this] { CopyMessage(); });
}

void RMessageDialogWindow::CopyMessage() {
    const RString text = Message->GetShownContent()->GetText();
    if (text.IsEmpty()) return;
    try {
        RClipboard::SetText(text);
    } catch (const RException& error) {
        Error(RContentData::CreateFromText(error.Message), this);
    }
}

void RMessageDialogWindow::FitToMessage(const RRect& screen) {
    // The message wraps at the width that the box leaves it, and the box keeps that width and grows downwards: there
    // is no minimal-size pass at the first paint. A long word widens the box up to its widest part of the work area,
    // and breaks past that.
    const RSize start = GetSize();
    auto& text = static_cast<RMessageText&>(*Message);
    // Measured while the message takes no width, so that a long word does not widen the box before its room is known.
    text.Widest = 0;
    RecalculateLayout();
    const RStyle& style = GetStyle();
    const int32_t client = style.SubtractFrameSize(*this, RDirection::Horizontal, GetWidth());
    const RLayout& left = *GetLayouts().back();
    const int32_t room = client - Picture->GetWidth() - left.GetSpacing() - 2 * Message->Placement.Border.X;
    text.Narrowest = std::max(style.SubtractFrameSize(*Message, RDirection::Horizontal, room), 0);
    text.Widest = text.Narrowest + std::max(screen.GetWidth() * kWidestNumerator / kWidestDenominator - GetWidth(), 0);
    const auto layOut = [&] {
        StoreSize(start);
        Scroller->FitBarsToWorkArea();
        RecalculateLayout();
    };
    layOut();
    // What the vertical bar of a message taller than the work area takes.
    if (const int32_t over = GetWidth() - screen.GetWidth(); over > 0) {
        text.Widest = std::max(text.Widest - over, 0);
        text.Narrowest = std::min(text.Narrowest, text.Widest);
        layOut();
    }
}

RButton& RMessageDialogWindow::GetButton(int32_t index) const {
    if (index < 0 || index >= ButtonCount) RThrow("Index out of range.");
    return *Buttons[static_cast<size_t>(index)];
}

RModalValue RMessageDialogWindow::Run(RControl* parent, const RString& title, const RString& defaultTitle,
                                      const RShared<RContentData>& message, RStdBitmap picture,
                                      std::initializer_list<ButtonSpec> buttons, int32_t defaultButton,
                                      bool closeOnEscape) {
    const RCursorOverrideGuard guard;
    const RWindowPtr<RMessageDialogWindow> box = MakeWindow<RMessageDialogWindow>(
        parent, title.IsEmpty() ? RTranslate(defaultTitle) : title, message, RContentData::CreateFromStdBitmap(picture),
        static_cast<int32_t>(buttons.size()), defaultButton);
    box->SetFlag(RControlFlag::CloseOnEscape, closeOnEscape);
    int32_t index = 0;
    for (const ButtonSpec& spec : buttons) {
        RButton& button = box->GetButton(index++);
        button.SetContent(spec.Caption);
        button.SetModalValue(spec.Result);
    }
    return box->ShowModal();
}

void RMessageDialogWindow::Information(const RShared<RContentData>& message, RControl* parent, const RString& title) {
    Run(parent, title, "Information", message, RStdBitmap::Notice,
        {{RContentData::CreateFromIcon(RStdIcon::Ok), RModalValue::Ok}}, 0, true);
}

void RMessageDialogWindow::Error(const RShared<RContentData>& message, RControl* parent, const RString& title) {
    Run(parent, title, "Error", message, RStdBitmap::Exclamation,
        {{RContentData::CreateFromTextAndIcon(RTranslate("Close"), RStdIcon::Close), RModalValue::Ok}}, 0, true);
}

bool RMessageDialogWindow::Question(const RShared<RContentData>& message, RControl* parent, bool defaultYes,
                                    const RString& title) {
    const RModalValue answer =
        Run(parent, title, "Question", message, RStdBitmap::Question,
            {{RContentData::CreateFromTextAndIcon(RTranslate("Yes"), RStdIcon::Ok), RModalValue::Yes},
             {RContentData::CreateFromTextAndIcon(RTranslate("No"), RStdIcon::Close), RModalValue::No}},
            defaultYes ? 0 : 1, false);
    return answer == RModalValue::Yes;
}

void RMessageDialogService::Information(const RShared<RContentData>& message, RControl* parent, const RString& title) {
    RMessageDialogWindow::Information(message, parent, title);
}

void RMessageDialogService::Error(const RShared<RContentData>& message, RControl* parent, const RString& title) {
    RMessageDialogWindow::Error(message, parent, title);
}

bool RMessageDialogService::Question(const RShared<RContentData>& message, RControl* parent, bool defaultYes,
                                     const RString& title) {
    return RMessageDialogWindow::Question(message, parent, defaultYes, title);
}
