/*
 * Puts a viewer and a button row into a window and runs it modally for help. ShowHelp and
 * ShowHelpWithBrowserButton both go through RunHelp and differ in the extra button. The modal
 * result carries the answer back: the window itself opens no browser but leaves that to the
 * caller.
 */
#include "editors/help/viewer_window.h"

#include "core/translation.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/scroller.h"
#include "gui_core/cursor.h"
#include "gui_core/layout.h"
#include "gui_core/layout_side.h"

namespace {

constexpr int32_t kHelpMinimalWidth = 400;

}  // namespace

RViewerWindow::RViewerWindow(RControl* parent, const RString& id, const RShared<RContentData>& content,
                             const RString& title, const RWindowOptions& options)
    : RWindow(id) {
    Create(parent, title.IsEmpty() ? RTranslate("Information") : title, options);
    Viewer = &Add<RViewer>("viewer", content, true);
    {
        // The lock covers just the layout change and is released before the viewer is activated.
        const auto lock = LockExclusive();
        SetClientLayoutControl(Viewer);
    }
    Viewer->Activate();
    Buttons.CreateOkCancel(*this, false);
}

void RViewerWindow::AddBrowserButton() {
    BrowserButton =
        &Buttons.Layout->Add<RButton>("Generate", RContentData::CreateFromText(RTranslate("View in web browser")));
    // A click ends ShowModal with this value, which ShowHelpWithBrowserButton turns into true.
    BrowserButton->SetModalValue(kBrowserResult);
    BrowserButton->SetHelp(RTranslate(
        "<name>View in web browser button</name> generates the documentation as HTML and opens it in your web browser. "
        "This has a few advantages. First you can control the layout, font sizes etc., the same way you are used to in "
        "your browser. Second, you can browse it offline, thus without having the software open, on your mobile for "
        "instance."));
    // The row already holds Ok from the constructor, so the new button lands behind it and is
    // moved to the front.
    Buttons.Layout->MoveControlTo(*BrowserButton, 0);
}

RModalValue RViewerWindow::RunHelp(const RShared<RContentData>& content, RControl* parent, const RString& title,
                                   bool browserButton) {
    // Must stay alive until ShowModal returns, because a caller may hold a wait cursor during the
    // whole run.
    const RCursorOverrideGuard normalCursors;
    const RWindowPtr<RViewerWindow> window = MakeWindow<RViewerWindow>(parent, "help", content, title);
    window->MinimalClientSize.Width = kHelpMinimalWidth;
    window->ClearFlag(RControlFlag::AutoSaveState);
    if (browserButton) window->AddBrowserButton();
    return window->ShowModal();
}

void RViewerWindow::ShowHelp(const RShared<RContentData>& content, RControl* parent, const RString& title) {
    RunHelp(content, parent, title, false);
}

bool RViewerWindow::ShowHelpWithBrowserButton(const RShared<RContentData>& content, RControl* parent,
                                              const RString& title) {
    return RunHelp(content, parent, title, true) == kBrowserResult;
}
