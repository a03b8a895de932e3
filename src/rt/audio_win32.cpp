// waveOut sound output: 49716 Hz mono 16-bit on the wave mapper, four prepared buffers of 1024
// samples, and an auto-reset event that the device signals whenever it gives a buffer back. The
// device stays open and the headers prepared until the process ends.
#include <windows.h>
// after windows.h, which it needs
#include <mmsystem.h>

#include "audio.h"
#include "opl2.h"

namespace {

struct WaveOut {
    HWAVEOUT wo = nullptr;
    HANDLE ev = nullptr;  // completion event
    s16 buf[AUDIO_BUFFERS][AUDIO_BUFFER_SAMPLES] = {};
    WAVEHDR hdr[AUDIO_BUFFERS] = {};
};

WaveOut out;

int open_wave() {
    out.ev = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!out.ev) return static_cast<int>(GetLastError());
    WAVEFORMATEX fmt = {};
    fmt.wFormatTag = WAVE_FORMAT_PCM;
    fmt.nChannels = 1;
    fmt.nSamplesPerSec = OPL2_RATE_HZ;
    fmt.wBitsPerSample = 16;
    fmt.nBlockAlign = 2;
    fmt.nAvgBytesPerSec = OPL2_RATE_HZ * 2;
    const MMRESULT r = waveOutOpen(&out.wo, WAVE_MAPPER, &fmt, reinterpret_cast<DWORD_PTR>(out.ev), 0, CALLBACK_EVENT);
    if (r != MMSYSERR_NOERROR) {
        CloseHandle(out.ev);
        out.ev = nullptr;
        return static_cast<int>(r);
    }
    for (int i = 0; i < AUDIO_BUFFERS; ++i) {
        out.hdr[i] = WAVEHDR{};
        out.hdr[i].lpData = reinterpret_cast<LPSTR>(out.buf[i]);
        out.hdr[i].dwBufferLength = sizeof out.buf[i];
        waveOutPrepareHeader(out.wo, &out.hdr[i], sizeof(WAVEHDR));
    }
    return 0;
}

s16* buffer(int i) { return out.buf[i]; }

void write(int i) { waveOutWrite(out.wo, &out.hdr[i], sizeof(WAVEHDR)); }

void wait() { WaitForSingleObject(out.ev, INFINITE); }

bool take_done(int i) {
    if (!(out.hdr[i].dwFlags & WHDR_DONE)) return false;
    out.hdr[i].dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    return true;
}

void raise_priority() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL); }

constexpr AudioDevice wave_out = {open_wave, buffer, write, wait, take_done, raise_priority};

}  // namespace

const AudioDevice& audio_platform_device() { return wave_out; }
