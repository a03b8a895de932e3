// Sound output: the OPL2 register-write queue, the mixing of the OPL2 and the Sound Blaster into
// one mono 16-bit stream at 49716 Hz, the audio thread that feeds the output device, and WAV
// capture.
#pragma once

#include <cstdio>

#include "cpu.h"

// The muted flag audio_init was given: a --hidden run opens no device and runs no thread.
extern int audio_muted;

// Resets the OPL2 and, unless muted, opens the output device and starts the audio thread. When
// the device cannot be opened it logs one line and the run goes on silent. recording: WAV
// captures will follow from the first frame on; they own the renderer from the start, and the
// thread only plays what they rendered.
void audio_init(int muted, bool recording = false);
// Renders n samples on the calling thread and appends them to f as 16-bit little-endian mono
// samples at 49716 Hz (a null f only renders them).
void audio_capture(std::FILE* f, int n);
// Hands the OPL2 write (register r, value v) to the sound model: queued for the audio thread when
// it runs, applied at once otherwise.
void audio_opl_write(int r, int v);

// The Sound Blaster's sample source: pull(dest, n) hands over up to n unsigned 8-bit samples and
// returns how many it delivered. rate_hz > 0 is the rate to play them at; 0 or less keeps it.
using AudioPull = int (*)(u8* dest, int n);
void audio_set_sb(AudioPull pull, int rate_hz);

// ---- the output device, supplied by the platform layer ----

constexpr int AUDIO_BUFFERS = 4;
constexpr int AUDIO_BUFFER_SAMPLES = 1024;

// 49716 Hz mono 16-bit output through AUDIO_BUFFERS buffers of AUDIO_BUFFER_SAMPLES samples. Only
// open runs on the main thread; the rest is called by the audio thread alone.
struct AudioDevice {
    int (*open)();             // 0 when open with its buffers prepared, else an error code
    s16* (*buffer)(int i);     // the samples of buffer i
    void (*write)(int i);      // hands buffer i to the device
    void (*wait)();            // returns when the device may have given a buffer back
    bool (*take_done)(int i);  // buffer i has come back: clears its done flag
    void (*raise_priority)();  // makes the calling thread time-critical
};

// waveOut on Windows (audio_win32.cpp); none in the headless build (audio_headless.cpp).
const AudioDevice& audio_platform_device();

// ---- test seams ----

// The device the next audio_init opens; null restores the platform's.
void audio_use_device(const AudioDevice* dev);
// Where the renderer applies OPL writes (opl2_write when null).
void audio_set_opl_sink(void (*sink)(int r, int v));
// Stops the audio thread if one runs and restores the state before audio_init.
void audio_reset();
