// Failures of the disk that only the native build can stage.

#include <filesystem>

#include "io/file_name.h"
#include "io/file_stream.h"
#include "platform/posix/drive.h"
#include "support/core/printers.h"
#include "support/io/bytes.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

TEST(FileFailures, FullDiskIsReportedByFlushTruncateAndClose) {
    const ScratchFolder folder;
    const RString path = folder / "full";
    // Linux lets this device be opened but fails its writes for lack of space. Through the link,
    // the stream meets a full disk under an ordinary name.
    fs::create_symlink("/dev/full", platform::ToNativePath(path.View()));
    const RString complaint = "Error writing to file \"" + RFileName::ToWindowsForm(path) + "\". Probably disk full.";

    RStdFileStream file(path, RFileMode::Update);
    // Succeeds, because the few bytes stay in a buffer; the failure shows only when they are sent
    // on.
    WriteBytes(file, "abc");
    EXPECT_EQ(Thrown([&] { file.Flush(); })->Message, complaint);
    EXPECT_EQ(Thrown([&] { file.Truncate(); })->Message, complaint);
    // Gives Close bytes to write, whatever the failed calls before it left in the buffer.
    WriteBytes(file, "abc");
    const auto error = Thrown([&] { file.Close(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Message, complaint);
    EXPECT_EQ(error->Code, RErrorCode::InvalidData);
    // Close reports the loss but lets go of the file all the same, so a caller need not close it
    // again.
    EXPECT_FALSE(file.IsOpen());

    // A new file that is written to take another one's place names that other one.
    RStdFileStream replacing(path, RFileMode::Update);
    // Changes only the name in the message; the bytes still go to the path that was opened.
    replacing.ReportAs(folder / "settings.xml");
    WriteBytes(replacing, "abc");
    EXPECT_EQ(
        Thrown([&] { replacing.Close(); })->Message,
        "Error writing to file \"" + RFileName::ToWindowsForm(folder / "settings.xml") + "\". Probably disk full.");
    // Opened on another file, it names that one again.
    replacing.Open(path, RFileMode::Update);
    WriteBytes(replacing, "abc");
    EXPECT_EQ(Thrown([&] { replacing.Close(); })->Message, complaint);

    // Only the destructor keeps silent.
    EXPECT_NO_THROW({
        RStdFileStream unclosed(path, RFileMode::Update);
        WriteBytes(unclosed, "abc");
    });
}

TEST(FileFailures, ReadOnlyFileIsNeitherReplacedNorDeleted) {
    const ScratchFolder folder;
    const RString path = folder / "settings.xml";
    RXmlItem("old").SaveToFile(path);
    // On POSIX, the folder's rights decide whether a file may be deleted or renamed over, not the
    // file's own mode. A save that puts a new file in place of the old one therefore has to look
    // at this mode itself.
    fs::permissions(platform::ToNativePath(path.View()), fs::perms::owner_read);

    const auto error = Thrown([&] { RXmlItem("new").SaveToFile(path); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code, RErrorCode::CannotOpen);
    EXPECT_EQ(error->Message, "File \"" + RFileName::ToWindowsForm(path) +
                                  "\" could not be created. Make sure there is no write-protected file already "
                                  "existing.");
    // The message alone would not show that the old file survived the refused save, so its content
    // is read again.
    RXmlItem loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(loaded.GetName(), "old");
}
