/*
 * Carries out file and folder operations with Win32 calls on wide paths, and with the C runtime on
 * open streams. The folder reader keeps one record read ahead, so Next hands out an entry and
 * fetches the following one. Links are told from other reparse points by their tag, which the
 * reader and QueryFile both take from a find record. Replacing a file retries for a moment, and a
 * rename that changes only case takes two steps, with a move back if the second fails.
 */
#include "platform/files.h"

#include <io.h>
#include <shlobj.h>
#include <windows.h>

#include "platform/win32/wide.h"

namespace platform {
namespace {

// Folders that a cloud service keeps are reparse points too, but they stand for no other name.
bool IsLink(const WIN32_FIND_DATAW& record) {
    // The reserved field holds the reparse tag only when this attribute is set.
    if (!(record.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    return record.dwReserved0 == 0 || IsReparseTagNameSurrogate(record.dwReserved0);
}

// The attributes alone lack the tag, so a search for this very path fetches the record. When that
// fails the tag stays unknown, and the reparse point counts as a link.
bool IsLink(const std::wstring& path, DWORD attributes) {
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    WIN32_FIND_DATAW record = {};
    const HANDLE search = FindFirstFileW(path.c_str(), &record);
    if (search == INVALID_HANDLE_VALUE) return true;
    FindClose(search);
    return IsLink(record);
}

class WindowsFolderReader final : public FolderReader {
public:
    explicit WindowsFolderReader(std::wstring path) {
        if (!path.ends_with(L'/') && !path.ends_with(L'\\')) path += L'/';
        // This already reads the first record. When the search cannot start, Next meets the
        // invalid handle and ends at once.
        Search = FindFirstFileW((path + L'*').c_str(), &Record);
    }

    ~WindowsFolderReader() override { Close(); }

    std::optional<FolderEntry> Next() override {
        while (Search != INVALID_HANDLE_VALUE) {
            // Copied out first, because FindNextFileW overwrites the record. After the last record
            // the search closes, but this entry is still returned and only the next call ends.
            FolderEntry entry{FromWide(Record.cFileName), (Record.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                              IsLink(Record)};
            if (!FindNextFileW(Search, &Record)) Close();
            if (entry.Name != u"." && entry.Name != u"..") return entry;
        }
        return std::nullopt;
    }

private:
    void Close() {
        if (Search != INVALID_HANDLE_VALUE) FindClose(Search);
        // Keeps the destructor from closing the search a second time.
        Search = INVALID_HANDLE_VALUE;
    }

    HANDLE Search;
    WIN32_FIND_DATAW Record = {};
};

// For the calls that answer with the size they need when the buffer is too small.
std::optional<std::u16string> QueryPath(DWORD(WINAPI* query)(DWORD, wchar_t*)) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // On success the length leaves out the terminator and is below the size; otherwise it is
        // the size needed. With room for 260, a path of 300 characters answers 301, the buffer
        // grows to 302, and the second call returns 300. It is a loop because the path may change
        // between calls.
        const DWORD length = query(static_cast<DWORD>(path.size()), path.data());
        if (length == 0) return std::nullopt;
        if (length < path.size()) return FromWide({path.data(), length});
        path.resize(length + 1);
    }
}

}  // namespace

std::optional<FileInfo> QueryFile(std::u16string_view path) {
    const std::wstring name = ToWide(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    return FileInfo{.IsFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                    .IsLink = IsLink(name, attributes),
                    .IsReadOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0};
}

bool CreateFolder(std::u16string_view path) {
    return CreateDirectoryW(ToWide(path).c_str(), nullptr);
}

bool RemoveFolder(std::u16string_view path) {
    return RemoveDirectoryW(ToWide(path).c_str());
}

bool RemoveFile(std::u16string_view path) {
    const std::wstring name = ToWide(path);
    // DeleteFileW refuses a read-only file, so that attribute has to go first.
    SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
    return DeleteFileW(name.c_str());
}

// A change of case alone goes through a third name, since some file systems take the two names for one file and keep
// the old spelling.
bool RenameFile(std::u16string_view from, std::u16string_view to) {
    const std::wstring source = ToWide(from);
    const std::wstring target = ToWide(to);
    // Readme to README passes this test; two identical names do not and go straight to MoveFileW.
    const bool caseOnly =
        source != target && CompareStringOrdinal(source.c_str(), -1, target.c_str(), -1, TRUE) == CSTR_EQUAL;
    if (!caseOnly) return MoveFileW(source.c_str(), target.c_str());
    const std::wstring between = source + L".~rename";
    if (!MoveFileW(source.c_str(), between.c_str())) return false;
    if (MoveFileW(between.c_str(), target.c_str())) return true;
    // The move back could replace the error that explains the failure.
    const DWORD error = GetLastError();
    MoveFileW(between.c_str(), source.c_str());
    SetLastError(error);
    return false;
}

// Whoever has either file open blocks the step, and a virus scanner or another instance often has, for a moment.
bool RenameOver(std::u16string_view from, std::u16string_view to) {
    constexpr int kAttempts = 10;
    constexpr DWORD kPause = 20;
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(ToWide(from).c_str(), ToWide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        const DWORD error = GetLastError();
        // Only these two errors are likely to pass by waiting. Ten attempts have nine pauses
        // between them, about 180 ms in all.
        if (attempt == kAttempts || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED)) return false;
        Sleep(kPause);
    }
}

std::unique_ptr<FolderReader> FolderReader::Open(std::u16string_view path) {
    return std::make_unique<WindowsFolderReader>(ToWide(path));
}

std::u16string DriveLetters() {
    std::u16string letters;
    const DWORD drives = GetLogicalDrives();
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        // Bit 0 stands for A, so a mask of 0x0C gives CD.
        if ((drives >> (letter - u'A')) & 1) letters += letter;
    }
    return letters;
}

bool IsDriveReady(char16_t letter) {
    const wchar_t root[] = {letter, L':', L'\\', L'\0'};
    // Fails while the drive has no readable medium, such as an empty card reader. Only success
    // matters, so no details are asked for.
    return GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0);
}

std::optional<std::u16string> FindSpecialFolder(SpecialFolder folder) {
    wchar_t path[MAX_PATH];
    // The enumerators go in as CSIDL numbers and must equal them. S_FALSE, for a folder that does
    // not exist, counts as failure too.
    if (SHGetFolderPathW(nullptr, static_cast<int>(folder), nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) {
        return std::nullopt;
    }
    return FromWide(path);
}

std::optional<std::u16string> TemporaryFolder() {
    return QueryPath(GetTempPathW);
}

std::u16string CurrentFolder() {
    return QueryPath(GetCurrentDirectoryW).value_or(u"");
}

// The mode is widened byte by byte, so it has to be ASCII; rb arrives as rbN.
std::FILE* OpenFile(std::u16string_view path, std::string_view mode) {
    // "N" keeps the handle from the programs that the host starts, which would hold the file open.
    return _wfopen(ToWide(path).c_str(), (std::wstring(mode.begin(), mode.end()) + L'N').c_str());
}

bool SeekFile(std::FILE* file, int64_t offset, int origin) {
    return _fseeki64(file, offset, origin) == 0;
}

int64_t TellFile(std::FILE* file) {
    return _ftelli64(file);
}

bool ResizeFile(std::FILE* file, int64_t size) {
    // The handle still belongs to the stream and must not be closed here. The size is set beneath
    // the stream's buffer, so pending writes have to be flushed first.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    FILE_END_OF_FILE_INFO end = {};
    end.EndOfFile.QuadPart = size;
    return SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end);
}

bool CommitFile(std::FILE* file) {
    // This reaches the system's buffers and not the stream's own, so an fflush has to come first.
    return _commit(_fileno(file)) == 0;
}

}  // namespace platform
