/*
 * Makes folder links and read-only files for file-system tests through POSIX calls, after turning
 * each path into its native form.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/drive.h"
#include "support/io/scratch.h"

bool ScratchTest::MakeFolderLink(const RString& link, const RString& target) {
    return symlink(platform::ToNativePath(target).c_str(), platform::ToNativePath(link).c_str()) == 0;
}

void ScratchTest::MakeReadOnly(const RString& path) {
    ASSERT_EQ(chmod(platform::ToNativePath(path).c_str(), 0444), 0);
}
