/*
 * Makes float signals that depend on the arguments alone, so tests can repeat them, and measures
 * how far two signals lie apart.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

using Signal = std::vector<float>;

/// Repeatable white noise from -1 to 1.
inline Signal Noise(size_t length, uint32_t seed = 1) {
    Signal signal(length);
    uint64_t state = seed;
    for (float& sample : signal) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        // The top 24 bits, 0 to 16777215, divided by 2^23 give 0 to just under 2, so 1 itself is
        // not reached.
        sample = static_cast<float>(state >> 40) / (1 << 23) - 1;
    }
    return signal;
}

inline Signal Sine(size_t length, double frequency, double sampleRate, double amplitude = 1) {
    Signal signal(length);
    for (size_t i = 0; i < length; ++i) {
        signal[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency * i / sampleRate));
    }
    return signal;
}

/// `signal` behind `delay` zeros, cut to its own length.
inline Signal Delayed(Signal signal, size_t delay) {
    const size_t length = signal.size();
    signal.insert(signal.begin(), delay, 0.0f);
    // Drops the tail that the zeros pushed out: {1, 2, 3} delayed by 1 becomes {0, 1, 2}.
    signal.resize(length);
    return signal;
}

/// Infinite when the lengths differ or a sample is no number.
inline double MaxDifference(const Signal& a, const Signal& b) {
    if (a.size() != b.size()) return INFINITY;
    double largest = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double difference = std::fabs(a[i] - b[i]);
        // `std::max` would keep `largest` when compared with a NaN, which would then go unnoticed.
        if (std::isnan(difference)) return INFINITY;
        largest = std::max(largest, difference);
    }
    return largest;
}
