// Hot paths of the host shell: one frame service with a full table of scripted events and
// the random driver (the picture conversion and presentation are the display's), the
// selection-mark overlay, and a BMP frame dump.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "dosrt.h"
#include "host.h"
#include "host_state.h"

namespace {

void start_host() {
    dos_machine_init(nullptr, 0, 0x1010, 0, 0x1F31, 0x0400);
    host_reset();
    for (int i = 0; i < kMaxEvents; ++i)
        host.ev[static_cast<size_t>(i)] = TestEvent{1000000 + i, EventKind::Key, 0x1E, 0, 6};
    host.nev = kMaxEvents;
    host.rnd_seed = 1;
}

void BM_HostFrameScripted(benchmark::State& state) {
    start_host();
    for (auto _ : state) {
        host_frame();
        kq_r = kq_w;  // nothing reads the key queue here
    }
    host_reset();
}
BENCHMARK(BM_HostFrameScripted);

void BM_MeshOverlay(benchmark::State& state) {
    start_host();
    // A 64 x 40 mark: every row a run of 16 in each phase.
    const u32 mark = 0x2B020;
    WR16(mark, 64);
    WR16(mark + 2, 40);
    const u32 row = 18;
    for (int k = 1; k <= 3; ++k) WR16(mark + 2 + 2 * static_cast<u32>(k), static_cast<u32>(k) * 40 * row);
    for (u32 r = 0; r < 4 * 40; ++r) {
        const u32 p = mark + 10 + r * row;
        WR8(p, 16);
        WR8(p + 17, 0);
    }
    for (auto _ : state) {
        draw_overlay(pic);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MeshOverlay);

void BM_SaveBmp(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() / "brak_bench_frame.bmp").string();
    for (auto _ : state) save_bmp(path.c_str());
    std::remove(path.c_str());
}
BENCHMARK(BM_SaveBmp);

}  // namespace
