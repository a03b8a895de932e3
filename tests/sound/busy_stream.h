// A busy, deterministic sound stream shared by the tests, the benchmark and the Windows capture
// program: nine melodic channels with varied instruments (feedback, both connections, every
// waveform, tremolo, vibrato, key scaling) keyed on and off in overlapping patterns, then rhythm
// mode with the five drums toggling over three melodic channels. Block k's writes depend only on k
// and the number of blocks, so any consumer can replay it.
#pragma once

#include <cstdio>
#include <cstring>

#include "audio.h"
#include "cpu.h"

namespace busy {

// Frames of the WAV recording: about four seconds.
constexpr int WAV_FRAMES = 280;

struct Rng {
    u32 s;
    int next(int n) {  // 0 to n - 1
        s = s * 1664525u + 1013904223u;
        return static_cast<int>((s >> 8) % static_cast<u32>(n));
    }
};

constexpr int mod_off[9] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};

template <class Write>
void instrument(Rng& g, int ch, Write&& write) {
    for (int op = 0; op < 2; ++op) {
        const int off = mod_off[ch] + 3 * op;
        write(0x20 + off, g.next(256));  // AM, VIB, EGT, KSR, MULT
        const int ksl = g.next(4);
        write(0x40 + off, ksl << 6 | g.next(op ? 16 : 40));  // TL up to 15 or 39
        const int ar = 6 + g.next(10);
        write(0x60 + off, ar << 4 | (1 + g.next(15)));  // DR 1-15
        const int sl = g.next(16);
        write(0x80 + off, sl << 4 | (3 + g.next(13)));  // RR 3-15
        write(0xE0 + off, g.next(4));
    }
    write(0xC0 + ch, g.next(16));  // feedback, connection
}

// The register writes (r, v) that come before block k of a stream of n blocks.
template <class Write>
void block_writes(int k, int n, Write&& write) {
    Rng g{0x9E3779B9u ^ static_cast<u32>(k) * 2654435761u};
    const int half = n / 2;
    const bool rhythm = k >= half;
    if (k == 0) {
        write(0x01, 0x20);  // waveforms on
        write(0x08, 0x40);  // note select
        write(0xBD, 0xC0);  // deep tremolo and vibrato
        for (int ch = 0; ch < 9; ++ch) instrument(g, ch, write);
    }
    if (k == half) {
        for (int ch = 6; ch < 9; ++ch) {
            write(0xB0 + ch, 0);
            instrument(g, ch, write);
            write(0xA0 + ch, g.next(256));
            const int block = 2 + g.next(4);
            write(0xB0 + ch, block << 2 | g.next(4));  // F-number bits 8-9, key off
        }
    }
    const int melodic = rhythm ? 6 : 9;
    for (int ch = 0; ch < melodic; ++ch) {
        const int beat = (k + 3 * ch) % 8;
        if (beat == 0) {
            if ((k / 8 + ch) % 4 == 0) instrument(g, ch, write);
            write(0xA0 + ch, g.next(256));
            const int block = 1 + g.next(6);
            write(0xB0 + ch, 0x20 | block << 2 | g.next(4));  // key on
        } else if (beat == 5) {
            write(0xB0 + ch, (1 + g.next(6)) << 2);  // key off
        } else if (beat == 3 && ch % 3 == 0) {
            write(0xA0 + ch, g.next(256));  // a pitch change while the key is down
        }
    }
    if (rhythm) write(0xBD, 0xE0 | g.next(32));  // drums on and off
}

// The same stream through the machine's ports, with Sound Blaster blocks mixed in, recorded into
// a WAV file as the host shell records one: header first, then 709 or 710 samples per frame,
// sizes kept up to date. MEM must exist (the DMA source). Returns false if the file cannot be made.
inline bool write_wav(const char* path, int frames) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const u8 header[44] = {'R',  'I',  'F', 'F', 36,  0,   0,   0,   'W', 'A', 'V',  'E',  'f', 'm',
                           't',  ' ',  16,  0,   0,   0,   1,   0,   1,   0,   0x34, 0xC2, 0,   0,  // 49716 Hz
                           0x68, 0x84, 1,   0,  // 99432 bytes a second
                           2,    0,    16,  0,   'd', 'a', 't', 'a', 0,   0,   0,    0};
    std::fwrite(header, 1, sizeof header, f);

    for (u32 i = 0; i < 4096; ++i) MEM[0x24000 + i] = static_cast<u8>(128 + 90 * ((i / 9) % 2 ? 1 : -1));
    auto opl = [](int r, int v) {
        rt_out8(0x388, static_cast<u32>(r), 0);
        rt_out8(0x389, static_cast<u32>(v), 0);
    };
    auto dsp = [](int b) { rt_out8(0x22C, static_cast<u32>(b), 0); };
    double acc = 0;
    u32 total = 0;
    for (int k = 0; k < frames; ++k) {
        block_writes(k, frames, opl);
        if (k % 40 == 10) {  // a 3000-byte block from 0x24000 at 8000 Hz, then one at 21739 Hz
            dsp(0x40);
            dsp(k % 80 == 10 ? 0x83 : 0xD2);
            rt_out8(0x0C, 0, 0);
            rt_out8(0x02, 0x00, 0);
            rt_out8(0x02, 0x40, 0);
            rt_out8(0x83, 0x02, 0);
            rt_out8(0x03, 0xFF, 0);
            rt_out8(0x03, 0x0F, 0);
            dsp(0x14);
            dsp(0xB7);
            dsp(0x0B);
        }
        const double v = 709.3570755928431 + acc;
        const int n = static_cast<int>(v);
        acc = v - n;
        audio_capture(f, n);
        total += static_cast<u32>(n);
        const u32 riff = 2 * total + 36, data = 2 * total;
        u8 le[4];
        std::fseek(f, 4, SEEK_SET);
        for (int b = 0; b < 4; ++b) le[b] = static_cast<u8>(riff >> (8 * b));
        std::fwrite(le, 1, 4, f);
        std::fseek(f, 40, SEEK_SET);
        for (int b = 0; b < 4; ++b) le[b] = static_cast<u8>(data >> (8 * b));
        std::fwrite(le, 1, 4, f);
        std::fseek(f, 0, SEEK_END);
    }
    return std::fclose(f) == 0;
}

}  // namespace busy
