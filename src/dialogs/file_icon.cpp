#include "dialogs/file_icon.h"

#include <vector>

#include "core/entry_guard.h"
#include "core/exception.h"
#include "core/thread_checks.h"
#include "graphics/bitmap.h"
#include "io/file.h"
#include "io/file_stream.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "values/enum_names.h"

namespace {

constexpr int32_t kLargestSmallIcon = 24;

// The whole file, or nothing when it is larger than `limit` bytes. Throws when it cannot be read.
std::optional<std::vector<uint8_t>> ReadBounded(const RString& path, int64_t limit) {
    RStdFileStream file(path);
    const int64_t size = file.GetSize();
    if (size < 0 || size > limit) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (size > 0 && file.Read(bytes.data(), static_cast<int32_t>(size)) != size) return std::nullopt;
    return bytes;
}

uint32_t ReadBigEndian(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// The size that the PNG header announces must fit, before anything is decoded.
bool AnnouncesFittingPicture(const std::vector<uint8_t>& bytes) {
    // The signature, then the first chunk, which must be the header: length, "IHDR", width and height.
    constexpr size_t kWidthAt = 16, kHeightAt = 20;
    if (bytes.size() < kHeightAt + 4) return false;
    const uint32_t width = ReadBigEndian(bytes, kWidthAt), height = ReadBigEndian(bytes, kHeightAt);
    return width >= 1 && height >= 1 && width <= uint32_t{RFileIcon::kMaxSide} &&
           height <= uint32_t{RFileIcon::kMaxSide};
}

}  // namespace

void RFileIcon::Load(const RString& path, RBitmap& icon, int32_t size) {
    R_ASSERT_GUI_THREAD();
    if (RFile::IsDirectoryAccessible(path) && LoadDirectoryIcon(path, icon)) return;
    LoadShellIcon(path, icon, size);
}

bool RFileIcon::LoadDirectoryIcon(const RString& folder, RBitmap& icon) {
    // Up through the folders above, to the drive itself, whose name joined with the icon's names its root's file.
    for (RString level = folder; !level.IsEmpty(); level = RFileName::GetDirectory(level)) {
        const RString candidate = RFileName::Combine(level, RString(kDirectoryIconName));
        if (RFile::Exists(candidate) && LoadImage(candidate, icon)) return true;
    }
    return false;
}

bool RFileIcon::LoadImage(const RString& file, RBitmap& icon) {
    try {
        const std::optional<std::vector<uint8_t>> bytes = ReadBounded(file, kMaxFileBytes);
        if (!bytes || !AnnouncesFittingPicture(*bytes)) return false;
        // Into a picture of its own, so that a damaged file leaves the icon as it was.
        RBitmap picture;
        RMemoryStream stream(*bytes);
        picture.LoadPNG(stream);
        if (picture.GetWidth() < 1 || picture.GetHeight() < 1) return false;
        icon = std::move(picture);
        return true;
    } catch (const RException&) {
        return false;
    }
}

void RFileIcon::LoadShellIcon(RString path, RBitmap& icon, int32_t size) {
    if (path.IsEmpty() || RFileName::IsBareDrive(path)) {
        path.Append(u'/');
    } else if (const std::optional<platform::FileInfo> info = platform::QueryFile(path); info && info->IsFolder) {
        path.Append(u'/');
    }
    path.ReplaceChar(u'/', u"\\"_s);
    void* handle = platform::LoadShellIcon(path.View(), size <= kLargestSmallIcon);
    if (!handle) return;
    RBitmap picture;
    if (picture.LoadFromIcon(handle)) icon = std::move(picture);
    platform::ReleaseShellIcon(handle);
}

std::optional<RStdFont> RDirectorySettings::ReadFont(const RString& folder) {
    if (folder.IsEmpty() || !RFile::IsDirectoryAccessible(folder)) return std::nullopt;
    const RString file = RFileName::Combine(folder, RString(kFileName));
    if (!RFile::Exists(file)) return std::nullopt;
    std::optional<RStdFont> font;
    RGuardEntry("Load directory settings", [&] {
        const std::optional<std::vector<uint8_t>> bytes = ReadBounded(file, kMaxFileBytes);
        if (!bytes) return;
        RXmlItem settings;
        RMemoryStream stream(*bytes);
        if (!settings.LoadFromStream(stream)) return;
        if (settings.HasAttribute("font"_s)) font = REnum<RStdFont>::FromName(settings.GetAttribute("font"_s));
    });
    return font;
}
