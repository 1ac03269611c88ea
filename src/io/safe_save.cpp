#include "io/safe_save.h"

#include <optional>

#include "core/exception.h"
#include "core/library.h"
#include "io/file_name.h"
#include "io/file_stream.h"
#include "platform/files.h"

namespace {

[[noreturn]] void ThrowCannotCreate(const RString& path) {
    RThrow(RErrorCode::CannotOpen,
           "File \"{0}\" could not be created. Make sure there is no write-protected file already existing.",
           RFileName::ToWindowsForm(path));
}

/// A name beside `path` that nothing has, so that two savers of one file never write the same new file.
RString FreeNameBeside(const RString& path) {
    constexpr int32_t kAttempts = 100;
    for (int32_t attempt = 0; attempt < kAttempts; ++attempt) {
        RString name = path + ".~" + RString::Number(RLibrary::NextRandomSeed64() >> 32, 16) + ".tmp";
        if (!platform::QueryFile(name.View())) return name;
    }
    ThrowCannotCreate(path);
}

}  // namespace

void RSaveFileSafely(const RString& path, const std::function<void(RStream& file)>& write) {
    const std::optional<platform::FileInfo> old = platform::QueryFile(path.View());
    if (old && (old->IsReadOnly || old->IsFolder)) ThrowCannotCreate(path);

    const RString temporary = FreeNameBeside(path);
    RStdFileStream file;
    try {
        file.Open(temporary, RFileMode::Create);
    } catch (const RException&) {
        ThrowCannotCreate(path);
    }
    // The new file is the user's file, which is all that the user knows of.
    file.ReportAs(path);
    try {
        write(file);
        file.Commit();
        file.Close();
    } catch (...) {
        file.Abandon();
        platform::RemoveFile(temporary.View());
        throw;
    }
    if (!platform::RenameOver(temporary.View(), path.View())) {
        platform::RemoveFile(temporary.View());
        ThrowCannotCreate(path);
    }
}
