#pragma once

#include <functional>
#include <string_view>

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

/// Keeps the optimiser from dropping the computation of `value`.
template <typename T>
void Keep(const T& value) {
    asm volatile("" : : "g"(&value) : "memory");
}

}  // namespace bench
