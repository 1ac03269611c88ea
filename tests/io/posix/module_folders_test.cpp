// Only where the drive is a scratch folder: elsewhere these would make the user's real folders.

#include "io/file.h"
#include "io/module.h"
#include "support/core/printers.h"
#include "support/io/scratch.h"

namespace {

using Modules = ScratchTest;

}  // namespace

TEST(ModuleFolders, AreNoneWithoutAUserFolder) {
    // Nothing is mounted, so the system knows no folder of the user.
    EXPECT_EQ(RModule::GetDataPath("Syncor"_s), u"");
    EXPECT_EQ(RModule::GetGlobalDataPath(), u"");
}

TEST_F(Modules, MakesDataFoldersOnRequest) {
    const RString path = RModule::GetDataPath("Syncor"_s);
    EXPECT_EQ(path, RFileName::Combine(RFile::GetSystemPath(RSystemPath::UserData), "Syncor"_s));
    EXPECT_TRUE(RFile::IsDirectory(path));
    EXPECT_TRUE(RModule::GetGlobalDataPath().EndsWith("Korvane/Data"_s));
    EXPECT_TRUE(RFile::IsDirectory(RModule::GetGlobalDataPath()));
}
