/*
 * Runs the preset exchange against a local HTTP server that gives canned replies, then checks the
 * requests it got and the presets file left behind. Reply and Published build the responses,
 * Exchange and ExpectFailure point the web form at the server and start the manager, and Uploaded
 * unpacks what was sent. A full exchange is a receive request followed by a send request, so
 * replies are listed in that order. The substituted host is static state, which TearDown clears.
 */
#include "core/date_time.h"
#include "io/memory_stream.h"
#include "io/web_form.h"
#include "presets/preset_names.h"
#include "support/core/printers.h"
#include "support/io/bytes.h"
#include "support/io/loopback_server.h"
#include "support/presets/preset_fixture.h"

namespace {

std::string Reply(const std::string& body) {
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

/// What the service publishes, deflated.
std::string Published(std::string_view document) {
    RMemoryStream packed;
    ParseXml(document)->SaveCompressed(packed);
    return Reply(ContentOf(packed));
}

/// The names of the presets in an upload request, in the manager's order; empty for any other request.
std::vector<std::string> Uploaded(const std::string& request) {
    // The payload runs from the marker to the end of the request, so data has to be the last field
    // of the form.
    const std::string marker = "&cmd=send&data=";
    const size_t data = request.find(marker);
    if (data == std::string::npos) return {};
    RXmlItem carrier;
    carrier.SetText(RString(request.substr(data + marker.size())));
    RXmlItem upload;
    carrier.GetXmlData(upload, true);
    std::vector<RXmlItem*> presets;
    RPresetManagerBase::CollectPresets(upload, presets);
    std::vector<std::string> names;
    for (const RXmlItem* preset : presets) names.push_back(preset->GetAttribute(kNameAttribute).ToUtf8());
    return names;
}

class PresetExchangeTest : public PresetTest {
protected:
    // The server of a test is a local that is gone by now; a substitute left in place would send
    // later exchanges in this process to a dead address.
    void TearDown() override {
        RWebForm::SubstituteHost({});
        PresetTest::TearDown();
    }

    /// An exchange with a stand-in service that gives these replies; returns the requests it got.
    std::vector<std::string> Exchange(std::vector<LoopbackServer::Reply> replies, int32_t expectedAdded) {
        // Counted before the move, which leaves replies unspecified; one request is expected for
        // each reply.
        const size_t count = replies.size();
        LoopbackServer server(std::move(replies));
        // Substituting the host leaves the endpoint's own path in the request, which the check for
        // POST relies on.
        RWebForm::SubstituteHost(RString(server.GetHost()));
        EXPECT_EQ(Manager.PerformOnlineExchange(RPresetManagerBase::GetExchangeEndpoint()), expectedAdded);
        std::vector<std::string> requests = server.GetRequests(count);
        EXPECT_NE(requests.at(0).find("POST /ronlinepresetexchange.php HTTP/1.0"), std::string::npos);
        EXPECT_NE(requests.at(0).find("id=" + Manager.KindWord.ToUtf8() + "&cmd=receive"), std::string::npos);
        return requests;
    }

    /// The exchange fails with the service's message and leaves the file as it was.
    void ExpectFailure(std::vector<LoopbackServer::Reply> replies) {
        const std::string before = ReadPresetBytes();
        LoopbackServer server(std::move(replies));
        RWebForm::SubstituteHost(RString(server.GetHost()));
        EXPECT_EQ(ThrownMessage([&] { Manager.PerformOnlineExchange(RPresetManagerBase::GetExchangeEndpoint()); }),
                  u"Could not access the preset exchange server.");
        EXPECT_EQ(ReadPresetBytes(), before);
    }

    // The number is a position in the manager's order, where a folder's presets follow those
    // beside it. The local root keeps the tree alive while the pointer into it is used.
    RString Attribute(int32_t preset, const RString& name) {
        const auto root = ReadPresets();
        return PresetsOf(*root).at(static_cast<size_t>(preset))->GetAttribute(name);
    }
};

// "Mine" clashes with a preset name that tests put in the user's file, and "Got2" sits in a
// folder; the highest index is 2.
constexpr std::string_view kFirstPublication = R"(<any>
    <preset name="Got0" ExchangeIndex="0" Value="g0"/><preset name="Mine" ExchangeIndex="1" Value="theirs"/>
    <Directory Name="Shared"><preset name="Got2" ExchangeIndex="2"/></Directory></any>)";

}  // namespace

TEST_F(PresetExchangeTest, TwoExchangesUploadNothingTwice) {
    WritePresets(R"(<PresetTestpresets><preset name="Mine" Value="m"/><preset name="My preset 2"/>
        <Directory Name="Folder"><preset name="Deep"/></Directory></PresetTestpresets>)");

    // The first takes in what is new, gives it the next index and uploads the user's own presets.
    std::vector<std::string> requests = Exchange({{Published(kFirstPublication)}, {Reply("OK\n")}}, 2);
    // Of the three published presets "Mine" is skipped because the user has that name, hence 2
    // added. "My preset 2" is not uploaded, though it gets the mark "0" like the two that are.
    EXPECT_EQ(Uploaded(requests.at(1)), (std::vector<std::string>{"Mine", "Deep"}));
    EXPECT_EQ(PresetNames(), (std::vector<std::string>{"Mine", "My preset 2", "Got0", "Deep", "Got2"}));
    // One more than the highest published index: 2 + 1 = 3. The presets taken in carry the same
    // number.
    EXPECT_EQ(ReadPresets()->GetAttribute(kExchangeIndexAttribute), u"3");
    EXPECT_FALSE(ReadPresets()->GetAttribute(kLastOnlineExchangeAttribute).IsEmpty());
    const char* marks[] = {"0", "0", "3", "0", "3"};
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(Attribute(i, kExchangeIndexAttribute), RString(marks[i])) << i;

    // Adding a preset packs all of them; the marks stay where the exchange reads them.
    Shell.Answers = {"Later"_s};
    ASSERT_TRUE(Manager.AddCurrentPreset());
    EXPECT_FALSE(Attribute(2, kCompressedAttribute).IsEmpty());

    // The second uploads only what came since; what is numbered below the index is not taken in again.
    requests = Exchange({{Published(R"(<any><preset name="Got1" ExchangeIndex="1"/><preset name="Got4"
        ExchangeIndex="4"/></any>)")},
                         {Reply(" ok \r\n")}},
                        1);
    // "Got1" has index 1, below the stored 3, and is passed over; "Got4" with 4 is taken in and
    // raises the index to 4 + 1 = 5. The confirmation may differ in case and surrounding blanks,
    // but "OKAY" is refused in a later test.
    EXPECT_EQ(Uploaded(requests.at(1)), (std::vector<std::string>{"Later"}));
    EXPECT_EQ(PresetNames(),
              (std::vector<std::string>{"Mine", "My preset 2", "Got0", "Later", "Got4", "Deep", "Got2"}));
    EXPECT_EQ(Attribute(4, kExchangeIndexAttribute), u"5");
    EXPECT_EQ(ReadPresets()->GetAttribute(kExchangeIndexAttribute), u"5");

    // With nothing to upload there is no second request.
    requests = Exchange({{Published(kFirstPublication)}}, 0);
    EXPECT_EQ(requests.size(), 1U);
    // The index follows the publication just read and can go down: from 5 back to 2 + 1 = 3.
    EXPECT_EQ(ReadPresets()->GetAttribute(kExchangeIndexAttribute), u"3");
}

TEST_F(PresetExchangeTest, TheFirstExchangeCreatesTheFile) {
    // Without a file all three are new, "Mine" included, and there is nothing of the user's to
    // send, so one reply is enough.
    Exchange({{Published(kFirstPublication)}}, 3);
    EXPECT_EQ(ReadPresets()->GetName(), u"presets");
    EXPECT_EQ(PresetNames(), (std::vector<std::string>{"Got0", "Mine", "Got2"}));
}

TEST_F(PresetExchangeTest, AnEmptyReplyIsRecordedAsAnAttempt) {
    WritePresets(R"(<p><preset name="Mine"/></p>)");
    LoopbackServer server({{Reply("")}});
    RWebForm::SubstituteHost(RString(server.GetHost()));
    EXPECT_EQ(ThrownMessage([&] { Manager.PerformOnlineExchange(RPresetManagerBase::GetExchangeEndpoint()); }),
              u"Could not access the preset exchange server.");
    // An empty reply still stamps the time of the attempt, whereas the unusable replies in
    // AFailedExchangeKeepsNothingOfIt leave the file untouched. The preset stays unmarked, as one
    // does that was not uploaded yet.
    EXPECT_FALSE(ReadPresets()->GetAttribute(kLastOnlineExchangeAttribute).IsEmpty());
    EXPECT_TRUE(Attribute(0, kExchangeIndexAttribute).IsEmpty());
}

TEST_F(PresetExchangeTest, AReplyCutOffOnTheWayIsNoReply) {
    WritePresets(R"(<p><preset name="Mine"/></p>)");
    // The length header matches the shortened body, so the unclosed folder is what gives the cut
    // away; "Half" is complete, yet must not be taken in.
    LoopbackServer server({{Reply(R"(<any><preset name="Half" ExchangeIndex="3"/><Directory Name="D">)")}});
    RWebForm::SubstituteHost(RString(server.GetHost()));
    EXPECT_EQ(ThrownMessage([&] { Manager.PerformOnlineExchange(RPresetManagerBase::GetExchangeEndpoint()); }),
              u"Could not access the preset exchange server.");
    EXPECT_EQ(PresetNames(), (std::vector<std::string>{"Mine"}));
}

TEST_F(PresetExchangeTest, AFailedExchangeKeepsNothingOfIt) {
    WritePresets(R"(<p><preset name="Mine"/></p>)");
    // A published preset without a name.
    ExpectFailure({{Published(R"(<any><preset name="Fine" ExchangeIndex="3"/><preset ExchangeIndex="4"/></any>)")}});
    // A published folder without a name, which the file could not hold.
    ExpectFailure({{Published(R"(<any><Directory><preset name="In" ExchangeIndex="5"/></Directory></any>)")}});
    // An upload that the service does not confirm.
    ExpectFailure({{Published(kFirstPublication)}, {Reply("OKAY\n")}});
    // In this case and the one before, the publication itself is good, so what it brings may be
    // saved only after the upload is confirmed; an empty body is no confirmation.
    ExpectFailure({{Published(kFirstPublication)}, {"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n"}});
}

TEST_F(PresetExchangeTest, NeverReplacesAFileThatCannotBeRead) {
    WritePresets(R"(<p><preset name="Mine"><Band>)");
    EXPECT_TRUE(Thrown([&] { Manager.PerformOnlineExchange("http://127.0.0.1:9/ronlinepresetexchange.php"_s); }));
    EXPECT_EQ(ReadPresetBytes(), R"(<p><preset name="Mine"><Band>)");
}

TEST_F(PresetExchangeTest, ACancelledProgressCountsAsNoReply) {
    struct Progress : RPresetExchangeProgress {
        void SetStatus(const RString& text) override {
            // Recorded before the throw, so the cancelled second status is in the list as well.
            Statuses.push_back(text);
            if (Statuses.size() == 2) RThrow("Processing has been cancelled.");
        }
        void Advance() override { ++Steps; }
        std::vector<RString> Statuses;
        int32_t Steps = 0;
    } progress;
    LoopbackServer server({{Published(kFirstPublication)}});
    EXPECT_EQ(ThrownMessage(
                  [&] { Manager.PerformOnlineExchange(RString("http://" + server.GetHost() + "/x.php"), &progress); }),
              u"Could not access the preset exchange server.");
    EXPECT_EQ(progress.Statuses, (std::vector<RString>{"Searching for internet connection for online preset exchange"_s,
                                                       "Performing online preset exchange"_s}));
    EXPECT_EQ(progress.Steps, 2);
    // This test writes no file first, so the failed attempt created it.
    EXPECT_TRUE(PresetsExist());
}

TEST_F(PresetExchangeTest, IsDueAfterTheIntervalWhenSwitchedOn) {
    RXmlItem document("presets"_s);
    // An empty exchange address means switched off, even if no exchange was ever recorded.
    EXPECT_FALSE(Manager.IsExchangeDue(document));
    Manager.ExchangeURL = RPresetManagerBase::GetExchangeEndpoint();
    EXPECT_TRUE(Manager.IsExchangeDue(document));
    RDateTime recent = RDateTime::Now();
    document.SetAttribute(kLastOnlineExchangeAttribute, recent.ToText());
    EXPECT_FALSE(Manager.IsExchangeDue(document));
    // With -1 even an attempt recorded a moment ago is old enough; with the default of 7 it was
    // not.
    Manager.ExchangeInterval = -1;
    EXPECT_TRUE(Manager.IsExchangeDue(document));
    document.SetAttribute(kLastOnlineExchangeAttribute, "garbage"_s);
    EXPECT_TRUE(Manager.IsExchangeDue(document));
}
