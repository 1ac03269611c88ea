#pragma once

#include "core/exception.h"
#include "io/file_name.h"

/// Throws a file-system failure: the translated message, with the paths as Windows writes them, a blank and the
/// system's reason, which is read first so that nothing in between can change it.
template <typename... Paths>
[[noreturn]] void RThrowFileError(const RString& pattern, const Paths&... paths) {
    const RString reason = RGetLastErrorText();
    throw RException(RFormat(RTranslate(pattern), RFileName::ToWindowsForm(paths)...) + u' ' + reason,
                     RErrorCode::CannotOpen);
}
