// Helpers of the display tests: register writes by name, plane access, the environment.
#pragma once

#include <array>
#include <cstdlib>

#include "cpu.h"
#include "vga.h"

namespace disp {

inline void seq(u32 i, u32 v) {
    vga_out(0x3C4, i);
    vga_out(0x3C5, v);
}
inline void gc(u32 i, u32 v) {
    vga_out(0x3CE, i);
    vga_out(0x3CF, v);
}
inline void crtc(u32 i, u32 v) {
    vga_out(0x3D4, i);
    vga_out(0x3D5, v);
}

// The game's planar mode: mode 0x13, then chain-4 off and the given row pitch.
inline void planar_mode(u32 pitch_reg = 0x38) {
    vga_set_mode(0x13);
    seq(4, 0x06);
    crtc(0x13, pitch_reg);
}

// Stores the four plane bytes at a planar offset (write mode 0, plain), restoring the
// registers it changes to the game's drawing state.
inline void put_planes(u32 off, std::array<u8, 4> b) {
    gc(5, 0x40);
    gc(1, 0);
    gc(3, 0);
    gc(8, 0xFF);
    for (u32 p = 0; p < 4; ++p) {
        seq(2, 1u << p);
        vga_wr8(off, b[p]);
    }
    seq(2, 0x0F);
}

// Reads the four plane bytes at a planar offset through read mode 0 (moves the latches).
inline std::array<u8, 4> get_planes(u32 off) {
    vga_out(0x3CE, 5);
    const u32 mode = vga_in(0x3CF);
    gc(5, mode & ~0x08u);
    std::array<u8, 4> b{};
    for (u32 p = 0; p < 4; ++p) {
        gc(4, p);
        b[p] = static_cast<u8>(vga_rd8(off));
    }
    gc(5, mode);
    gc(4, 0);
    return b;
}

inline void dac_set(u32 colour, u32 r, u32 g, u32 b) {
    vga_out(0x3C8, colour);
    vga_out(0x3C9, r);
    vga_out(0x3C9, g);
    vga_out(0x3C9, b);
}

inline void set_env(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value ? value : "");
#else
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

}  // namespace disp
