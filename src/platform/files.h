#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Files and folders. Paths may use either separator, and those that come back are as the system writes them. After a
// failure `LastErrorText` says why.
namespace platform {

struct FileInfo {
    bool IsFolder = false;
    bool IsLink = false;  ///< A symbolic link or a junction.
    bool IsReadOnly = false;
};

std::optional<FileInfo> QueryFile(std::u16string_view path);

bool CreateFolder(std::u16string_view path);

/// The folder must be empty, or a link, whose target stays.
bool RemoveFolder(std::u16string_view path);

/// Removes a read-only file too.
bool RemoveFile(std::u16string_view path);

/// Fails when `to` exists.
bool RenameFile(std::u16string_view from, std::u16string_view to);

/// Puts `from` in the place of `to` in one step.
bool RenameOver(std::u16string_view from, std::u16string_view to);

struct FolderEntry {
    std::u16string Name;
    bool IsFolder = false;
    bool IsLink = false;
};

/// One pass over a folder, without "." and "..". Entries that it has returned may be deleted meanwhile.
class FolderReader {
public:
    /// A folder that cannot be read has no entries.
    static std::unique_ptr<FolderReader> Open(std::u16string_view path);

    virtual ~FolderReader() = default;
    virtual std::optional<FolderEntry> Next() = 0;
};

std::u16string DriveLetters();
bool IsDriveReady(char16_t letter);

/// The values are the shell's folder numbers.
enum class SpecialFolder {
    UserPrograms = 2,
    UserDocuments = 5,
    UserStartMenu = 11,
    UserDesktop = 16,
    Fonts = 20,
    CommonStartMenu = 22,
    CommonPrograms = 23,
    CommonDesktop = 25,
    UserData = 26,
    CommonData = 35,
    Windows = 36,
    ProgramFiles = 38,
    CommonFiles = 43,
    CommonDocuments = 46,
};

std::optional<std::u16string> FindSpecialFolder(SpecialFolder folder);
std::optional<std::u16string> TemporaryFolder();
std::u16string CurrentFolder();

// What <cstdio> lacks: wide names, 64-bit positions, truncation, and writing through to the disk.
std::FILE* OpenFile(std::u16string_view path, std::string_view mode);
bool SeekFile(std::FILE* file, int64_t offset, int origin);
int64_t TellFile(std::FILE* file);
bool ResizeFile(std::FILE* file, int64_t size);
bool CommitFile(std::FILE* file);

}  // namespace platform
