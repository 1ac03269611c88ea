#pragma once

#include "core/formatter.h"
#include "core/string.h"
#include "core/translation.h"

#include <cstdint>

/// The high byte groups the codes.
enum class RErrorCode : uint32_t {
    None = 0,
    NotImplemented = 1,
    InvalidArgument = 2,
    /// Data that cannot be read or is invalid.
    InvalidData = 256,
    /// A file or compressor that cannot be opened, created or initialised.
    CannotOpen = 257,
    /// A stream used before it was opened.
    NotInitialized = 258,
    Network = 512,
    Http = 513,
    Graphics = 768,
};

/// The one exception of the system. Thrown by value, usually through `RThrow`, and caught by reference.
class RException {
public:
    explicit RException(RString message, RErrorCode code = RErrorCode::None)
        : RException({}, std::move(message), code) {}
    RException(RString source, RString message, RErrorCode code)
        : Source(std::move(source)), Message(std::move(message)), Code(code) {}
    RException(const RException&) = default;
    RException& operator=(const RException&) = default;
    virtual ~RException() = default;

    /// Empty in the framework's own throws.
    RString Source;
    RString Message;
    RErrorCode Code;
};

/// Throws an `RException` whose message is the translated and formatted pattern. Text from outside must come as an
/// argument, never as the pattern: `RThrow(RErrorCode::CannotOpen, "Could not open \"{0}\".", path)`.
template <typename... Arguments>
[[noreturn]] void RThrow(RErrorCode code, const RString& pattern, const Arguments&... arguments) {
    throw RException(RFormat(RTranslate(pattern), arguments...), code);
}

template <typename... Arguments>
[[noreturn]] void RThrow(const RString& pattern, const Arguments&... arguments) {
    RThrow(RErrorCode::None, pattern, arguments...);
}

/// "Service "{0}" is not implemented."
[[noreturn]] void RThrowNotImplemented(const RString& service);
/// "Invalid file contents. ", followed by `detail`.
[[noreturn]] void RThrowInvalidFileContents(const RString& detail = {});

/// The system's description of the calling thread's last error, with its trailing line break.
RString RGetLastErrorText();
