/*
 * Gives the user two ways to write to the maker: a note window whose text is posted to a web form,
 * and a mail opened in the system's mail program. The note goes round a loop of showing, sending
 * and reporting, with one window kept for all rounds so that a failed attempt loses no text.
 */
#include "shell/contact_form.h"

#include "core/exception.h"
#include "core/thread_checks.h"
#include "core/translation.h"
#include "dialogs/message_dialog_window.h"
#include "dialogs/note_window.h"
#include "io/file.h"
#include "io/web_form.h"
#include "shell/header_bar.h"

namespace {

constexpr const char* kIntroduction =
    "You can use this form to contact Korvane directly. You can present your notes, opinions, ideas, bugs or just "
    "anything you want our people to know. This way we would like to improve our software as much as possible!";

RShared<RContentData> MakeIntroduction() {
    auto content = RContentData::CreateFromTextAndStdBitmap(RTranslate(kIntroduction), RStdBitmap::Notice,
                                                            RPicturePlacement::Left);
    content.MakeUnique().TextFlags = RTextFlags::Justify | RTextFlags::VCenter;
    return content;
}

}  // namespace

namespace RContactForm {

void Show(RControl& owner) {
    R_ASSERT_GUI_THREAD();
    const RWeakPtr<RControl> alive(&owner);
    const RWindowPtr<RNoteWindow> window = MakeWindow<RNoteWindow>(&owner, "note", RString(), MakeIntroduction());
    const RString subject = RString(RHeaderBar::kProductName).Append(" (prog)").ToUpper();
    // The owner is tested on both sides of the modal call, because messages run while the window
    // is up and may delete the owner. Any result but Ok ends the loop without sending.
    while (alive && window->ShowModal(&owner) == RModalValue::Ok && alive) {
        try {
            RSubmitNoteFromWindow(*window, RWebForm::GetAddress(RWebForm::kNotePage), subject,
                                  RWebForm::GetCheckNumber());
        } catch (const RException& error) {
            RMessageDialogWindow::Error(RContentData::CreateFromText(error.Message), &owner);
            // Back to the loop's condition, which shows the same window again with the text still
            // in it.
            continue;
        }
        RMessageDialogWindow::Information(
            RContentData::CreateFromText(RTranslate("Your note has successfully been posted.")), window.get());
        return;
    }
}

void MailSupport(RControl& owner) {
    R_ASSERT_GUI_THREAD();
    // The message below is reached only when opening the mail program failed.
    if (RFile::ExecuteMail(RWebForm::GetSupportAddress(), RHeaderBar::kProductName)) return;
    RMessageDialogWindow::Information(
        RContentData::CreateFromText(
            RTranslate("Could not open your mail client. There is probably none configured in your system.")),
        &owner);
}

}  // namespace RContactForm
