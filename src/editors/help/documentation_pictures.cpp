/*
 * Writes pictures for the help documentation, and captures of whole windows, as PNG files. A
 * control's picture is cut out of a window image that the caller supplies, while a caption button
 * without a control of its own is drawn afresh from its content. Both end in SavePicture, which
 * gets a name from FindFreePictureName, writes the file and returns the bare file name.
 * SaveWindowImage stands apart: it captures the window itself, numbers its files in its own way
 * and shows a failure in a message.
 */
#include <algorithm>
#include <optional>

#include "dialogs/message_dialog_window.h"
#include "editors/help/documentation.h"
#include "graphics/bitmap.h"
#include "graphics/bitmap_drawer.h"
#include "gui_core/caption_button.h"
#include "gui_core/control.h"
#include "gui_core/cursor.h"
#include "gui_core/drawer_using_style.h"
#include "gui_core/style.h"
#include "gui_core/window_system.h"
#include "gui_core/windows.h"
#include "io/file.h"
#include "io/file_name.h"
#include "io/file_stream.h"
#include "io/module.h"

namespace {

/// Each id of the path is cut to this length.
constexpr int32_t kIdPartLimit = 56;
/// A picture's name and its folder together stay below this length.
constexpr int32_t kPathLimit = 250;
constexpr int32_t kMaxNumberedNames = 1000;
constexpr int32_t kMaxWindowImages = 100;
constexpr RString kWindowImageFolder = "C:/"_s;

// The slashes between the ids would act as folder separators in a file name. Without them "a/bc"
// and "ab/c" both give "abc"; FindFreePictureName then tells the files apart by a number.
RString PictureBaseName(const RControl& control) {
    RString base = control.GetIDPath(kIdPartLimit);
    base.RemoveChar(u'/');
    return base;
}

RString SavePicture(const RBitmap& picture, const RString& folder, const RString& base) {
    RString name = RDocumentation::FindFreePictureName(folder, base);
    RStdFileStream file(RFileName::Combine(folder, name), RFileMode::Create);
    picture.SavePNG(file);
    file.Close();
    return name;
}

}  // namespace

RString RDocumentation::FindFreePictureName(const RString& folder, const RString& base) {
    RString first = base + ".png";
    if (!RFile::Exists(RFileName::Combine(folder, first))) return first;
    RString name;
    // The number follows the base directly: when "ok.png" exists, "ok0.png" is tried, then
    // "ok1.png", up to "ok999.png".
    for (int32_t i = 0; i < kMaxNumberedNames; ++i) {
        name = base + RString::Number(i) + ".png";
        if (!RFile::Exists(RFileName::Combine(folder, name))) break;
    }
    return name;
}

RString RDocumentation::SaveDocumentationPicture(const RControl& control, const RBitmap& windowImage,
                                                 const RString& folder) {
    const RSize size = control.GetSize();
    // An empty result tells the caller that no file was written.
    if (windowImage.IsEmpty() || size.IsEmpty()) return {};
    RBitmap picture;
    picture.Create(size, RBitmapAccess::Direct);
    RDrawerToRBitmap(picture).BitBlt(RRect::FromSize(size), windowImage, control.GetWindowPosition(), kOpaque,
                                     RColorOp::Copy);
    // A folder of 200 characters leaves 50 for the base. One of 250 or more leaves none, and the
    // lower bound of 0 keeps the length from going negative. The ".png" and a number come on top.
    const RString base = PictureBaseName(control).Left(std::max(kPathLimit - folder.GetLength(), 0));
    return SavePicture(picture, folder, base);
}

RString RDocumentation::SaveCaptionButtonPicture(const RControl& control, const RCaptionButton& button,
                                                 const RBitmap& windowImage, const RString& folder) {
    RStyle& style = control.GetStyle();
    if (const RControl* shown = style.GetCaptionButtonControl(control, button)) {
        return SaveDocumentationPicture(*shown, windowImage, folder);
    }
    if (!button.Content) return {};
    // The drawer has no target yet: the size must be measured before the bitmap can be created
    // with it.
    RDrawerUsingStyle drawer(style, RDrawStateFlag::Enabled);
    const RSize size = button.Content->ComputeSize(drawer);
    if (size.IsEmpty()) return {};
    RBitmap picture;
    picture.Create(size, RBitmapAccess::Direct);
    drawer.SetTarget(&picture);
    button.Content->Draw(drawer, RRect::FromSize(size));
    return SavePicture(picture, folder, PictureBaseName(control) + u'_' + button.Name);
}

void RDocumentation::SaveWindowImage(RControl& control) {
    // Filled by the handler and shown after the block, when the wait cursor is gone.
    std::optional<RString> error;
    {
        const RWaitCursor wait;
        try {
            RWindows& windows = RWindows::Get();
            RBitmap image;
            RControl& window = control.GetTopWindow();
            if (window.HasNativeWindow()) windows.GetWindowSystem().CaptureWindowImage(window, image);
            RString name = windows.GetModule().GetName();
            name.ReplaceAll("Korvane "_s, {});
            RString path;
            for (int32_t i = 0; i < kMaxWindowImages; ++i) {
                // Two digits with a leading zero: "00", "01" and so on up to "99".
                path = RFileName::Combine(kWindowImageFolder, name) + RString::Number(i, 10, 2, u'0') + ".png";
                if (!RFile::Exists(path)) break;
            }
            RStdFileStream file(path, RFileMode::Create);
            image.SavePNG(file);
            file.Close();
        } catch (const RException& exception) {
            error = exception.Message;
        }
    }
    if (error) RMessageDialogWindow::Error(RContentData::CreateFromText(*error), &control);
}
