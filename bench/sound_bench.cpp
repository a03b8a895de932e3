// The sound model's hot paths: the synthesiser on ten seconds of the busy register stream (nine
// melodic channels keyed on and off, then rhythm mode), and one audio-thread refill of 1024
// samples with the Sound Blaster mixed in. Both report samples per second (real time is 49716);
// the synthesiser also the multiple of real time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "../tests/sound/busy_stream.h"
#include "audio.h"
#include "dosrt.h"
#include "host.h"
#include "opl2.h"
#include "sb.h"

namespace {

constexpr int BLOCK = AUDIO_BUFFER_SAMPLES;
constexpr int BLOCKS = 10 * OPL2_RATE_HZ / BLOCK + 1;  // ten seconds

void BM_Opl2BusyStream(benchmark::State& state) {
    s16 buf[BLOCK];
    for (auto _ : state) {
        opl2_power_on();
        for (int k = 0; k < BLOCKS; ++k) {
            busy::block_writes(k, BLOCKS, opl2_write);
            opl2_render(buf, BLOCK);
        }
        benchmark::DoNotOptimize(buf);
    }
    const double samples = static_cast<double>(BLOCKS) * BLOCK * static_cast<double>(state.iterations());
    state.counters["samples_per_second"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
    // Samples a second over the chip's 49716: the multiple of real time.
    state.counters["x_real_time"] = benchmark::Counter(samples / OPL2_RATE_HZ, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Opl2BusyStream)->Unit(benchmark::kMillisecond);

// A refill as the audio thread does it: drain the queued writes, render, mix the ring.
void BM_AudioRefill(benchmark::State& state) {
    if (!MEM) dos_machine_init(nullptr, 0, 0x1010, 0, 0x1F31, 0x0400);
    // The transfers' log lines go to a scratch folder, not next to whoever runs the benchmark.
    std::snprintf(host_dir, sizeof host_dir, "%s", std::filesystem::temp_directory_path().string().c_str());
    audio_reset();
    sb_reset();
    opl2_power_on();
    int k = 0;
    for (auto _ : state) {
        busy::block_writes(k % BLOCKS, BLOCKS, audio_opl_write);
        if (k % 4 == 0) {  // 4096 bytes at 21739 Hz keep the ring from running dry
            for (int b : {0x40, 0xD2}) rt_out8(0x22C, static_cast<u32>(b), 0);
            for (u32 p : {0x02u, 0x02u}) rt_out8(p, 0, 0);
            for (u32 v : {0xFFu, 0x0Fu}) rt_out8(0x03, v, 0);
            for (int b : {0x14, 0xFF, 0x0F}) rt_out8(0x22C, static_cast<u32>(b), 0);
        }
        audio_capture(nullptr, BLOCK);
        ++k;
    }
    state.counters["samples_per_second"] = benchmark::Counter(
        static_cast<double>(BLOCK) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AudioRefill)->Unit(benchmark::kMicrosecond);

}  // namespace
