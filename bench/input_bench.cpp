// Game input and utility paths that run often: a random draw (the object engine and the room
// hooks draw many per frame) and one pass of the joystick link in joystick mode (every chained
// timer tick, inside the interrupt).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "dosrt.h"
#include "gm.h"
#include "host.h"

namespace {

using namespace gm;

void start() {
    // The link's first fire of the game port is logged once: keep the log out of the way.
    const std::string tmp = std::filesystem::temp_directory_path().string();
    std::snprintf(host_dir, sizeof host_dir, "%s", tmp.c_str());
    dos_machine_init(nullptr, 0, 0x1010, 0, 0x1F31, 0x0400);
    next_frame = next_timer = 1e18;
    rt_load_seg(SR_DS, 0x1F41);
    rt_load_seg(SR_ES, 0x1F41);
}

void BM_RandomDraw(benchmark::State& state) {
    start();
    for (int i = 0; i < 4; ++i) WR16(rt_seg_base[1] + 0x78DE + 2 * i, 0x1234 + i);
    for (auto _ : state) {
        AX = 100;
        call_near(gm_01_788e, 0xFFFF);
        benchmark::DoNotOptimize(cpu.r[R_AX]);
    }
}
BENCHMARK(BM_RandomDraw);

void BM_JoystickLinkSample(benchmark::State& state) {
    start();
    call_near(gm_01_8c26, 0xFFFF);  // chains to the BIOS tick
    WR8(0x1F410 + 0x0AD5, 2);       // joystick mode
    for (auto _ : state) {
        push16(0x0202);
        push16(0xF000);
        push16(0xFFF0);
        rt_run(gm_01_8c51);
        benchmark::DoNotOptimize(RD16(0x1F410 + 0x99C4));
    }
}
BENCHMARK(BM_JoystickLinkSample);

}  // namespace
