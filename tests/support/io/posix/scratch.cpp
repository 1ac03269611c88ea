#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/posix/drive.h"
#include "support/io/scratch.h"

namespace {

std::string& NativeRoot() {
    static std::string root;
    return root;
}

}  // namespace

RString MountScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "syncor-drive-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    NativeRoot() = pattern;
    platform::MountDrive(pattern);
    std::filesystem::create_directory(pattern + "/Scratch");
    return "C:/Scratch"_s;
}

// Links are removed, never followed.
void RemoveScratchFolder(const RString&) {
    std::error_code ignored;
    std::filesystem::remove_all(NativeRoot(), ignored);
}

bool ScratchTest::MakeFolderLink(const RString& link, const RString& target) {
    return symlink(platform::ToNativePath(target).c_str(), platform::ToNativePath(link).c_str()) == 0;
}
