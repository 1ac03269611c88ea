#include <gtest/gtest.h>

#include <malloc.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "bench/bench.h"

namespace bench {
namespace {

// The product's heap on Windows is one for the process. The C library here gives each thread that allocates a heap of
// its own, and memory that one thread made and another frees then trims that heap with the other threads' mappings:
// 50 to 150 us taken from an audio thread's block when the worker frees captures that another thread made.
[[maybe_unused]] const bool kOneHeap = mallopt(M_ARENA_MAX, 1) == 1;

constexpr int kBatches = 25;
constexpr double kShortestBatchSeconds = 0.004;

double ClockSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

/// Times batches that are long enough for the clock, and remembers the fastest.
class Stopwatch {
public:
    explicit Stopwatch(const Work& work) : Measured(work) {
        Measured();
        while (TimeBatch() < kShortestBatchSeconds) Calls *= 2;
    }

    void RunBatch() { Best = std::min(Best, TimeBatch() / static_cast<double>(Calls)); }
    double BestSeconds() const { return Best; }

private:
    double TimeBatch() const {
        const auto start = std::chrono::steady_clock::now();
        for (int64_t call = 0; call < Calls; ++call) Measured();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    const Work& Measured;
    int64_t Calls = 1;
    double Best = 1e9;
};

}  // namespace

double Seconds(const Work& work) {
    Stopwatch watch(work);
    for (int batch = 0; batch < kBatches; ++batch) watch.RunBatch();
    return watch.BestSeconds();
}

double Ratio(const Work& work, const Work& yardstick) {
    Stopwatch ours(work);
    Stopwatch theirs(yardstick);
    for (int batch = 0; batch < kBatches; ++batch) {
        ours.RunBatch();
        theirs.RunBatch();
    }
    return ours.BestSeconds() / theirs.BestSeconds();
}

void Report(std::string_view name, double ratio, double limit) {
    std::printf("%s %.3g %g\n", std::string(name).c_str(), ratio, limit);
    EXPECT_LE(ratio, limit) << name << " is over its limit";
}

double ThreadSeconds() {
    return ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

double ThreadClockCost() {
    static const double cost = [] {
        constexpr int kIntervals = 10001;
        std::vector<double> empty;
        empty.reserve(kIntervals);
        for (int interval = 0; interval < kIntervals; ++interval) {
            const double start = ThreadSeconds();
            empty.push_back(ThreadSeconds() - start);
        }
        return Percentile(empty, 0.5);
    }();
    return cost;
}

double ProcessSeconds() {
    return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

double Percentile(std::vector<double>& samples, double share) {
    const auto count = static_cast<double>(samples.size());
    const auto rank = static_cast<ptrdiff_t>(std::clamp(std::ceil(share * count) - 1, 0.0, count - 1));
    std::nth_element(samples.begin(), samples.begin() + rank, samples.end());
    return samples[static_cast<size_t>(rank)];
}

}  // namespace bench
