// Only here: Wine hands a reset that its own process sends to the peer as an orderly end.

#include "io/http_stream.h"
#include "support/core/printers.h"
#include "support/io/loopback_server.h"

TEST(NetworkReset, IsAFailureAndNotAnEnd) {
    LoopbackServer server({LoopbackServer::Reply{.Reset = true}});
    RHTTPStream http;
    http.OpenGet(RUrl::Split(RString(server.GetHost() + "/")));
    const std::optional<RException> error = Thrown([&] { http.Request(1); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code, RErrorCode::Network) << error->Message;
}
