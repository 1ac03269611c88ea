#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "io/attribute.h"
#include "io/socket_stream.h"
#include "io/url.h"

/// One HTTP/1.0 request. After `Request` the stream reads the body of the reply.
///
///     RHTTPStream http;
///     http.OpenGet(RUrl::Split(RWebForm::GetAddress("updatecheck.php")), {{"cmd", "check"}});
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
    void OpenGet(const RUrl& url, const Fields& fields = {});
    void OpenPost(const RUrl& url, const Fields& fields = {});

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

    /// Sent with every request, in this order.
    Fields RequestHeaders;

protected:
    virtual void AddReplyHeader(const RString& name, const RString& value);

private:
    enum class Method { Get, Post };

    void Prepare(Method method, const RUrl& url, const Fields& fields);
    void SendRequest();
    void ReadStatus();
    void ReadHeaders();
    std::optional<RString> ReadHeaderLine();
    bool Redirect();

    Method RequestMethod = Method::Get;
    RUrl Url;
    RString Form;  ///< The encoded fields: the query of a GET, the body of a POST.

    int32_t Status = -1;
    Fields ReplyHeaders;
    std::optional<int64_t> ContentLength;
    int64_t BodyBytesRead = 0;
};
