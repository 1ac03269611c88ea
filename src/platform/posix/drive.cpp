/*
 * Maps Windows paths onto a native folder that plays drive C:. MountDrive names that folder and
 * has to run first, as ToNativePath gives an empty string until then. A path loses its drive
 * letter, has its "." and ".." settled as text, and is then looked up below the root one component
 * at a time. The special, temporary and current folders are fixed paths on the same drive.
 */
#include "platform/posix/drive.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/files.h"
#include "platform/posix/utf8.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

struct Place {
    SpecialFolder Folder;
    std::u16string_view Path;
};

// Needs an entry for each value of SpecialFolder, since FindSpecialFolder uses what it finds
// without a check for a miss.
constexpr Place kPlaces[] = {
    {SpecialFolder::UserPrograms, u"C:\\Users\\User\\Start Menu\\Programs"},
    {SpecialFolder::UserDocuments, u"C:\\Users\\User\\Documents"},
    {SpecialFolder::UserStartMenu, u"C:\\Users\\User\\Start Menu"},
    {SpecialFolder::UserDesktop, u"C:\\Users\\User\\Desktop"},
    {SpecialFolder::Fonts, u"C:\\Windows\\Fonts"},
    {SpecialFolder::CommonStartMenu, u"C:\\ProgramData\\Start Menu"},
    {SpecialFolder::CommonPrograms, u"C:\\ProgramData\\Start Menu\\Programs"},
    {SpecialFolder::CommonDesktop, u"C:\\Users\\Public\\Desktop"},
    {SpecialFolder::UserData, u"C:\\Users\\User\\AppData"},
    {SpecialFolder::CommonData, u"C:\\ProgramData"},
    {SpecialFolder::Windows, u"C:\\Windows"},
    {SpecialFolder::ProgramFiles, u"C:\\Program Files"},
    {SpecialFolder::CommonFiles, u"C:\\Program Files\\Common Files"},
    {SpecialFolder::CommonDocuments, u"C:\\Users\\Public\\Documents"},
};

constexpr std::u16string_view kTemporaryFolder = u"C:\\Temp\\";
constexpr std::u16string_view kCurrentFolder = u"C:\\Work";

// Never destroyed: static objects save their files while the process ends.
std::string& Root() {
    static auto* root = new std::string;
    return *root;
}

// Splits at slashes and drops empty names: "a/./b//../c" gives a and c. A ".." with nothing before
// it is ignored, so "../x" gives x.
std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> components;
    std::istringstream text(path);
    for (std::string name; std::getline(text, name, '/');) {
        if (name == "..") {
            if (!components.empty()) components.pop_back();
        } else if (!name.empty() && name != ".") {
            components.push_back(name);
        }
    }
    return components;
}

// The exact spelling wins and spares a listing of the folder. When nothing matches, the path keeps
// the spelling asked for, which is what a file about to be created needs. A folder that cannot be
// listed counts as empty.
std::string FindIgnoringCase(const std::string& folder, const std::string& name) {
    std::string exact = folder + '/' + name;
    if (access(exact.c_str(), F_OK) == 0) return exact;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored)) {
        if (strcasecmp(entry.path().filename().c_str(), name.c_str()) == 0) return entry.path();
    }
    return exact;
}

std::optional<std::u16string> IfPresent(std::u16string_view path) {
    if (!QueryFile(path)) return std::nullopt;
    return std::u16string(path);
}

}  // namespace

void MountDrive(const std::string& nativeFolder) {
    // Has to come first, because ToNativePath builds on it in the lines below. Missing parents are
    // created along the way, so the order of the table does not matter.
    Root() = nativeFolder;
    for (const Place& place : kPlaces) fs::create_directories(ToNativePath(place.Path));
    fs::create_directories(ToNativePath(kTemporaryFolder));
    fs::create_directories(ToNativePath(kCurrentFolder));
}

std::string ToNativePath(std::u16string_view path) {
    std::string text = ToUtf8(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    // Two leading slashes mark a network path, which lies on no drive.
    if (Root().empty() || text.empty() || text.starts_with("//")) return {};

    if (text.size() >= 2 && text[1] == ':') {
        if (!IsDriveReady(path[0])) return {};
        text.erase(0, 2);
    } else if (text[0] != '/') {
        // Recurses only once, since the current folder begins with a drive: "a.txt" becomes
        // "C:\Work/a.txt".
        return ToNativePath(CurrentFolder().append(u"/").append(path));
    }
    // Must follow the removal of the drive letter, whose colon would be refused here. Windows
    // allows none of these characters in a name.
    if (text.find_first_of("<>:\"|?*") != text.npos) return {};

    std::string native = Root();
    // Each look-up starts in the folder that the previous one found, so the case may differ at
    // every level.
    for (const std::string& name : Components(text)) native = FindIgnoringCase(native, name);
    return native;
}

std::u16string DriveLetters() {
    return Root().empty() ? u"" : u"C";
}

bool IsDriveReady(char16_t letter) {
    if (!Root().empty() && (letter == u'C' || letter == u'c')) return true;
    // Set both for a foreign letter and for a drive that is not mounted yet.
    errno = ENODEV;
    return false;
}

std::optional<std::u16string> FindSpecialFolder(SpecialFolder folder) {
    const auto* place = std::find_if(std::begin(kPlaces), std::end(kPlaces),
                                     [folder](const Place& candidate) { return candidate.Folder == folder; });
    return IfPresent(place->Path);
}

std::optional<std::u16string> TemporaryFolder() {
    return IfPresent(kTemporaryFolder);
}

std::u16string CurrentFolder() {
    return std::u16string(kCurrentFolder);
}

}  // namespace platform
