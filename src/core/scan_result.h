#pragma once

#include "core/placeholder.h"
#include "core/string.h"

#include <array>
#include <concepts>
#include <optional>

/// What `RString::Scan` found: `RString::Scan("{0}:{1}", text) >> hour >> minute`.
///
/// An argument runs up to the character that follows its placeholder in the pattern. Blanks in the pattern match any
/// run of blanks, and the first mismatch ends the scan. Reading beyond what was scanned leaves the target unchanged.
class RScanResult {
public:
    /// An argument that is no number stores 0 and, unless the target has 64 bits, ends the reading.
    template <std::integral T>
    RScanResult& operator>>(T& target) {
        if (const auto value = ReadInteger(sizeof(T) < sizeof(int64_t))) target = static_cast<T>(*value);
        return *this;
    }
    RScanResult& operator>>(double& target);
    RScanResult& operator>>(RString& target);

    /// How many placeholders the scan passed. A read that ends the reading lowers it to the arguments read before.
    int32_t GetCount() const { return Count; }

private:
    friend class RString;

    struct Argument {
        RString Text;
        bool Hexadecimal = false;
    };

    const Argument* TakeNext();
    std::optional<int64_t> ReadInteger(bool stopAtFailure);

    std::array<Argument, RPlaceholder::kMaxCount> Arguments;
    int32_t Count = 0;
    int32_t Next = 0;
};
