/*
 * Copies a file's contents into a stream, returning quietly when the path is missing or a folder.
 */
#include "io/file.h"
#include "io/file_stream.h"
#include "platform/files.h"

void RFile::CopyToStream(const RString& path, RStream& destination) {
    const std::optional<platform::FileInfo> info = platform::QueryFile(path);
    if (!info || info->IsFolder) return;
    RStdFileStream file(path, RFileMode::Read);
    file.CopyTo(destination);
}
