#include "intro_run.h"

#include <algorithm>
#include <cmath>

#include "host_state.h"
#include "vga.h"

namespace test {

namespace {

constexpr double kRetraceHz = 70.086;

// Thrown by the entry hook where run_to stops.
struct StopAtLabel {};
// The entry hook captures nothing, so the label's address and the passes left are kept here.
u32 g_stop_at = 0;
int g_stop_left = 0;

u16 w(u32 lin) { return static_cast<u16>(RD16(lin)); }

}  // namespace

void IntroRun::SetUp() {
    GameRun::SetUp();
    prepare();
}

void IntroRun::TearDown() {
    rt_standin = nullptr;
    rt_port_trace = nullptr;
    rt_entry_hook = nullptr;
    dos_clock_hook = nullptr;
    self_ = nullptr;
    GameRun::TearDown();
}

void IntroRun::prepare(u8 input_device) {
    load_image();
    // The start-up's part that the intro relies on: the program's block resized, so that the
    // picture buffer and the fade's block fit, the data folder current, the keyboard handler.
    rt_load_seg(SR_ES, kPsp);
    // Function 4Ah takes the new size in paragraphs, counted from the block at ES: up to 0x40
    // paragraphs (1024 bytes) past the stack segment's start.
    cpu.r[R_BX] = kStackSeg + 0x40 - kPsp;
    cpu.r[R_AX] = 0x4A00;
    rt_int(0x21, AT(0));
    use_data_segment();
    cpu.r[R_AX] = 0x3B00;
    cpu.r[R_DX] = 0x0083;
    rt_int(0x21, AT(0));
    call(gm_01_6a4e);
    WR8(var::input_device, input_device);
    // The second title on the shown page, in its palette.
    planar_mode();
    vga_reg(0x3D4, 0x0C, 0x00);
    vga_reg(0x3D4, 0x0D, 0x10);
    vga_retrace();
    const std::vector<u8> title = synthetic::title_palette(2);
    vga_out(0x3C8, 0);
    for (size_t i = 0; i < title.size(); ++i) {
        WR8(var::palette + static_cast<u32>(i), title[i]);
        vga_out(0x3C9, title[i]);
    }
    use_data_segment();

    // Set before the hooks, which dereference it. The records are cleared only now, after the
    // set-up's own port writes, and the test's options are reset too, so a test sets a stall, key
    // or skip callback after prepare.
    self_ = this;
    clock_ = 1.0;
    dos_clock_hook = look;
    rt_port_trace = trace_port;
    rt_standin = standin;
    looks_ = retraces_ = 0;
    was_in_retrace_ = in_retrace();
    crtc_index_ = 0;
    crtc_.clear();
    loads_ = 0;
    skip_calls_.clear();
    skip_retraces_.clear();
    first_call_looks_ = -1;
    fade_retraces_.clear();
    // Puts the next frame out of reach. present_frames_ is read here and so has to be set before
    // prepare.
    if (!present_frames_) next_frame = 1e30;
    frames_seen_ = host.frames;
    frames_.clear();
    start_writes_ = 0;
    at_skip_test_ = nullptr;
    key_at_retrace_ = 0;
    key_pressed_ = false;
    stall_after_start_ = false;
    // Matches the start address high byte written above, so that the first stall waits for a real
    // change.
    stall_seen_ = 0x00;
    ds0_ = cpu.sreg[SR_DS];
    sp0_ = static_cast<u16>(cpu.r[R_SP]);
}

void IntroRun::install_timer_handler() {
    use_data_segment();
    cpu.r[R_AX] = 0x3508;
    rt_int(0x21, AT(0));
    WR16(var::old_int8, cpu.r[R_BX]);
    WR16(var::old_int8 + 2, cpu.sreg[SR_ES]);
    rt_load_seg(SR_DS, kCode);
    cpu.r[R_AX] = 0x2508;
    cpu.r[R_DX] = 0x0238;
    rt_int(0x21, AT(0));
    // Channel 0, low byte then high byte, mode 3: the divisor 0x4250 is 16976, and 1193182 / 16976
    // gives about 70.3 interrupts a second.
    rt_out8(0x43, 0x36, AT(0));
    rt_out8(0x40, 0x50, AT(0));
    rt_out8(0x40, 0x42, AT(0));
    use_data_segment();
}

int IntroRun::run_intro(int frames) {
    host.max_frames = frames;
    return exit_code_of([&] { call(gm_01_28b2, intro::kReturn); });
}

bool IntroRun::run_to(u16 label, int pass) {
    g_stop_at = AT(label);
    g_stop_left = pass;
    // With pass 2 the first arrival leaves 1 and the second reaches 0 and throws, which leaves the
    // machine's registers, stack and memory as they are at the label.
    rt_entry_hook = [](u32 at) {
        if (at == g_stop_at && --g_stop_left == 0) throw StopAtLabel{};
    };
    bool stopped = false;
    try {
        run_intro();
    } catch (const StopAtLabel&) {
        stopped = true;
    }
    rt_entry_hook = nullptr;
    rt_next = nullptr;
    return stopped;
}

int IntroRun::enter(fn f) {
    // No return offset is passed: the stopped run's stack still holds the one the intro returns
    // to.
    return exit_code_of([&] { rt_run(f); });
}

// The game's time: the clock less the time the runtime leaves out for the frame services, which
// dos_now takes off (read through a look from inside the look, which leaves the clock as it is).
double IntroRun::game_time() {
    inner_look_ = true;
    const double t = dos_now();
    inner_look_ = false;
    return t;
}

bool IntroRun::in_retrace() {
    const double p = game_time() * kRetraceHz;
    // The last 8% of a period of about 14.27 ms is the retrace, some 1.14 ms or 114 looks, so a
    // polling loop cannot step over it.
    return p - std::floor(p) > 0.92;
}

void IntroRun::clock_to_phase(double phase, bool count_start) {
    const double now = game_time();
    const double k = std::floor(now * kRetraceHz);
    double t = (k + phase) / kRetraceHz;
    // From phase 0.30, a target of 0.95 lies 0.65 of a period ahead; from 0.97 it has passed, and
    // the next period's is 0.98 ahead. The clock thus never goes back.
    if (t <= now) t += 1 / kRetraceHz;
    clock_ += t - now;
    if (!count_start && self_) self_->was_in_retrace_ = in_retrace();
}

double IntroRun::look() {
    if (inner_look_) return clock_;
    IntroRun* s = self_;
    clock_ += 1e-5;
    s->looks_ += 1;
    if (s->stall_after_start_) {
        // The start register read without losing the CRTC index the game selected.
        const u32 index = vga_in(0x3D4);
        vga_out(0x3D4, 0x0C);
        const u32 high = vga_in(0x3D5);
        vga_out(0x3D4, index);
        if (high != s->stall_seen_) {
            s->stall_seen_ = high;
            // Stalls before the retrace test below, with count_start set, so that this same look
            // counts the retrace it lands in.
            clock_to_phase(0.95, true);
        }
    }
    const bool r = in_retrace();
    if (r && !s->was_in_retrace_) s->retraces_ += 1;
    s->was_in_retrace_ = r;
    if (s->watch_frames_ && host.frames != s->frames_seen_) s->identify_frame();
    if (s->key_at_retrace_ && !s->key_pressed_ && s->retraces_ >= s->key_at_retrace_) {
        s->key_pressed_ = true;
        dos_key_event(0x39, 1);
    }
    return clock_;
}

void IntroRun::identify_frame() {
    static const std::vector<std::vector<u8>> slot_pixels = [] {
        std::vector<std::vector<u8>> v;
        for (int slot = 0; slot < 16; ++slot) v.push_back(synthetic::intro_pixels(slot));
        return v;
    }();
    frames_seen_ = host.frames;
    static u8 shown[320 * 200];
    vga_frame_idx(shown);
    // Slot n's picture has 64 + 8n at this pixel: 88 gives slot 3. Values below 64 need their own
    // test, since 57 to 63 would divide to 0 and smaller ones give a negative index. The full
    // comparison then rejects a chance match.
    int slot = (shown[12 * 320 + 8] - 64) / 8;
    if (shown[12 * 320 + 8] < 64 || slot > 15 || !std::equal(shown, shown + 64000, slot_pixels[slot].begin()))
        slot = -1;
    frames_.push_back({start_writes_, retraces_, slot});
}

void IntroRun::trace_port(u32 port, u32 v) {
    IntroRun* s = self_;
    if (port == 0x3D4) s->crtc_index_ = v & 0x1F;
    if (port != 0x3D5) return;
    // Comes before the count goes up, so that a frame presented before this write is filed under
    // the earlier start address.
    if (s->watch_frames_ && host.frames != s->frames_seen_) s->identify_frame();
    if (s->crtc_index_ == 0x0C) s->start_writes_ += 1;
    s->crtc_.push_back({static_cast<u8>(s->crtc_index_), static_cast<u8>(v), s->retraces_, in_retrace()});
}

bool IntroRun::standin(fn f) {
    IntroRun* s = self_;
    if (f == gm_01_2f50) s->loads_ += 1;
    if (f == gm_01_77e4) s->fade_retraces_.push_back(s->retraces_);
    if ((f == gm_01_2f50 || f == gm_01_2f8e) && s->first_call_looks_ < 0)
        s->first_call_looks_ = static_cast<s64>(s->looks_);
    if (f != gm_01_2f8e) return false;
    const u16 site = static_cast<u16>(RD16(cpu.sbase[SR_SS] + (cpu.r[R_SP] & 0xFFFF)));
    s->skip_calls_.push_back(site);
    s->skip_retraces_.push_back(s->retraces_);
    if (s->at_skip_test_)
        s->at_skip_test_(site, static_cast<int>(std::count(s->skip_calls_.begin(), s->skip_calls_.end(), site)));
    return false;
}

void IntroRun::press(SkipBy by) {
    switch (by) {
        case SkipBy::key:  // pressed and seen by the keyboard handler, released at the next poll
            dos_key_event(0x39, 1);
            irq_poll();
            dos_key_event(0x39, 0);
            break;
        case SkipBy::mouse: dos_mouse_button(0, 1); break;
        case SkipBy::joystick: WR8(intro::joy_buttons, 1); break;
        case SkipBy::none: break;
    }
}

std::vector<CrtcWrite> IntroRun::start_writes() const {
    std::vector<CrtcWrite> v;
    for (const CrtcWrite& c : crtc_)
        if (c.reg == 0x0C) v.push_back(c);
    return v;
}

void IntroRun::expect_intro_end(int code, const std::string& what) const {
    EXPECT_EQ(code, -1) << what << "\n" << log_text();
    EXPECT_EQ(cpu.sreg[SR_DS], ds0_) << what;
    EXPECT_EQ(static_cast<u16>(cpu.r[R_SP]), sp0_) << what;
    const Planes pl = read_planes();
    for (u32 p = 0; p < 4; ++p)
        EXPECT_EQ(std::count(pl[p].begin(), pl[p].end(), 0), 0x10000) << what << ": plane " << p << " not cleared";
    vga_out(0x3D4, 0x13);
    EXPECT_EQ(vga_in(0x3D5), 0x38u) << what;
    vga_out(0x3C4, 2);
    EXPECT_EQ(vga_in(0x3C5), 0x0Fu) << what;
    EXPECT_EQ(std::count(vga_dac(), vga_dac() + 768, 0), 768) << what << ": the DAC is not black";
    // Looks the block up by the segment the game's variable still holds.
    EXPECT_EQ(block(w(var::picture_buffer_seg)), nullptr) << what << ": the picture buffer is not freed";
    EXPECT_EQ(RD8(var::key_last), 0xFFu) << what;
}

}  // namespace test
