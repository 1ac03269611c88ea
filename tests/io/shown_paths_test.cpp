// What the file layer tells a user names each path as Windows writes it, whatever form the path had.

#include <functional>
#include <vector>

#include "io/file.h"
#include "io/file_enumerator.h"
#include "io/file_name.h"
#include "io/file_stream.h"
#include "io/xml_item.h"
#include "support/core/printers.h"
#include "support/io/scratch.h"

namespace {

using ShownPaths = ScratchTest;

// Provokes one failure after another and looks into each message for the paths it has to name, in
// Windows form and in quotes.
TEST_F(ShownPaths, EveryFailureNamesItsPathsAsWindowsWritesThem) {
    // The plain file stands where some cases need a folder, and the folder gets a file so that it
    // cannot be removed.
    WriteFile(At("file"), "x");
    RFile::CreatePath(At("folder"));
    WriteFile(At("folder/x"), "x");
    WriteFile(At("locked.xml"), "<a/>");
    // Comes after the writing, which a read-only file would not allow.
    MakeReadOnly(At("locked.xml"));
    // What names the case in a failed check, Fail is the call that must throw, and Paths are those
    // that the one message has to contain.
    struct Case {
        const char* What;
        std::function<void()> Fail;
        std::vector<RString> Paths;
    };
    // The cases differ in which path they blame: CreateFolder names the folder it was asked for,
    // CreatePath the file that stands in its way, and a rename both of its ends.
    const Case cases[] = {
        {"a folder under a file", [&] { RFile::CreateFolder(At("file/sub")); }, {At("file/sub")}},
        {"a path under a file", [&] { RFile::CreatePath(At("file/sub")); }, {At("file")}},
        {"a rename", [&] { RFile::Rename(At("none"), At("other")); }, {At("none"), At("other")}},
        {"a deletion", [&] { RFile::Delete(At("none")); }, {At("none")}},
        {"a folder that is not empty", [&] { RFile::RemoveFolder(At("folder")); }, {At("folder")}},
        {"a listing", [&] { RFileEnumerator listing(At("none"), RFileListing::Files); }, {At("none")}},
        {"a file to read", [&] { RStdFileStream file(At("none")); }, {At("none")}},
        {"a file to create", [&] { RStdFileStream file(At("none/x"), RFileMode::Create); }, {At("none/x")}},
        {"a read-only file to replace", [&] { RXmlItem("a").SaveToFile(At("locked.xml")); }, {At("locked.xml")}},
        {"a file to save in no folder", [&] { RXmlItem("a").SaveToFile(At("none/a.xml")); }, {At("none/a.xml")}},
    };
    for (const Case& test : cases) {
        const std::optional<RException> error = Thrown(test.Fail);
        // Stops here if nothing was thrown, since the lines below look into the error.
        ASSERT_TRUE(error) << test.What;
        for (const RString& path : test.Paths) {
            // The quotes on both sides make the match exact: a message that named file\sub would
            // not pass for one that names file.
            EXPECT_TRUE(error->Message.Contains("\""_s + RFileName::ToWindowsForm(path) + u'"'))
                << test.What << ": " << error->Message;
        }
        // No forward slash may be left anywhere, which also catches a path that the list does not
        // mention.
        EXPECT_FALSE(error->Message.Contains(u'/')) << test.What << ": " << error->Message;
    }
}

}  // namespace
