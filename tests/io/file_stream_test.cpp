/*
 * Exercises file streams, console streams and the replace-on-success save against real files. The
 * file tests work in a ScratchFolder of their own and check results by reopening the path with
 * ReadFile, so a stream that wrote has to be closed first. Errors are caught with Thrown and
 * compared by message and code. The save tests also count the folder's entries, which shows
 * whether a failed or finished save left something beside the target.
 */
#include "io/file_stream.h"
#include "io/file_name.h"

#include <cstdio>

#include "io/safe_save.h"
#include "platform/files.h"
#include "support/core/printers.h"
#include "support/io/bytes.h"
#include "support/scratch_folder.h"

namespace {

// Opens in the default mode, which needs an existing file: a missing one throws instead of giving
// an empty string.
std::string ReadFile(const RString& path) {
    RStdFileStream file(path);
    return ReadToEnd(file);
}

// Makes the file or replaces its whole content, and closes it before returning, so that the caller
// can open the path again at once.
void WriteFile(const RString& path, std::string_view bytes) {
    RStdFileStream file(path, RFileMode::Create);
    WriteBytes(file, bytes);
    file.Close();
}

int32_t CountEntries(const ScratchFolder& folder) {
    int32_t count = 0;
    for (const auto reader = platform::FolderReader::Open(folder.GetPath().View()); reader->Next();) ++count;
    return count;
}

}  // namespace

TEST(FileStream, OpensByMode) {
    const ScratchFolder folder;
    const RString path = folder / "a.bin";
    const auto missing = Thrown([&] { RStdFileStream file(path); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->Message,
              "File \"" + RFileName::ToWindowsForm(path) + "\" could not be open. Make sure it exists.");
    EXPECT_EQ(missing->Code, RErrorCode::CannotOpen);

    WriteFile(path, "old content");
    // Neither number is accepted as a mode. The file exists here, so the error can come only from
    // the mode.
    for (const int32_t mode : {0, 4}) {
        EXPECT_EQ(Thrown([&] { RStdFileStream file(path, static_cast<RFileMode>(mode)); })->Code,
                  RErrorCode::CannotOpen);
    }
    // Create makes the file but not the folder x that should hold it.
    EXPECT_EQ(Thrown([&] { RStdFileStream file(folder / "x/y.bin", RFileMode::Create); })->Message,
              "File \"" + RFileName::ToWindowsForm(folder / "x/y.bin") +
                  "\" could not be created. Make sure there is no write-protected file already existing.");

    // Creating replaces the content, even when the stream still had the file open.
    RStdFileStream file(path);
    // The empty path makes the stream open the path it already had, as the content read back below
    // shows.
    file.Open({}, RFileMode::Create);
    WriteBytes(file, "new");
    file.Close();
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_FALSE(file.IsOpen());
}

TEST(FileStream, ReadsWritesAndSeeks) {
    const ScratchFolder folder;
    const RString path = folder / "a.bin";
    WriteFile(path, std::string(95, 'x'));

    RStdFileStream file(path, RFileMode::Update);
    EXPECT_EQ(file.GetSize(), 95);
    file.Seek(90);
    char buffer[100];
    // Only bytes 90 to 94 are left of the 95, so a read of 100 returns the short count 5 and does
    // not throw.
    EXPECT_EQ(file.Read(buffer, 100), 5);
    EXPECT_TRUE(file.IsEnd());

    // Reading and writing through one handle, in turns.
    file.Seek(10);
    WriteBytes(file, "abc");
    EXPECT_EQ(file.Read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "xx");
    // The seek to 10, three bytes written and two read give 15. GetSize in the next line must
    // leave that position alone, hence the second check.
    EXPECT_EQ(file.GetPosition(), 15);
    EXPECT_EQ(file.GetSize(), 95);
    EXPECT_EQ(file.GetPosition(), 15);
    file.Seek(-1, RSeekOrigin::Current);
    EXPECT_FALSE(file.IsEnd());

    // The end is the size that the file had when it was opened.
    file.Seek(0, RSeekOrigin::End);
    // These four bytes land at 95 to 98, so GetSize gives 99 below. IsEnd still compares with 95
    // and is therefore true at 96.
    WriteBytes(file, "more");
    file.Seek(96);
    EXPECT_TRUE(file.IsEnd());
    EXPECT_EQ(file.GetSize(), 99);

    file.Seek(13);
    // Cuts at the current position: bytes 0 to 12 stay, which are ten x and the "abc" written at
    // 10.
    file.Truncate();
    file.Close();
    EXPECT_EQ(ReadFile(path), "xxxxxxxxxxabc");
}

TEST(FileStream, ClosedStreamRefusesEverything) {
    RStdFileStream file;
    char byte = 0;
    // Each of these has to throw before it touches a handle, even the plain queries.
    for (const auto& use : std::initializer_list<std::function<void()>>{
             [&] { file.Write(&byte, 1); }, [&] { file.Read(&byte, 1); }, [&] { file.Seek(0); },
             [&] { file.GetPosition(); }, [&] { file.Flush(); }, [&] { file.IsEnd(); }, [&] { file.Truncate(); },
             [&] { file.GetSize(); }}) {
        const auto error = Thrown(use);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Message, "File stream is not initialized.");
        EXPECT_EQ(error->Code, RErrorCode::NotInitialized);
    }
    // Closing again and writing zero bytes need no handle, so a closed stream accepts both.
    EXPECT_NO_THROW(file.Close());
    EXPECT_NO_THROW(file.Write(&byte, 0));
}

TEST(ConsoleStream, ReadsLinesWithoutTheirEnds) {
    std::FILE* input = std::tmpfile();
    // The temporary file is binary, so the \r reaches ReadLine unchanged. One line ends in \r\n
    // and one in \n, and neither ending may show up in the text.
    std::fputs("abc\r\nnext\n", input);
    std::rewind(input);
    {
        RConsoleStream console(input, stdout);
        char buffer[16];
        EXPECT_EQ(console.ReadLine(buffer, sizeof buffer), RReadLineResult::Complete);
        EXPECT_STREQ(buffer, "abc");
        RString line;
        EXPECT_TRUE(console.ReadLine(line));
        EXPECT_EQ(line, "next");
        // The newline after "next" ends that line and does not begin an empty third one.
        EXPECT_EQ(console.ReadLine(buffer, sizeof buffer), RReadLineResult::End);
        console.Close();
        EXPECT_FALSE(console.IsOpen());
    }
    // The console's handles stay open.
    EXPECT_EQ(std::fseek(input, 0, SEEK_SET), 0);
    std::fclose(input);
}

TEST(SafeSave, ReplacesTheFileOnlyWhenAllIsWritten) {
    const ScratchFolder folder;
    const RString path = folder / "presets.xml";
    RXmlItem presets("presets");
    presets.AddSubItem("Preset").SetAttribute("Name", "One");
    presets.SaveToFile(path);
    RXmlItem loaded;
    EXPECT_TRUE(loaded.LoadFromFile(path).IsComplete);
    EXPECT_EQ(XmlTextOf(loaded), R"(<presets><Preset Name="One"/></presets>)");
    const std::string old = ReadFile(path);

    // Midway through, a sub-item without a name stops the save.
    for (int32_t i = 0; i < 1000; ++i) presets.AddSubItem("Preset").SetAttribute("Name", RString::Number(i));
    presets.AddSubItem("");
    EXPECT_EQ(Thrown([&] { presets.SaveToFile(path); })->Message, "XML entity cannot have empty name.");
    // The file being written is still empty, so one byte before its end would be position -1. The
    // writer's own error reaches the caller, just as the XML error does above.
    EXPECT_EQ(Thrown([&] { RSaveFileSafely(path, [](RStream& file) { file.Seek(-1, RSeekOrigin::End); }); })->Message,
              "Could not perform file seek.");
    EXPECT_EQ(ReadFile(path), old);
    // Two saves have failed by now, and neither left a second file next to the target.
    EXPECT_EQ(CountEntries(folder), 1);

    // A file that is there already is replaced.
    RSaveFileSafely(path, [](RStream& file) { WriteBytes(file, "new"); });
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_EQ(CountEntries(folder), 1);
}

TEST(SafeSave, RefusesAFolder) {
    const ScratchFolder folder;
    // The folder takes the very name that the save wants, so the finished file could not be put in
    // place.
    ASSERT_TRUE(platform::CreateFolder((folder / "a.xml").View()));
    const auto error = Thrown([&] { RXmlItem("a").SaveToFile(folder / "a.xml"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code, RErrorCode::CannotOpen);
    EXPECT_EQ(error->Message, "File \"" + RFileName::ToWindowsForm(folder / "a.xml") +
                                  "\" could not be created. Make sure there is no write-protected file already "
                                  "existing.");
    EXPECT_EQ(CountEntries(folder), 1);
}
