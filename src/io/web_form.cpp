#include "io/web_form.h"

#include "core/date_time.h"
#include "core/exception.h"
#include "io/http_stream.h"
#include "io/md5_stream.h"

namespace {

// Set only by tests, before they start any request.
RString& SubstituteHostName() {
    static auto* host = new RString;
    return *host;
}

RString Digest(const RString& text) {
    RMD5Stream digest;
    const std::string bytes = text.ToAscii();
    digest.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    digest.Finish();
    return digest.GetDigestText();
}

}  // namespace

RString RWebForm::GetHost() {
    const RString& substitute = SubstituteHostName();
    return substitute.IsEmpty() ? RString(SYNCOR_WEB_HOST) : substitute;
}

void RWebForm::SubstituteHost(const RString& host) {
    SubstituteHostName() = host;
}

RString RWebForm::GetAddress(const RString& page) {
    return GetHost() + u'/' + page;
}

RString RWebForm::GetSupportAddress() {
    return RString(SYNCOR_SUPPORT_ADDRESS);
}

RString RWebForm::GetCheckNumber() {
    return GetCheckNumber(RDateTime::NowUTC().Date.Year);
}

// Agreed with the service; it wraps around in 32 bits.
RString RWebForm::GetCheckNumber(int32_t year) {
    constexpr uint32_t kFactor = 2'654'435'761u;
    constexpr uint32_t kOffset = 0x5EC0'4D17u;
    const uint32_t mixed = static_cast<uint32_t>(year) * kFactor + kOffset;
    return RString::Number(static_cast<int32_t>(mixed ^ (mixed >> 15)));
}

void RSubmitNote(const RString& address, const RString& check, const RNote& note) {
    RHTTPStream::Fields fields = {
        {"email"_s, note.EMail},
        {"text"_s, note.Text},
        {"subject"_s, note.Subject},
        {"hash"_s, Digest(check + note.Subject + note.EMail)},
    };
    if (!note.AttachmentName.IsEmpty()) {
        fields.push_back({"attachementname"_s, note.AttachmentName});
        fields.push_back({note.AttachmentIsHex ? "attachementhex"_s : "attachement"_s, note.Attachment});
    }

    RString host, path;
    uint16_t port = 0;
    RHTTPStream::SplitURL(address, host, path, port);
    RHTTPStream http;
    http.OpenPost(host, path, fields, port);
    const bool accepted = http.Request(1);
    const RString reply = http.ReadAllText(false);
    // The service answers an accepted note with nothing, and anything else with its reason.
    if (!accepted) {
        if (!reply.IsEmpty()) throw RException(reply, RErrorCode::Http);
        RThrow(RErrorCode::Http, "The server refused the note (status {0}).", http.GetStatus());
    }
    if (!reply.IsEmpty()) throw RException(reply);
}
