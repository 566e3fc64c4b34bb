#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "types/NumberFormat.h"

namespace {

// What the HUD and the damage texts show: small currency amounts, prices, round thousands, enemy
// health and damage that grow by a factor per level, and the odd negative.
std::vector<double> DisplayMix() {
    std::vector<double> values;
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int i = 0; i < 4096; ++i) {
        switch (i % 8) {
            case 0:
                values.push_back(next() % 1000);
                break;
            case 1:
                values.push_back(next() % 100000);
                break;
            case 2:
                values.push_back(static_cast<double>(next()) * 1000.0);
                break;
            case 3:
                values.push_back(10.0 * std::pow(1.3, next() % 526));
                break;
            case 4:
                values.push_back(static_cast<double>(next() % 20000) * 6.65 * 1.25);
                break;
            case 5:
                values.push_back(-static_cast<double>(next() % 10000));
                break;
            case 6:
                values.push_back(static_cast<double>(next() % 1000000) / 7.0);
                break;
            default:
                values.push_back(2147483647.0 - next() % 1000);
                break;
        }
    }
    return values;
}

void BM_NumberToDisplayText(benchmark::State& state) {
    const std::vector<double> values = DisplayMix();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bv::NumberToDisplayText(values[i]));
        i = (i + 1) & (values.size() - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumberToDisplayText);

void BM_NumberToDisplayTextHuge(benchmark::State& state) {
    // Beyond 2^63 the 15 digits come from the library's conversion; rare, but shown for bosses.
    std::vector<double> values;
    for (int i = 0; i < 64; ++i) values.push_back(std::pow(10.0, 19 + 4 * i) * 1.2345);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bv::NumberToDisplayText(-values[i]));
        i = (i + 1) & 63;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumberToDisplayTextHuge);

}  // namespace
