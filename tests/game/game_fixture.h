// The machine of the game tests: the program block shrunk to the test program (PSP, code, data
// and stack below segment 0x3000), so that DOS blocks can be allocated behind it, and helpers
// for bytes, blocks and the registers a routine must keep.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "gm.h"
#include "machine.h"
#include "sprites.h"
#include "vga.h"

namespace test {

// The registers a call must give back.
struct Regs {
    std::array<u16, 8> r;
    u16 ds, es;
};

class GameMachine : public Machine {
protected:
    void SetUp() override {
        Machine::SetUp();
        fresh();
    }

    // A new machine, as the set-up leaves it (for tables of cases).
    void fresh() {
        start_machine();
        use_data_segment();
        cpu.r[R_AX] = 0x4A00;  // resize the program's block
        cpu.r[R_BX] = 0x2000;
        rt_load_seg(SR_ES, kPsp);
        rt_int(0x21, AT(0));
        use_data_segment();
    }

    u16 alloc(u16 paras) {
        cpu.r[R_AX] = 0x4800;
        cpu.r[R_BX] = paras;
        rt_int(0x21, AT(0));
        EXPECT_EQ(cpu.cf, 0u) << "no block of " << paras << " paragraphs";
        return static_cast<u16>(cpu.r[R_AX]);
    }

    static u32 lin(u16 seg, u32 off = 0) { return (static_cast<u32>(seg) << 4) + off; }

    void put(u32 at, const std::vector<u8>& b) {
        for (size_t i = 0; i < b.size(); ++i) WR8(at + static_cast<u32>(i), b[i]);
    }
    std::vector<u8> get(u32 at, size_t n) const {
        std::vector<u8> v(n);
        for (size_t i = 0; i < n; ++i) v[i] = static_cast<u8>(RD8(at + static_cast<u32>(i)));
        return v;
    }
    void fill(u32 at, size_t n, u8 v) {
        for (size_t i = 0; i < n; ++i) WR8(at + static_cast<u32>(i), v);
    }

    static Regs regs() {
        Regs s{};
        for (int i = 0; i < 8; ++i) s.r[static_cast<size_t>(i)] = static_cast<u16>(cpu.r[i]);
        s.ds = cpu.sreg[SR_DS];
        s.es = cpu.sreg[SR_ES];
        return s;
    }
    static void set_marker_registers() {
        const u16 v[8] = {0x1111, 0x2222, 0x3333, 0x4444, 0, 0x6666, 0x7777, 0x8888};
        for (int i = 0; i < 8; ++i)
            if (i != R_SP) cpu.r[i] = v[i];
    }
};

// ---- video memory through the VGA ports, as the game's mode leaves the VGA ----

inline void vga_reg(u32 index_port, u32 i, u32 v) {
    vga_out(index_port, i);
    vga_out(index_port + 1, v);
}

// The game's planar 256-colour mode: chain-4 off, 112-byte rows, write mode 0, map mask 0x0F.
inline void planar_mode() {
    vga_set_mode(0x13);
    vga_reg(0x3C4, 4, 0x06);
    vga_reg(0x3D4, 0x13, 0x38);
}

// All four planes of the 64 KB window (plane p, offset o at [p][o]); read mode 0.
using Planes = std::array<std::vector<u8>, 4>;
inline Planes read_planes() {
    Planes pl;
    vga_out(0x3CE, 4);
    const u32 saved = vga_in(0x3CF);
    for (u32 p = 0; p < 4; ++p) {
        vga_out(0x3CF, p);
        pl[p].resize(0x10000);
        for (u32 o = 0; o < 0x10000; ++o) pl[p][o] = static_cast<u8>(vga_rd8(o));
    }
    vga_out(0x3CF, saved);
    return pl;
}
// Writes all four planes; leaves the map mask at 0x0F.
inline void write_planes(const Planes& pl) {
    for (u32 p = 0; p < 4; ++p) {
        vga_reg(0x3C4, 2, 1u << p);
        for (u32 o = 0; o < 0x10000; ++o) vga_wr8(o, pl[p][o]);
    }
    vga_reg(0x3C4, 2, 0x0F);
}
// A pattern that differs from plane to plane and byte to byte.
inline Planes pattern_planes(u32 seed = 0) {
    Planes pl;
    for (u32 p = 0; p < 4; ++p) {
        pl[p].resize(0x10000);
        for (u32 o = 0; o < 0x10000; ++o) pl[p][o] = static_cast<u8>((o * 7 + p * 61 + seed) ^ (o >> 8));
    }
    return pl;
}

// Pixel (x, y) of a planar buffer at window offset `base` with `pitch` pixels a row.
inline u8& pixel(Planes& pl, u32 base, u32 pitch, int x, int y) {
    return pl[static_cast<u32>(x) & 3]
             [(base + static_cast<u32>(y) * (pitch / 4) + (static_cast<u32>(x) >> 2)) & 0xFFFF];
}

// Where the Sprite format puts a picture's pixels in a page (448-pixel rows at window offset
// base): unmirrored column i on x + i, mirrored on x + width - 1 - i, inside rows 0 to 199 and
// columns lo to hi.
inline void paint(Planes& pl, u32 base, const Picture& pic, int x, int y, bool mirror, int lo = 0, int hi = 319) {
    const int w = static_cast<int>(pic[0].size());
    for (int r = 0; r < static_cast<int>(pic.size()); ++r)
        for (int i = 0; i < w; ++i) {
            const int v = pic[static_cast<size_t>(r)][static_cast<size_t>(i)];
            const int px = mirror ? x + w - 1 - i : x + i, py = y + r;
            if (v < 0 || py < 0 || py > 199 || px < lo || px > hi) continue;
            pixel(pl, base, 448, px, py) = static_cast<u8>(v);
        }
}

// The first plane byte where two sets of planes differ, as a test failure.
inline void expect_same_planes(const Planes& want, const Planes& got, const std::string& what) {
    for (u32 p = 0; p < 4; ++p)
        for (u32 o = 0; o < 0x10000; ++o)
            if (want[p][o] != got[p][o]) {
                ADD_FAILURE() << what << ": plane " << p << " offset 0x" << std::hex << o << " is " << int(got[p][o])
                              << ", expected " << int(want[p][o]);
                return;
            }
}

inline bool same_regs(const Regs& a, const Regs& b, bool with_si = true) {
    for (int i = 0; i < 8; ++i)
        if ((with_si || i != R_SI) && a.r[static_cast<size_t>(i)] != b.r[static_cast<size_t>(i)]) return false;
    return a.ds == b.ds && a.es == b.es;
}

}  // namespace test
