#pragma once

#include <atomic>

/// A value that the host's threads, the editor and the audio thread share without a lock. Every read and write is
/// whole; none orders other memory.
template <typename T>
class RLiveValue {
public:
    RLiveValue(T value = {}) : Value(value) {}
    RLiveValue(const RLiveValue& other) : Value(other.Get()) {}

    RLiveValue& operator=(const RLiveValue& other) { return *this = other.Get(); }
    RLiveValue& operator=(T value) {
        std::atomic_ref(Value).store(value, std::memory_order_relaxed);
        return *this;
    }

    T Get() const { return std::atomic_ref(Value).load(std::memory_order_relaxed); }
    operator T() const { return Get(); }

    /// For binding a control to the value.
    T* GetStorage() { return &Value; }

private:
    mutable T Value;
};
