// Links that the system made, seen through its own calls.

#include "io/file.h"
#include "io/file_stream.h"
#include "support/core/printers.h"

TEST(FileLinks, ADeletedTreeLeavesTheTargetOfItsLinkAlone) {
    const RString folder = RFile::NormalizePath("fixtures/io/win32/links"_s);
    const RString tree = folder + "/tree";
    const RString precious = folder + "/kept/precious";
    ASSERT_TRUE(RFile::Exists(precious));
    if (!RFile::Exists(tree + "/link")) GTEST_SKIP() << "An earlier run has removed the link.";

    RStdFileStream(tree + "/own", RFileMode::Create).Close();
    RStringList found;
    RFile::CollectFiles(tree, {.Listing = RFileListing::Both, .Recursive = true, .Base = tree}, found);
    EXPECT_EQ(std::vector<RString>(found.begin(), found.end()), (std::vector<RString>{"link", "own"}));

    // Wine cannot remove a link that the host system made, so each failure is kept and the walk goes on. Had it entered
    // the link, it would have deleted what lies behind it.
    std::vector<RString> failed;
    RFile::ForEachFile(tree, [&](const RString& path, bool isFolder) {
        try {
            RFile::DeleteEntry(path, isFolder);
        } catch (const RException&) {
            failed.push_back(path);
        }
    });
    EXPECT_TRUE(RFile::Exists(precious));
    EXPECT_FALSE(RFile::Exists(tree + "/own"));
    for (const RString& path : failed) EXPECT_TRUE(path == tree + "/link" || path == tree) << path;
}
