// Our formats against programs that we did not write.

#include "io/md5_stream.h"
#include "support/core/printers.h"
#include "support/io/bytes.h"
#include "support/posix/command.h"

TEST(Formats, BinaryDataGoesBothWaysWithPython) {
    // Both scripts start with this and find their input in data, as bytes.
    const std::string prologue = "import sys, zlib; data = sys.stdin.buffer.read(); ";
    for (const size_t size : {0, 4096, 8192, 10'001}) {
        const std::string bytes = NoiseBytes(size);
        RXmlItem item;
        RMemoryStream source = StreamOf(bytes);
        // With true, the item's text is a zlib stream written as hexadecimal digits, which Python
        // undoes in the reverse order.
        item.SetBinaryData(source, true);
        EXPECT_EQ(RunPython(prologue + "sys.stdout.buffer.write(zlib.decompress(bytes.fromhex(data.decode())))",
                            item.GetText().ToUtf8()),
                  bytes);

        // The empty end keeps Python's line break out of the digits. They come in lower case,
        // which the item has to accept too.
        item.SetText(RString(RunPython(prologue + "print(zlib.compress(data).hex(), end='')", bytes)));
        RMemoryStream target;
        item.GetBinaryData(target, true);
        EXPECT_EQ(ContentOf(target), bytes);
    }
}

TEST(Formats, DigestsEqualThoseOfMd5sum) {
    // MD5 pads with one byte and an eight-byte length up to a multiple of 64. So 55 bytes still
    // fit one block (55 + 1 + 8 = 64) and 56 need a second; 119 and 120 are the same border one
    // block later.
    for (const size_t size : {1, 55, 56, 63, 64, 119, 120, 100'000}) {
        RMD5Stream stream;
        WriteBytes(stream, NoiseBytes(size));
        stream.Finish();
        // The tool prints 32 lower-case digits and then a file name, hence the change of case and
        // the cut.
        EXPECT_EQ(stream.GetDigestText().ToLower().ToUtf8(),
                  RunCommand({"md5sum"}, NoiseBytes(size)).Output.substr(0, 32))
            << size;
    }
}

TEST(Formats, XmllintReadsWhatWeWrite) {
    // Holds what a writer must escape: markup, quotes, the "]]>" that text may not contain, and a
    // line break that a reader would turn into a space if it stood bare in an attribute. The last
    // character takes a surrogate pair in UTF-16.
    const RString awkward = u"<&>'\"\n]]> \u00E9\u4E2D\U0001F600";
    RXmlItem root("root");
    root.AddSubItem("a").SetAttribute("x", awkward);
    root.AddSubItem("b").SetText(awkward);

    for (const char* encoding : {"utf-8", "utf-16"}) {
        for (const bool compact : {false, true}) {
            RMemoryStream document;
            root.Save(document, compact, encoding);
            // Only the attribute is compared; the text in b has to let the document be parsed. The
            // output is UTF-8 with a line break added, whatever the document's encoding.
            const CommandResult result = RunCommand({"xmllint", "--xpath", "string(//@x)", "-"}, ContentOf(document));
            EXPECT_EQ(result.ExitCode, 0);
            EXPECT_EQ(result.Output, awkward.ToUtf8() + "\n") << encoding;
        }
    }
}
