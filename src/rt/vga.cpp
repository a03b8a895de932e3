// The VGA model: 256 KB of video memory in four planes with their latches, the sequencer,
// graphics controller, CRT controller and DAC register files behind ports 0x3C0..0x3DF,
// the vertical retrace status and a display start that takes effect once per frame.
//
// Data flow: every byte the game reads or writes in the window 0xA0000..0xAFFFF arrives
// here through the memory accessors (vga_rd8 / vga_wr8), one byte at a time and in
// ascending order; port traffic arrives through vga_in / vga_out. Once per presented frame
// the poll calls vga_retrace, which makes the start address written last the one in
// effect, and the frame service then converts the displayed 320 x 200 window into pixels
// (vga_frame) or colour indices (vga_frame_idx).
//
// Video memory is kept as one u32 per byte offset, byte p of it being plane p. So the four
// latches are one u32, a latched copy (write mode 1) is one masked store, the set/reset
// and bit-mask rules are word-wide bit operations, and in chain-4 mode the planes seen as
// bytes are exactly the linear chain-4 address space (plane a & 3, offset a >> 2 is byte a).
#include "vga.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "dac.h"
#include "dosrt.h"
#include "host.h"

int vga_mode = 3;

namespace {

constexpr u32 kPlaneSize = 0x10000;
constexpr int kCrtcRegs = 25;      // 0x00 to 0x18
constexpr int kGcRegs = 9;         // 0 to 8
constexpr int kAttrLogLines = 20;  // port 0x3C0 writes logged
constexpr double kRatePeriod = 2.0;

struct Planes {
    u32 vram[kPlaneSize] = {};  // byte p of vram[a] is plane p at offset a
    u32 latch = 0;              // byte p is the latch of plane p
};

struct Vga {
    u8 seq_idx = 0;
    // seq[2] map mask (bit p enables writes to plane p); seq[4] bit 3 chain-4.
    u8 seq[8] = {0, 0, 0x0F, 0, 0x0E, 0, 0, 0};
    u8 gc_idx = 0;
    // gc[0] set/reset, [1] enable set/reset, [2] colour compare, [3] rotate (bits 0-2) and
    // function (bits 3-4), [4] read map select, [5] write mode (bits 0-1) and read mode
    // (bit 3), [6] misc, [7] colour don't care, [8] bit mask.
    u8 gc[kGcRegs] = {0, 0, 0, 0, 0, 0x40, 0x05, 0x0F, 0xFF};
    u8 crtc_idx = 0;
    // crtc[0x0C] / [0x0D] start address high / low; crtc[0x13] row pitch in 2-byte units.
    u8 crtc[kCrtcRegs] = {};
    u8 dac[256][3] = {};
    u8 dac_w = 0, dac_wc = 0;  // write cursor: colour, component (0 R, 1 G, 2 B)
    u8 dac_r = 0, dac_rc = 0;  // read cursor
    u32 start_pending = 0;     // crtc[0x0C] << 8 | crtc[0x0D] as last written
    u32 start = 0;             // display start in effect for the current frame
    bool pal_dirty = true;     // the DAC changed since pal was built
    u32 pal[256] = {};         // the DAC as 0x00RRGGBB

    // Diagnostics.
    int attr_writes = 0;
    bool crtc_seen[kCrtcRegs] = {};
    int flips = 0, retraces = 0;
    double t0 = 0;
};

Planes planes;
Vga g;

// Byte p of the result is 0xFF when bit p of m is set: a 4-bit plane mask made word-wide.
constexpr u32 expand4(u32 m) {
    return (m & 1 ? 0xFFu : 0) | (m & 2 ? 0xFF00u : 0) | (m & 4 ? 0xFF0000u : 0) | (m & 8 ? 0xFF000000u : 0);
}

constexpr u32 kSpread = 0x01010101;  // a byte times this is the byte in all four planes

inline bool chain4() { return g.seq[4] & 0x08; }
inline u8* vram_bytes() { return reinterpret_cast<u8*>(planes.vram); }

inline u32 rotated(u32 v) {
    const u32 n = g.gc[3] & 7;
    return ((v >> n) | (v << (8 - n))) & 0xFF;
}

// The logical function of gc[3] bits 3-4 applied to the word-wide data d and latches l.
inline u32 alu(u32 d, u32 l) {
    switch ((g.gc[3] >> 3) & 3) {
    case 1: return d & l;
    case 2: return d | l;
    case 3: return d ^ l;
    default: return d;
    }
}

// Bits under the bit mask come from x, the others from the latches.
inline u32 under_mask(u32 x, u32 l) {
    const u32 m = g.gc[8] * kSpread;
    return (x & m) | (l & ~m);
}

inline void dac_advance(u8& colour, u8& component) {
    if (++component == 3) {
        component = 0;
        colour = static_cast<u8>(colour + 1);
    }
}

void build_pal() {
    const u8* d = &g.dac[0][0];
    for (u32 v = 0; v < 256; ++v) g.pal[v] = dac_rgb(d, v);
    g.pal_dirty = false;
}

// Calls put(i, index) for the 64000 pixels of the displayed window, rows top first.
template <typename Put>
inline void convert(Put put) {
    if (chain4()) {
        // Chain-4: pixel (x, y) is linear address start * 4 + y * 320 + x, plane a & 3 at
        // offset (a >> 2) & 0x3FFF: byte a & 0xFFFF of the interleaved planes.
        const u8* b = vram_bytes();
        const u32 a0 = g.start * 4;
        for (u32 i = 0; i < 64000; ++i) put(i, b[(a0 + i) & 0xFFFF]);
        return;
    }
    // Planar: pixel (x, y) is plane x & 3 at (start + y * pitch + x / 4) & 0xFFFF.
    const u32 pitch = g.crtc[0x13] * 2u;
    u32 i = 0;
    for (u32 y = 0; y < 200; ++y) {
        const u32 row = g.start + y * pitch;
        for (u32 c = 0; c < 80; ++c, i += 4) {
            const u32 w = planes.vram[(row + c) & 0xFFFF];
            put(i, w & 0xFF);
            put(i + 1, (w >> 8) & 0xFF);
            put(i + 2, (w >> 16) & 0xFF);
            put(i + 3, w >> 24);
        }
    }
}

}  // namespace

u32 vga_rd8(u32 off) {
    off &= 0xFFFF;
    if (chain4()) {
        planes.latch = planes.vram[off >> 2];
        return vram_bytes()[off];
    }
    const u32 l = planes.vram[off];
    planes.latch = l;
    if (!(g.gc[5] & 0x08)) return (l >> (8 * (g.gc[4] & 3))) & 0xFF;
    // Read mode 1: a bit is 1 where every plane that takes part (colour don't care) holds
    // the colour compare's bit; planes that do not take part contribute all ones.
    const u32 x = ~(l ^ expand4(g.gc[2] & 15)) | ~expand4(g.gc[7] & 15);
    return x & (x >> 8) & (x >> 16) & (x >> 24) & 0xFF;
}

void vga_wr8(u32 off, u32 v) {
    off &= 0xFFFF;
    v &= 0xFF;
    if (chain4()) {
        if (g.seq[2] & (1u << (off & 3))) vram_bytes()[off] = static_cast<u8>(v);
        return;
    }
    const u32 planes_on = expand4(g.seq[2] & 15);
    if (!planes_on) return;
    const u32 l = planes.latch;
    u32 r = l;
    switch (g.gc[5] & 3) {
    case 0: {
        // Planes with enable set/reset take their set/reset bit, the others the rotated data.
        const u32 esr = expand4(g.gc[1] & 15);
        const u32 d = (rotated(v) * kSpread & ~esr) | (expand4(g.gc[0] & 15) & esr);
        r = under_mask(alu(d, l), l);
        break;
    }
    case 1:  // the latched copy: the data, bit mask and function play no part
        break;
    case 2:  // bit p of the data, spread over plane p
        r = under_mask(alu(expand4(v & 15), l), l);
        break;
    case 3: {
        // The rotated data under the bit mask sets (set/reset 1) or clears (0) latch bits.
        const u32 m = (rotated(v) & g.gc[8]) * kSpread;
        r = (l & ~m) | (m & expand4(g.gc[0] & 15));
        break;
    }
    }
    u32& cell = planes.vram[off];
    cell = (cell & ~planes_on) | (r & planes_on);
}

u32 vga_in(u32 port) {
    switch (port) {
    case 0x3C4: return g.seq_idx;
    case 0x3C5: return g.seq[g.seq_idx];
    case 0x3C7: return 3;
    case 0x3C8: return g.dac_w;
    case 0x3C9: {
        const u32 v = g.dac[g.dac_r][g.dac_rc];
        dac_advance(g.dac_r, g.dac_rc);
        return v;
    }
    case 0x3CC: return 0xE3;
    case 0x3CE: return g.gc_idx;
    case 0x3CF: return g.gc_idx < kGcRegs ? g.gc[g.gc_idx] : 0xFF;
    case 0x3D4: return g.crtc_idx;
    case 0x3D5: return g.crtc_idx < kCrtcRegs ? g.crtc[g.crtc_idx] : 0xFF;
    // Input status 1: bit 3 vertical retrace, bit 0 display inactive.
    case 0x3DA: return dos_retrace() ? 9 : 0;
    default: return 0xFF;
    }
}

void vga_out(u32 port, u32 v) {
    v &= 0xFF;
    switch (port) {
    case 0x3C0:
        // No attribute controller: the writes are only counted and the first few logged.
        if (g.attr_writes++ < kAttrLogLines) host_log("attr 3c0 = %02x", v);
        break;
    case 0x3C4: g.seq_idx = static_cast<u8>(v & 7); break;
    case 0x3C5: g.seq[g.seq_idx] = static_cast<u8>(v); break;
    case 0x3C7:
        g.dac_r = static_cast<u8>(v);
        g.dac_rc = 0;
        break;
    case 0x3C8:
        g.dac_w = static_cast<u8>(v);
        g.dac_wc = 0;
        break;
    case 0x3C9:
        g.dac[g.dac_w][g.dac_wc] = static_cast<u8>(v & 0x3F);
        dac_advance(g.dac_w, g.dac_wc);
        g.pal_dirty = true;
        break;
    case 0x3CE: g.gc_idx = static_cast<u8>(v & 0x0F); break;
    case 0x3CF:
        if (g.gc_idx < kGcRegs) g.gc[g.gc_idx] = static_cast<u8>(v);
        break;
    case 0x3D4: g.crtc_idx = static_cast<u8>(v & 0x1F); break;
    case 0x3D5: {
        const u8 i = g.crtc_idx;
        if (i >= kCrtcRegs) break;
        const bool start_reg = i == 0x0C || i == 0x0D;
        if (!start_reg && !g.crtc_seen[i]) {
            host_log("crtc %02x = %02x", i, v);
            g.crtc_seen[i] = true;
        }
        g.crtc[i] = static_cast<u8>(v);
        if (start_reg) g.start_pending = static_cast<u32>(g.crtc[0x0C]) << 8 | g.crtc[0x0D];
        break;
    }
    default: break;
    }
}

void vga_set_mode(int m) {
    vga_mode = m;
    if (m != 0x13) return;
    std::fill(std::begin(planes.vram), std::end(planes.vram), 0u);
    g.seq[2] = 0x0F;
    g.seq[4] = 0x0E;
    g.gc[1] = 0;
    g.gc[3] = 0;
    g.gc[5] = 0x40;
    g.gc[6] = 0x05;
    g.gc[8] = 0xFF;
    std::fill(std::begin(g.crtc), std::end(g.crtc), u8{0});
    g.crtc[0x09] = 0x41;
    g.crtc[0x13] = 0x28;
    g.crtc[0x14] = 0x40;
    g.crtc[0x17] = 0xA3;
    std::fill(&g.dac[0][0], &g.dac[0][0] + sizeof g.dac, u8{0});
    g.start_pending = g.start = 0;
    g.pal_dirty = true;
}

void vga_retrace() {
    if (g.start_pending != g.start) g.flips += 1;
    g.retraces += 1;
    const double t = dos_now();
    const double span = t - g.t0;
    if (span >= kRatePeriod) {
        if (std::getenv("BRAK_RATE"))
            host_log("page flips %.1f/s (retraces %.1f/s)", g.flips / span, g.retraces / span);
        g.flips = g.retraces = 0;
        g.t0 = t;
    }
    g.start = g.start_pending;
}

void vga_frame(u32* out) {
    if (g.pal_dirty) build_pal();
    if (vga_mode != 0x13) {
        std::fill(out, out + 64000, 0u);
        return;
    }
    const u32* pal = g.pal;
    convert([out, pal](u32 i, u32 v) { out[i] = pal[v]; });
}

void vga_frame_idx(u8* out) {
    if (vga_mode != 0x13) {
        std::fill(out, out + 64000, u8{0});
        return;
    }
    convert([out](u32 i, u32 v) { out[i] = static_cast<u8>(v); });
}

const u8* vga_dac() { return &g.dac[0][0]; }

u32 vga_get_start() { return g.start; }

void vga_dump_pal(const char* path) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return;
    std::fwrite(g.dac, 1, sizeof g.dac, f);
    std::fclose(f);
}

void vga_snapshot(u8* out) {
    u8* p = out;
    auto put = [&p](const void* src, u32 n) {
        std::memcpy(p, src, n);
        p += n;
    };
    put(planes.vram, sizeof planes.vram);
    put(&planes.latch, 4);
    put(&g.seq_idx, 1);
    put(g.seq, sizeof g.seq);
    put(&g.gc_idx, 1);
    put(g.gc, sizeof g.gc);
    put(&g.crtc_idx, 1);
    put(g.crtc, sizeof g.crtc);
    put(g.dac, sizeof g.dac);
    const u8 cursors[4] = {g.dac_w, g.dac_wc, g.dac_r, g.dac_rc};
    put(cursors, 4);
    put(&g.start_pending, 4);
    put(&g.start, 4);
}

void vga_load_planes(const u8* bytes) { std::memcpy(planes.vram, bytes, sizeof planes.vram); }

void vga_reset() {
    std::fill(std::begin(planes.vram), std::end(planes.vram), 0u);
    planes.latch = 0;
    g = Vga{};
    vga_mode = 3;
}
