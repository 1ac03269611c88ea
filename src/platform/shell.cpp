/*
 * Picks the shell that the process uses and builds command lines. The substitute is a plain
 * pointer that is not owned, so it must outlive its use.
 */
#include "platform/shell.h"

namespace platform {
namespace {

Shell* Substitute = nullptr;

// Backslashes are special only in front of a quote, where each must be doubled.
std::u16string Quote(const std::u16string& argument) {
    // An empty argument needs its quotes, or it would vanish from the line.
    if (!argument.empty() && argument.find_first_of(u" \t\n\v\"") == argument.npos) return argument;

    std::u16string quoted = u"\"";
    size_t backslashes = 0;
    for (const char16_t character : argument) {
        // The run is already written once, so this doubles it and adds the quote's own escape: one
        // backslash before a quote becomes three.
        if (character == u'"') quoted.append(backslashes + 1, u'\\');
        backslashes = character == u'\\' ? backslashes + 1 : 0;
        quoted += character;
    }
    // Doubles a final run, which would otherwise escape the closing quote.
    return quoted.append(backslashes, u'\\') + u'"';
}

}  // namespace

Shell& CurrentShell() {
    return Substitute ? *Substitute : SystemShell();
}

void SubstituteShell(Shell* shell) {
    Substitute = shell;
}

std::u16string JoinArguments(std::span<const std::u16string> arguments) {
    std::u16string line;
    for (const std::u16string& argument : arguments) {
        if (!line.empty()) line += u' ';
        line += Quote(argument);
    }
    return line;
}

}  // namespace platform
