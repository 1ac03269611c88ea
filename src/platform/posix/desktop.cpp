// The native build has no desktop: its shell and its clipboard refuse everything. Tests substitute their own.

#include <cerrno>

#include "platform/clipboard.h"
#include "platform/shell.h"

namespace platform {
namespace {

// A template, so that one helper can refuse with an empty optional, an enumerator, a zero or a
// null pointer. The error code is set before the result goes back.
template <typename Result>
Result Refuse(Result result) {
    errno = ENOSYS;
    return result;
}

class NoShell final : public Shell {
public:
    std::optional<int32_t> StartProgram(const ShellRequest&) override { return Refuse(std::nullopt); }
    std::optional<int32_t> Open(const ShellRequest&) override { return Refuse(std::nullopt); }
};

class NoClipboard final : public Clipboard {
public:
    ClipboardResult Put(uint32_t, std::span<const uint8_t>) override { return Refuse(ClipboardResult::CannotOpen); }
    ClipboardResult Get(uint32_t, std::vector<uint8_t>&) override { return Refuse(ClipboardResult::CannotOpen); }
    uint32_t RegisterFormat(std::u16string_view) override { return Refuse(0u); }
};

}  // namespace

Shell& SystemShell() {
    // Built at the first call and shared by all later ones, so callers may keep the reference but
    // do not own it.
    static NoShell shell;
    return shell;
}

Clipboard& SystemClipboard() {
    static NoClipboard clipboard;
    return clipboard;
}

void* LoadShellIcon(std::u16string_view, bool) {
    return Refuse(nullptr);
}

// There is nothing to release, because LoadShellIcon returns only null.
void ReleaseShellIcon(void*) {}

}  // namespace platform
