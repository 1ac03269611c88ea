/*
 * Turns errno into text, sends fatal messages to standard error, and gives ComScope nothing to do.
 */
#include "platform/system.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/posix/utf8.h"

namespace platform {

std::u16string LastErrorText() {
    const char* text = strerrordesc_np(errno);
    // The description is null for a number that the library does not know.
    return text ? FromUtf8(text) + u"\r\n" : u"";
}

void ShowFatalMessage(std::u16string_view text) {
    std::fprintf(stderr, "%s\n", ToUtf8(text).c_str());
}

ComScope::ComScope() = default;
ComScope::~ComScope() = default;

}  // namespace platform
