#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

/// A base class for objects that an `RWeakPtr` can watch. Every `REventTarget`, and so every control, is one.
class RWeakReferable {
protected:
    RWeakReferable() = default;
    ~RWeakReferable();

    // A copy is another object: the watchers stay with the original.
    RWeakReferable(const RWeakReferable&) {}
    RWeakReferable& operator=(const RWeakReferable&) { return *this; }

    /// Makes every weak pointer null now, later ones too. Base classes are destroyed last, so a destructor that runs
    /// callbacks calls this first.
    void ExpireWeakPointers();

private:
    template <typename>
    friend class RWeakPtr;

    struct Token {
        std::atomic<int32_t> References = 1;
        std::atomic<bool> Alive = true;
    };

    Token* AcquireToken() const;
    static void ReleaseToken(Token* token);

    mutable std::atomic<Token*> SharedToken = nullptr;
};

/// A pointer that turns null when its object is destroyed. It is how code survives a callback that deletes its caller:
///
///     const RWeakPtr self(this);
///     OnClick.Execute({this});
///     if (!self) return;
///
/// It may be copied to any thread, but it does not keep the object alive: follow it only on the thread that would
/// destroy the object, or under a lock that the destructor takes.
template <typename T>
class RWeakPtr {
public:
    RWeakPtr() = default;
    RWeakPtr(T* object)
        : Object(object), Token(object ? static_cast<const RWeakReferable*>(object)->AcquireToken() : nullptr) {}
    RWeakPtr(const RWeakPtr& other) : Object(other.Object), Token(other.Token) {
        if (Token) ++Token->References;
    }
    RWeakPtr(RWeakPtr&& other) noexcept : Object(other.Object), Token(std::exchange(other.Token, nullptr)) {}
    RWeakPtr& operator=(RWeakPtr other) noexcept {
        std::swap(Object, other.Object);
        std::swap(Token, other.Token);
        return *this;
    }
    ~RWeakPtr() { RWeakReferable::ReleaseToken(Token); }

    T* Get() const { return Token && Token->Alive ? Object : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const T* object) const { return Get() == object; }

private:
    T* Object = nullptr;
    RWeakReferable::Token* Token = nullptr;
};
