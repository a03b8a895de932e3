// The runtime's one diagnostic channel, brackwold.log next to the program, and the BMP
// writer behind the F12 screenshots and the frame dumps of scripted runs.
//
// The log is created anew by the first line of a run and every line is flushed at once, so
// the log is complete even when the process ends abruptly right after a line. save_bmp
// writes the 320 x 200 picture as an uncompressed 24-bit BMP with a negative height, so
// its rows run top first as they do in the picture.
#include <cstdio>

#include "host.h"
#include "host_state.h"

void (*host_log_hook)(const char*) = nullptr;

namespace {
FILE* g_logf = nullptr;

// What host_log_once has logged: the place and a hash of the whole line (its cause with the
// file or value it names). A run that finds more distinct faults than this says once that
// the rest are left out, and logs none of them: a line that cannot be remembered could not
// be kept from repeating.
struct OnceKey {
    unsigned at;
    u64 line;
};
constexpr int kOnceKeys = 512;
OnceKey g_once[kOnceKeys];
int g_nonce = 0;
bool g_once_full = false;  // the line that says so has been logged

void put16(u8* p, u32 v) {
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
}
void put32(u8* p, u32 v) {
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

constexpr u32 kBmpHeader = 54;
constexpr u32 kBmpRow = kPicW * 3;                      // 960 bytes: a multiple of 4, no row filler
constexpr u32 kBmpSize = kBmpHeader + kBmpRow * kPicH;  // 192054
}  // namespace

void host_vlog(const char* fmt, va_list ap) {
    char line[4096];
    std::vsnprintf(line, sizeof line, fmt, ap);
    if (host_log_hook) host_log_hook(line);
    if (!g_logf) {
        g_logf = std::fopen(host_file("brackwold.log").c_str(), "w");
        if (!g_logf) return;  // the line is lost; the next one tries again
    }
    std::fputs(line, g_logf);
    std::fputc('\n', g_logf);
    std::fflush(g_logf);
}

void host_log_once(unsigned at, const char* fmt, ...) {
    char line[4096];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    u64 h = 0xCBF29CE484222325ull;  // FNV-1a
    for (const char* c = line; *c; ++c) h = (h ^ static_cast<u8>(*c)) * 0x100000001B3ull;
    for (int i = 0; i < g_nonce; ++i)
        if (g_once[i].at == at && g_once[i].line == h) return;
    if (g_nonce == kOnceKeys) {
        if (!g_once_full)
            host_log("%d different refusals and repairs logged: further ones are left out of the log", kOnceKeys);
        g_once_full = true;
        return;
    }
    g_once[g_nonce++] = OnceKey{at, h};
    host_log("%s", line);
}

void host_log_once_reset() {
    g_nonce = 0;
    g_once_full = false;
}

void host_log(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    host_vlog(fmt, ap);
    va_end(ap);
}

void host_log_reset() {
    if (g_logf) std::fclose(g_logf);
    g_logf = nullptr;
}

void save_bmp(const char* path) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return;
    u8 h[kBmpHeader] = {'B', 'M'};
    put32(h + 2, kBmpSize);
    put32(h + 10, kBmpHeader);
    put32(h + 14, 40);  // size of the information header
    put32(h + 18, kPicW);
    put32(h + 22, static_cast<u32>(-kPicH));  // negative: top row first
    put16(h + 26, 1);                         // planes
    put16(h + 28, 24);                        // bits per pixel; the rest stays 0
    std::fwrite(h, 1, sizeof h, f);
    u8 row[kBmpRow];
    for (int y = 0; y < kPicH; ++y) {
        const u32* src = pic + y * kPicW;
        for (int x = 0; x < kPicW; ++x) {
            row[x * 3 + 0] = static_cast<u8>(src[x]);        // blue
            row[x * 3 + 1] = static_cast<u8>(src[x] >> 8);   // green
            row[x * 3 + 2] = static_cast<u8>(src[x] >> 16);  // red
        }
        std::fwrite(row, 1, sizeof row, f);
    }
    std::fclose(f);
}
