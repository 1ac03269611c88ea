#pragma once

#include "core/string.h"

class RBitmap;
class RCaptionButton;
class RControl;

/// Whose folder the page goes into, which decides what becomes of the pictures of earlier runs there.
enum class RManualFolder {
    /// The program's own: its folder "images" is emptied first.
    Own,
    /// One that the user chose: only the pictures that the last run for the same page saved are removed.
    Chosen,
};

/// The HTML manual of a window, or of any control with everything in it, made from the live control tree: for each
/// control with help a section with its title, its picture and its help text; for a main window a catalogue of the
/// kinds of control in it; around them a page template, the module's documentation parts and the include files.
///
/// The pictures are cut from one image of the window. A control of no size gets its section without a picture. GUI
/// thread.
class RDocumentation {
public:
    RDocumentation() = delete;

    /// Writes the page to `path` and its pictures into the folder "images" beside it, "images/controls" for the
    /// catalogue. The folders are made where they are missing, and new pictures take names that are free. A record
    /// beside the pictures, named after the page, notes which of them the run saved. Throws at the first error, and
    /// the page stays as far as it was written.
    static void GenerateDocumentation(RControl& control, const RString& path, RManualFolder folder);

    /// Saves the control's part of `windowImage` as a PNG file in `folder`, and returns the file's name. The name comes
    /// from the control's id path, with a number behind it when that is taken. Empty, and nothing saved, when the image
    /// or the control has no size.
    static RString SaveDocumentationPicture(const RControl& control, const RBitmap& windowImage, const RString& folder);
    /// The same for one of the control's caption buttons: the style's button control, or else the button's content
    /// drawn anew.
    static RString SaveCaptionButtonPicture(const RControl& control, const RCaptionButton& button,
                                            const RBitmap& windowImage, const RString& folder);
    /// Saves a picture of the control's window as "C:/" + the module's name without "Korvane " + a number from 00 to
    /// 99 + ".png", the first number that is free. Errors are shown in a message box.
    static void SaveWindowImage(RControl& control);

    /// `base` + ".png" in `folder` when that is free, else the first free of `base` + "0" + ".png" to `base` + "999" +
    /// ".png"; the last of these when all are taken.
    static RString FindFreePictureName(const RString& folder, const RString& base);
};
