#pragma once
// The value at a fraction of the way through a sample, for the benchmarks' counters.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace bench_support {

/// The value `p` (0 to 1) of the way through `values` once sorted, rounded to the nearest one:
/// 0 the least, 0.5 the median, 1 the greatest; 0 for no values.
template <class T>
double Percentile(std::vector<T> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::lround(p * static_cast<double>(values.size() - 1)));
    return static_cast<double>(values[index]);
}

}  // namespace bench_support
