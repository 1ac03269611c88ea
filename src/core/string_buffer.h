#pragma once

#include "core/string.h"

/// Stages single characters in front of a text that is being built. The owner calls `Flush` at the end.
/// Part of the documented interface of `RString`; the product does not use it.
class RStringBuffer {
public:
    explicit RStringBuffer(RString& target) : Target(target) {}

    void Append(char16_t character) {
        Staged[Count++] = character;
        if (Count == kCapacity) Flush();
    }

    /// Appends the staged characters, up to the first 0 among them, to the target.
    void Flush() {
        Staged[std::exchange(Count, 0)] = 0;
        Target.Append(Staged);
    }

    /// Of the target and the staged characters together.
    int32_t GetLength() const { return Target.GetLength() + Count; }

private:
    static constexpr int32_t kCapacity = 255;

    RString& Target;
    char16_t Staged[kCapacity + 1];
    int32_t Count = 0;
};
