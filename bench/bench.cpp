#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/bench.h"

namespace bench {
namespace {

constexpr int kBatches = 25;
constexpr double kShortestBatchSeconds = 0.004;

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

}  // namespace bench
