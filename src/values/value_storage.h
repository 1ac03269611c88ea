#pragma once

#include <atomic>
#include <concepts>
#include <type_traits>

#include "core/lock.h"

/// Where a value keeps its number: in itself, or in its owner's variable, which must outlive the value.
/// A number or a pointer converts to it, as in `RValuePercents(0.5)` and `RValuePercents(&settings.Depth)`.
/// An owner's plain number is read and written whole, so that other threads may share it (a plug-in's parameter,
/// which the host sets while the editor shows it). Where that thread also holds a lock over several of the owner's
/// variables (a whole set of settings that it reads together), bind with that lock: every read and write then holds it.
template <typename T>
class RValueStorage {
public:
    RValueStorage() = default;
    RValueStorage(T number) : Local(number), Changed(true) {}
    /// A null pointer gives a number of its own that starts at 0. A template, so that a literal 0 is a number.
    template <std::same_as<T> Same>
    RValueStorage(Same* variable) : Bound(variable), Changed(variable != nullptr) {}
    /// Bound to `variable`, read and written only while holding `guard` (which must be re-entrant and outlive this
    /// storage); a null guard binds as a plain pointer does.
    RValueStorage(T* variable, RSynchronizer* guard) : Bound(variable), Guard(guard), Changed(variable != nullptr) {}

    T Get() const {
        if (!Bound) return Local;
        const RSynchronizer::Locker held(Guard);
        if constexpr (kWhole) {
            return std::atomic_ref<T>(*Bound).load(std::memory_order_relaxed);
        } else {
            return *Bound;
        }
    }

    /// Marks the number as assigned, and returns whether it differs from the old one.
    bool Set(T number) {
        Changed = true;
        return SetUnmarked(number);
    }

    /// An equal number is not written, so that an owner who reads its variable is not disturbed for nothing.
    bool SetUnmarked(T number) {
        // The comparison and the write are one step for the thread that shares the variable.
        const RSynchronizer::Locker held(Bound ? Guard : nullptr);
        if (number == Get()) return false;
        if (!Bound) {
            Local = number;
        } else if constexpr (kWhole) {
            std::atomic_ref<T>(*Bound).store(number, std::memory_order_relaxed);
        } else {
            *Bound = number;
        }
        return true;
    }

    bool IsBound() const { return Bound != nullptr; }
    /// The owner's variable, or null while the number is the value's own.
    T* GetBound() const { return Bound; }
    /// Whether a number was ever given or assigned.
    bool IsChanged() const { return Changed; }

    /// Takes `other` as a control takes a new storage: a bound one binds this one to the same variable; an unbound one
    /// with a number writes it into the number in use; an unbound one without returns to `own`, the number that this
    /// storage kept as its own while it was bound. `own` must live as long as this storage.
    void Attach(const RValueStorage& other, T& own) {
        if (other.IsBound()) {
            if (!IsBound()) own = Local;
            *this = other;
        } else if (other.IsChanged()) {
            Set(other.Get());
        } else if (IsBound()) {
            *this = RValueStorage(own);
        }
    }

private:
    static constexpr bool kWhole = std::is_arithmetic_v<T> || std::is_enum_v<T>;

    T Local{};
    T* Bound = nullptr;
    RSynchronizer* Guard = nullptr;
    bool Changed = false;
};
