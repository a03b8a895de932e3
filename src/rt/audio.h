// Sound output: the OPL2 register-write queue, the mixing thread and WAV capture.
#pragma once

#include <cstdio>

void audio_init(int muted);
// Renders n samples synchronously and appends them to f as 16-bit mono at 49716 Hz.
void audio_capture(std::FILE* f, int n);
// Hands the OPL2 write (register r, value v) to the sound model.
void audio_opl_write(int r, int v);
