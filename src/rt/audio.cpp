// Interim audio: OPL writes are dropped and captures are silent.
#include <vector>

#include "audio.h"

void audio_init(int) {}

void audio_capture(std::FILE* f, int n) {
    if (!f || n <= 0) return;
    std::vector<unsigned char> zero(static_cast<size_t>(n) * 2, 0);
    std::fwrite(zero.data(), 1, zero.size(), f);
}

void audio_opl_write(int, int) {}
