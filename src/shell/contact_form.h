#pragma once

class RControl;

/// The two ways to reach the maker from the editor's main menu. GUI thread; both block while they talk to the outside.
namespace RContactForm {

/// Has the user write a note and posts it to the maker's web server. A note that could not be sent is not lost: the
/// user reads why, and the same window comes back with the note in it, until it is sent or cancelled. The windows
/// are owned by `owner`, which may be deleted meanwhile.
void Show(RControl& owner);

/// Opens the user's mail program with a mail to the maker's support, or says over `owner` that none opened.
void MailSupport(RControl& owner);

}  // namespace RContactForm
