#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "core/shared.h"
#include "gui_core/content_data.h"
#include "gui_core/control.h"
#include "gui_core/gui_services.h"

class RButton;
class RScroller;
class RStatic;

/// The message box: a picture on the left, the wrapped message beside it, and a row of buttons below. Everything that
/// the user must be told or asked passes through its three entry points, which build a box, run it modally on the GUI
/// thread and return the answer. A box keeps its quarter-screen width, which a long word widens up to three quarters of
/// the work area, grows downwards to show the whole message and cannot be resized. A word wider than that breaks after
/// a backslash or slash, as a path or an address reads best, and a message taller than the work area scrolls. Ctrl+C
/// puts a plain message on the clipboard, as the system's own boxes do, for a user who passes it on; a rich text puts
/// nothing there.
class RMessageDialogWindow : public RControl {
public:
    static constexpr int32_t kMaxButtons = 8;

    /// One "Ok" icon; Escape closes it too.
    static void Information(const RShared<RContentData>& message, RControl* parent = nullptr,
                            const RString& title = {});
    /// One "Close" button; Escape closes it too.
    static void Error(const RShared<RContentData>& message, RControl* parent = nullptr, const RString& title = {});
    /// "Yes" and "No", of which the default one has the focus; Escape does nothing. True only for "Yes".
    static bool Question(const RShared<RContentData>& message, RControl* parent = nullptr, bool defaultYes = true,
                         const RString& title = {});

    /// A hidden box with `buttons` buttons (1 to 8) without captions, owned by the parent's window. A plain
    /// single-line message is made to wrap.
    RMessageDialogWindow(RControl* parent, const RString& title, RShared<RContentData> message,
                         const RShared<RContentData>& picture, int32_t buttons, int32_t defaultButton);

    RButton& GetButton(int32_t index) const;
    int32_t GetButtonCount() const { return ButtonCount; }

private:
    /// Within the work area `screen`.
    void FitToMessage(const RRect& screen);
    /// Shows an error box over this one when the clipboard refuses.
    void CopyMessage();

    struct ButtonSpec {
        RShared<RContentData> Caption;
        RModalValue Result;
    };

    /// Builds a box with these buttons, of which the first `defaultButton` is the default, and runs it with any
    /// forced cursor lifted meanwhile.
    static RModalValue Run(RControl* parent, const RString& title, const RString& defaultTitle,
                           const RShared<RContentData>& message, RStdBitmap picture,
                           std::initializer_list<ButtonSpec> buttons, int32_t defaultButton, bool closeOnEscape);

    RScroller* Scroller = nullptr;
    RStatic* Message = nullptr;
    RStatic* Picture = nullptr;
    std::array<RButton*, kMaxButtons> Buttons{};
    int32_t ButtonCount = 0;
};

/// The message boxes as the lower layers reach them.
class RMessageDialogService final : public RMessageService {
public:
    void Information(const RShared<RContentData>& message, RControl* parent, const RString& title) override;
    void Error(const RShared<RContentData>& message, RControl* parent, const RString& title) override;
    bool Question(const RShared<RContentData>& message, RControl* parent, bool defaultYes,
                  const RString& title) override;
};
