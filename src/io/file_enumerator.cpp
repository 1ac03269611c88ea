/*
 * Walks one folder entry by entry, or the list of drives when the path is empty. The constructor
 * fills either Drives or Reader, and Next draws from whichever it finds, passing folder entries
 * through Accepts.
 */
#include "io/file_enumerator.h"

#include "io/file.h"
#include "io/file_error.h"
#include "platform/files.h"

RFileEnumerator::RFileEnumerator(const RString& path, RFlags<RFileListing> listing, const RFileFilterList* filters)
    : Listing(listing), Filters(filters) {
    if (path.IsEmpty()) {
        // Without the folder flag Drives stays empty and Reader null, so the first Next returns
        // false.
        if (Listing.Has(RFileListing::Folders)) RFile::GetLogicalDrives(Drives);
        return;
    }
    if (!RFile::IsDirectoryAccessible(path)) RThrowFileError("Could not access path \"{0}\" to get file list.", path);
    Reader = platform::FolderReader::Open(path);
}

RFileEnumerator::~RFileEnumerator() = default;

bool RFileEnumerator::Next(RFileEntry& entry) {
    if (!Drives.IsEmpty()) {
        entry = {.Name = Drives[0], .IsFolder = true};
        Drives.RemoveAt(0);
        return true;
    }
    while (Reader) {
        std::optional<platform::FolderEntry> found = Reader->Next();
        if (!found) {
            // Dropping the reader ends the walk for good: later calls skip the loop and return
            // false again.
            Reader.reset();
            break;
        }
        entry = {.Name = RString(found->Name), .IsFolder = found->IsFolder, .IsLink = found->IsLink};
        if (Accepts(entry)) return true;
    }
    return false;
}

bool RFileEnumerator::Accepts(const RFileEntry& entry) const {
    if (entry.IsFolder) return Listing.Has(RFileListing::Folders);
    return Listing.Has(RFileListing::Files) && RFiltersAdmit(Filters, entry.Name);
}
