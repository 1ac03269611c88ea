// Walking folders. A link is reported like any entry but never entered: it may lead out of the tree, or round in a
// circle.

#include "core/exception.h"
#include "io/file.h"
#include "platform/files.h"

namespace {

// A recursive search needs the folders even when it wants files alone; `CollectFolder` then leaves
// them out of the list.
RFlags<RFileListing> ListingFor(const RFileSearch& search) {
    RFlags<RFileListing> listing = search.Listing & RFileListing::Files;
    if (search.Recursive || search.Listing.Has(RFileListing::Folders)) listing |= RFileListing::Folders;
    return listing;
}

void CollectFolder(const RString& folder, const RString& prefix, const RFileSearch& search, RStringList& list) {
    // False from `Progress` skips this folder and what lies below it; the callers' walks go on
    // with their next entries.
    if (search.Progress && !search.Progress(folder)) return;
    RFileEnumerator walk(folder, ListingFor(search), search.Filters);
    for (RFileEntry entry; walk.Next(entry);) {
        // Two paths grow side by side: `folder` is where the disk is read, `prefix` is what the
        // list receives. With "C:/m/a" and "a", the entry "x.wav" is listed as "a/x.wav".
        const RString relative = RFileName::Combine(prefix, entry.Name);
        if (!entry.IsFolder || search.Listing.Has(RFileListing::Folders)) list.Add(relative);
        if (entry.IsFolder && search.Recursive && !entry.IsLink) {
            CollectFolder(RFileName::Combine(folder, entry.Name), relative, search, list);
        }
    }
}

void VisitFolder(const RString& folder, const std::function<void(const RString& path, bool isFolder)>& visit) {
    RFileEnumerator walk(folder, RFileListing::Both);
    for (RFileEntry entry; walk.Next(entry);) {
        const RString path = RFileName::Combine(folder, entry.Name);
        // What a folder holds is visited before the folder itself, so a visitor that deletes finds
        // it emptied already.
        if (entry.IsFolder && !entry.IsLink) VisitFolder(path, visit);
        visit(path, entry.IsFolder);
    }
}

}  // namespace

void RFile::CollectFiles(const RString& path, const RFileSearch& search, RStringList& list) {
    const RString full = NormalizePath(path);
    const RString prefix = search.Base.IsEmpty() ? full : GetRelativePath(full, NormalizePath(search.Base));
    if (IsDirectory(full)) {
        CollectFolder(full, prefix, search, list);
        // A recursive list keeps the order of the walk, with a listed folder ahead of its
        // contents.
        if (!search.Recursive) list.Sort();
        return;
    }
    if (!full.IsEmpty() && !Exists(full)) return;
    if (!search.Listing.Has(RFileListing::Files) || !RFiltersAdmit(search.Filters, full)) return;
    list.Add(prefix);
}

void RFile::ForEachFile(const RString& path, const std::function<void(const RString& path, bool isFolder)>& visit,
                        bool skipSelf) {
    // The empty path would stand for every drive.
    if (path.IsEmpty()) RThrow(RErrorCode::InvalidArgument, "Could not access path \"{0}\" to get file list.", path);
    if (!IsDirectory(path)) {
        visit(path, false);
        return;
    }
    const std::optional<platform::FileInfo> info = platform::QueryFile(path);
    // A link given as `path` is reported without being entered, unless `skipSelf` asks for its
    // contents alone.
    if (skipSelf || !(info && info->IsLink)) VisitFolder(path, visit);
    if (!skipSelf) visit(path, true);
}
