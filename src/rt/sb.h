// The Sound Blaster DSP and the first DMA controller as the game programs them.
#pragma once

#include "cpu.h"

// 1 when the port is the Sound Blaster's or the DMA controller's, with the byte in *v.
int sb_in(u32 port, int* v);
// 1 when the port is the Sound Blaster's or the DMA controller's and the byte was taken.
int sb_out(u32 port, int v);
// dos_now time at which the card's interrupt is due; 0 when none is pending.
extern double sb_irq_due;
// The card's interrupt vector: 13 (IRQ 5).
int sb_vector();
