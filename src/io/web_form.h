#pragma once

#include <cstdint>

#include "core/string.h"

/// The way to the maker. The host and the support address are the build settings SYNCOR_WEB_HOST and
/// SYNCOR_SUPPORT_ADDRESS.
class RWebForm {
public:
    RWebForm() = delete;

    /// Where notes and proposed presets go, on the host.
    static constexpr const char* kNotePage = "submitnoteprog.php";

    /// A host name, perhaps with a port.
    static RString GetHost();
    /// Points all requests at a stand-in server, until it is called with the empty text. For tests.
    static void SubstituteHost(const RString& host);

    /// The host, "/" and `page`, without a scheme.
    static RString GetAddress(const RString& page);
    static RString GetSupportAddress();

    /// By this decimal number the service recognises the program's forms. It changes with the year in UTC.
    static RString GetCheckNumber();
    static RString GetCheckNumber(int32_t year);
};

/// A note to the maker, perhaps with a file.
struct RNote {
    RString Subject;
    RString Text;
    RString EMail;
    /// Without a name no attachment is sent.
    RString AttachmentName;
    RString Attachment;
    bool AttachmentIsHex = false;
};

/// Posts the note and returns once the service has accepted it. Otherwise throws, with the service's own message when
/// it sent one. `check` is `RWebForm::GetCheckNumber`.
void RSubmitNote(const RString& address, const RString& check, const RNote& note);
