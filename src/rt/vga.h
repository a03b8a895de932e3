// The VGA model: planes, latches, sequencer, graphics controller, CRTC, DAC and retrace.
// The memory accessors of cpu.h hand it every byte of the window 0xA0000..0xAFFFF
// (vga_rd8 / vga_wr8), the port dispatch every port of 0x3C0..0x3DF.
#pragma once

#include "cpu.h"

u32 vga_in(u32 port);
void vga_out(u32 port, u32 v);
void vga_set_mode(int m);        // INT 10h AH=00h with AL & 0x7F
void vga_retrace();              // once per presented frame: latches the display start
extern int vga_mode;             // the BIOS video mode last set

// The displayed page as the frame service needs it.
void vga_frame(u32* out);        // 320 x 200 pixels 0x00RRGGBB, rows top first
void vga_frame_idx(u8* out);     // 320 x 200 colour indices
const u8* vga_dac();             // the live DAC: 256 x (R, G, B), 6 bits each
u32 vga_get_start();             // the display start in effect
void vga_dump_pal(const char* path);
// Back to the state of a freshly started machine (used by tests).
void vga_reset();
// Test seam: the model's whole state as bytes (planes, latches, registers, DAC and its
// cursors, display start), for comparing two runs; diagnostics are left out.
void vga_snapshot(u8* out);
// Test seam: the four planes loaded from bytes in the snapshot's order (offset * 4 + plane),
// 0x40000 of them.
void vga_load_planes(const u8* bytes);
constexpr u32 kVgaSnapshotSize = 0x40000 + 4 + 1 + 8 + 1 + 9 + 1 + 25 + 768 + 4 + 8;
