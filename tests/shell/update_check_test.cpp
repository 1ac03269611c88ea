/*
 * Runs the update check against a local server and compares the text of the box that it shows.
 * Each test points RWebForm at a host, queues the answer to the box and only then starts the
 * check, since the box opens during the run. Replies that cannot be used, servers that fail and
 * names that are not resolved must all end in the same connection error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_menu_fixture.h"
#include "shell/update_check.h"
#include "support/io/loopback_server.h"
#include "support/io/silent_name_service.h"

namespace {

constexpr const char* kNoUpdates = "Information: No new updates have been found.";
constexpr const char* kNoConnection =
    "Error: Couldn't connect to Korvane server. Please check your internet connection.";

// Sends no Content-Length, so under HTTP/1.0 the body ends where the connection closes. That
// allows bodies whose last line has no line break.
std::string Reply(const std::string& body, const std::string& status = "200 OK") {
    return "HTTP/1.0 " + status + "\r\nContent-Type: text/plain\r\n\r\n" + body;
}

class UpdateCheck : public MainMenuTest {
protected:
    /// Runs the check against a server that gives this reply, answering the one box that it shows.
    std::string Check(const LoopbackServer::Reply& reply, bool yes = true) {
        LoopbackServer server({reply});
        // Every call has a server of its own, so the host must be set again each time.
        RWebForm::SubstituteHost(RString::FromUtf8(server.GetHost()));
        Messages.clear();
        Answer(yes);
        RUpdateCheck::Run(*Editor, kShortTimeout);
        Requests = server.GetRequests(1);
        // Without a box the result is an empty string, which matches no expected text, and front()
        // is never called on an empty list.
        return Messages.empty() ? std::string() : Messages.front();
    }

    // Bounds the wait for a server that accepts the request but stays silent.
    static constexpr int32_t kShortTimeout = 500;
    std::vector<std::string> Requests;
};

TEST_F(UpdateCheck, AsksTheServerAndOffersTheDownloadOfAnotherVersion) {
    LoopbackServer server({{Reply("OK\r\n7.11\r\n")}});
    RWebForm::SubstituteHost(RString::FromUtf8(server.GetHost()));
    Answer(true);
    Choose(Command::CheckForUpdates);
    const std::vector<std::string> requests = server.GetRequests(1);
    ASSERT_EQ(requests.size(), 1u);
    // rfind with position 0 finds the text only at the very start, so this is a prefix test and
    // the headers after it may vary.
    EXPECT_EQ(requests[0].rfind("GET /updatecheck.php?cmd=check&product=Syncor HTTP/1.0", 0), 0u) << requests[0];
    EXPECT_EQ(Messages, (std::vector<std::string>{"Question: There is a newer version 7.11 available. Would you like "
                                                  "to proceed to the download page?"}));
    EXPECT_EQ(Browser.Opened, (std::vector<std::string>{"http://" + server.GetHost() +
                                                        "/updatecheck.php?cmd=redirect&product=Syncor"}));
}

TEST_F(UpdateCheck, ReadsTheReplyAsTheServerMeansIt) {
    struct Case {
        std::string Body;
        std::string Expected;
    };
    const auto newer = [](const std::string& version) {
        return "Question: There is a newer version " + version +
               " available. Would you like to proceed to the download page?";
    };
    const std::string longest(RUpdateCheck::kMaxLineLength, '7');
    // The first line must be exactly "OK": a trailing space already means no update, even with
    // 7.11 below it. The version is compared for difference and not for order, so 7.10 is no news
    // while the lower 7.09 is offered. A version of kMaxLineLength characters passes with or
    // without a line break, but one character more, or no version at all, counts as a failed
    // connection.
    const Case cases[] = {
        {"ok\n7.10\nignored", kNoUpdates},
        {"OK\n7.10", kNoUpdates},
        {"OK \n7.11\n", kNoUpdates},
        {"NO\n7.11\n", kNoUpdates},
        // The server decides what is newer.
        {"OK\n7.09\n", newer("7.09")},
        {"OK\n" + longest + "\n", newer(longest)},
        {"OK\n" + longest, newer(longest)},
        {"OK\n" + longest + "7\n", kNoConnection},
        {"OK\n", kNoConnection},
        {"", kNoConnection},
        {"OK\n" + std::string(5000, '7') + "\n", kNoConnection},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(Check({Reply(test.Body)}, false), test.Expected) << test.Body;
    }
    EXPECT_TRUE(Browser.Opened.empty()) << "No opens nothing";
}

TEST_F(UpdateCheck, AnErrorPageASilentServerAndNoServerAreNoAnswer) {
    // The body would offer 7.11, so the status alone must turn the reply down.
    EXPECT_EQ(Check({Reply("OK\n7.11\n", "500 Internal Server Error")}), kNoConnection);
    EXPECT_EQ(Check({Reply("OK\n7.11\n", "404 Not Found")}), kNoConnection);
    EXPECT_EQ(Check({.Silent = true}), kNoConnection);
    EXPECT_EQ(Check({.Reset = true}), kNoConnection);
    EXPECT_TRUE(Browser.Opened.empty());

    // Nobody listens at all.
    RWebForm::SubstituteHost("127.0.0.1:1"_s);
    Messages.clear();
    Answer();
    RUpdateCheck::Run(*Editor, kShortTimeout);
    EXPECT_EQ(Messages, (std::vector<std::string>{kNoConnection}));

    // Without a network the name server may never answer: the box comes all the same.
    const SilentNameService silent;
    // The .invalid domain is reserved and never resolves, so no real host can answer.
    RWebForm::SubstituteHost("www.updates.invalid"_s);
    Messages.clear();
    Answer();
    RUpdateCheck::Run(*Editor, kShortTimeout);
    EXPECT_EQ(Messages, (std::vector<std::string>{kNoConnection}));
    // Proves that the lookup reached the silent service; otherwise the same box could stem from an
    // ordinary failed lookup.
    EXPECT_GE(SilentNameService::WaitUntilAsked(1), 1);
}

}  // namespace
