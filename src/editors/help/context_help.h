#pragma once

#include <optional>

#include "core/string.h"
#include "gui_core/control.h"
#include "gui_core/gui_services.h"

class RXmlItem;

/// The help that F1 and the caption's help button show: the texts of a control, of the controls whose help it
/// stands for, and of its kind, put together into one rich-text document with headings. GUI thread.
class RContextHelp {
public:
    RContextHelp() = delete;

    /// The nine tag sets with which every help document begins, so that help texts can write `<name>`, `<value>`,
    /// `<reference>` and the like.
    static RString GetMacros();

    /// Fills `item` with the help of `control` and of the ancestors that it leaves its help to, and returns the last
    /// of them: the control whose help is shown.
    static RControl& CollectHelpItem(RControl& control, RXmlItem& item);
    /// The whole document for the help item and the texts collected from the subject's parts; none when neither says
    /// anything.
    static std::optional<RString> ComposeHelpText(const RXmlItem& item, const RString& collected);

    /// Shows the help of `control` in a help window. A control without help says so with `RHelpMode::Button`, and
    /// stays silent with `RHelpMode::Key`. From the window the user may ask for the manual in the web browser; errors
    /// on the way there are shown in a message box.
    static void Show(RHelpMode mode, RControl& control);
    /// Writes the manual of `control` into "Documentations" of the module's data folder, named after the control's id
    /// without "Korvane ", and opens it in the web browser; where no program opens it, a box tells the user where
    /// the page lies. Returns the file's path.
    static RString OpenManualInBrowser(RControl& control);
};

/// The help as the controls reach it: F1, and the clicks on a caption's help button.
class RHelpWindowService final : public RHelpService {
public:
    void ShowContextHelp(RHelpMode mode, RControl& control) override;
    /// With Ctrl, Alt and Shift held it asks where to write the manual of the control, else it shows its help.
    void OnHelpButtonClick(RControl& control) override;
    /// With Ctrl, Alt and Shift held it saves a picture of the window.
    void OnHelpButtonRightClick(RControl& control) override;
};
