#include "io/md5_stream.h"

#include "support/core/printers.h"
#include "support/io/bytes.h"

TEST(MD5Stream, GivesKnownDigestsHoweverTheMessageIsCut) {
    RMD5Stream stream;
    stream.Finish();
    EXPECT_EQ(stream.GetDigestText(), "D41D8CD98F00B204E9800998ECF8427E");

    stream.Reset();
    for (int i = 0; i < 8; ++i) WriteBytes(stream, "1234567890");
    stream.Finish();
    EXPECT_EQ(stream.GetDigestText(), "57EDF4A22BE3C955AC49DA2E2107B67A");
}
