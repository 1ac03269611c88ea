/*
 * Two forms gather texts, and free functions post what was typed. Each constructor builds its
 * controls and keeps plain pointers to the edits; the getters read these directly, so a form must
 * still exist when it is submitted. Captions and hints are passed as English keys and translated
 * where the controls are made. The submit functions gather the texts into one call of RSubmitNote
 * and let its exceptions reach the caller. The XML variant saves its item to memory first and then
 * takes the same path as the stream variant.
 */
#include "dialogs/note_window.h"

#include "core/exception.h"
#include "core/translation.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/edit.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/controls/static.h"
#include "gui_core/layout_corner.h"
#include "gui_core/layout_grid.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "io/memory_stream.h"
#include "io/web_form.h"
#include "io/xml_item.h"

namespace {

// Only a starting point for both windows: the least sizes set on their controls, such as 300 by
// 300 for the note, are what ask for room.
constexpr RWindowOptions kStartSize{.Position = {0, 0}, .Size = {1, 1}};

/// A multi-line explanation over the window's fields.
void AddInformation(RControl& window, const RShared<RContentData>& information, bool wide) {
    // `window` is whatever holds the fields: the scroller's container in one form, the window
    // itself in the other. The call comes before the fields' grid is added, which keeps the
    // explanation in a layout of its own.
    auto& info = window.AddLayout<RLayoutTop>().Add<RStaticMultiLine>("info");
    info.SetContent(information);
    info.Placement.Ratio = {100, 100};
    info.SetFlag(RControlFlag::PlasticAdaptSize);
    if (wide) {
        // Twice as wide for its height as the screen is.
        info.PlasticAspectFactor = 2.0f;
    } else {
        info.MinimalClientSize.Width = 300;
    }
}

// Expects the two-column grid to be the layout added last, so that the label and its edit share a
// row. A null `hint` leaves the edit without one.
REdit& AddLabelledEdit(RControl& window, const char* caption, const RString& id, const char* hint = nullptr) {
    auto& edit = window.Add<REdit>(id, RString(), true);
    if (hint) edit.SetHintText(RTranslate(hint));
    window.AddLabel(RContentData::CreateFromText(RTranslate(caption)), edit);
    return edit;
}

// An empty value adds nothing, not even its label, so the text has no blank entries. "Name: " with
// "Ann" adds the line "Name: Ann".
void AppendField(RString& text, const char* label, const RString& value) {
    if (value.IsEmpty()) return;
    text += label;
    text += value;
    text.AppendLineFeed();
}

}  // namespace

RNoteWindow::RNoteWindow(RControl* parent, const RString& id, const RString& title,
                         const RShared<RContentData>& information)
    : RWindow(id) {
    Create(parent, title.IsEmpty() ? RTranslate("Enter your note") : title, kStartSize);
    // On a small screen at a large size factor the explanation, the fields and the note's least size are taller than
    // the work area: they scroll, and the buttons stay below them on the screen.
    auto& scroller = Add<RScroller>("scroller"_s, RScroller::HorizontalBar | RScroller::VerticalBar);
    // The explanation and the fields go into this container, while the buttons are added to the
    // window itself; adding the buttons here would make them scroll away.
    RControl& body = scroller.GetContainer();
    if (information) AddInformation(body, information, true);
    body.AddLayout<RLayoutGrid>(2);
    EMail = &AddLabelledEdit(body, "E-mail", "email");

    Note = &body.Add<RMultiLineEdit>("text", RString(), true);
    Note->Placement.Ratio.Y = 100;
    // The note is written anew each time.
    Note->ClearFlag(RControlFlag::EnableSaveState);
    Note->MinimalClientSize = {300, 300};
    {
        // Both client controls are set under one exclusive lock: the note takes the room left in
        // the container, and the scroller the room left in the window.
        const auto lock = LockExclusive();
        body.SetClientLayoutControl(Note);
        SetClientLayoutControl(&scroller);
    }
    // Comes after the container has its content, since the fitting depends on how large that
    // content is.
    scroller.FitBarsToWorkArea();

    Buttons.CreateOkCancel(*this, true);
    Buttons.First->SetDefault();
}

RString RNoteWindow::GetEMail() const {
    return EMail->GetText();
}

RString RNoteWindow::GetNote() const {
    return Note->GetText();
}

RNoteWindowWithAttachement::RNoteWindowWithAttachement(const RString& id, const RString& title) : RWindow(id) {
    Create(nullptr, title.IsEmpty() ? RTranslate("Submit preset") : title, kStartSize);
    RShared<RContentData> information = RContentData::CreateFromTextAndStdBitmap(
        RTranslate("If you click Ok, current settings will be sent to Korvane. We can then make it public in the next "
                   "version or even create a template from it. You can specify info about you, which may be seen by "
                   "all users of the preset. Creators of good presets may be also awarded by software for free."),
        RStdBitmap::Notice, RPicturePlacement::Left);
    // Set before the content is handed to the control, through MakeUnique, so that a shared
    // content is not altered for its other holders.
    information.MakeUnique().TextFlags = RTextFlags::Justify | RTextFlags::VCenter;
    AddInformation(*this, information, false);

    // A local is enough, as nothing asks for this row after construction; RNoteWindow keeps its
    // row as a member because an accessor returns it.
    RDialogButtonRow buttons;
    buttons.CreateOkCancel(*this, true);
    AddLayout<RLayoutOccupyBorder>(0, 8, 0, 8);
    AddLayout<RLayoutGrid>(2);
    Name = &AddLabelledEdit(*this, "Name", "name", "Not required");
    EMail = &AddLabelledEdit(*this, "E-mail", "email");
    Website = &AddLabelledEdit(*this, "Website", "www", "Not required");
    Notes = &AddLabelledEdit(*this, "Notes", "note", "Not required");
}

RString RNoteWindowWithAttachement::GetName() const {
    return Name->GetText();
}

RString RNoteWindowWithAttachement::GetEMail() const {
    return EMail->GetText();
}

RString RNoteWindowWithAttachement::GetWebsite() const {
    return Website->GetText();
}

RString RNoteWindowWithAttachement::GetNotes() const {
    return Notes->GetText();
}

// An empty field is skipped rather than written as empty, so an attribute or text that the item
// already has survives it. The submit functions do not call this: a caller who wants the author
// inside the document does so before saving it.
void RNoteWindowWithAttachement::WriteAuthor(RXmlItem& item) const {
    const auto write = [&item](const char* attribute, const RString& value) {
        if (!value.IsEmpty()) item.SetAttribute(attribute, value);
    };
    write("Name", GetName());
    write("Email", GetEMail());
    write("WWW", GetWebsite());
    if (const RString notes = GetNotes(); !notes.IsEmpty()) item.SetText(notes);
}

void RSubmitNoteFromWindow(const RNoteWindow& window, const RString& address, const RString& subject,
                           const RString& check) {
    const RString note = window.GetNote();
    // Thrown before anything is posted, so the caller can let the user go on typing.
    if (note.IsEmpty()) RThrow("You did not specify any note.");
    RSubmitNote(address, check, {.Subject = subject, .Text = note, .EMail = window.GetEMail()});
}

void RSubmitPresetFromWindow(const RNoteWindowWithAttachement& window, RStream& attachment, const RString& address,
                             const RString& subject, const RString& check, const RString& attachmentName) {
    // This heading is always there, so the text is not empty even when all four fields are.
    RString text = "TESTING PRESET\n"_s;
    AppendField(text, "Name: ", window.GetName());
    AppendField(text, "E-mail: ", window.GetEMail());
    AppendField(text, "WWW: ", window.GetWebsite());
    AppendField(text, "Notes: ", window.GetNotes());
    // The e-mail address travels twice, as a line of the text and as a field of its own. The
    // attachment is sent as digits, two for each byte: a "<" becomes 3C, so 1000 bytes need 2000
    // digits.
    RSubmitNote(address, check,
                {.Subject = subject,
                 .Text = text,
                 .EMail = window.GetEMail(),
                 .AttachmentName = attachmentName,
                 .Attachment = attachment.ReadHexText(true),
                 .AttachmentIsHex = true});
}

void RSubmitPresetXml(const RNoteWindowWithAttachement& window, const RXmlItem& item, const RString& address,
                      const RString& subject, const RString& check, const RString& attachmentName) {
    // Saving leaves the stream at its end; no rewind is needed, because the attachment is read
    // from its start. The stream may be a local, as the submission has finished with it when the
    // call returns.
    RMemoryStream document;
    item.Save(document, false, "utf-8"_s);
    RSubmitPresetFromWindow(window, document, address, subject, check, attachmentName);
}
