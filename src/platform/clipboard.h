#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

enum class ClipboardResult { Done, NoMemory, CannotOpen, Refused, NoData };

/// After a failure `LastErrorText` says why.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    /// Replaces everything on the clipboard.
    virtual ClipboardResult Put(uint32_t format, std::span<const uint8_t> bytes) = 0;

    /// The block may be longer than what was put.
    virtual ClipboardResult Get(uint32_t format, std::vector<uint8_t>& bytes) = 0;

    /// 0 when refused.
    virtual uint32_t RegisterFormat(std::u16string_view name) = 0;
};

Clipboard& SystemClipboard();

/// The system's, unless a test has substituted one that it need not share. Null ends the substitution.
Clipboard& CurrentClipboard();
void SubstituteClipboard(Clipboard* clipboard);

}  // namespace platform
