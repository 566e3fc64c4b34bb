// The HUD's counting coin and gem texts: what a frame costs while they count, and how many heap
// allocations a frame makes then beyond those of a frame of the same game standing still.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "BenchServices.h"
#include "context/AppContext.h"
#include "context/Wallet.h"
#include "platform/Time.h"

// This file replaces the global operator new and delete to count allocations; the compiler cannot
// see that the pair matches.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace bv;

void BM_FrameWhileCounting(benchmark::State& state) {
    bench::BenchServices services;
    GameApp app(services.Services());
    std::string error;
    if (!app.BootIntoArea(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 120; ++i) app.Frame(kSimFrame);
    Wallet& wallet = app.Context().wallet;
    const bool counting = state.range(0) != 0;
    long frames = 0, allocated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A rise of more than 50 counts over two seconds: the frames below fall inside it.
        if (counting) wallet.Grant(Currency::Coin, 5000);
        app.Frame(kSimFrame);
        const long before = allocations.load();
        state.ResumeTiming();
        for (int i = 0; i < 30; ++i) app.Frame(kSimFrame);
        state.PauseTiming();
        allocated += allocations.load() - before;
        frames += 30;
        // Let the count finish before the next round.
        for (int i = 0; i < 150; ++i) app.Frame(kSimFrame);
        state.ResumeTiming();
    }
    state.counters["allocations_per_frame"] = static_cast<double>(allocated) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameWhileCounting)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace
