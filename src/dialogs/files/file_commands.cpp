/*
 * Provides the small steps that the folder and file commands share: cleaning and testing names,
 * asking, reporting failures and adding buttons. Callers clean a name before they test it, since a
 * name of blanks passes the test until it is trimmed.
 */
#include "dialogs/files/file_commands.h"

#include "core/char_filter.h"
#include "core/exception.h"
#include "dialogs/edit_text_dialog.h"
#include "dialogs/message_dialog_window.h"
#include "gui_controls/controls/button.h"
#include "gui_core/content_data.h"
#include "gui_core/layout.h"
#include "gui_core/layout_side.h"

RString RCleanEnteredName(const RString& text) {
    RString name = text;
    name.Trim();
    return name;
}

bool RIsPlainFileName(const RString& name) {
    // Only the whole names "." and ".." are refused; "a..b" passes.
    return !name.IsEmpty() && !name.Contains(u'/') && !name.Contains(u'\\') && name != "."_s && name != ".."_s;
}

void RShowInvalidNameError(RControl& parent, const RString& name) {
    const RString message = RFormat(
        RTranslate("\"{0}\" cannot be a name: it may not be empty, \".\" or \"..\", nor contain \"/\" or \"\\\"."),
        name);
    RMessageDialogWindow::Error(RContentData::CreateFromText(message), &parent);
}

void RShowFileError(RControl& parent, const RException& failure) {
    RMessageDialogWindow::Error(RContentData::CreateFromText(failure.Message), &parent);
}

bool RAskForName(RControl& parent, const RString& prompt, const RString& subject, RString& text) {
    // Translated before the subject is filled in, because the lookup needs the text with its "{0}"
    // still in place.
    const RShared<RContentData> content = RContentData::CreateFromText(RFormat(RTranslate(prompt), subject));
    // `text` goes in as the first content of the field and comes back as what was entered.
    return REditTextDialog::Execute(content, text, true, &parent, {}, &RCharFilter::AllFilter, false);
}

bool RConfirm(RControl& parent, const RString& question, const RString& subject) {
    const RShared<RContentData> content = RContentData::CreateFromText(RFormat(RTranslate(question), subject));
    return RMessageDialogWindow::Question(content, &parent, false);
}

RLayout& RAddButtonRow(RControl& owner, int32_t position) {
    RLayout& row = owner.AddLayout<RLayoutBottom>();
    // Must directly follow AddLayout, as it moves whichever layout was added last.
    owner.MoveLastLayoutTo(position);
    return row;
}

RButton& RAddCommandButton(RLayout& bar, const char* id, const char* caption, bool plain) {
    RButton& button = bar.Add<RButton>(RString(id), RContentData::CreateFromText(RTranslate(caption)));
    button.SetControlType(plain ? RControlType::NoBackground : RControlType::Button);
    button.ClearFlag(RControlFlag::TabStop);
    return button;
}
