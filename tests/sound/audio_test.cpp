// The audio output: where OPL writes go with and without the audio thread, the queue that never
// loses a write, the Sound Blaster mixing (hold, levels, clamping), captures, the take-over of
// the renderer by a capture in a run with sound, a recording that is the same with sound as
// without, and the two threads under stress.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "gm.h"
#include "host_state.h"
#include "sound_fixture.h"

using namespace sound;
using namespace std::chrono_literals;

namespace {

// An output device under the test's control: it finishes a buffer handed to it only when the test
// grants one (or any number, when free-running), and it records what it was given.
namespace fake {

std::mutex m;
std::condition_variable cv;
s16 buf[AUDIO_BUFFERS][AUDIO_BUFFER_SAMPLES];
bool done[AUDIO_BUFFERS];
std::deque<int> queued;  // buffers with the device, oldest first
int credits = 0;         // buffers it may still finish; -1: all
bool record = true;
std::vector<s16> played;  // every buffer as it was handed over
size_t writes = 0;
int open_result = 0;

int open() { return open_result; }
s16* buffer(int i) { return buf[i]; }
void write(int i) {
    std::lock_guard<std::mutex> lock(m);
    if (record) played.insert(played.end(), buf[i], buf[i] + AUDIO_BUFFER_SAMPLES);
    ++writes;
    queued.push_back(i);
    cv.notify_all();
}
void wait() {
    std::unique_lock<std::mutex> lock(m);
    cv.wait_for(lock, 1ms, [] { return !queued.empty() && credits != 0; });
    if (queued.empty() || credits == 0) return;
    if (credits > 0) --credits;
    done[queued.front()] = true;
    queued.pop_front();
}
bool take_done(int i) {
    std::lock_guard<std::mutex> lock(m);
    const bool d = done[i];
    done[i] = false;
    return d;
}
void raise_priority() {}

const AudioDevice device = {open, buffer, write, wait, take_done, raise_priority};

void reset() {
    std::lock_guard<std::mutex> lock(m);
    for (bool& d : done) d = false;
    queued.clear();
    credits = 0;
    record = true;
    played.clear();
    writes = 0;
    open_result = 0;
}
void grant(int n) {
    std::lock_guard<std::mutex> lock(m);
    credits = n < 0 ? -1 : credits + n;
    cv.notify_all();
}
// Waits until the device has been handed n buffers in all.
bool wait_writes(size_t n) {
    for (int i = 0; i < 5000; ++i) {
        {
            std::lock_guard<std::mutex> lock(m);
            if (writes >= n) return true;
        }
        std::this_thread::sleep_for(1ms);
    }
    return false;
}
std::vector<s16> played_copy() {
    std::lock_guard<std::mutex> lock(m);
    return played;
}

}  // namespace fake

// The writes the renderer applied, in order, also passed on to the synthesiser.
std::mutex sink_m;
std::vector<u32> applied;
void recording_sink(int r, int v) {
    opl2_write(r, v);
    std::lock_guard<std::mutex> lock(sink_m);
    applied.push_back(static_cast<u32>(r) << 8 | static_cast<u32>(v));
}
size_t applied_count() {
    std::lock_guard<std::mutex> lock(sink_m);
    return applied.size();
}

class Audio : public Sound {
protected:
    void SetUp() override {
        Sound::SetUp();
        fake::reset();
        applied.clear();
        audio_set_opl_sink(recording_sink);
    }
    void TearDown() override {
        audio_reset();  // stops a thread before the fake device goes
        host_reset();   // no recording left open
        Sound::TearDown();
    }
    // Starts the audio thread on the fake device and waits for its four primed buffers.
    void start() {
        audio_use_device(&fake::device);
        audio_init(0);
        ASSERT_TRUE(fake::wait_writes(AUDIO_BUFFERS));
    }
    std::vector<s16> capture(int n) {
        const auto path = dir() / "capture.raw";
        std::FILE* f = std::fopen(path.string().c_str(), "wb");
        audio_capture(f, n);
        std::fclose(f);
        const auto bytes = read_file(path);
        std::vector<s16> out(bytes.size() / 2);
        std::memcpy(out.data(), bytes.data(), out.size() * 2);
        return out;
    }
};

// Sound Blaster sources for the mixing tests.
u8 pull_value = 128;
int constant_pull(u8* dest, int n) {
    std::memset(dest, pull_value, static_cast<size_t>(n));
    return n;
}
u8 ramp_next = 0;
int ramp_pull(u8* dest, int n) {  // 0, 1, 2, ... so that every sample differs from the last
    for (int i = 0; i < n; ++i) dest[i] = ramp_next++;
    return n;
}
int dry_pull(u8*, int) { return 0; }
int pulls_before_data = 0;
int late_pull(u8* dest, int n) {
    if (pulls_before_data-- > 0) return 0;
    return constant_pull(dest, n);
}

// Runs of equal values: how many output samples each Sound Blaster sample lasted.
std::vector<int> runs(const std::vector<s16>& v) {
    std::vector<int> r;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i == 0 || v[i] != v[i - 1]) r.push_back(0);
        ++r.back();
    }
    return r;
}

TEST_F(Audio, WritesGoStraightToTheModelWithoutAThread) {
    audio_opl_write(0xA0, 0x11);  // before audio_init
    EXPECT_EQ(opl2_reg(0xA0), 0x11);
    audio_init(1);  // muted: no device, no line
    EXPECT_EQ(audio_muted, 1);
    audio_opl_write(0xA1, 0x22);
    EXPECT_EQ(opl2_reg(0xA1), 0x22);
    EXPECT_EQ(log_text(), "");

    audio_reset();
    audio_set_opl_sink(recording_sink);
    fake::open_result = 5;  // a device that cannot be opened
    audio_use_device(&fake::device);
    audio_init(0);
    EXPECT_EQ(log_lines(), std::vector<std::string>{"audio: cannot open the sound output (error 5), running silent"});
    audio_opl_write(0xA2, 0x33);
    EXPECT_EQ(opl2_reg(0xA2), 0x33);
    EXPECT_EQ(fake::writes, 0u);
}

TEST_F(Audio, HeadlessLayerHasNoDevice) {
    audio_init(0);
    EXPECT_EQ(log_lines(), std::vector<std::string>{"audio: cannot open the sound output (error -1), running silent"});
    audio_opl_write(0xB0, 0x20);
    EXPECT_EQ(opl2_reg(0xB0), 0x20);
}

TEST_F(Audio, QueuedWritesWaitForTheNextBlockAndAreNeverLost) {
    start();
    for (u32 i = 0; i < 8192; ++i) audio_opl_write(0xA0 + static_cast<int>(i % 9), static_cast<int>(i & 0xFF));
    EXPECT_EQ(applied_count(), 0u);  // the renderer has not asked for a block yet
    // The 8193rd finds the queue full: the waiting writes are applied here, in order, and it queues.
    audio_opl_write(0xB0, 0x20);
    EXPECT_EQ(applied_count(), 8192u);
    EXPECT_EQ(opl2_slot(1).stage, 0);
    fake::grant(1);
    ASSERT_TRUE(fake::wait_writes(AUDIO_BUFFERS + 1));
    ASSERT_EQ(applied_count(), 8193u);
    for (u32 i = 0; i < 8192; ++i) ASSERT_EQ(applied[i], (0xA0 + i % 9) << 8 | (i & 0xFF)) << i;
    EXPECT_EQ(applied[8192], 0xB020u);
    EXPECT_EQ(opl2_slot(1).stage, 1);  // the key-on reached the synthesiser
}

TEST_F(Audio, OplAloneWithoutASoundBlaster) {
    plain_tone(0);
    const auto out = capture(128);
    ASSERT_EQ(out.size(), 128u);
    EXPECT_EQ(out[15], 4096);
    EXPECT_EQ(out[47], -4096);
    EXPECT_EQ(out[31], 0);
}

TEST_F(Audio, SoundBlasterLevels) {
    const struct {
        u8 byte;
        int add;
    } cases[] = {{128, 0}, {0, -16384}, {255, 16256}, {129, 128}};
    for (const auto& c : cases) {
        audio_reset();  // nothing left of the last case's fetch
        pull_value = c.byte;
        audio_set_sb(constant_pull, 11025);
        EXPECT_EQ(capture(16), std::vector<s16>(16, static_cast<s16>(c.add))) << int(c.byte);
    }
}

TEST_F(Audio, SumsAreClampedNotWrapped) {
    for (int byte : {255, 0}) {
        audio_reset();
        opl2_power_on();
        for (int ch = 0; ch < 9; ++ch) {  // nine tones in phase, two slots each: 18 * 4096 at the peak
            plain_slot(mod_off[ch]);
            plain_slot(mod_off[ch] + 3);
            opl(0xC0 + ch, 0x01);
            pitch(ch, 512, 5, true);
        }
        pull_value = static_cast<u8>(byte);
        audio_set_sb(constant_pull, 11025);
        const auto out = capture(64);
        // 73728 + 16256 at the peak, -73728 - 16384 at the trough
        EXPECT_EQ(byte == 255 ? out[15] : out[47], byte == 255 ? 32767 : -32768);
        EXPECT_EQ(out[31], byte == 255 ? 16256 : -16384);  // between: the Sound Blaster alone
    }
}

TEST_F(Audio, SoundBlasterSamplesAreHeldAtTheirRate) {
    ramp_next = 0;
    audio_set_sb(ramp_pull, 11025);
    const auto out = capture(49716);
    const auto r = runs(out);
    // One second: 11025 samples, each held 49716 / 11025 = 4.51 output samples.
    EXPECT_GE(r.size(), 11025u);
    EXPECT_LE(r.size(), 11026u);
    for (size_t i = 0; i + 1 < r.size(); ++i) ASSERT_TRUE(r[i] == 4 || r[i] == 5) << i;

    // The position carries over from one capture, piece and 256-sample fetch to the next.
    audio_reset();
    opl2_power_on();
    ramp_next = 0;
    audio_set_sb(ramp_pull, 11025);
    std::vector<s16> pieces;
    for (int n : {1, 999, 4097, 3000, 41619}) {
        const auto part = capture(n);
        pieces.insert(pieces.end(), part.begin(), part.end());
    }
    EXPECT_EQ(pieces, out);
}

TEST_F(Audio, RateZeroKeepsTheRate) {
    ramp_next = 0;
    audio_set_sb(ramp_pull, 22050);
    audio_set_sb(ramp_pull, 0);
    const auto r = runs(capture(49716));
    EXPECT_GE(r.size(), 22050u);
    EXPECT_LE(r.size(), 22051u);
}

TEST_F(Audio, RatesAboveTheOutputRateSkipSamples) {
    ramp_next = 0;
    audio_set_sb(ramp_pull, 99432);  // two source samples per output sample
    const auto out = capture(64);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(out[i], ((2 * i) % 256 - 128) * 128) << i;
}

TEST_F(Audio, AFailedPullAddsNothingAndIsRetried) {
    audio_set_sb(dry_pull, 11025);
    plain_tone(0);
    auto out = capture(64);
    EXPECT_EQ(out[15], 4096);

    audio_reset();
    opl2_power_on();
    pulls_before_data = 1;
    pull_value = 255;
    audio_set_sb(late_pull, 11025);
    out = capture(3);
    EXPECT_EQ(out, (std::vector<s16>{0, 16256, 16256}));
}

TEST_F(Audio, CaptureWritesEverySample) {
    plain_tone(0);
    const auto out = capture(10000);  // pieces of 4096, 4096 and 1808
    ASSERT_EQ(out.size(), 10000u);
    for (int k = 0; k < 10000; ++k) ASSERT_EQ(out[k], out[k % 64]) << k;
}

TEST_F(Audio, SoundBlasterPortsFeedTheMix) {
    EXPECT_EQ(capture(8), std::vector<s16>(8, 0));  // nothing registered before the first port write
    std::memset(MEM + 0x20000, 0, 100);
    rt_out8(0x0C, 0, 0);
    rt_out8(0x02, 0x00, 0);
    rt_out8(0x02, 0x00, 0);
    rt_out8(0x03, 0x63, 0);
    rt_out8(0x03, 0x00, 0);
    rt_out8(0x83, 0x02, 0);
    for (u32 b : {0x14u, 0x63u, 0x00u}) rt_out8(0x22C, b, 0);  // 100 bytes of 0 at 11025 Hz
    const auto out = capture(500);
    const auto r = runs(out);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(out[0], -16384);
    EXPECT_NEAR(r[0], 100 * 49716 / 11025.0, 1);  // then the dry ring plays silence
    EXPECT_EQ(out.back(), 0);
}

TEST_F(Audio, CaptureTakesTheRendererOverFromTheAudioThread) {
    start();
    plain_tone(0);                // straight to the model: no renderer works meanwhile, the thread waits
    audio_opl_write(0x43, 0x08);  // queued: 6 dB down
    const auto captured = capture(12 * AUDIO_BUFFER_SAMPLES);
    EXPECT_EQ(applied_count(), 1u);  // the capture drained the queue
    EXPECT_EQ(captured[15], 2052);
    fake::grant(13);
    ASSERT_TRUE(fake::wait_writes(AUDIO_BUFFERS + 13));
    const auto played = fake::played_copy();
    // The device plays what the capture rendered, in order, then silence once it runs dry.
    const std::vector<s16> after(played.begin() + AUDIO_BUFFERS * AUDIO_BUFFER_SAMPLES,
                                 played.begin() + (AUDIO_BUFFERS + 12) * AUDIO_BUFFER_SAMPLES);
    EXPECT_EQ(after, captured);
    EXPECT_EQ(std::vector<s16>(played.end() - AUDIO_BUFFER_SAMPLES, played.end()),
              std::vector<s16>(AUDIO_BUFFER_SAMPLES, 0));
    // From now on the thread renders nothing: writes wait for the next capture.
    audio_opl_write(0x43, 0x00);
    fake::grant(2);
    ASSERT_TRUE(fake::wait_writes(AUDIO_BUFFERS + 15));
    EXPECT_EQ(applied_count(), 1u);
    capture(1);
    EXPECT_EQ(applied_count(), 2u);
}

// Channel 0 as a carrier whose level and pitch swing with the chip's tremolo and vibrato at their
// full depths, keyed on or off, written as the game's port writes are: what a recording of it
// holds depends on the oscillators' phases at its first sample.
void swinging_note(bool key) {
    if (!key) {
        audio_opl_write(0xB0, 5 << 2 | 2);
        return;
    }
    audio_opl_write(0xBD, 0xC0);  // tremolo 4.8 dB, vibrato 14 cents
    audio_opl_write(0x20, 0x01);  // the modulator silent: MULT 1, AR 0
    audio_opl_write(0x60, 0x00);
    audio_opl_write(0x23, 0xC1);  // the carrier: AM, VIB, MULT 1
    audio_opl_write(0x43, 0x00);
    audio_opl_write(0x63, 0xF0);
    audio_opl_write(0x83, 0x07);
    audio_opl_write(0xC0, 0x00);
    audio_opl_write(0xA0, 0x00);  // F-number 512, block 5
    audio_opl_write(0xB0, 0x20 | 5 << 2 | 2);
}

// A recording made with a sound device open, where the audio thread has filled the device's
// buffers before the first frame, equals the one made without a device, sample for sample.
TEST_F(Audio, ARecordingWithSoundEqualsOneWithout) {
    std::vector<u8> wav[2];
    for (int with_device = 0; with_device < 2; ++with_device) {
        audio_reset();
        opl2_power_on();
        fake::reset();
        fake::record = false;
        const auto path = dir() / "rec.wav";
        host.wavf = std::fopen(path.string().c_str(), "w+b");
        ASSERT_NE(host.wavf, nullptr);
        wav_write_header(host.wavf);
        if (with_device) {
            audio_use_device(&fake::device);
            audio_init(0, true);
            ASSERT_TRUE(fake::wait_writes(AUDIO_BUFFERS));  // primed, as a real device is at once
            fake::grant(8);                                 // and it plays on meanwhile
        } else {
            audio_init(1, true);  // a hidden run
        }
        for (int frame = 1; frame <= 140; ++frame) {
            if (frame == 3 || frame == 80) swinging_note(true);
            if (frame == 60) swinging_note(false);
            wav_frame();
        }
        audio_reset();
        host_reset();  // closes the file; the next recording starts afresh
        wav[with_device] = read_file(path);
    }
    ASSERT_GT(wav[0].size(), 44u + 2u * 99000u);  // 140 frames
    ASSERT_EQ(wav[1].size(), wav[0].size());
    EXPECT_NE(std::count(wav[0].begin() + 44, wav[0].end(), u8{0}), static_cast<long>(wav[0].size() - 44))
        << "the note sounds";
    size_t first_difference = 0;
    while (first_difference < wav[0].size() && wav[0][first_difference] == wav[1][first_difference]) ++first_difference;
    EXPECT_EQ(first_difference, wav[0].size())
        << "the recordings differ from sample " << (static_cast<long>(first_difference) - 44) / 2;
}

// The game thread writes registers, starts DMA blocks, takes the Sound Blaster's interrupts in a
// handler that starts the next block at a new rate, reads the timers and records a WAV file while
// the audio thread renders as fast as the device lets it: every write arrives once and in order,
// the recording is whole, and the sanitizers (ThreadSanitizer among them) see no fault.
u32 g_sb_rate = 0;  // time constant of the next block
int g_sb_interrupts = 0;
void sb_block(u32 rate_code) {
    rt_out8(0x22C, 0x40, 0);
    rt_out8(0x22C, rate_code, 0);
    rt_out8(0x0C, 0, 0);
    rt_out8(0x02, 0, 0);
    rt_out8(0x02, 0, 0);
    rt_out8(0x03, 0xFF, 0);
    rt_out8(0x03, 0x0F, 0);
    rt_out8(0x83, 0x03, 0);
    for (u32 b : {0x14u, 0xFFu, 0x0Fu}) rt_out8(0x22C, b, 0);
}
void sb_interrupt() {  // the driver's handler: acknowledge, then the next block
    (void)rt_in8(0x22E, 0);
    ++g_sb_interrupts;
    g_sb_rate = 0xA0 + (g_sb_rate + 7) % 0x50;
    sb_block(g_sb_rate);
    rt_out8(0x20, 0x20, 0);
    IRET();
}

TEST_F(Audio, StressOfBothThreads) {
    test::Table table;
    table.add(0x82C6, sb_interrupt).install();
    WR16(13 * 4, 0x82C6);
    WR16(13 * 4 + 2, 0x1010);
    next_frame = 1e9;  // no frame service and no timer: only the card interrupts
    next_timer = 1e9;
    g_sb_interrupts = 0;
    const auto wav = dir() / "stress.wav";
    host.wavf = std::fopen(wav.string().c_str(), "w+b");
    ASSERT_NE(host.wavf, nullptr);
    wav_write_header(host.wavf);

    fake::record = false;
    start();
    fake::grant(-1);
    sb_block(0xA0);
    std::vector<u32> sent;
    u32 seed = 1;
    double t = 0;
    for (int i = 0; i < 60000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int r = 0x20 + static_cast<int>((seed >> 8) % 0xD6), v = static_cast<int>((seed >> 20) & 0xFF);
        const int reg = r == 0xBD ? 0xBC : r;
        audio_opl_write(reg, v);
        sent.push_back(static_cast<u32>(reg) << 8 | static_cast<u32>(v));
        if (i % 1000 == 0) sb_block(0x80 + (i / 1000) % 100);  // a 4096-byte block at a new rate
        if (i % 10 == 0) {  // 5 ms of game time: the card's interrupt when its block has played
            set_time(t += 0.005);
            irq_poll();
        }
        if (i % 97 == 0) {  // the timers, read by this thread while the renderer writes register 4
            audio_opl_write(0x04, 0x80);
            audio_opl_write(0x02, i & 0xFF);
            audio_opl_write(0x04, 0x03);
            sent.insert(sent.end(), {0x0480u, 0x0200u | (i & 0xFF), 0x0403u});
            opl2_advance_timers(0.001);
            (void)opl2_status();
        }
        if (i == 30000) std::this_thread::sleep_for(5ms);
        if (i > 40000 && i % 300 == 0) wav_frame();
    }
    capture(1);  // applies what is still queued
    audio_reset();
    ASSERT_EQ(applied.size(), sent.size());
    EXPECT_TRUE(applied == sent);
    EXPECT_GT(g_sb_interrupts, 20);

    // The recording: its header counts every sample of its frames.
    std::fclose(host.wavf);
    host.wavf = nullptr;
    const auto bytes = read_file(wav);
    const u32 data = 2u * static_cast<u32>(host.wav_n);
    ASSERT_EQ(bytes.size(), 44u + data);
    EXPECT_GT(host.wav_n, 60 * 709);
    auto le32 = [&](size_t at) {
        return static_cast<u32>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
    };
    EXPECT_EQ(le32(4), data + 36);
    EXPECT_EQ(le32(40), data);
}

}  // namespace
