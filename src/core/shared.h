#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

/// A copy-on-write value, or null. Copies share one box and may be made and destroyed on different threads.
/// `*` and `->` only read; `MakeUnique` gives the right to write.
///
/// `T` must be complete wherever a holder is copied or destroyed.
template <typename T>
class RShared {
public:
    RShared() = default;
    RShared(std::nullptr_t) {}
    RShared(const RShared& other) : Shared(other.Shared) {
        if (Shared) Shared->References.fetch_add(1, std::memory_order_relaxed);
    }
    RShared(RShared&& other) noexcept : Shared(std::exchange(other.Shared, nullptr)) {}
    RShared& operator=(RShared other) noexcept {
        std::swap(Shared, other.Shared);
        return *this;
    }
    ~RShared() { Release(); }

    template <typename... Arguments>
    static RShared Create(Arguments&&... arguments) {
        RShared result;
        result.Shared = new Box{T(std::forward<Arguments>(arguments)...)};
        return result;
    }

    explicit operator bool() const { return Shared != nullptr; }
    const T* Get() const { return Shared ? &Shared->Value : nullptr; }
    const T& operator*() const { return Shared->Value; }
    const T* operator->() const { return &Shared->Value; }
    int32_t GetReferenceCount() const { return Shared ? Shared->References.load(std::memory_order_acquire) : 0; }

    /// The value, for writing: copied first when it is shared, and created when the holder is null.
    T& MakeUnique() {
        if (!Shared) {
            *this = Create();
        } else if (GetReferenceCount() > 1) {
            *this = Create(std::as_const(Shared->Value));
        }
        return Shared->Value;
    }

    /// Leaves the holder null.
    void Release() {
        Box* box = std::exchange(Shared, nullptr);
        if (box && box->References.fetch_sub(1, std::memory_order_acq_rel) == 1) Destroy(box);
    }

    /// True when both hold the same box.
    friend bool operator==(const RShared& a, const RShared& b) { return a.Shared == b.Shared; }

private:
    struct Box {
        T Value;
        std::atomic<int32_t> References = 1;
    };

    // Inlined, this makes GCC 12 warn of a use after free whenever two holders of one box go in a row.
    [[gnu::noinline]] static void Destroy(Box* box) { delete box; }

    Box* Shared = nullptr;
};
