// Only here: Wine hands a reset that its own process sends to the peer as an orderly end.

#include "io/http_stream.h"
#include "support/core/printers.h"
#include "support/io/loopback_server.h"

TEST(NetworkReset, IsAFailureAndNotAnEnd) {
    LoopbackServer server({LoopbackServer::Reply{.Reset = true}});
    RHTTPStream http;
    RString host, path;
    uint16_t port = 0;
    RHTTPStream::SplitURL(RString(server.GetHost() + "/"), host, path, port);
    http.OpenGet(host, path, {}, port);
    const std::optional<RException> error = Thrown([&] { http.Request(1); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code, RErrorCode::Network) << error->Message;
}
