#pragma once

#include <memory>

#include "core/flags.h"
#include "core/string.h"
#include "io/file_filter.h"

namespace platform {
class FolderReader;
}

enum class RFileListing : uint8_t { Files = 1, Folders = 2, Both = Files | Folders };

struct RFileEntry {
    /// Without a path; "C:" for a drive.
    RString Name;
    bool IsFolder = false;
    /// A symbolic link or a junction. A walk that enters those may leave its tree, or never end.
    bool IsLink = false;
};

/// One walk over one folder, in the system's order. The folders of the empty path are the drives.
///
///     RFileEnumerator walk(path, RFileListing::Files);
///     for (RFileEntry entry; walk.Next(entry);) ...
class RFileEnumerator {
public:
    /// Throws when the folder cannot be reached. `filters` is borrowed, may be null and does not apply to folders.
    RFileEnumerator(const RString& path, RFlags<RFileListing> listing, const RFileFilterList* filters = nullptr);
    ~RFileEnumerator();

    /// False when nothing is left.
    bool Next(RFileEntry& entry);

private:
    bool Accepts(const RFileEntry& entry) const;

    RFlags<RFileListing> Listing;
    const RFileFilterList* Filters;
    std::unique_ptr<platform::FolderReader> Reader;
    RStringList Drives;
};
