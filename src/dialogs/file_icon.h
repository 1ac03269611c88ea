#pragma once

#include <cstdint>
#include <optional>

#include "core/string.h"
#include "values/enumerations.h"

class RBitmap;

/// The small picture of an entry of the file selection. A folder may bring its own: a PNG image named
/// ".directoryicon" in it or in a folder above it, of which the nearest wins. Every other entry shows what the
/// system's shell shows for it. Both files that folders bring are only ever read.
class RFileIcon {
public:
    RFileIcon() = delete;

    static constexpr const char* kDirectoryIconName = ".directoryicon";
    /// Larger icon files, and larger pictures, count as unreadable: a folder's picture is a small thing, and merely
    /// browsing must never decode whatever someone left in a folder.
    static constexpr int64_t kMaxFileBytes = 256 * 1024;
    static constexpr int32_t kMaxSide = 256;

    /// Fills `icon` with the picture of the file, folder or drive at `path`, and leaves it as it was when there is
    /// none. `size` only chooses the shell's small icon (24 or less) or its large one. GUI thread.
    static void Load(const RString& path, RBitmap& icon, int32_t size);

private:
    static bool LoadDirectoryIcon(const RString& folder, RBitmap& icon);
    static bool LoadImage(const RString& file, RBitmap& icon);
    static void LoadShellIcon(RString path, RBitmap& icon, int32_t size);
};

/// What a folder's ".dirsettings" says: an XML document whose root element's attribute "font" names the standard
/// font in which the directory tree shows the folder's name. It applies to that folder only.
class RDirectorySettings {
public:
    RDirectorySettings() = delete;

    static constexpr const char* kFileName = ".dirsettings";
    /// A larger file counts as unreadable.
    static constexpr int64_t kMaxFileBytes = 64 * 1024;

    /// The font that the settings of the folder name: none without settings, without "font", or when they cannot be
    /// read; a value that names no font gives `Normal`. Never throws for what the file holds.
    static std::optional<RStdFont> ReadFont(const RString& folder);
};
