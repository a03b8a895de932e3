// The OPL2 FM synthesiser behind ports 0x388 (index) and 0x389 (data): its register file, 18
// operators in nine two-operator channels (or six channels and five drums in rhythm mode), mono
// 16-bit samples at the chip's own rate of 49716 Hz, and the two timers with the status byte.
#pragma once

#include "cpu.h"

// The chip's sample rate.
constexpr int OPL2_RATE_HZ = 49716;

// Clears the chip: every operator off and silent, all registers 0, the status 0.
void opl2_reset();
// One register write: r is the index (its low 8 bits count), v the value.
void opl2_write(int r, int v);
// Computes the next n samples into out.
void opl2_render(s16* out, int n);

// Counts both running timers down by sec seconds, setting the status bits of one that expires.
// Called by the game thread while the renderer may be writing the timer registers.
void opl2_advance_timers(double sec);
// The status byte: bit 7 a timer expired, bit 6 timer 1, bit 5 timer 2.
int opl2_status();
// Seconds left until timer 1 or 2 runs out, counted from the last advance; 0 when stopped.
double opl2_timer_left(int timer);

// ---- test seams ----

// The state of program start: the oscillators at 0, the noise generator at 1, the timers
// stopped, then opl2_reset.
void opl2_power_on();
// One operator as the renderer left it: phase in cycles, attenuation in dB, stage 0 off,
// 1 attack, 2 decay, 3 sustain, 4 release.
struct Opl2Slot {
    double phase;
    double env;
    int stage;
};
Opl2Slot opl2_slot(int s);
// Renders with at most: 2 AVX-512, 1 AVX2, 0 plain x86-64, as far as the processor has them;
// returns the one used now. All give the same samples.
int opl2_use_renderer(int widest);
int opl2_reg(int r);
u32 opl2_noise();
