/*
 * Makes folder links and read-only files for file-system tests on Windows. MakeFolderLink tries a
 * symbolic link first and checks that one really stands there. Failing that, it removes the folder
 * the attempt may have left, and MakeJunction writes the reparse data of a junction onto a new
 * empty folder.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <winioctl.h>

#include <cstring>
#include <string>

#include "support/io/scratch.h"

namespace {

std::wstring Wide(const RString& text) {
    return {text.begin(), text.end()};
}

bool IsReparsePoint(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would
    // pass for a reparse point.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The layout of a mount point's reparse data, which the SDK headers of MinGW leave out.
struct MountPointData {
    DWORD Tag;
    WORD DataLength;
    WORD Reserved;
    WORD SubstituteOffset;
    WORD SubstituteLength;
    WORD PrintOffset;
    WORD PrintLength;
    wchar_t Paths[1024];
};

bool MakeJunction(const std::wstring& link, std::wstring target) {
    if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
    for (wchar_t& character : target) {
        // Windows does not normalise a path behind the prefix added below, so a forward slash
        // would not separate folders there.
        if (character == L'/') character = L'\\';
    }
    const std::wstring substitute = L"\\??\\" + target;
    MountPointData data = {};
    data.Tag = IO_REPARSE_TAG_MOUNT_POINT;
    data.SubstituteLength = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
    // Offsets and lengths count bytes, and the lengths leave out the closing zero. The target C:\a
    // makes a substitute of 8 characters: length 16, print offset 18, print length 8.
    data.PrintOffset = data.SubstituteLength + sizeof(wchar_t);
    data.PrintLength = static_cast<WORD>(target.size() * sizeof(wchar_t));
    std::memcpy(data.Paths, substitute.c_str(), (substitute.size() + 1) * sizeof(wchar_t));
    std::memcpy(data.Paths + substitute.size() + 1, target.c_str(), (target.size() + 1) * sizeof(wchar_t));
    // Counts the four WORD fields before the names, then both names with their closing zeros: 8 +
    // 18 + 8 + 2 = 36 for C:\a.
    data.DataLength = static_cast<WORD>(4 * sizeof(WORD) + data.PrintOffset + data.PrintLength + sizeof(wchar_t));

    // CreateFileW opens a folder only with backup semantics. The other flag opens the link itself
    // instead of following it.
    const HANDLE handle = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    DWORD returned = 0;
    // DataLength leaves out Tag, itself and Reserved, which take 4 + 2 + 2 = 8 bytes.
    const DWORD size = data.DataLength + 8;
    const bool made = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, &data, size, nullptr, 0, &returned, nullptr);
    CloseHandle(handle);
    if (!made) {
        // RemoveDirectoryW can change the last error, so the earlier one is put back for the
        // caller.
        const DWORD error = GetLastError();
        RemoveDirectoryW(link.c_str());
        SetLastError(error);
    }
    return made;
}

}  // namespace

bool ScratchTest::MakeFolderLink(const RString& link, const RString& target) {
    const std::wstring linkName = Wide(link);
    // Success alone is not enough: where the call reports it but no reparse point exists, the
    // junction is tried.
    if (CreateSymbolicLinkW(linkName.c_str(), Wide(target).c_str(),
                            SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
        IsReparsePoint(linkName)) {
        return true;
    }
    // CreateDirectoryW in MakeJunction fails when something already stands at the path.
    RemoveDirectoryW(linkName.c_str());
    return MakeJunction(linkName, Wide(target));
}

void ScratchTest::MakeReadOnly(const RString& path) {
    ASSERT_TRUE(SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
}
