// The OPL2 FM synthesiser.
#pragma once

// Counts both running timers down by sec seconds, setting the status bits of expired ones.
void opl2_advance_timers(double sec);
// The status byte: bit 7 a timer expired, bit 6 timer 1, bit 5 timer 2.
int opl2_status();
