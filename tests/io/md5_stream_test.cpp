/*
 * Feeds known messages through one digest stream, each first in a single write and then byte by
 * byte, and compares the digest text after both. The same stream serves every case, so Reset has
 * to clear whatever the previous Finish left behind.
 */
#include "io/md5_stream.h"

#include "support/core/printers.h"
#include "support/io/bytes.h"

TEST(MD5Stream, GivesTheDigestsOfTheStandardHoweverTheMessageIsCut) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    RMD5Stream stream;
    for (const auto& [message, digest] : cases) {
        stream.Reset();
        WriteBytes(stream, message);
        stream.Finish();
        EXPECT_EQ(stream.GetDigestText(), digest) << message;

        stream.Reset();
        // The empty message makes no write at all here, so Finish comes straight after Reset and
        // must still give a digest.
        for (const char byte : message) WriteBytes(stream, {&byte, 1});
        stream.Finish();
        EXPECT_EQ(stream.GetDigestText(), digest) << message;
    }
    // Counted in raw bytes; the text form has two digits for each, so 32.
    EXPECT_EQ(stream.GetDigestSize(), 16);
    char byte = 0;
    EXPECT_EQ(ThrownMessage([&] { stream.Read(&byte, 1); }), "Service \"read from stream\" is not implemented.");
}
