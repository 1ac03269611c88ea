#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "io/attribute.h"
#include "io/socket_stream.h"

/// One HTTP/1.0 request. After `Request` the stream reads the body of the reply.
///
///     RHTTPStream http;
///     RString host, path;
///     uint16_t port = 0;
///     RHTTPStream::SplitURL(RWebForm::GetAddress("updatecheck.php"), host, path, port);
///     http.OpenGet(host, path, {{"cmd", "check"}}, port);
///     if (http.Request(1)) reply = http.ReadAllText(false);
///
/// A reply that is malformed, cut short or absurdly large throws `RErrorCode::Http`.
class RHTTPStream : public RTCPClient {
public:
    using Fields = std::vector<RAttribute>;

    static constexpr int32_t kMaxHeaderLineLength = 16 * 1024;
    static constexpr int32_t kMaxHeaderCount = 256;
    static constexpr int64_t kMaxBodySize = 64 * 1024 * 1024;

    /// Both connect. The values are given plain and go out percent-encoded.
    void OpenGet(const RString& host, const RString& path, const Fields& fields, uint16_t port);
    void OpenPost(const RString& host, const RString& path, const Fields& fields, uint16_t port);

    /// Sends the request and reads the head of the reply, following at most `redirections` to "http" addresses. True
    /// for a status from 200 to 299; the body of any other reply can be read too.
    bool Request(int32_t redirections);

    /// -1 before a reply.
    int32_t GetStatus() const { return Status; }
    /// Of the last reply. Ignores case; throws when there is no such header.
    RString GetReplyHeader(const RString& name) const;
    /// The length that the reply states, or 0.
    int64_t GetSize() override { return ContentLength.value_or(0); }

    int32_t Read(void* data, int32_t size) override;

    /// Drops the scheme. The path is at least "/", the port 80 unless the address names another.
    static void SplitURL(const RString& address, RString& host, RString& path, uint16_t& port);
    /// Percent-encodes the UTF-8 bytes of blanks, control characters and everything beyond ASCII.
    static RString EscapePath(const RString& text);
    /// Percent-encodes the UTF-8 bytes of everything but a to z, A to Z and digits.
    static RString EncodeFormValue(const RString& text);

    /// Sent with every request, in this order.
    Fields RequestHeaders;

protected:
    virtual void AddReplyHeader(const RString& name, const RString& value);

private:
    enum class Method { Get, Post };

    void Prepare(Method method, const RString& host, const RString& path, const Fields& fields, uint16_t port);
    void SendRequest();
    void ReadStatus();
    void ReadHeaders();
    std::optional<RString> ReadHeaderLine();
    bool Redirect();

    Method RequestMethod = Method::Get;
    RString Host;
    RString Path;
    uint16_t Port = 0;
    RString Form;  ///< The encoded fields: the query of a GET, the body of a POST.

    int32_t Status = -1;
    Fields ReplyHeaders;
    std::optional<int64_t> ContentLength;
    int64_t BodyBytesRead = 0;
};
