#ifndef KVR_BENCH_QUANTILE_H
#define KVR_BENCH_QUANTILE_H

#include <algorithm>
#include <vector>

// The q-quantile (0 to 1) of the values, interpolated between the two
// nearest; the median for q = 0.5. The values must not be empty.
inline double Quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    double position = q * static_cast<double>(values.size() - 1);
    size_t below = static_cast<size_t>(position);
    size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (position - static_cast<double>(below));
}

#endif
