/*
 * Carries out the file and folder calls with POSIX functions, adding checks where Windows would
 * behave differently. Paths go through ToNativePath first, and one that lies on no drive arrives
 * as an empty string, which the system refuses like a missing file. A system call that fails
 * leaves its reason in errno.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/posix/drive.h"
#include "platform/posix/utf8.h"

namespace platform {
namespace {

std::optional<FileInfo> QueryNative(const std::string& path) {
    struct stat own;
    if (lstat(path.c_str(), &own) != 0) return std::nullopt;
    struct stat target;
    // A link whose target is missing is described by its own data, so it still counts as present,
    // though not as a folder.
    if (stat(path.c_str(), &target) != 0) target = own;
    return FileInfo{
        .IsFolder = S_ISDIR(target.st_mode), .IsLink = S_ISLNK(own.st_mode), .IsReadOnly = !(target.st_mode & S_IWUSR)};
}

// Sorted by name, as the file systems of Windows list a folder.
class PosixFolderReader final : public FolderReader {
public:
    explicit PosixFolderReader(const std::string& folder) {
        std::error_code ignored;
        // The whole listing is taken here, so later changes to the folder do not disturb the pass.
        // An error leaves the list short or empty.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) Paths.push_back(entry.path());
        std::sort(Paths.begin(), Paths.end(), [](const std::string& first, const std::string& second) {
            return strcasecmp(first.c_str(), second.c_str()) < 0;
        });
    }

    std::optional<FolderEntry> Next() override {
        // Entries that have vanished since the listing are skipped, so an empty result means the
        // end and nothing else.
        while (Position < Paths.size()) {
            const std::string& path = Paths[Position++];
            if (const std::optional<FileInfo> info = QueryNative(path)) {
                return FolderEntry{FromUtf8(path.substr(path.rfind('/') + 1)), info->IsFolder, info->IsLink};
            }
        }
        return std::nullopt;
    }

private:
    std::vector<std::string> Paths;
    size_t Position = 0;
};

bool Refuse(int error) {
    errno = error;
    return false;
}

}  // namespace

std::optional<FileInfo> QueryFile(std::u16string_view path) {
    return QueryNative(ToNativePath(path));
}

bool CreateFolder(std::u16string_view path) {
    return mkdir(ToNativePath(path).c_str(), 0777) == 0;
}

bool RemoveFolder(std::u16string_view path) {
    const std::string native = ToNativePath(path);
    const std::optional<FileInfo> info = QueryNative(native);
    // A link to a folder is unlinked, because rmdir does not accept links. Everything else goes to
    // rmdir, which refuses files and folders that are not empty.
    return (info && info->IsFolder && info->IsLink ? unlink(native.c_str()) : rmdir(native.c_str())) == 0;
}

bool RemoveFile(std::u16string_view path) {
    // Deleting needs write permission for the folder and not for the file, so a read-only file
    // goes as well.
    return unlink(ToNativePath(path).c_str()) == 0;
}

bool RenameFile(std::u16string_view from, std::u16string_view to) {
    const std::string source = ToNativePath(from);
    std::string target = ToNativePath(to);
    // Renaming "a.txt" to "A.TXT" finds the same file twice. Without this branch the file would
    // stand in its own way and the call would fail with EEXIST. Two empty paths are kept out, as
    // they only mean that neither lies on a drive.
    if (target == source && !source.empty()) {
        // Only the case changes, and the look-up has found the old spelling.
        target.replace(target.rfind('/') + 1, target.npos, ToUtf8(to.substr(to.find_last_of(u"/\\") + 1)));
    } else if (QueryNative(target)) {
        return Refuse(EEXIST);
    }
    return rename(source.c_str(), target.c_str()) == 0;
}

bool RenameOver(std::u16string_view from, std::u16string_view to) {
    // POSIX replaces an existing target atomically, so the name refers to either the old file or
    // the new one at any moment.
    return rename(ToNativePath(from).c_str(), ToNativePath(to).c_str()) == 0;
}

std::unique_ptr<FolderReader> FolderReader::Open(std::u16string_view path) {
    return std::make_unique<PosixFolderReader>(ToNativePath(path));
}

std::FILE* OpenFile(std::u16string_view path, std::string_view mode) {
    const std::string native = ToNativePath(path);
    const std::optional<FileInfo> info = QueryNative(native);
    // Windows opens no folder, and a read-only file resists its administrator too.
    if (info && (info->IsFolder || (info->IsReadOnly && mode != "rb"))) {
        errno = EACCES;
        return nullptr;
    }
    // The copy supplies the terminating zero, which a string view need not have.
    return std::fopen(native.c_str(), std::string(mode).c_str());
}

bool SeekFile(std::FILE* file, int64_t offset, int origin) {
    return fseeko(file, offset, origin) == 0;
}

int64_t TellFile(std::FILE* file) {
    return ftello(file);
}

bool ResizeFile(std::FILE* file, int64_t size) {
    // Works on the descriptor below the buffer of stdio, so buffered output has to be flushed
    // beforehand. Growing a file fills the new part with zeros.
    return ftruncate(fileno(file), size) == 0;
}

// Scratch files need not survive a power cut.
bool CommitFile(std::FILE*) {
    return true;
}

}  // namespace platform
