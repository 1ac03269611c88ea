#pragma once

#include "core/exception.h"

/// Throws a file-system failure: the translated message, a blank and the system's reason, which is read first so that
/// nothing in between can change it.
template <typename... Arguments>
[[noreturn]] void RThrowFileError(const RString& pattern, const Arguments&... arguments) {
    const RString reason = RGetLastErrorText();
    throw RException(RFormat(RTranslate(pattern), arguments...) + u' ' + reason, RErrorCode::CannotOpen);
}
