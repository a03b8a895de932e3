// The OPL2 synthesiser's speed in the Windows build: ten seconds of the busy register stream, as
// bench/sound_bench.cpp's BM_Opl2BusyStream renders them, five times over. Prints the best run's
// samples a second and its multiple of real time (49716 samples a second).
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "../sound/busy_stream.h"
#include "audio.h"
#include "opl2.h"

int main() {
    constexpr int kBlock = AUDIO_BUFFER_SAMPLES;
    constexpr int kBlocks = 10 * OPL2_RATE_HZ / kBlock + 1;  // ten seconds
    static s16 buf[kBlock];
    double best = 1e9;
    long checksum = 0;
    for (int run = 0; run < 5; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        opl2_power_on();
        for (int k = 0; k < kBlocks; ++k) {
            busy::block_writes(k, kBlocks, opl2_write);
            opl2_render(buf, kBlock);
            checksum += buf[k % kBlock];
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    const double rate = static_cast<double>(kBlocks) * kBlock / best;
    std::printf("opl2 busy stream: %.0f samples a second, %.1f times real time (checksum %ld)\n", rate,
                rate / OPL2_RATE_HZ, checksum);
    return 0;
}
