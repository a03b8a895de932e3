// The smooth pointer: the game's pointer drawn into every presented frame at 70 Hz.
#pragma once

#include "cpu.h"

// out: (320 * scale) x (200 * scale) pixels; vga_start: the display start in effect;
// dac: the live DAC.
void pointer_draw(u32* out, int scale, u32 vga_start, const u8* dac);
void pointer_hide();
