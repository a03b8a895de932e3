// The smooth pointer: the game's pointer drawn into every presented frame at 70 Hz, at the
// position the game's mouse code is about to reach. The game's calls of its pointer routine
// 1:E9D8 from the screen update and the room loader's redraw arrive at gm_01_e9d8
// (gm_decls.h), which remembers the sprite and position instead of drawing them.
#pragma once

#include "cpu.h"

// out: (320 * scale) x (200 * scale) pixels; vga_start: the display start in effect;
// dac: the live DAC.
void pointer_draw(u32* out, int scale, u32 vga_start, const u8* dac);
// The pointer stays off until the game next asks for it.
void pointer_hide();
// Back to the start state (used by tests).
void pointer_reset();
