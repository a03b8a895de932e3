// Sound output. The game thread's OPL2 register writes go into a lock-free queue of 8192 entries
// (one producer, one consumer); the renderer drains it at the start of every block it renders, so
// register changes take effect at block boundaries. No write is ever dropped: when the queue is
// full the game thread applies the waiting writes itself, between two of the renderer's blocks,
// and then queues its own. A block is the OPL2's samples with the Sound Blaster's 8-bit samples,
// pulled 256 at a time from its DMA ring and held at its rate, added in; sums are clamped to 16
// bits.
//
// Who renders: in a run with sound the audio thread, which primes the device's four buffers of
// 1024 samples and refills each one the device gives back; in a muted run, or when no device
// could be opened, nobody but the WAV capture, and OPL writes then go straight into the model.
//
// A WAV capture always renders on the main thread, in game time, so that the recording is the
// same whether or not sound is heard. In a run with sound the thread then plays the captured
// samples, a few buffers behind, instead of rendering its own (silence until the first have come
// in). When audio_init is told a recording follows, the captures own the renderer before the
// thread starts, so that the thread renders nothing at all: every sample the chip makes, and so
// the phases of its tremolo and vibrato oscillators and its noise generator, is a captured one,
// and the recording equals that of a muted run. A capture without that notice takes the renderer
// over from the thread at its first call. The render lock makes the two never render at the same
// time and orders the take-over against the thread's refills.
//
// Locks, always taken in this order: the render lock (draining and rendering: fill_n, the
// take-over, the play ring), the audio lock (the Sound Blaster mixing state, which the game
// thread changes through audio_set_sb), the Sound Blaster's ring lock (inside its pull).
// The audio thread never logs: the log belongs to the main thread.
#include "audio.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

#include "host.h"
#include "opl2.h"

int audio_muted = 0;

namespace {

constexpr u32 QUEUE_SIZE = 8192;
constexpr int SB_FETCH = 256;
constexpr int CAPTURE_PIECE = 4096;

struct OplWrite {
    u16 r = 0;  // register index
    u16 v = 0;  // value
};

// Samples rendered by captures in a run with sound, waiting for the audio thread to play them.
struct PlayRing {
    static constexpr u32 SIZE = 16384;  // about a third of a second
    static constexpr u32 START = 2048;  // samples waiting before playback starts or restarts
    s16 buf[SIZE] = {};
    u32 w = 0, r = 0;  // free-running counts; sample k at k & (SIZE - 1)
    bool playing = false;
};

struct Audio {
    const AudioDevice* chosen = nullptr;  // test seam: the device to open instead of the platform's
    const AudioDevice* dev = nullptr;     // the open device
    int started = 0;                      // 1 once the device is open and the thread is starting
    std::thread* thread = nullptr;
    std::atomic<bool> stop{false};  // test seam: ends the thread

    // The OPL queue. qw is written only by the producer (the game thread), qr only by whoever
    // holds the render lock.
    OplWrite q[QUEUE_SIZE];
    std::atomic<u32> qw{0};  // writes ever queued
    std::atomic<u32> qr{0};  // writes ever applied
    void (*sink)(int r, int v) = opl2_write;

    std::mutex render_lock;
    int capturing = 0;  // the captures own the renderer (under the render lock once the thread runs)
    PlayRing play;      // under the render lock

    std::mutex cs;  // the audio lock: the Sound Blaster mixing state below
    AudioPull sb_pull = nullptr;
    double sb_rate = 11025.0;  // Hz
    double sb_pos = 0;         // fraction of the current Sound Blaster sample played, 0 <= sb_pos < 1
    u8 sbbuf[4096] = {};       // the last block pulled (the first 256 bytes are used)
    int sb_have = 0;           // bytes valid in sbbuf
    int sb_at = 0;             // the Sound Blaster sample being played

    s16 capbuf[CAPTURE_PIECE] = {};  // main thread only
};

Audio au;

// Applies every queued write, also those queued meanwhile. Under the render lock.
void drain() {
    u32 r = au.qr.load(std::memory_order_relaxed);
    while (r != au.qw.load(std::memory_order_acquire)) {
        const OplWrite e = au.q[r & (QUEUE_SIZE - 1)];
        au.sink(e.r, e.v);
        ++r;
        au.qr.store(r, std::memory_order_release);  // the entry may be reused from now on
    }
}

// Renders n samples into o. Under the render lock.
void fill_n(s16* o, int n) {
    drain();
    opl2_render(o, n);

    std::lock_guard<std::mutex> lock(au.cs);
    if (!au.sb_pull) return;
    const double step = au.sb_rate / OPL2_RATE_HZ;  // Sound Blaster samples per output sample
    for (int i = 0; i < n; ++i) {
        int s = o[i];
        if (au.sb_at >= au.sb_have) {
            const int got = au.sb_pull(au.sbbuf, SB_FETCH);
            au.sb_have = std::clamp(got, 0, SB_FETCH);
            au.sb_at = 0;
        }
        if (au.sb_have > 0) {
            s += (au.sbbuf[au.sb_at] - 128) * 128;  // unsigned 8-bit to -16384..16256
            au.sb_pos += step;
            while (au.sb_pos >= 1) {  // zero-order hold: each sample lasts 49716 / rate outputs
                au.sb_pos -= 1;
                ++au.sb_at;
            }
        }
        o[i] = static_cast<s16>(std::clamp(s, -32768, 32767));
    }
}

void play_push(const s16* s, int n) {
    PlayRing& p = au.play;
    for (int i = 0; i < n; ++i) {
        if (p.w - p.r == PlayRing::SIZE) ++p.r;  // the device fell behind: drop the oldest
        p.buf[p.w & (PlayRing::SIZE - 1)] = s[i];
        ++p.w;
    }
}

void play_take(s16* o, int n) {
    PlayRing& p = au.play;
    const u32 level = p.w - p.r;
    if (!p.playing && level >= PlayRing::START) p.playing = true;
    if (!p.playing || level < static_cast<u32>(n)) {
        p.playing = false;  // ran dry: silence until enough has come in again
        std::fill(o, o + n, s16{0});
        return;
    }
    for (int i = 0; i < n; ++i) o[i] = p.buf[(p.r + i) & (PlayRing::SIZE - 1)];
    p.r += n;
}

void refill(int i) {
    s16* b = au.dev->buffer(i);
    std::lock_guard<std::mutex> lock(au.render_lock);
    if (au.capturing) {
        play_take(b, AUDIO_BUFFER_SAMPLES);
    } else {
        fill_n(b, AUDIO_BUFFER_SAMPLES);
    }
}

void thread_body() {
    au.dev->raise_priority();
    for (int i = 0; i < AUDIO_BUFFERS; ++i) {
        refill(i);
        au.dev->write(i);
    }
    while (!au.stop.load()) {
        au.dev->wait();
        for (int i = 0; i < AUDIO_BUFFERS; ++i) {
            if (!au.dev->take_done(i)) continue;
            refill(i);
            au.dev->write(i);
        }
    }
}

}  // namespace

void audio_init(int muted, bool recording) {
    opl2_reset();
    audio_muted = muted;
    if (muted) return;
    const AudioDevice& dev = au.chosen ? *au.chosen : audio_platform_device();
    const int err = dev.open();
    if (err != 0) {
        host_log("audio: cannot open the sound output (error %d), running silent", err);
        return;
    }
    au.dev = &dev;
    au.started = 1;
    if (recording) au.capturing = 1;  // before the thread's first refill
    try {
        au.thread = new std::thread(thread_body);
    } catch (const std::system_error& e) {
        au.started = 0;
        host_log("audio: cannot start the audio thread (%s), running silent", e.what());
    }
}

void audio_opl_write(int r, int v) {
    if (!au.started) {
        au.sink(r, v);
        return;
    }
    const u32 w = au.qw.load(std::memory_order_relaxed);
    if (w - au.qr.load(std::memory_order_acquire) >= QUEUE_SIZE) {
        // Full: the renderer is a whole queue behind. Apply the waiting writes here, between two of
        // its blocks (the same moment it would apply them), so that none is lost and order holds.
        std::lock_guard<std::mutex> lock(au.render_lock);
        drain();
    }
    au.q[w & (QUEUE_SIZE - 1)] = OplWrite{static_cast<u16>(r), static_cast<u16>(v)};
    au.qw.store(w + 1, std::memory_order_release);  // the entry is written before it is counted
}

void audio_set_sb(AudioPull pull, int rate_hz) {
    std::lock_guard<std::mutex> lock(au.cs);
    au.sb_pull = pull;
    if (rate_hz > 0) au.sb_rate = rate_hz;
}

void audio_capture(std::FILE* f, int n) {
    {
        std::lock_guard<std::mutex> lock(au.render_lock);
        au.capturing = 1;
    }
    while (n > 0) {
        const int k = std::min(n, CAPTURE_PIECE);
        {
            std::lock_guard<std::mutex> lock(au.render_lock);
            fill_n(au.capbuf, k);
            if (au.started) play_push(au.capbuf, k);
        }
        if (f) std::fwrite(au.capbuf, sizeof(s16), static_cast<size_t>(k), f);  // little-endian host
        n -= k;
    }
}

void audio_use_device(const AudioDevice* dev) { au.chosen = dev; }

void audio_set_opl_sink(void (*sink)(int r, int v)) { au.sink = sink ? sink : opl2_write; }

void audio_reset() {
    if (au.thread) {
        au.stop = true;
        au.thread->join();
        delete au.thread;
        au.thread = nullptr;
        au.stop = false;
    }
    au.chosen = nullptr;
    au.dev = nullptr;
    au.started = 0;
    au.qw = 0;
    au.qr = 0;
    au.sink = opl2_write;
    au.capturing = 0;
    au.play.w = au.play.r = 0;
    au.play.playing = false;
    au.sb_pull = nullptr;
    au.sb_rate = 11025.0;
    au.sb_pos = 0;
    au.sb_have = 0;
    au.sb_at = 0;
    audio_muted = 0;
}
