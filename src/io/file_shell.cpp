// Handing files and addresses to the system. Names and arguments go out whole, as wide text, and each argument stays
// one argument whatever it holds.

#include <vector>

#include "core/entry_guard.h"
#include "io/file.h"
#include "io/file_error.h"
#include "io/http_stream.h"
#include "platform/shell.h"

namespace {

// Opens a document or an address, never running it as a program of its own.
bool ShellOpen(const RString& target) {
    const platform::ShellRequest request{.File = std::u16string(target.View())};
    return platform::CurrentShell().Open(request).has_value();
}

}  // namespace

int32_t RFile::Execute(const RString& file, const RStringList& arguments, const RString& workingFolder, bool wait) {
    std::vector<std::u16string> parts;
    for (const RString& argument : arguments) parts.emplace_back(argument.View());
    const platform::ShellRequest request{.File = std::u16string(file.View()),
                                         .Arguments = platform::JoinArguments(parts),
                                         .WorkingFolder = std::u16string(workingFolder.View()),
                                         .Wait = wait};
    platform::Shell& shell = platform::CurrentShell();
    if (const std::optional<int32_t> result = shell.StartProgram(request)) return *result;
    if (const std::optional<int32_t> result = shell.Open(request)) return *result;
    RThrowFileError("Could not execute file \"{0}\".", file);
}

bool RFile::ExecuteWWW(const RString& address) {
    return RGuardEntry("RFile::ExecuteWWW", [&] {
        if (address.IsEmpty()) return false;
        return ShellOpen(address.Contains(u':') ? address : u"http://"_s + address);
    });
}

bool RFile::ExecuteMail(const RString& address, const RString& subject) {
    return RGuardEntry("RFile::ExecuteMail", [&] {
        RString target = u"mailto:"_s + address;
        if (!subject.IsEmpty()) target += u"?subject="_s + RHTTPStream::EncodeFormValue(subject);
        return ShellOpen(target);
    });
}
