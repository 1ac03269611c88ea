#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "core/object.h"

/// One argument of a call across the effect interface or to a module's service. The receiver ignores the kind and reads
/// the value in the form that the operation fixes.
class RPluginArg {
public:
    enum class Kind : int32_t { Empty, Plain, Owned };

    RPluginArg() = default;

    /// An integer, an enumeration or a borrowed pointer. A double travels as a pointer to it.
    template <typename T>
    requires std::is_integral_v<T> || std::is_enum_v<T> RPluginArg(T value)
        : ValueKind(Kind::Plain), Value(static_cast<uint64_t>(value)) {}

    template <typename T>
    RPluginArg(T* pointer) : ValueKind(Kind::Plain), Value(reinterpret_cast<uintptr_t>(pointer)) {}

    /// An object that is deleted with the argument. The receiver reads it as an `RObject*`.
    template <typename T>
    RPluginArg(std::unique_ptr<T> object)
        : ValueKind(Kind::Owned), Value(reinterpret_cast<uintptr_t>(static_cast<RObject*>(object.release()))) {}

    RPluginArg(RPluginArg&& other) noexcept
        : ValueKind(std::exchange(other.ValueKind, Kind::Empty)), Value(std::exchange(other.Value, 0)) {}
    RPluginArg& operator=(RPluginArg other) noexcept {
        std::swap(ValueKind, other.ValueKind);
        std::swap(Value, other.Value);
        return *this;
    }
    ~RPluginArg() { Clear(); }

    void Clear() {
        if (std::exchange(ValueKind, Kind::Empty) == Kind::Owned) delete As<RObject*>();
        Value = 0;
    }

    /// The value as an integer, an enumeration or a pointer: `args[0].As<int32_t>()`, `*args[1].As<double*>()`.
    template <typename T>
    T As() const {
        if constexpr (std::is_pointer_v<T>) {
            return reinterpret_cast<T>(static_cast<uintptr_t>(Value));
        } else {
            return static_cast<T>(Value);
        }
    }

private:
    Kind ValueKind = Kind::Empty;
    uint64_t Value = 0;
};

/// The four arguments of such a call, as in `RPluginArgs args(channels, &sampleRate)`. They are cleared last to first.
class RPluginArgs {
public:
    static constexpr int32_t kCount = 4;

    explicit RPluginArgs(RPluginArg first = {}, RPluginArg second = {}, RPluginArg third = {}, RPluginArg fourth = {})
        : Items{std::move(first), std::move(second), std::move(third), std::move(fourth)} {}

    RPluginArg& operator[](int32_t index) { return Items[index]; }
    const RPluginArg& operator[](int32_t index) const { return Items[index]; }

    void Clear() {
        for (int32_t index = kCount - 1; index >= 0; --index) Items[index].Clear();
    }

private:
    RPluginArg Items[kCount];
};
