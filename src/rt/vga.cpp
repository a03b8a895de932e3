// Interim VGA model: the window is a flat 64 KB store and the status port reports the
// retrace. It gives the machine core what it needs until the planar model replaces it.
#include <cstring>

#include "dosrt.h"
#include "vga.h"

int vga_mode = 3;

namespace {
u8 window[0x10000];
}

u32 vga_rd8(u32 off) { return window[off & 0xFFFF]; }
void vga_wr8(u32 off, u32 v) { window[off & 0xFFFF] = static_cast<u8>(v); }

u32 vga_in(u32 port) {
    if (port == 0x3DA) return dos_retrace() ? 9 : 0;
    return 0;
}

void vga_out(u32, u32) {}
void vga_set_mode(int m) { vga_mode = m; }
void vga_retrace() {}

void vga_frame(u32* out) { std::memset(out, 0, 64000 * sizeof(u32)); }
void vga_frame_idx(u8* out) { std::memset(out, 0, 64000); }

const u8* vga_dac() {
    static const u8 black[768] = {};
    return black;
}

u32 vga_get_start() { return 0; }
void vga_dump_pal(const char*) {}

void vga_reset() {
    std::memset(window, 0, sizeof window);
    vga_mode = 3;
}
