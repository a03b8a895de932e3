// Hot paths of the machine core: the poll when nothing is due, and the memory accessors
// outside the VGA window.
#include <benchmark/benchmark.h>

#include "dosrt.h"
#include "host.h"

namespace {

void start() {
    static bool started = false;
    // Google Benchmark may call each function several times while it settles the iteration count,
    // so the machine is set up only once.
    if (started) return;
    started = true;
    dos_machine_init(nullptr, 0, 0x1010, 0, 0x1F31, 0x0400);
}

void BM_IrqPollIdle(benchmark::State& state) {
    start();
    next_frame = next_timer = 1e18;
    for (auto _ : state) irq_poll();
}
BENCHMARK(BM_IrqPollIdle);

void BM_Rd8(benchmark::State& state) {
    start();
    u32 a = 0x20000, sum = 0;
    for (auto _ : state) {
        sum += RD8(a);
        // The mask keeps addresses under 0x80000, below the VGA window at 0xA0000: 0x7FFFE + 7
        // wraps to 0x00005.
        a = (a + 7) & 0x7FFFF;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Rd8);

void BM_Wr8(benchmark::State& state) {
    start();
    u32 a = 0x20000;
    for (auto _ : state) {
        WR8(a, a);
        a = (a + 7) & 0x7FFFF;
        // Makes the compiler treat the stores as observed, so it cannot drop them.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Wr8);

void BM_Rd16(benchmark::State& state) {
    start();
    u32 a = 0x20000, sum = 0;
    for (auto _ : state) {
        sum += RD16(a);
        // The odd step alternates even and odd addresses, so unaligned words are timed too.
        a = (a + 7) & 0x7FFFF;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Rd16);

}  // namespace
