#pragma once

#include "core/shared.h"
#include "core/string.h"
#include "gui_controls/controls/dialog_button_row.h"
#include "gui_core/content_data.h"
#include "gui_core/window.h"

class REdit;
class RMultiLineEdit;
class RStream;
class RXmlItem;

/// The contact form's window: an optional explanation, an e-mail field and a large field for the note, with Ok and
/// Cancel. It only collects the texts; the caller shows it modally and sends them when it ends with Ok. The e-mail
/// address comes back the next time a window of the same id opens; the note never does. GUI thread.
class RNoteWindow : public RWindow {
public:
    /// Still hidden, owned by the parent's window. An empty title gives "Enter your note"; without `information` the
    /// window starts with the e-mail row.
    RNoteWindow(RControl* parent, const RString& id, const RString& title,
                const RShared<RContentData>& information = {});

    RString GetEMail() const;
    RString GetNote() const;

    REdit& GetEMailEdit() const { return *EMail; }
    RMultiLineEdit& GetNoteEdit() const { return *Note; }
    const RDialogButtonRow& GetButtonRow() const { return Buttons; }

private:
    REdit* EMail = nullptr;
    RMultiLineEdit* Note = nullptr;
    RDialogButtonRow Buttons;
};

/// The window of a preset submission: what will happen, and the author's name, e-mail, website and notes, each of
/// which comes back the next time a window of the same id opens. GUI thread.
class RNoteWindowWithAttachement : public RWindow {
public:
    /// Still hidden and without an owner until it is shown. An empty title gives "Submit preset".
    RNoteWindowWithAttachement(const RString& id, const RString& title);

    RString GetName() const;
    RString GetEMail() const;
    RString GetWebsite() const;
    RString GetNotes() const;

    /// Writes "Name", "Email" and "WWW" and, as the item's text, the notes: each only when it is filled in.
    void WriteAuthor(RXmlItem& item) const;

    REdit& GetNameEdit() const { return *Name; }
    REdit& GetEMailEdit() const { return *EMail; }
    REdit& GetWebsiteEdit() const { return *Website; }
    REdit& GetNotesEdit() const { return *Notes; }

private:
    REdit* Name = nullptr;
    REdit* EMail = nullptr;
    REdit* Website = nullptr;
    REdit* Notes = nullptr;
};

// Sending what the windows collected. Each posts one form to `address` (see `RSubmitNote`) and returns once the service
// has accepted it; otherwise it throws with the reason. `check` is `RWebForm::GetCheckNumber`.

/// Refuses an empty note with "You did not specify any note.".
void RSubmitNoteFromWindow(const RNoteWindow& window, const RString& address, const RString& subject,
                           const RString& check);
/// Sends the author's details as the text, and the whole of `attachment` from its start in hexadecimal.
void RSubmitPresetFromWindow(const RNoteWindowWithAttachement& window, RStream& attachment, const RString& address,
                             const RString& subject, const RString& check, const RString& attachmentName);
/// The same with `item` saved as an indented UTF-8 document.
void RSubmitPresetXml(const RNoteWindowWithAttachement& window, const RXmlItem& item, const RString& address,
                      const RString& subject, const RString& check, const RString& attachmentName);
