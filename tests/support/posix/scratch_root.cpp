/*
 * Makes a temporary folder on the first call, mounts it as the drive and removes it when the
 * process exits. Later calls find the folder's name set and reuse the drive.
 */
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/posix/drive.h"
#include "support/scratch_folder.h"

namespace {

/// The folder that holds the drive, which goes when the test ends.
std::string& DriveFolder() {
    static std::string folder;
    return folder;
}

void RemoveDrive() {
    std::error_code ignored;
    std::filesystem::remove_all(DriveFolder(), ignored);
}

}  // namespace

RString ScratchRoot() {
    if (DriveFolder().empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "syncor-drive-XXXXXX").string();
        // Replaces the X's in place, so `pattern` then holds the real name.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("No folder for the drive");
        DriveFolder() = pattern;
        std::atexit(RemoveDrive);
        platform::MountDrive(pattern);
    }
    return "C:"_s;
}
