// The VGA model: planes, latches, sequencer, graphics controller, CRTC, DAC and retrace.
// The memory accessors of cpu.h hand it every byte of the window 0xA0000..0xAFFFF.
#pragma once

#include "cpu.h"

u32 vga_in(u32 port);
void vga_out(u32 port, u32 v);
void vga_set_mode(int m);
void vga_retrace();
extern int vga_mode;
// Back to the state of a freshly started machine (used by tests).
void vga_reset();
