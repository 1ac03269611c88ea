#pragma once

#include "core/object.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

/// A pointer that owns its object when made from a `std::unique_ptr`, and borrows it when made from a plain pointer.
template <typename T>
class ROwnedPtr {
public:
    ROwnedPtr() = default;
    ROwnedPtr(T* borrowed) : Object(borrowed) {}
    template <typename Derived>
    requires std::is_convertible_v<Derived*, T*> ROwnedPtr(std::unique_ptr<Derived> owned)
        : Object(owned.release()), Owned(Object != nullptr) {}
    ROwnedPtr(ROwnedPtr&& other) noexcept
        : Object(std::exchange(other.Object, nullptr)), Owned(std::exchange(other.Owned, false)) {}
    ROwnedPtr& operator=(ROwnedPtr other) noexcept {
        std::swap(Object, other.Object);
        std::swap(Owned, other.Owned);
        return *this;
    }
    ~ROwnedPtr() { Reset(); }

    T* Get() const { return Object; }
    T& operator*() const { return *Object; }
    T* operator->() const { return Object; }
    explicit operator bool() const { return Object != nullptr; }
    /// Whether the object, if any, goes with this pointer.
    bool IsOwned() const { return Owned; }

    /// Becomes null, then deletes the object if it was owned.
    void Reset() { Take().reset(); }
    /// Becomes null, and hands the object over if it was owned.
    std::unique_ptr<T> Take() {
        T* object = std::exchange(Object, nullptr);
        return std::unique_ptr<T>(std::exchange(Owned, false) ? object : nullptr);
    }

private:
    T* Object = nullptr;
    bool Owned = false;
};

/// Owns or borrows an object of any class.
using ROwnedSlot = ROwnedPtr<RObject>;
