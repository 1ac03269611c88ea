// Saving and reading whole files.

#include <atomic>

#include "core/exception.h"
#include "io/file.h"
#include "io/file_error.h"
#include "io/file_stream.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace {

constexpr auto kCannotCreate =
    "File \"{0}\" could not be created. Make sure there is no write-protected file already existing.";

// Beside the target, so that replacing it is one step on one drive. Several instances may save one file at once.
RString TemporaryNameFor(const RString& path) {
    static std::atomic<uint32_t> counter = 0;
    const uint32_t unique = counter.fetch_add(1) * 0x9E3779B9u ^ platform::TickCount();
    return path + u".~"_s + RString::Number(unique, 16) + u".tmp"_s;
}

}  // namespace

void RFile::Save(const RString& path, const std::function<void(RStream& file)>& write) {
    // The old file stays, so the stream would not say why it cannot be replaced.
    const std::optional<platform::FileInfo> old = platform::QueryFile(path);
    if (old && (old->IsReadOnly || old->IsFolder)) {
        RThrow(RErrorCode::CannotOpen, kCannotCreate, path);
    }
    const RString temporary = TemporaryNameFor(path);
    try {
        RStdFileStream file(temporary, RFileMode::Create);
        write(file);
        file.Close();
        if (!platform::RenameOver(temporary, path)) {
            RThrowFileError(kCannotCreate, path);
        }
    } catch (...) {
        platform::RemoveFile(temporary);
        throw;
    }
}

void RFile::CopyToStream(const RString& path, RStream& destination) {
    const std::optional<platform::FileInfo> info = platform::QueryFile(path);
    if (!info || info->IsFolder) return;
    RStdFileStream file(path, RFileMode::Read);
    file.CopyTo(destination);
}
