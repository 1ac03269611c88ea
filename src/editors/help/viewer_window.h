#pragma once

#include "core/shared.h"
#include "core/string.h"
#include "gui_controls/controls/dialog_button_row.h"
#include "gui_core/content_data.h"
#include "gui_core/window.h"

class RButton;
class RViewer;

/// A window that shows a text or a rich-text document in a scrolling viewer, with an Ok button below. The help windows
/// are made of it. GUI thread.
class RViewerWindow : public RWindow {
public:
    /// The result with which "View in web browser" ends the help window.
    static constexpr RModalValue kBrowserResult = RModalValue::Yes;

    /// Still hidden, and owned by the parent's window. An empty title gives "Information". The viewer has the focus.
    RViewerWindow(RControl* parent, const RString& id, const RShared<RContentData>& content, const RString& title,
                  const RWindowOptions& options = {});

    /// Shows help modally over the parent's window, at least 400 wide, with the normal cursors even while a wait
    /// cursor is forced. Its place and size are not remembered.
    static void ShowHelp(const RShared<RContentData>& content, RControl* parent, const RString& title);
    /// The same with a "View in web browser" button before Ok. True only when that button closed the window.
    static bool ShowHelpWithBrowserButton(const RShared<RContentData>& content, RControl* parent, const RString& title);

    RViewer& GetViewer() const { return *Viewer; }
    const RDialogButtonRow& GetButtonRow() const { return Buttons; }
    /// Null unless the window offers the browser.
    RButton* GetBrowserButton() const { return BrowserButton; }

private:
    static RModalValue RunHelp(const RShared<RContentData>& content, RControl* parent, const RString& title,
                               bool browserButton);
    void AddBrowserButton();

    RViewer* Viewer = nullptr;
    RDialogButtonRow Buttons;
    RButton* BrowserButton = nullptr;
};
