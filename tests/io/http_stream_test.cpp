/*
 * Tests the HTTP client, the TCP client below it and the form that submits a note, against servers
 * on this machine. A LoopbackServer is built with the replies it will give in order, and
 * GetRequests returns what it received, so the tests can compare the exact text sent. The HTTP
 * tests follow one path: split the address, open a GET or POST, call Request with the number of
 * redirections allowed, then read status, headers and body. The submission tests point RWebForm at
 * such a server through a host setting that is shared by the whole program and has to be put back.
 */
#include <chrono>

#include "io/http_stream.h"
#include "io/md5_stream.h"
#include "io/web_form.h"
#include "support/core/printers.h"
#include "support/io/loopback_server.h"
#include "support/io/silent_name_service.h"

namespace {

using Reply = LoopbackServer::Reply;

// The stated length matches the five bytes of "hello"; a larger one would make reading the body
// fail.
const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";

// Where a request to `path` on the server goes.
struct Target {
    RString Host;
    RString Path;
    uint16_t Port = 0;
};

Target At(const LoopbackServer& server, const char* path) {
    Target target;
    // The server's host text carries its port, which SplitURL separates again, so the tests never
    // need a fixed port.
    RHTTPStream::SplitURL(RString(server.GetHost() + path), target.Host, target.Path, target.Port);
    return target;
}

void OpenGet(RHTTPStream& http, const Target& target, const RHTTPStream::Fields& fields = {}) {
    http.OpenGet(target.Host, target.Path, fields, target.Port);
}

void OpenPost(RHTTPStream& http, const Target& target, const RHTTPStream::Fields& fields) {
    http.OpenPost(target.Host, target.Path, fields, target.Port);
}

}  // namespace

TEST(Http, SplitsAndEncodesAddresses) {
    struct Case {
        const char* Address;
        const char* Host;
        const char* Path;
        uint16_t Port;
    };
    // The scheme is recognised in capitals too. A missing path becomes "/", and a port that is
    // missing, empty or 0 becomes 80.
    const Case cases[] = {
        {"HTTP://www.korvane.example/a/b.php", "www.korvane.example", "/a/b.php", 80},
        {"korvane.example", "korvane.example", "/", 80},
        {"korvane.example:8080/x", "korvane.example", "/x", 8080},
        {"korvane.example:/x", "korvane.example", "/x", 80},
        {"korvane.example:0", "korvane.example", "/", 80},
    };
    for (const Case& test : cases) {
        // The outputs start with wrong values, so one that SplitURL failed to set would show up.
        RString host = "stale"_s, path = "stale"_s;
        uint16_t port = 1;
        RHTTPStream::SplitURL(RString(test.Address), host, path, port);
        EXPECT_EQ(host, RString(test.Host)) << test.Address;
        EXPECT_EQ(path, RString(test.Path)) << test.Address;
        EXPECT_EQ(port, test.Port) << test.Address;
    }
    // EscapePath leaves / ? = & and % as they are, since they have a meaning in an address, and
    // encodes the space and the accent. EncodeFormValue encodes separators as well, because a bare
    // & would end the field.
    EXPECT_EQ(RHTTPStream::EscapePath(u"/my file.php?a=%&\u00E9"), u"/my%20file.php?a=%&%C3%A9");
    EXPECT_EQ(RHTTPStream::EncodeFormValue(u"a b&c=+%\u00FC\u4E2D"), u"a%20b%26c%3D%2B%25%C3%BC%E4%B8%AD");
}

TEST(Http, GetsWithAnEncodedQuery) {
    LoopbackServer server({{kOk}});
    RHTTPStream http;
    OpenGet(http, At(server, "/updatecheck.php"), {{"cmd"_s, "check"_s}, {"product"_s, "a b&c"_s}});
    EXPECT_TRUE(http.Request(1));
    EXPECT_EQ(http.GetStatus(), 200);
    EXPECT_EQ(http.GetSize(), 5);
    // Header names are found whatever their case.
    EXPECT_EQ(http.GetReplyHeader("content-LENGTH"_s), u"5");
    EXPECT_EQ(http.ReadAllText(false), u"hello");
    // The fields are joined to the path after a "?", and the & inside the product's value goes out
    // as %26, so it cannot start a third field.
    EXPECT_EQ(server.GetRequests(1).at(0), "GET /updatecheck.php?cmd=check&product=a%20b%26c HTTP/1.0\nHost: " +
                                               server.GetHost() + "\nConnection: Close\n\n");
    EXPECT_TRUE(Thrown([&] { http.GetReplyHeader("Location"_s); }));
}

TEST(Http, PostsFieldsThatHoldSeparatorsAndAccents) {
    LoopbackServer server({{kOk}});
    RHTTPStream http;
    http.RequestHeaders = {{"X-Extra"_s, "1"_s}};
    OpenPost(http, At(server, "/submit.php"), {{"a"_s, "x&y=z+%"_s}, {"b"_s, u"Gr\u00FC\u00DFe \u4E2D"_s}});
    EXPECT_TRUE(http.Request(0));
    const std::string body = "a=x%26y%3Dz%2B%25&b=Gr%C3%BC%C3%9Fe%20%E4%B8%AD";
    EXPECT_EQ(server.GetRequests(1).at(0),
              "POST /submit.php HTTP/1.0\nContent-Type: application/x-www-form-urlencoded\nContent-Length: " +
                  std::to_string(body.size()) + "\nHost: " + server.GetHost() + "\nConnection: Close\nX-Extra: 1\n\n" +
                  body);
}

TEST(Http, FollowsRedirectionsOnlyWhenAllowedAndOnlyInClear) {
    const Reply relative = {"HTTP/1.0 302 Found\nLocation: page2.php\n\n"};
    // The first request uses up three replies, two redirections and the page; the fourth is kept
    // for the request that allows none.
    LoopbackServer server({relative, {"HTTP/1.0 301 Moved\nLocation: /top.php\n\n"}, {kOk}, relative});
    RHTTPStream http;
    OpenGet(http, At(server, "/dir/page1.php"), {{"q"_s, "1"_s}});
    // Two redirections are just enough here. The relative page2.php is looked up beside page1.php
    // in /dir, while /top.php starts at the root, and the query is not sent along.
    EXPECT_TRUE(http.Request(2));
    EXPECT_EQ(http.ReadAllText(false), u"hello");
    // A stale "Location" of the earlier replies is gone.
    EXPECT_TRUE(Thrown([&] { http.GetReplyHeader("Location"_s); }));
    const std::vector<std::string> requests = server.GetRequests(3);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_TRUE(requests[0].starts_with("GET /dir/page1.php?q=1 HTTP/1.0\n"));
    EXPECT_TRUE(requests[1].starts_with("GET /dir/page2.php HTTP/1.0\n"));
    EXPECT_TRUE(requests[2].starts_with("GET /top.php HTTP/1.0\n"));

    OpenGet(http, At(server, "/dir/page1.php"));
    // A redirection that may not be followed is not an exception: Request returns false and the
    // status tells why.
    EXPECT_FALSE(http.Request(0));
    EXPECT_EQ(http.GetStatus(), 302);

    // A page at the top has an empty folder part, and the new path still begins at the root.
    LoopbackServer top({relative, {kOk}});
    OpenGet(http, At(top, "/page1.php"));
    EXPECT_TRUE(http.Request(1));
    EXPECT_TRUE(top.GetRequests(2).at(1).starts_with("GET /page2.php HTTP/1.0\n"));

    // An "https" address would get the request again, unencrypted.
    LoopbackServer secure({{"HTTP/1.0 302 Found\nLocation: hTTps://127.0.0.1:1/x\n\n"}});
    OpenPost(http, At(secure, "/form.php"), {{"secret"_s, "1"_s}});
    // One redirection is allowed, so the refusal can come only from the scheme, which has to be
    // recognised in mixed case.
    EXPECT_FALSE(http.Request(1));
    EXPECT_EQ(http.GetStatus(), 302);
}

TEST(Http, ReportsErrorsAndCutReplies) {
    // The replies are used up one per request, in this order; the last four belong to the four
    // messages in the loop below and have to stay in step with them.
    LoopbackServer server({{"HTTP/1.0 500 Oops\n\nbroken"},
                           {"HTTP/1.0 200 OK\nContent-Length: 10\n\nabc"},
                           {"HTTP/1.0 200 OK\nServer\n\n"},
                           {"HTTP/1.0\n\n"},
                           {""},
                           {"HTTP/1.0 200 OK\nX: " + std::string(RHTTPStream::kMaxHeaderLineLength, 'x') + "\n\n"}});
    RHTTPStream http;
    OpenGet(http, At(server, "/"));
    EXPECT_FALSE(http.Request(1));
    EXPECT_EQ(http.GetStatus(), 500);
    // The body of an error reply can still be read after Request has returned false.
    EXPECT_EQ(http.ReadAllText(false), u"broken");

    // The stated length is owed in full.
    OpenGet(http, At(server, "/"));
    // The headers are complete, so Request succeeds. That only 3 of the 10 promised bytes arrive
    // comes out while the body is read.
    EXPECT_TRUE(http.Request(1));
    const std::optional<RException> cut = Thrown([&] { http.ReadAllText(false); });
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->Code, RErrorCode::Http);

    const char* const messages[] = {"RHTTPStream invalid HTTP reply header line.", "Invalid HTTP reply header line.",
                                    "Invalid HTTP reply header.", "The HTTP reply has a header line that is too long."};
    for (const char* message : messages) {
        OpenGet(http, At(server, "/"));
        const std::optional<RException> error = Thrown([&] { http.Request(1); });
        ASSERT_TRUE(error) << message;
        EXPECT_EQ(error->Message, RString(message));
        EXPECT_EQ(error->Code, RErrorCode::Http);
    }
}

TEST(Http, GivesUpOnASilentPeerInTime) {
    LoopbackServer server({Reply{.Silent = true}});
    RHTTPStream http;
    http.SetTimeout(300);
    OpenGet(http, At(server, "/"));
    const auto start = std::chrono::steady_clock::now();
    const std::optional<RException> error = Thrown([&] { http.Request(1); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code, RErrorCode::Network);
    // Well before the default timeout of 15 seconds, however busy the machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// The look-ups of the server's name and of our own are the waits of a connection too: without a network, a name
// server may never answer.
TEST(Socket, GivesUpOnANameServerThatNeverAnswers) {
    // Stays in place to the end of the test, so the later connection by dotted address runs
    // without a name service as well.
    const SilentNameService silent;
    RTCPClient client;
    client.SetTimeout(200);
    EXPECT_EQ(Thrown([&] { client.Open(80, "updates.invalid"_s); })->Message,
              u"Could not resolve network name \"updates.invalid\".");
    EXPECT_EQ(SilentNameService::WaitUntilAsked(2), 2) << "Our own name, then the server's";

    // A dotted address needs no name server, and our own name is only for information.
    LoopbackServer server({{"hi"}});
    client.Open(server.GetPort(), "127.0.0.1"_s);
    client.Write("\n\n", 2);
    char buffer[4];
    EXPECT_EQ(client.Read(buffer, sizeof buffer), 2);
}

TEST(Socket, ReadsUntilThePeerCloses) {
    LoopbackServer server({{std::string(40, 'z')}});
    RTCPClient client;
    client.Open(server.GetPort(), "127.0.0.1"_s);
    // The number holds the address with its first part in the lowest byte: 0x7F is 127 and the
    // highest byte 0x01 is the final 1.
    EXPECT_EQ(client.Server.Address, 0x0100007Fu);
    EXPECT_EQ(RNetEntity::FormatAddress(client.Server.Address), u"127.0.0.1");
    client.Write("ping\n\n", 6);
    char buffer[100];
    // Asking for no bytes gives 0, while a connection that the peer has closed gives -1, so the
    // two can be told apart.
    EXPECT_EQ(client.Read(buffer, 0), 0);
    // Read goes on until the buffer is full or the peer closes, so the 40 bytes come back as one
    // short count and the end is reported by the next call.
    EXPECT_EQ(client.Read(buffer, sizeof buffer), 40);
    EXPECT_EQ(client.Read(buffer, sizeof buffer), -1);
    EXPECT_EQ(server.GetRequests(1).at(0), "ping\n\n");

    RSocketStream unopened;
    // A count of zero is no excuse here: an unopened socket throws for reading and writing alike.
    EXPECT_EQ(Thrown([&] { unopened.Read(buffer, 0); })->Message,
              u"The network socket stream has not been initialized.");
    EXPECT_EQ(Thrown([&] { unopened.Write(buffer, 0); })->Message, u"Could not write to socket stream.");
}

TEST(Socket, ConnectsAgainToTheStoredPort) {
    LoopbackServer server({{"one"}, {"two"}});
    RTCPClient client;
    client.CreateSocket();
    // Takes the steps of Open one by one: socket, address, connection. The address is a number
    // already, so no name has to be looked up.
    client.Server.SetAddress(*platform::ParseAddress("127.0.0.1"), RSocketStream::kDefaultTimeout);
    client.Connect(server.GetPort());
    client.Write("\n\n", 2);
    char buffer[8];
    EXPECT_EQ(client.Read(buffer, sizeof buffer), 3);

    // A new socket, and port 0 keeps the server's.
    client.CreateSocket();
    client.Connect(0);
    // CreateSocket replaces the socket but leaves Server alone, so its address and port still hold
    // for the second connection.
    EXPECT_EQ(client.Server.Port, server.GetPort());
    client.Write("\n\n", 2);
    EXPECT_EQ(client.Read(buffer, sizeof buffer), 3);
    EXPECT_EQ(std::string_view(buffer, 3), "two");
}

TEST(Socket, NamesTheServerThatRefused) {
    uint16_t port = 0;
    {
        // The server only serves to find a port. The block ends its life before the client
        // connects, so the client meets a port where nothing listens.
        LoopbackServer closed({});
        port = closed.GetPort();
    }
    RTCPClient client;
    const std::optional<RException> error = Thrown([&] { client.Open(port, "127.0.0.1"_s); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Message,
              RFormat("Could not connect to a TCP server (host 127.0.0.1, port {0}, code -1)."_s, port));
    EXPECT_EQ(error->Code, RErrorCode::Network);
    // The ending .invalid is reserved and never resolves, so this fails by name look-up and not by
    // connection.
    EXPECT_EQ(Thrown([&] { client.Open(80, "no-such-host.invalid"_s); })->Message,
              u"Could not resolve network name \"no-such-host.invalid\".");
}

namespace {

class Submission : public testing::Test {
protected:
    // The substitute host is shared by all tests and would otherwise carry over into the next one.
    // This also runs when a test has failed.
    void TearDown() override { RWebForm::SubstituteHost({}); }

    // Sends the note to the given server and returns the body of the request, which starts after
    // the first empty line. An exception from RSubmitNote passes through, and the tests of refused
    // notes rely on that.
    std::string Submit(LoopbackServer& server, const RNote& note) {
        RWebForm::SubstituteHost(RString(server.GetHost()));
        RSubmitNote(RWebForm::GetAddress("submitnoteprog.php"_s), "12345"_s, note);
        const std::string request = server.GetRequests(1).at(0);
        return request.substr(request.find("\n\n") + 2);
    }

    static std::string Hash(const std::string& text) {
        RMD5Stream digest;
        digest.Write(text.data(), static_cast<int32_t>(text.size()));
        // The digest has to be finished before its text is asked for.
        digest.Finish();
        return digest.GetDigestText().ToUtf8();
    }
};

}  // namespace

TEST_F(Submission, SendsTheFormInItsOrder) {
    LoopbackServer server({{"HTTP/1.0 200 OK\n\n"}});
    // The hash covers the number, the subject and the e-mail address but not the text: here
    // "12345" and "Syncor", with the address empty. All four fields are sent even when empty.
    EXPECT_EQ(Submit(server, {.Subject = "Syncor"_s, .Text = "Hi & bye"_s}),
              "email=&text=Hi%20%26%20bye&subject=Syncor&hash=" + Hash("12345Syncor"));

    LoopbackServer second({{"HTTP/1.0 200 OK\n\n"}});
    const RNote preset = {.Subject = "P"_s,
                          .EMail = "a@b.example"_s,
                          .AttachmentName = "p.xml"_s,
                          .Attachment = "3C3E"_s,
                          .AttachmentIsHex = true};
    EXPECT_EQ(Submit(second, preset), "email=a%40b%2Eexample&text=&subject=P&hash=" + Hash("12345Pa@b.example") +
                                          "&attachementname=p%2Exml&attachementhex=3C3E");

    // Without a name, no attachment goes out.
    LoopbackServer third({{"HTTP/1.0 200 OK\n\n"}});
    EXPECT_EQ(Submit(third, {.Subject = "S"_s, .Attachment = "x"_s}), "email=&text=&subject=S&hash=" + Hash("12345S"));
}

TEST_F(Submission, FailsUnlessTheServiceAcceptsInSilence) {
    struct Case {
        std::string Reply;
        const char16_t* Message;
        RErrorCode Code;
    };
    // Any text in the reply is a refusal and becomes the message, even with status 200, where the
    // code stays None. Another status gives the code Http, and without a text the message is built
    // from the status. Only an empty reply with status 200 counts as accepted.
    const Case cases[] = {
        {"HTTP/1.0 200 OK\n\nWrong hash", u"Wrong hash", RErrorCode::None},
        {"HTTP/1.0 500 Oops\n\nDatabase down", u"Database down", RErrorCode::Http},
        {"HTTP/1.0 404 Not Found\n\n", u"The server refused the note (status 404).", RErrorCode::Http},
    };
    for (const Case& test : cases) {
        LoopbackServer server({{test.Reply}});
        const std::optional<RException> error = Thrown([&] { Submit(server, {.Text = "x"_s}); });
        ASSERT_TRUE(error) << test.Reply;
        EXPECT_EQ(error->Message, test.Message);
        EXPECT_EQ(error->Code, test.Code);
    }
}

TEST(WebForm, PointsAtTheMakerUnlessATestSaysOtherwise) {
    EXPECT_TRUE(RWebForm::GetHost().EndsWith("korvane.example"_s));
    EXPECT_TRUE(RWebForm::GetSupportAddress().EndsWith("@korvane.example"_s));
    EXPECT_EQ(RWebForm::GetAddress("a.php"_s), RWebForm::GetHost() + "/a.php");
    RWebForm::SubstituteHost("127.0.0.1:1"_s);
    EXPECT_EQ(RWebForm::GetAddress("a.php"_s), u"127.0.0.1:1/a.php");
    // The empty host brings the default back. This test does not use the Submission fixture, so it
    // has to do that itself.
    RWebForm::SubstituteHost({});

    // The same argument has to give the same number each time and the next one a different number,
    // so neither a random value nor a constant would pass.
    EXPECT_EQ(RWebForm::GetCheckNumber(2026), RWebForm::GetCheckNumber(2026));
    EXPECT_NE(RWebForm::GetCheckNumber(2026), RWebForm::GetCheckNumber(2027));
    EXPECT_NE(RWebForm::GetCheckNumber(2026).ToInteger(), 0);
}
