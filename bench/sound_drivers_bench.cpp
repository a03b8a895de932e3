// The game's sound drivers on the timer interrupt's path: the AdLib music tick between steps
// (one countdown), a step in which all nine channels key on a note (fourteen OPL2 writes each,
// with the longest delays the calibration can give), and the PC speaker tick reading a step.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "audio.h"
#include "dosrt.h"
#include "gm.h"
#include "host.h"

namespace {

using namespace gm;

u32 code(u32 off) { return rt_seg_base[1] + off; }

void start() {
    const std::string tmp = std::filesystem::temp_directory_path().string();
    std::snprintf(host_dir, sizeof host_dir, "%s", tmp.c_str());
    dos_machine_init(nullptr, 0, 0x1010, 0, 0x1F31, 0x0400);
    audio_reset();
    next_frame = next_timer = 1e18;
    rt_load_seg(SR_DS, 0x1F41);
    rt_load_seg(SR_ES, 0x1F41);
}

// Nine channels that each play one note per step for ever: order list {pattern, FFFD back}.
void nine_note_song() {
    const u8 ops[9] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};
    for (u32 i = 0; i < 9; ++i) WR8(code(0x90BB + i), ops[i]);
    WR8(code(0x8DAB), 0xFF);
    WR16(code(0x8DAC + 2), 0xA000);
    for (u32 ch = 0; ch < 9; ++ch) WR16(code(0xA000 + 2 * ch), 0xA100);
    WR16(code(0xA100), 0xA200);
    WR16(code(0xA102), 0xFFFD);
    WR16(code(0xA104), 0xA100);
    const u8 pattern[] = {0x81, 0x30, 0xFF};
    for (u32 i = 0; i < sizeof pattern; ++i) WR8(code(0xA200 + i), pattern[i]);
    WR16(code(0x8D7B), static_cast<u16>(0xA300 - 0x958F));
    const u8 instrument[15] = {0, 0, 0, 0, 0x21, 0x10, 0xF2, 0x54, 0x01, 0x31, 0x00, 0xF3, 0x64, 0x02, 0x0E};
    for (u32 i = 0; i < 15; ++i) WR8(code(0xA300 + i), instrument[i]);
    WR16(code(0x97D1 + 2 * 0x30), 0x1D45);
    WR16(code(0x8FF8), 255);  // the longest delays
    WR16(code(0x8FFA), 32);
    AX = 1;
    call_near(gm_01_8db0, 0xFFFF);
}

void BM_AdlibTickBetweenSteps(benchmark::State& state) {
    start();
    nine_note_song();
    WR16(code(0x8E5D), 0xFFFF);
    in_irq = 1;  // inside the timer interrupt, as always
    for (auto _ : state) {
        WR16(code(0x8E5B), 0x8000);
        call_near(gm_01_8dfe, 0x0254);
    }
    in_irq = 0;
}
BENCHMARK(BM_AdlibTickBetweenSteps);

void BM_AdlibStepOfNineNotes(benchmark::State& state) {
    start();
    nine_note_song();
    WR16(code(0x8E5D), 1);
    in_irq = 1;
    for (auto _ : state) {
        WR16(code(0x8E5B), 1);
        call_near(gm_01_8dfe, 0x0254);
    }
    in_irq = 0;
    state.SetItemsProcessed(state.iterations() * 9);
}
BENCHMARK(BM_AdlibStepOfNineNotes);

void BM_SpeakerTickReadingAStep(benchmark::State& state) {
    start();
    WR16(0x1F410 + 0x6000, 1);
    WR16(0x1F410 + 0x6002, 0x0A9B);
    WR16(0x1F410 + 0x6004, 0);
    for (auto _ : state) {
        WR16(0x1F410 + 0x9920, 0x6000);
        WR16(0x1F410 + 0x9922, 1);
        call_near(gm_01_7ac6, 0x024A);
    }
}
BENCHMARK(BM_SpeakerTickReadingAStep);

}  // namespace
