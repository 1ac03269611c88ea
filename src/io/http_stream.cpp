/*
 * Sends an HTTP/1.0 request over a socket and hands the reply's body to the owner. `OpenGet` or
 * `OpenPost` stores the request and connects; `Request` then sends it, takes in the status and the
 * headers and may follow redirections; after that, `Read` delivers the body. The header code reads
 * the socket directly, past this class's own `Read`, which counts body bytes against the stated
 * length or a fixed maximum. A redirection rewrites the stored target before the request goes out
 * again.
 */
#include "io/http_stream.h"

#include <algorithm>
#include <string>

#include "core/exception.h"
#include "io/file_name.h"

namespace {

// The wire form: lines end in a bare line feed, and the Host line always names the port.
constexpr char kLineEnd = '\n';

constexpr uint16_t kHttpPort = 80;

bool IsAlphanumeric(uint8_t byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
}

// Percent-encodes each UTF-8 byte for which `keep` is false.
template <typename Keep>
RString PercentEncode(const RString& text, Keep keep) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char character : text.ToUtf8()) {
        const auto byte = static_cast<uint8_t>(character);
        if (keep(byte)) {
            encoded += character;
        } else {
            // A blank becomes "%20", and "é", two bytes in UTF-8, becomes "%C3%A9".
            encoded += {'%', kDigits[byte >> 4], kDigits[byte & 15]};
        }
    }
    return RString(std::string_view(encoded));
}

void AppendLine(std::string& request, const RString& line) {
    request += line.ToUtf8();
    request += kLineEnd;
}

// Fields a = 1 and b = "x y" give "a=1&b=x%20y", which serves as the query of a GET or the body of
// a POST.
RString EncodeFields(const RHTTPStream::Fields& fields) {
    RString encoded;
    for (const RAttribute& field : fields) {
        if (!encoded.IsEmpty()) encoded.Append(u'&');
        encoded.Append(field.Name).Append(u'=').Append(RHTTPStream::EncodeFormValue(field.Value));
    }
    return encoded;
}

}  // namespace

// "server:8080/a/b" gives the host "server", port 8080 and path "/a/b"; "server" alone gives port
// 80 and path "/".
void RHTTPStream::SplitURL(const RString& address, RString& host, RString& path, uint16_t& port) {
    RString rest = address;
    if (const int32_t scheme = rest.FindNoCase("://"_s); scheme >= 0) rest.Delete(0, scheme + 3);

    const int32_t slash = rest.Find(u'/');
    host = slash < 0 ? rest : rest.Left(slash);
    path = slash < 0 ? "/"_s : rest.Mid(slash);

    port = kHttpPort;
    const int32_t colon = host.Find(u':');
    if (colon >= 0) {
        const auto named = static_cast<uint16_t>(host.Mid(colon + 1).ToInteger());
        if (named != 0) port = named;
        host = host.Left(colon);
    }
}

RString RHTTPStream::EscapePath(const RString& text) {
    // "%" and "?" pass as they are, so a path that is encoded already or carries a query is not
    // encoded again.
    return PercentEncode(text, [](uint8_t byte) { return byte > ' ' && byte < 0x80; });
}

RString RHTTPStream::EncodeFormValue(const RString& text) {
    return PercentEncode(text, IsAlphanumeric);
}

void RHTTPStream::OpenGet(const RString& host, const RString& path, const Fields& fields, uint16_t port) {
    Prepare(Method::Get, host, path, fields, port);
}

void RHTTPStream::OpenPost(const RString& host, const RString& path, const Fields& fields, uint16_t port) {
    Prepare(Method::Post, host, path, fields, port);
}

void RHTTPStream::Prepare(Method method, const RString& host, const RString& path, const Fields& fields,
                          uint16_t port) {
    // -1 means that no status has been read yet.
    Status = -1;
    RequestMethod = method;
    Host = host;
    Path = path;
    Port = port;
    Form = EncodeFields(fields);
    ReplyHeaders.clear();
    ContentLength.reset();
    BodyBytesRead = 0;
    Open(Port, Host);
}

bool RHTTPStream::Request(int32_t redirections) {
    SendRequest();
    ReadStatus();
    ReadHeaders();
    // Each redirection followed lowers the count, so 2 allows three requests at most. When none is
    // left, a 3xx status ends here and gives false.
    if (redirections > 0 && Status / 100 == 3 && Redirect()) return Request(redirections - 1);
    return Status / 100 == 2;
}

void RHTTPStream::SendRequest() {
    std::string request;
    const RString target = EscapePath(Path);
    if (RequestMethod == Method::Post) {
        AppendLine(request, RFormat("POST {0} HTTP/1.0"_s, target));
        AppendLine(request, "Content-Type: application/x-www-form-urlencoded"_s);
        // Counts the bytes that are sent, not the characters of the text.
        AppendLine(request, RFormat("Content-Length: {0}"_s, Form.ToUtf8().size()));
    } else {
        AppendLine(request, RFormat(Form.IsEmpty() ? "GET {0} HTTP/1.0"_s : "GET {0}?{1} HTTP/1.0"_s, target, Form));
    }
    AppendLine(request, RFormat("Host: {0}:{1}"_s, Host, Port));
    AppendLine(request, "Connection: Close"_s);
    for (const RAttribute& header : RequestHeaders) AppendLine(request, header.Name + u": "_s + header.Value);
    // The empty line ends the headers and must precede the body.
    request += kLineEnd;
    if (RequestMethod == Method::Post) request += Form.ToUtf8();
    RSocketStream::Write(request.data(), static_cast<int32_t>(request.size()));
}

void RHTTPStream::ReadStatus() {
    const std::optional<RString> line = ReadHeaderLine();
    if (!line) RThrow(RErrorCode::Http, "Invalid HTTP reply header.");
    const int32_t blank = line->Find(u' ');
    if (blank < 0) RThrow(RErrorCode::Http, "Invalid HTTP reply header line.");
    // "HTTP/1.0 200 OK" gives 200, the three characters after the first blank.
    Status = static_cast<int32_t>(line->Mid(blank + 1, 3).ToInteger());
}

void RHTTPStream::ReadHeaders() {
    // Each reply brings its own headers: a "Location" of an earlier one must not steer this one.
    ReplyHeaders.clear();
    ContentLength.reset();
    BodyBytesRead = 0;
    for (;;) {
        const std::optional<RString> line = ReadHeaderLine();
        if (!line) RThrow(RErrorCode::Http, "RHTTPStream reading HTTP reply header.");
        if (line->IsEmpty()) break;
        const int32_t colon = line->Find(u':');
        if (colon < 0) RThrow(RErrorCode::Http, "RHTTPStream invalid HTTP reply header line.");
        if (static_cast<int32_t>(ReplyHeaders.size()) == kMaxHeaderCount) {
            RThrow(RErrorCode::Http, "The HTTP reply has too many header lines.");
        }
        // Splits at the first colon, so a value with colons of its own, such as an address with a
        // port, stays whole.
        AddReplyHeader(line->Left(colon).Trimmed(), line->Mid(colon + 1).Trimmed());
    }
    // Stable, so that of several headers with one name, `GetReplyHeader` finds the one that came
    // first.
    std::stable_sort(ReplyHeaders.begin(), ReplyHeaders.end(), [](const RAttribute& a, const RAttribute& b) {
        return RString::CompareNoCase(a.Name, b.Name) < 0;
    });
}

void RHTTPStream::AddReplyHeader(const RString& name, const RString& value) {
    ReplyHeaders.push_back({name, value});
    if (!name.EqualsNoCase("Content-length")) return;
    const int64_t length = value.ToInteger();
    // Checked before it is stored, so `Read` can count on a length from 0 to `kMaxBodySize`.
    if (length < 0 || length > kMaxBodySize) RThrow(RErrorCode::Http, "The HTTP reply states an invalid length.");
    ContentLength = length;
}

// One byte at a time, so that the body stays in the socket for the owner.
std::optional<RString> RHTTPStream::ReadHeaderLine() {
    std::string line;
    for (char byte = 0;;) {
        if (RSocketStream::Read(&byte, 1) != 1) {
            // Null means that the stream ended with nothing read, which differs from the empty
            // line that closes the headers. A last line without a line feed still counts.
            if (line.empty()) return std::nullopt;
            break;
        }
        if (byte == '\n') break;
        if (byte == '\r') continue;
        if (static_cast<int32_t>(line.size()) == kMaxHeaderLineLength) {
            RThrow(RErrorCode::Http, "The HTTP reply has a header line that is too long.");
        }
        line += byte;
    }
    return RString::FromUtf8(line);
}

bool RHTTPStream::Redirect() {
    const RString location = GetReplyHeader("Location"_s);
    if (const int32_t scheme = location.FindNoCase("://"_s); scheme >= 0) {
        // An "https" address would get the request again, in clear.
        if (!location.Left(scheme).EqualsNoCase("http")) return false;
        SplitURL(location, Host, Path, Port);
    } else if (location.StartsWith("/"_s)) {
        Path = location;
    } else {
        // From "/a/b.htm", the location "c.htm" leads to "/a/c.htm".
        Path = RFileName::Combine(RFileName::GetDirectory(Path), location);
        // From a page at the top, the folder part is empty.
        if (!Path.StartsWith("/"_s)) Path = "/"_s + Path;
    }
    // The fields of a GET were the old address's query; a POST sends its body again.
    if (RequestMethod == Method::Get) Form.Clear();
    Status = -1;
    // A new connection is needed even for the same host, since the request asked for the old one
    // to be closed.
    Open(Port, Host);
    return true;
}

RString RHTTPStream::GetReplyHeader(const RString& name) const {
    const auto found = std::find_if(ReplyHeaders.begin(), ReplyHeaders.end(),
                                    [&](const RAttribute& header) { return header.Name.EqualsNoCase(name); });
    if (found == ReplyHeaders.end()) RThrow(RErrorCode::Http, "Requested HTTP header not found.");
    return found->Value;
}

int32_t RHTTPStream::Read(void* data, int32_t size) {
    if (size <= 0) return 0;
    // Without a stated length the limit is one byte beyond the maximum: a body of exactly
    // `kMaxBodySize` bytes can still reach its end, while a longer one uses up the extra byte and
    // throws on the next call.
    const int64_t limit = ContentLength.value_or(kMaxBodySize + 1);
    const int64_t remaining = limit - BodyBytesRead;
    if (remaining <= 0) {
        // The stated length has been delivered in full, so the socket is not asked for more, which
        // it might wait for in vain.
        if (ContentLength) return -1;
        RThrow(RErrorCode::Http, "The HTTP reply is too long.");
    }
    const auto wanted = static_cast<int32_t>(std::min<int64_t>(size, remaining));
    const int32_t count = RSocketStream::Read(data, wanted);
    if (count > 0) BodyBytesRead += count;
    if (ContentLength && count < wanted) {
        RThrow(RErrorCode::Http, "The HTTP reply ended before its stated length of {0} bytes.", *ContentLength);
    }
    return count;
}
