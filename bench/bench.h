#pragma once

#include <functional>
#include <string_view>
#include <vector>

// A benchmark is a GoogleTest case, so that it can use the tests' fixtures and check what it measures:
//
//     TEST(TextBench, Append) { bench::Report("text_append", bench::Ratio(AppendOurs, AppendStandard), 1.5); }
namespace bench {

using Work = std::function<void()>;

/// The time of one call, in seconds: the best of many batches.
double Seconds(const Work& work);

/// The time of `work` divided by that of `yardstick`. Their batches alternate, so both meet the same load.
double Ratio(const Work& work, const Work& yardstick);

/// Prints the line "name ratio limit" and fails the run when the ratio is over the limit.
void Report(std::string_view name, double ratio, double limit);

/// The CPU time of the calling thread, in seconds from an arbitrary start. Another thread's or another process's work
/// does not count, nor the time that the thread waits; the kernel's work on its behalf does.
double ThreadSeconds();

/// What timing one call by two readings of `ThreadSeconds` adds to it: the clock's own cost, which a call of a few
/// microseconds would otherwise carry. The median of many empty intervals, measured once.
double ThreadClockCost();

/// The CPU time of every thread of this process, in seconds from an arbitrary start.
double ProcessSeconds();

/// The smallest sample that `share` of the samples do not exceed: 0.99 gives the 99th percentile, 1 the largest.
/// Reorders `samples`, which must not be empty.
double Percentile(std::vector<double>& samples, double share);

/// Keeps the optimiser from dropping the computation of `value`.
template <typename T>
void Keep(const T& value) {
    asm volatile("" : : "g"(&value) : "memory");
}

}  // namespace bench
