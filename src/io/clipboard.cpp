/*
 * Moves bytes and text between the framework's objects and the system clipboard, turning failed
 * reads and writes into exceptions that end with the system's reason. Text is written through
 * SetData, so it passes the same thread check and empty-data test as raw bytes. Both readers share
 * ReadFormat, and GetText cuts its result at the terminator.
 */
#include "io/clipboard.h"

#include <algorithm>
#include <vector>

#include "core/exception.h"
#include "core/thread_checks.h"
#include "platform/clipboard.h"

namespace {

using platform::ClipboardResult;

// The system's reason follows the message directly: each message ends with a blank.
[[noreturn]] void ThrowClipboardError(const char* message) {
    // Fetched before the message is translated and joined, since a system call made on the way
    // could replace the last error.
    const RString reason = RGetLastErrorText();
    throw RException(RTranslate(RString(message)) + reason);
}

std::vector<uint8_t> ReadFormat(uint32_t format) {
    std::vector<uint8_t> bytes;
    switch (platform::CurrentClipboard().Get(format, bytes)) {
        case ClipboardResult::Done: return bytes;
        case ClipboardResult::NoData: ThrowClipboardError("No data present in clipboard. ");
        case ClipboardResult::NoMemory: ThrowClipboardError("System memory error occured. ");
        default: ThrowClipboardError("Error accessing clipboard. ");
    }
}

// Another program wrote the block, so its terminator may be missing.
template <typename Character>
std::basic_string_view<Character> UpToTerminator(const std::vector<uint8_t>& bytes) {
    const auto* text = reinterpret_cast<const Character*>(bytes.data());
    const size_t count = bytes.size() / sizeof(Character);
    // Without a terminator the search ends at `count`, so 7 bytes read as char16_t give at most 3
    // characters and the odd byte is dropped. The view borrows `bytes`, which must outlive it.
    return {text, static_cast<size_t>(std::find(text, text + count, Character(0)) - text)};
}

}  // namespace

void RClipboard::SetData(uint32_t format, const RShared<RBuffer>& data) {
    R_ASSERT_GUI_THREAD();
    if (!data || data->GetSize() <= 0) return;
    switch (platform::CurrentClipboard().Put(format, data->GetBytes())) {
        case ClipboardResult::Done: return;
        case ClipboardResult::NoMemory: ThrowClipboardError("System memory error occured. ");
        case ClipboardResult::CannotOpen: ThrowClipboardError("Error opening system clipboard. ");
        default: ThrowClipboardError("Error accessing clipboard. ");
    }
}

void RClipboard::GetData(uint32_t format, RShared<RBuffer>& data) {
    R_ASSERT_GUI_THREAD();
    const std::vector<uint8_t> bytes = ReadFormat(format);
    // A new box: whoever shares the old one keeps its bytes.
    data = RShared<RBuffer>::Create(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void RClipboard::SetText(const RString& text) {
    SetData(kUnicodeText, text.GetWideBuffer(true));
}

RString RClipboard::GetText() {
    try {
        // The temporary vector lives until the end of this full expression, so the view stays
        // valid while the string is built.
        return RString(UpToTerminator<char16_t>(ReadFormat(kUnicodeText)));
    } catch (const RException&) {
        // Reached after any failure of the Unicode read, not only missing data; a failure here
        // goes to the caller.
        const std::vector<uint8_t> bytes = ReadFormat(kAnsiText);
        return RString(UpToTerminator<char>(bytes));
    }
}

uint32_t RClipboard::RegisterFormat(const RString& name) {
    return platform::CurrentClipboard().RegisterFormat(name.View());
}
