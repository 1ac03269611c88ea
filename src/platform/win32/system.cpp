#include "platform/system.h"

#include <objbase.h>
#include <windows.h>

#include "platform/win32/wide.h"

namespace platform {

std::u16string LastErrorText() {
    constexpr DWORD kFlags =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM;
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(kFlags, nullptr, GetLastError(), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0) return {};
    std::u16string text = FromWide({buffer, length});
    LocalFree(buffer);
    return text;
}

void ShowFatalMessage(std::u16string_view text) {
    MessageBoxW(nullptr, ToWide(text).c_str(), nullptr, MB_ICONEXCLAMATION);
}

ComScope::ComScope() : Started(SUCCEEDED(CoInitialize(nullptr))), ThreadId(GetCurrentThreadId()) {}

ComScope::~ComScope() {
    if (Started && ThreadId == GetCurrentThreadId()) CoUninitialize();
}

}  // namespace platform
