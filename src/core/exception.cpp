#include "core/exception.h"

#include "core/array.h"
#include "platform/system.h"

void RThrowIndexOutOfRange() {
    RThrow("Index out of range.");
}

void RThrowNotImplemented(const RString& service) {
    RThrow(RErrorCode::NotImplemented, "Service \"{0}\" is not implemented.", service);
}

void RThrowInvalidFileContents(const RString& detail) {
    throw RException(RTranslate("Invalid file contents. ") + RTranslate(detail), RErrorCode::InvalidData);
}

RString RGetLastErrorText() {
    const std::u16string text = platform::LastErrorText();
    return text.empty() ? "No error description available."_s : RString(text);
}
