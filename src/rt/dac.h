// Colour conversion shared by the frame conversion, the HD composition and the smooth
// pointer: the DAC holds 6-bit components, frames hold 0x00RRGGBB with 8-bit ones.
#pragma once

#include "cpu.h"

// A 6-bit component as 8 bits: value * 255 / 63 with the fraction dropped (1 -> 4, 63 -> 255).
constexpr u32 dac8(u32 c) { return c * 255 / 63; }

// Colour v of a 768-byte DAC table (R, G, B per colour) as 0x00RRGGBB.
inline u32 dac_rgb(const u8* dac, u32 v) {
    const u8* c = dac + v * 3;
    return dac8(c[0]) << 16 | dac8(c[1]) << 8 | dac8(c[2]);
}
