#pragma once

#include <cstdint>

#include "core/buffer.h"
#include "core/string.h"

/// The system's clipboard, which is open only during each call. GUI thread.
class RClipboard {
public:
    RClipboard() = delete;

    static constexpr uint32_t kAnsiText = 1;
    static constexpr uint32_t kUnicodeText = 13;

    /// Replaces everything on the clipboard. Empty data changes nothing.
    static void SetData(uint32_t format, const RShared<RBuffer>& data);
    /// Throws, and leaves `data` alone, when there is nothing in that format. The system may have padded the bytes.
    static void GetData(uint32_t format, RShared<RBuffer>& data);

    static void SetText(const RString& text);
    /// Throws when there is no text.
    static RString GetText();

    /// The same name gives the same number in every program; 0 when the system refuses.
    static uint32_t RegisterFormat(const RString& name);
};
