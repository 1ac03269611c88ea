#include "io/file.h"

#include "core/exception.h"
#include "io/file_error.h"
#include "platform/files.h"

namespace {

using platform::SpecialFolder;

struct SystemPlace {
    const char* Name;
    SpecialFolder Folder;
};

// Indexed by `RSystemPath`. The temporary folder has a query of its own.
constexpr SystemPlace kSystemPlaces[] = {
    {"data", SpecialFolder::CommonData},
    {"userdata", SpecialFolder::UserData},
    {"user", SpecialFolder::UserDocuments},
    {"documents", SpecialFolder::CommonDocuments},
    {"userdocuments", SpecialFolder::UserDocuments},
    {"programfiles", SpecialFolder::ProgramFiles},
    {"components", SpecialFolder::CommonFiles},
    {"startmenu", SpecialFolder::CommonStartMenu},
    {"userstartmenu", SpecialFolder::UserStartMenu},
    {"startmenuprograms", SpecialFolder::CommonPrograms},
    {"userstartmenuprograms", SpecialFolder::UserPrograms},
    {"desktop", SpecialFolder::CommonDesktop},
    {"userdesktop", SpecialFolder::UserDesktop},
    {"system", SpecialFolder::Windows},
    {"fonts", SpecialFolder::Fonts},
    {"temp", SpecialFolder::Windows},
};

constexpr auto kMakersFolder = "Korvane";

// The framework form of an absolute path.
RString Tidy(RString path) {
    path.ReplaceChar(u'\\', u"/"_s);
    if (path.EndsWith(u"/"_s)) path.Delete(path.GetLength() - 1);
    return path;
}

}  // namespace

RString RFile::NormalizePath(const RString& path) {
    if (path.IsEmpty()) return path;
    // A drive letter and ":", or two separators in front of a server's name.
    const bool absolute = RFileName::GetRootLength(path) > 0;
    return Tidy(absolute ? path : GetCurrentDirectory() + u'/' + path);
}

RString RFile::GetCurrentDirectory() {
    // Always absolute, a network folder included, so it is only tidied.
    return Tidy(RString(platform::CurrentFolder()));
}

RString RFile::GetRelativePath(const RString& path, const RString& base) {
    // Case does not matter to the file system, but an accent makes another name.
    const auto same = [](const RString& a, const RString& b) { return a.ToLower() == b.ToLower(); };
    if (same(path, base)) return {};

    const RStringList pathParts = path.Split(u'/');
    const RStringList baseParts = base.Split(u'/');
    int32_t shared = 0;
    while (shared < pathParts.GetCount() && shared < baseParts.GetCount() &&
           same(pathParts[shared], baseParts[shared])) {
        ++shared;
    }
    if (shared == 0) return path;

    RString relative;
    for (int32_t index = shared; index < baseParts.GetCount(); ++index) relative = RFileName::Combine(relative, ".."_s);
    for (int32_t index = shared; index < pathParts.GetCount(); ++index) {
        relative = RFileName::Combine(relative, pathParts[index]);
    }
    return relative;
}

RString RFile::GetSystemPath(RSystemPath kind) {
    if (kind == RSystemPath::Temp) {
        const std::optional<std::u16string> temporary = platform::TemporaryFolder();
        if (!temporary) return RFileName::Combine(GetSystemPath(RSystemPath::System), "temp"_s);
        return NormalizePath(RString(*temporary));
    }
    const std::optional<std::u16string> folder =
        platform::FindSpecialFolder(kSystemPlaces[static_cast<int32_t>(kind)].Folder);
    if (!folder) {
        if (kind == RSystemPath::Documents) return GetSystemPath(RSystemPath::UserDocuments);
        RThrowFileError("Could not retrieve system path.");
    }
    RString path = NormalizePath(RString(*folder));
    switch (kind) {
        case RSystemPath::User: return RFileName::GetDirectory(path);
        case RSystemPath::Data:
        case RSystemPath::UserData: return RFileName::Combine(path, RString(kMakersFolder));
        default: return path;
    }
}

RString RFile::GetSystemPathName(RSystemPath kind) {
    return RString(kSystemPlaces[static_cast<int32_t>(kind)].Name);
}

void RFile::GetLogicalDrives(RStringList& list) {
    for (const char16_t letter : platform::DriveLetters()) list.Add(RString(letter) + u':');
}

bool RFile::Exists(const RString& path) {
    return path.IsEmpty() || platform::QueryFile(path).has_value();
}

bool RFile::IsDirectory(const RString& path) {
    if (path.IsEmpty() || RFileName::IsBareDrive(path)) return true;
    const std::optional<platform::FileInfo> info = platform::QueryFile(path);
    return info && info->IsFolder;
}

bool RFile::IsDirectoryAccessible(const RString& path) {
    if (path.IsEmpty()) return true;
    // A server answers for its shares when it is asked for the folder itself.
    if (path[1] == u':' && !platform::IsDriveReady(path[0])) return false;
    return IsDirectory(path);
}

void RFile::CreateFolder(const RString& path) {
    if (IsDirectory(path)) return;
    // Another process or thread may make the same folder between the test and the creation: that is no failure.
    if (!platform::CreateFolder(path) && !IsDirectory(path)) {
        RThrowFileError("Could not create path \"{0}\".", path);
    }
}

void RFile::CreatePath(const RString& path) {
    if (IsDirectory(path)) return;
    const int32_t root = RFileName::GetRootLength(path);
    for (int32_t position = path.Find(u'/', root + 1); position > 0; position = path.Find(u'/', position + 1)) {
        CreateFolder(path.Left(position));
    }
    CreateFolder(path);
    if (!IsDirectory(path)) RThrowFileError("Could not create path \"{0}\".", path);
}

void RFile::Rename(const RString& from, const RString& to) {
    // Only the identical text: a change of case or of accents is a change of name.
    if (from == to) return;
    if (!platform::RenameFile(from, to)) RThrowFileError("Could not rename file \"{0}\" to \"{1}\".", from, to);
}

void RFile::Delete(const RString& path) {
    if (!platform::RemoveFile(path)) RThrowFileError("Could not delete file \"{0}\".", path);
}

void RFile::RemoveFolder(const RString& path) {
    if (!platform::RemoveFolder(path)) RThrowFileError("Could not remove directory \"{0}\".", path);
}

void RFile::DeleteEntry(const RString& path, bool isFolder) {
    if (isFolder) {
        RemoveFolder(path);
    } else {
        Delete(path);
    }
}
