// The native build's drive C:, which keeps every path of a test inside one folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/files.h"
#include "platform/posix/drive.h"

namespace {

// Mounts a folder of its own as drive C: for each test and removes it afterwards.
class Drive : public testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs that run at the same time out of each other's
        // folder.
        Root = std::filesystem::temp_directory_path() / ("syncor-drive-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(Root / "Folder");
        platform::MountDrive(Root.string());
    }

    void TearDown() override { std::filesystem::remove_all(Root); }

    std::filesystem::path Root;
};

}  // namespace

TEST_F(Drive, MapsOnlyDriveCAndStaysInsideIt) {
    const std::string root = Root.string();
    // The folder is found whatever the case of its letters and takes the spelling on the disk,
    // while the missing x.txt keeps the one it was given.
    EXPECT_EQ(platform::ToNativePath(u"C:\\folder\\x.txt"), root + "/Folder/x.txt");
    EXPECT_EQ(platform::ToNativePath(u"c:/FOLDER"), root + "/Folder");
    // Going up from the root stays at the root, so the surplus steps vanish and the rest is looked
    // up inside the mounted folder.
    EXPECT_EQ(platform::ToNativePath(u"C:/../../etc/passwd"), root + "/etc/passwd");
    EXPECT_EQ(platform::ToNativePath(u"C:/a/../../b"), root + "/b");
    EXPECT_EQ(platform::ToNativePath(u"relative"), root + "/Work/relative");
    // An empty answer means that a path has no place on the drive: another letter, a server in
    // either slash form, a colon inside a name, or no path at all.
    for (const char16_t* outside : {u"D:/x", u"//server/share/x", u"\\\\server\\share", u"C:/a:b", u""}) {
        EXPECT_EQ(platform::ToNativePath(outside), "") << std::u16string(outside).size();
    }
    EXPECT_EQ(platform::DriveLetters(), u"C");
    EXPECT_TRUE(platform::FindSpecialFolder(platform::SpecialFolder::UserData));
    EXPECT_TRUE(platform::TemporaryFolder());
}
