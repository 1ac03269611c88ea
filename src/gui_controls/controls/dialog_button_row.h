#pragma once

class RButton;
class RControl;
class RLayoutBottom;

/// The row of standard buttons at the bottom of a dialog. Its buttons end the dialog with their modal values, and the
/// first one takes Enter. The window owns the layout and the buttons.
struct RDialogButtonRow {
    /// "okbutton" (Ok, at least 20 high, the default button) and, when asked, "cancelbutton".
    void CreateOkCancel(RControl& window, bool withCancel = true);
    /// "closebutton", the default button.
    void CreateClose(RControl& window);
    /// Icon-only "buttonok" and "buttoncancel" in a row before all other layouts; without `noDefault` both are default
    /// buttons, so Enter takes the first.
    static void AttachIconOkCancel(RControl& window, bool noDefault = false);

    RLayoutBottom* Layout = nullptr;
    RButton* First = nullptr;
    RButton* Second = nullptr;
};
