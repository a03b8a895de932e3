// The Sound Blaster DSP (base 0x220, version 2.01, IRQ 5) and channel 1 of the first DMA
// controller as the game programs them.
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

// The sample source the audio output plays (registered by the first port write): copies up to n
// waiting samples of the DMA ring into dest, fills the rest with silence (128), returns n.
int sb_pull(u8* dest, int n);

// ---- test seam ----

// The state before the first port write: empty ring, no reply, speaker on, 11025 Hz, no
// interrupt pending; the next port write registers the sample source again.
void sb_reset();
