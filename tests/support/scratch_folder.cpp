/*
 * Makes a randomly named folder under `ScratchRoot` and deletes its whole tree in the destructor.
 */
#include "support/scratch_folder.h"

#include <stdexcept>

#include "core/library.h"
#include "platform/files.h"

namespace {

void RemoveTree(const std::u16string& path) {
    if (const auto reader = platform::FolderReader::Open(path)) {
        while (const auto entry = reader->Next()) {
            const std::u16string inner = path + u'/' + entry->Name;
            // A link is never followed, so what it points to outside the scratch folder survives.
            // If it can't be removed as a file, it is removed as a folder.
            if (entry->IsFolder && !entry->IsLink) {
                RemoveTree(inner);
            } else if (!platform::RemoveFile(inner)) {
                platform::RemoveFolder(inner);
            }
        }
    }
    platform::RemoveFolder(path);
}

}  // namespace

ScratchFolder::ScratchFolder() {
    constexpr int32_t kAttempts = 100;
    for (int32_t attempt = 0; attempt < kAttempts && Path.IsEmpty(); ++attempt) {
        // The shift keeps the top 24 bits of the seed. Should the folder not be created, the next
        // attempt draws another name.
        const RString path = ScratchRoot() + "/Scratch " + RString::Number(RLibrary::NextRandomSeed64() >> 40, 16);
        if (platform::CreateFolder(path.View())) Path = path;
    }
    if (Path.IsEmpty()) throw std::runtime_error("No scratch folder");
}

ScratchFolder::~ScratchFolder() {
    RemoveTree(std::u16string(Path.View()));
}
