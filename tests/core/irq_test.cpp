// Interrupt delivery from the poll: order, one of each kind per poll, no nesting, the BIOS's
// default actions, the timer's catch-up, and software INTs into hooked vectors.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gm.h"
#include "host_state.h"
#include "machine.h"
#include "sb.h"

using namespace test;
using namespace gm;

namespace {

std::string g_trace;

void hook(int vec, u16 off) {
    WR16(vec * 4, off);
    WR16(vec * 4 + 2, 0x1010);
}

void kbd_handler() {
    g_trace += 'k';
    g_trace += std::to_string(rt_in8(0x60, 0));
    g_trace += ' ';
    AX = 0xDEAD;  // handlers may clobber registers: the poll restores them
    cpu.cf = 1;
    IRET();
}
void timer_handler() {
    g_trace += "t ";
    IRET();
}
void sb_handler() {
    g_trace += "s ";
    IRET();
}
void make_everything_due() {
    // Frames and timer ticks fall due while the handler runs; none of them is served.
    next_frame = 0;
    next_timer = 0;
}

// A handler that loops and polls: nothing nests inside it.
void polling_timer_handler() {
    g_trace += "T ";
    dos_key_event(0x1C, 1);  // a key typed meanwhile waits for a poll outside the handler
    make_everything_due();
    for (int i = 0; i < 5; ++i) POLL();
    IRET();
}
void sp_leaking_handler() {
    g_trace += "l ";
    SP = static_cast<u16>(SP) + 4;  // two bytes short of the IRET's six
    return;
}

class Irq : public Machine {
protected:
    void SetUp() override {
        Machine::SetUp();
        g_trace.clear();
        table.add(0x6A8C, kbd_handler).add(0x0238, timer_handler).add(0x82C6, sb_handler);
        table.add(0x0300, polling_timer_handler).add(0x0400, sp_leaking_handler);
        table.install();
        next_frame = 1e9;  // no frame service in these tests
        next_timer = 1e9;
    }
    Table table;
};

TEST_F(Irq, KeysWaitUntilTheGameHooksVector9) {
    dos_key_event(0x1E, 1);
    dos_key_event(0x1E, 0);
    irq_poll();
    EXPECT_EQ(g_trace, "");
    EXPECT_EQ(kq_w - kq_r, 2);
    hook(9, 0x6A8C);
    for (int i = 0; i < 3; ++i) irq_poll();
    EXPECT_EQ(g_trace, "k30 k158 ");
}

TEST_F(Irq, OneOfEachKindPerPollInOrder) {
    hook(9, 0x6A8C);
    hook(8, 0x0238);
    hook(13, 0x82C6);
    dos_key_event(0x148, 1);  // E0 48
    sb_irq_due = 0.5;
    next_timer = 0.5;
    set_time(1.0);
    cpu.r[R_AX] = 0x12345678;
    cpu.cf = 0;
    const CPU before = cpu;
    irq_poll();
    EXPECT_EQ(g_trace, "k224 s t ");
    EXPECT_EQ(std::memcmp(&cpu, &before, sizeof cpu), 0) << "the poll must leave the register file as it was";
    irq_poll();
    EXPECT_EQ(g_trace, "k224 s t k72 t ");  // the timer is still behind and catches up
    EXPECT_EQ(sb_irq_due, 0.0);
}

TEST_F(Irq, UnhookedTimerRaisesBiosTicks) {
    const CPU before = cpu;
    next_timer = 0.01;
    set_time(0.02);
    irq_poll();
    EXPECT_EQ(RD32(0x46C), 1u);
    EXPECT_EQ(std::memcmp(&cpu, &before, sizeof cpu), 0);
}

TEST_F(Irq, TimerCatchUpAndBacklogDrop) {
    hook(8, 0x0238);
    timer_period = 16976 / 1193182.0;
    next_timer = 1.0;
    set_time(1.1);  // 100 ms behind: caught up one interrupt per poll
    int n = 0;
    for (int i = 0; i < 20; ++i) {
        size_t len = g_trace.size();
        irq_poll();
        if (g_trace.size() != len) ++n;
    }
    EXPECT_EQ(n, 8);
    EXPECT_GT(next_timer, 1.1);

    g_trace.clear();
    next_timer = 1.0;
    set_time(3.0);  // 2 s behind: the backlog is dropped
    irq_poll();
    irq_poll();
    EXPECT_EQ(g_trace, "t ");
    EXPECT_DOUBLE_EQ(next_timer, 3.0 + timer_period);
}

TEST_F(Irq, SoundBlasterInterruptBeforeHookIsLost) {
    sb_irq_due = 0.25;
    set_time(0.3);
    irq_poll();
    EXPECT_EQ(sb_irq_due, 0.0);
    hook(13, 0x82C6);
    irq_poll();
    EXPECT_EQ(g_trace, "");
}

TEST_F(Irq, HandlersNeverNest) {
    hook(8, 0x0300);
    hook(9, 0x6A8C);
    next_timer = 0.1;
    set_time(0.2);
    irq_poll();
    EXPECT_EQ(g_trace, "T ");
    next_timer = 1e9;
    irq_poll();
    EXPECT_EQ(g_trace, "T k28 ");
}

TEST_F(Irq, PollInsideHandlerDoesNotReadTheClock) {
    static int reads = 0;
    reads = 0;
    dos_clock_hook = [] {
        ++reads;
        return 0.0;
    };
    in_irq = 1;
    irq_poll();
    EXPECT_EQ(reads, 0);
    in_irq = 0;
    irq_poll();
    EXPECT_EQ(reads, 1);
}

TEST_F(Irq, HandlerThatLeavesSpChangedIsLogged) {
    hook(8, 0x0400);
    next_timer = 0.1;
    set_time(0.2);
    const u16 sp0 = static_cast<u16>(SP);
    irq_poll();
    EXPECT_EQ(static_cast<u16>(SP), sp0);
    char line[64];
    std::snprintf(line, sizeof line, "irq 8 handler left sp %04x (was %04x)", (sp0 - 2) & 0xFFFF, sp0);
    EXPECT_TRUE(log_has(line)) << log_text();
}

TEST_F(Irq, InterruptFrameOnTheStack) {
    static u16 frame[3];
    static fn probe = [] {
        for (int i = 0; i < 3; ++i) frame[i] = static_cast<u16>(RD16(cpu.sbase[SR_SS] + static_cast<u16>(SP + 2 * i)));
        IRET();
    };
    Table t;
    t.add(0x0500, probe).install();
    hook(8, 0x0500);
    next_timer = 0.1;
    set_time(0.2);
    irq_poll();
    EXPECT_EQ(frame[0], 0xFFF0);
    EXPECT_EQ(frame[1], 0xF000);
    EXPECT_EQ(frame[2], 0x0202);
}

TEST_F(Irq, HookedVectorWithoutFunctionIsMissing) {
    hook(8, 0x7777);
    next_timer = 0.1;
    set_time(0.2);
    EXPECT_EQ(exit_code_of([] { irq_poll(); }), 3);
    EXPECT_TRUE(log_has("MISSING CODE: interrupt to 1010:7777 from 1:0000 - added to misses.txt"));
}

TEST_F(Irq, ForeignSegmentIsMissingForHardwareInterrupts) {
    WR16(8 * 4, 0x0010);
    WR16(8 * 4 + 2, 0x2000);
    next_timer = 0.1;
    set_time(0.2);
    EXPECT_EQ(exit_code_of([] { irq_poll(); }), 3);
    EXPECT_TRUE(log_has("MISSING CODE: interrupt to 2000:0010 from 1:0000 - added to misses.txt"));
}

TEST_F(Irq, SoftwareIntRunsTheGameHandlerWithoutSaving) {
    hook(0x60, 0x6A8C);
    dos_key_event(0x10, 1);
    const u16 sp0 = static_cast<u16>(SP);
    port60 = 0x2A;
    rt_int(0x60, AT(0x1234));
    EXPECT_EQ(g_trace, "k42 ");
    EXPECT_EQ(static_cast<u16>(AX), 0xDEAD);  // what the handler leaves is what the caller sees
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(static_cast<u16>(SP), sp0);
    EXPECT_EQ(kq_w - kq_r, 1);  // a software INT takes no key byte

    hook(0x61, 0x9999);
    EXPECT_EQ(exit_code_of([] { rt_int(0x61, AT(0x4321)); }), 3);
    EXPECT_TRUE(log_has("MISSING CODE: int to 1010:9999 from 1:4321 - added to misses.txt"));
}

// A software INT into a vector whose segment is neither F000 nor the game's is not the game's
// handler: the built-in services answer, no frame is pushed, and nothing is missing. Table of
// services: INT 21h (DOS version), INT 33h (mouse reset), INT 16h (no key waiting), INT 60h
// (no service: nothing changes).
TEST_F(Irq, SoftwareIntIntoAForeignSegmentGetsTheBuiltInService) {
    const struct {
        u32 n;
        u16 ax;
        u16 ax_after;
    } cases[] = {{0x21, 0x3000, 0x0005}, {0x33, 0x0000, 0xFFFF}, {0x60, 0x1234, 0x1234}};
    for (const auto& c : cases) {
        WR16(c.n * 4, 0x0010);
        WR16(c.n * 4 + 2, 0x2000);
        AX = c.ax;
        const u16 sp0 = static_cast<u16>(SP);
        EXPECT_EQ(exit_code_of([&] { rt_int(c.n, AT(0x4321)); }), -1) << std::hex << c.n;
        EXPECT_EQ(static_cast<u16>(AX), c.ax_after) << std::hex << c.n;
        EXPECT_EQ(static_cast<u16>(SP), sp0) << std::hex << c.n;
        EXPECT_EQ(g_trace, "") << std::hex << c.n;
    }
    EXPECT_EQ(log_text().find("MISSING CODE"), std::string::npos) << log_text();
}

TEST_F(Irq, FramesAreServedAtTheFramePeriod) {
    next_frame = 0;
    set_time(0.001);
    irq_poll();
    EXPECT_DOUBLE_EQ(next_frame, 0.001 + FRAME_PERIOD);
    set_time(0.5);  // missed frames are not made up
    irq_poll();
    EXPECT_DOUBLE_EQ(next_frame, 0.5 + FRAME_PERIOD);
}

TEST_F(Irq, FrameServiceEndsTheProcessAfterQuit) {
    next_frame = 0;
    dos_quit = 1;
    EXPECT_EQ(exit_code_of([] { irq_poll(); }), 0);
}

}  // namespace

namespace {

// A clock that stands at g_clock for the poll's own read and g_step later for every read after
// it: the frame service then seems to take g_step.
double g_clock = 0, g_step = 0;
bool g_first_read = true;
double stepping_clock() {
    if (g_first_read) {
        g_first_read = false;
        return g_clock;
    }
    return g_clock + g_step;
}

class FrameTiming : public Machine {
protected:
    void SetUp() override {
        Machine::SetUp();
        dos_clock_hook = stepping_clock;
        next_timer = 1e9;
    }
    // Polls once at phase p of frame period n, with a frame due; true when the frame ran.
    static bool frame_at(int n, double p) {
        g_clock = (n + p) * FRAME_PERIOD;
        g_first_read = true;
        next_frame = 0;
        irq_poll();
        return next_frame != 0;
    }
};

// However long the service takes, and wherever in the period it starts, the emulated clocks go
// on from the moment of the poll: a retrace the game waits for is never hidden by it.
TEST_F(FrameTiming, SlowFrameServiceLeavesTheRetraceVisible) {
    int n = 10;
    for (double cost : {0.0, 0.45, 0.95, 2.0, 7.5}) {
        for (double p : {0.05, 0.80, 0.915, 0.95, 0.995}) {
            start_machine();  // the clocks as the machine starts them, none left out yet
            next_timer = 1e9;
            g_step = cost * FRAME_PERIOD;
            EXPECT_TRUE(frame_at(n, p)) << cost << " " << p;
            const double t = (n + p) * FRAME_PERIOD;
            EXPECT_DOUBLE_EQ(next_frame, t + FRAME_PERIOD);
            dos_clock_hook = [] { return g_clock + g_step; };  // later reads: after the service
            EXPECT_NEAR(dos_now(), t, 1e-12) << cost << " " << p;
            EXPECT_EQ(dos_retrace(), p > 0.92 ? 1 : 0) << cost << " " << p;
            dos_clock_hook = stepping_clock;
            n += 10;
        }
    }
}

TEST_F(FrameTiming, FastFrameServiceRunsWhenDue) {
    g_step = 0;
    for (double p : {0.05, 0.5, 0.92, 0.97}) EXPECT_TRUE(frame_at(20, p)) << p;
}

}  // namespace

namespace {

// The idle wait on small loops of the game's kinds, on a clock of 10 microseconds a reading that
// a sleep moves on by its length. No sleep may pass a moment at which the loop could see a
// change: a frame, a timer tick, a retrace edge.
double g_idle_now = 0;
int g_sleeps = 0;
double g_worst_overshoot = 0;
double g_device_due = 0;  // when a device the loop waits for changes what it reads; 0: none
double idle_clock() { return g_idle_now += 1e-5; }
void idle_sleep(double sec) {
    const double t = dos_now(), to = t + sec;
    const double p = t * 70.086, k = std::floor(p);
    const double edge = (p - k < 0.92 ? k + 0.92 : k + 1.0) / 70.086;
    double due = std::min({next_frame, next_timer, edge});
    if (g_device_due > t) due = std::min(due, g_device_due);
    g_worst_overshoot = std::max(g_worst_overshoot, to - due);
    ++g_sleeps;
    g_idle_now += sec;
}

int g_passes = 0;
void retrace_wait_loop() {  // 300 passes, one per retrace, as the title waits
    for (int i = 0; i < 300; ++i) {
        AL = rt_in8(0x3DA, 0);
        while (AL & 8) {
            POLL();
            AL = rt_in8(0x3DA, 0);
        }
        do {
            POLL();
            AL = rt_in8(0x3DA, 0);
        } while (!(AL & 8));
        ++g_passes;
    }
    ret_near();
}
void tick_wait_loop() {  // 100 ticks of the BIOS count, read from memory
    const u32 until = RD32(0x46C) + 100;
    while (RD32(0x46C) < until) POLL();
    g_passes = 100;
    ret_near();
}
void counting_loop() {  // work: CX counts down between the polls
    CX = 0xFFFF;
    do {
        CX = CX - 1;
        POLL();
    } while (CX != 0);
    ret_near();
}
void port_writing_loop() {  // the same registers, but a port written between the polls
    for (int i = 0; i < 20000; ++i) {
        AL = 0x20;
        rt_out8(0x20, AL, 0);
        POLL();
    }
    ret_near();
}
void mouse_status_loop() {  // the pointer's status asked until a frame has passed 300 times
    const int until = host.frames + 300;
    while (host.frames < until) {
        AX = 3;
        rt_int(0x33, 0);
        POLL();
    }
    g_passes = 300;
    ret_near();
}

// The Sound Blaster's interrupt and an OPL2 timer, each falling due in the long stretch between
// the end of a retrace and the start of the next (frames and timer ticks are far off): a sleep
// to the next retrace edge would pass them.
u8 g_sb_seen = 0;
void sb_flag_handler() {
    g_sb_seen = 1;
    IRET();
}
void sb_interrupt_loop() {  // the end of a block waited for by its interrupt
    g_sb_seen = 0;
    WR16(0x0D * 4, 0x0500);
    WR16(0x0D * 4 + 2, 0x1010);
    sb_irq_due = dos_now() + 0.004;
    g_device_due = sb_irq_due;
    while (!g_sb_seen) POLL();
    g_passes = 1;
    ret_near();
}
void opl_timer_loop() {  // the card's detection: timer 1 started, its flag polled
    auto opl = [](u32 r, u32 v) {
        rt_out8(0x388, r, 0);
        rt_out8(0x389, v, 0);
    };
    opl(4, 0x60);  // both timers masked and reset
    opl(4, 0x80);
    opl(2, 0x80);  // 128 counts of 80 us: 10.24 ms
    opl(4, 0x21);  // timer 1 started, timer 2 masked
    AL = rt_in8(0x388, 0);
    g_device_due = dos_now() + 128 * 80e-6;
    do {
        POLL();
        AL = rt_in8(0x388, 0);
    } while (!(AL & 0x40));
    g_passes = 1;
    ret_near();
}

class IdleWait : public Machine {
protected:
    void SetUp() override {
        Machine::SetUp();
        table.add(0x0500, sb_flag_handler).install();
    }
    void TearDown() override {
        dos_idle_wait = false;
        dos_sleep_hook = nullptr;
        g_device_due = 0;
        sb_irq_due = 0;
        host_reset();
        Machine::TearDown();
    }
    Table table;
};

TEST_F(IdleWait, SleepsOnlyWhereNothingCanBeDue) {
    // The emulated time each loop takes may differ by a few readings; a frame is served up to
    // two readings later after a sleep than while spinning, and the next one is due a period
    // after that, so the waits for frames may drift by two readings a frame.
    const struct {
        const char* what;
        fn loop;
        bool sleeps;
        double tolerance;
    } cases[] = {
        {"retrace wait", retrace_wait_loop, true, 1e-4},
        {"tick wait", tick_wait_loop, true, 1e-4},
        {"counting", counting_loop, false, 1e-4},
        {"port writes", port_writing_loop, false, 1e-4},
        {"mouse status", mouse_status_loop, true, 300 * 2e-5},
        {"sound blaster interrupt", sb_interrupt_loop, true, 1e-4},
        {"opl2 timer", opl_timer_loop, true, 1e-4},
    };
    for (const auto& c : cases) {
        const bool device = c.loop == sb_interrupt_loop || c.loop == opl_timer_loop;
        double took[2] = {};
        int passes[2] = {};
        for (int idle = 0; idle < 2; ++idle) {
            start_machine();
            host_reset();
            // The device cases start just after a retrace has ended, with no frame or tick near.
            g_idle_now = device ? 100 * FRAME_PERIOD + 1e-4 : 1.0;
            dos_clock_hook = idle_clock;
            dos_idle_wait = idle;
            dos_sleep_hook = idle_sleep;
            g_device_due = 0;
            next_frame = device ? 1e9 : dos_now();
            next_timer = device ? 1e9 : dos_now() + timer_period;
            g_sleeps = g_passes = 0;
            g_worst_overshoot = 0;
            const double t0 = dos_now();
            call(c.loop);
            took[idle] = dos_now() - t0;
            passes[idle] = g_passes;
            if (idle) {
                EXPECT_EQ(g_sleeps > 0, c.sleeps) << c.what;
            }
            EXPECT_LE(g_worst_overshoot, 1.5e-5) << c.what;  // the hook's own reading: 10 us
        }
        EXPECT_EQ(passes[1], passes[0]) << c.what;
        EXPECT_NEAR(took[1], took[0], c.tolerance) << c.what;
    }
}

}  // namespace

namespace {

// A system that wakes 3 ms late from every sleep: the lateness is left out of the emulated
// clocks, so the retrace wait still sees every retrace and takes the same emulated time, and it
// is made up in the waits that follow.
void late_sleep(double sec) { g_idle_now += sec + 0.003; }

TEST_F(IdleWait, LateWakesAreLeftOut) {
    double took[2] = {};
    for (int late = 0; late < 2; ++late) {
        start_machine();
        host_reset();
        g_idle_now = 1.0;
        dos_clock_hook = idle_clock;
        dos_idle_wait = true;
        dos_sleep_hook = late ? late_sleep : idle_sleep;
        next_frame = dos_now();
        next_timer = dos_now() + timer_period;
        g_passes = 0;
        const double t0 = dos_now();
        call(retrace_wait_loop);
        took[late] = dos_now() - t0;
        EXPECT_EQ(g_passes, 300);
    }
    EXPECT_NEAR(took[1], took[0], 1e-4);
    // The 300 late wakes (0.9 s) were made up in the waits after them.
    EXPECT_LT(g_idle_now - 1.0 - took[1], 0.02);
}

// A frame service that stalls (a window dragged for seconds) or keeps taking longer than the
// frame period: what it took is left out of the emulated clocks, and afterwards at most two frame
// periods of it are made up by not sleeping, so that the game goes on at its own pace instead
// of rushing through the lost time.
struct ServiceCost {
    double stall = 0;         // seconds, once, at frame 10 ...
    int second_stall_at = 0;  // ... and once more at this frame, when not 0
    int slow_until = 0;       // frames 1 to this one take ...
    double slow_s = 0;        // ... this long each, but ...
    int fast_every = 0;       // ... every this-th of them, when not 0, ...
    double fast_s = 0;        // ... which takes this long
};
ServiceCost g_cost;
int g_clock_frames = 0;
int g_from = 0;
double g_host_at[2] = {};
int g_frames_in_second = 0;
double service_clock() {
    if (host.frames != g_clock_frames) {  // the first reading after a frame's service
        g_clock_frames = host.frames;
        if (host.frames == 10 || (g_cost.second_stall_at && host.frames == g_cost.second_stall_at))
            g_idle_now += g_cost.stall;
        if (host.frames <= g_cost.slow_until)
            g_idle_now += g_cost.fast_every && host.frames % g_cost.fast_every == 0 ? g_cost.fast_s : g_cost.slow_s;
    }
    return idle_clock();
}
// The loops below give up when the host's clock passes this, so that frames that stop coming
// fail the test instead of hanging it.
constexpr double kHostLimit = 300;

// From frame g_from on: the frames served in the next second of the host's time, and the host's
// time at frame g_from and 140 frames later.
void frames_loop() {
    while (host.frames < g_from && g_idle_now < kHostLimit) POLL();
    g_host_at[0] = g_idle_now;
    while (g_idle_now < g_host_at[0] + 1.0) POLL();
    g_frames_in_second = host.frames - g_from;
    while (host.frames < g_from + 140 && g_idle_now < kHostLimit) POLL();
    g_host_at[1] = g_idle_now;
    ret_near();
}

// Starts a machine whose frame service costs what c says, on the idle wait's clock.
void start_costly_service(const ServiceCost& c) {
    host_reset();
    g_idle_now = 1.0;
    g_cost = c;
    g_clock_frames = 0;
    dos_clock_hook = service_clock;
    dos_idle_wait = true;
    dos_sleep_hook = idle_sleep;
    next_frame = dos_now();
    next_timer = 1e9;
}

TEST_F(IdleWait, AfterAStallTheGameGoesOnAtItsOwnSpeed) {
    const struct {
        const char* what;
        ServiceCost cost;
        int from;
    } cases[] = {
        {"a stall of 0.3 s", {0.3, 0, 0, 0, 0, 0}, 10},
        {"a stall of 2 s", {2.0, 0, 0, 0, 0, 0}, 10},
        {"1000 frames of a 20 ms service", {0, 0, 1000, 0.020, 0, 0}, 1000},
    };
    for (const auto& c : cases) {
        start_machine();
        start_costly_service(c.cost);
        g_from = c.from;
        call(frames_loop);
        ASSERT_EQ(host.frames, c.from + 140) << c.what;
        // The next second of the host's time carries a second of frames.
        EXPECT_NEAR(g_frames_in_second, 70, 2) << c.what;
        // 140 frames are 2 s of the game; of that, at most two frame periods pass without a wait.
        const double took = g_host_at[1] - g_host_at[0];
        EXPECT_GE(took, 138 * FRAME_PERIOD - 0.01) << c.what;
        EXPECT_LE(took, 140 * FRAME_PERIOD + 0.01) << c.what;
    }
}

// 300 frames; the game's speed between frames 100 and 240 as the host's clock sees it.
double g_speed = 0;
void frames_300_loop() {
    while (host.frames < 100 && g_idle_now < kHostLimit) POLL();
    const double emu0 = dos_now(), host0 = g_idle_now;
    while (host.frames < 240 && g_idle_now < kHostLimit) POLL();
    g_speed = (dos_now() - emu0) / (g_idle_now - host0);
    while (host.frames < 300 && g_idle_now < kHostLimit) POLL();
    ret_near();
}

// A frame service that keeps taking longer than the frame period slows the game down, and the
// log says once what a frame costs and how fast the game runs; a fast one, stalls and a service
// slower than the period only now and then say nothing.
TEST_F(IdleWait, ASlowFrameServiceIsLoggedOnce) {
    const struct {
        const char* what;
        ServiceCost cost;
        double line_ms;  // the cost the line gives; 0: no line
    } cases[] = {
        {"a 30 ms service", {0, 0, 100000, 0.030, 0, 0}, 30.0},
        {"a 30 ms service and a stall of 2 s", {2.0, 0, 100000, 0.030, 0, 0}, 30.0},
        {"a 20 ms service", {0, 0, 100000, 0.020, 0, 0}, 20.0},
        {"a free service", {0, 0, 0, 0, 0, 0}, 0},
        {"a stall of 2 s", {2.0, 0, 0, 0, 0, 0}, 0},
        {"a 10 ms service and two stalls of 1 s", {1.0, 20, 100000, 0.010, 0, 0}, 0},
        {"a 16 ms service with every third frame at 4 ms", {0, 0, 100000, 0.016, 3, 0.004}, 0},
    };
    const std::string head = "frame service: a frame takes ";
    for (const auto& c : cases) {
        start_machine();
        start_costly_service(c.cost);
        const int before = log_count(head);
        call(frames_300_loop);
        ASSERT_EQ(host.frames, 300) << c.what;
        ASSERT_EQ(log_count(head) - before, c.line_ms > 0 ? 1 : 0) << c.what;
        if (c.line_ms == 0) continue;
        const std::string line = log_lines().back();
        double ms = 0, period_ms = 0;
        int speed = 0;
        ASSERT_EQ(std::sscanf(line.c_str(),
                              "frame service: a frame takes %lf ms, longer than the %lf ms frame period; the game "
                              "runs at %d %% speed",
                              &ms, &period_ms, &speed),
                  3)
            << line;
        EXPECT_NEAR(ms, c.line_ms, 0.05) << c.what;
        EXPECT_EQ(period_ms, 14.3) << c.what;
        EXPECT_NEAR(speed, 100 * g_speed, 1.0) << c.what;
        // Each frame takes about the service's time on the host and a frame period in the game.
        EXPECT_NEAR(speed, 100 * FRAME_PERIOD / (c.line_ms / 1000), 3.0) << c.what;
    }
}

}  // namespace

namespace {

// The steady clock: emulated time moves on by a fixed step at every poll, handlers' polls
// included, and jumps to the moment an idle loop waits for; it never sleeps and never reads
// the host's time, so that the same loops end at the same emulated moments on any host.
int g_host_reads = 0, g_host_sleeps = 0;

class Steady : public Machine {
protected:
    void SetUp() override {
        Machine::SetUp();
        table.add(0x0500, sb_flag_handler).add(0x0300, polling_timer_handler).install();
        dos_clock_hook = [] { return ++g_host_reads, 1e6; };  // a host clock that must go unread
        dos_sleep_hook = [](double) { ++g_host_sleeps; };
        dos_steady = true;
        restart();
    }
    void TearDown() override {
        EXPECT_EQ(g_host_reads, 0) << "the host's clock was read";
        EXPECT_EQ(g_host_sleeps, 0) << "the steady clock slept";
        dos_steady = false;
        dos_sleep_hook = nullptr;
        sb_irq_due = 0;
        g_device_due = 0;
        host_reset();
        Machine::TearDown();
    }
    void restart() {
        start_machine();
        host_reset();
        g_host_reads = g_host_sleeps = 0;
    }
    Table table;
};

TEST_F(Steady, TimeMovesOnlyAtPollsByOneStepEach) {
    EXPECT_EQ(dos_now(), 0.0) << "the machine start is time 0";
    next_frame = next_timer = 1e9;
    double t = dos_now();
    for (u32 i = 0; i < 1000; ++i) {
        EXPECT_EQ(dos_now(), t) << "reading the clock moves nothing";
        CX = i;  // work between the polls: no idle wait
        irq_poll();
        EXPECT_NEAR(dos_now() - t, 1.25e-7, 1e-15) << i;
        t = dos_now();
    }
    // A handler's loop polls too, and its polls take their steps, although nothing is served.
    hook(8, 0x0300);
    next_timer = dos_now();
    const double before = dos_now();
    irq_poll();
    EXPECT_NEAR(dos_now() - before, 6 * 1.25e-7, 1e-15) << "the poll and the handler's five";
}

TEST_F(Steady, IdleLoopsJumpToWhatTheyWaitFor) {
    // Each loop ends after the emulated time its own numbers give, as on a host that sleeps
    // exactly, and two runs end at the same moment.
    const struct {
        const char* what;
        fn loop;
        double takes;  // emulated seconds
        double within;
    } cases[] = {
        {"retrace wait", retrace_wait_loop, 300 * FRAME_PERIOD, FRAME_PERIOD},
        {"tick wait", tick_wait_loop, 100 * BIOS_TICK_PERIOD, BIOS_TICK_PERIOD},
        {"mouse status", mouse_status_loop, 300 * FRAME_PERIOD, FRAME_PERIOD},
        {"sound blaster interrupt", sb_interrupt_loop, 0.004, 1e-5},
        {"opl2 timer", opl_timer_loop, 128 * 80e-6, 1e-5},
    };
    for (const auto& c : cases) {
        double ends[2] = {};
        for (double& end : ends) {
            restart();
            const bool device = c.loop == sb_interrupt_loop || c.loop == opl_timer_loop;
            next_frame = device ? 1e9 : 0;
            next_timer = device ? 1e9 : timer_period;
            g_passes = 0;
            call(c.loop);
            EXPECT_NEAR(dos_now(), c.takes, c.within) << c.what;
            EXPECT_GT(g_passes, 0) << c.what;
            end = dos_now();
        }
        EXPECT_EQ(ends[0], ends[1]) << c.what;
    }
}

// The DOS date and time of a steady run start on a fixed day, and the clock runs on from there
// with emulated time.
TEST_F(Steady, DateAndTimeStartOnAFixedDay) {
    use_data_segment();
    AX = 0x2A00;
    rt_int(0x21, 0);
    EXPECT_EQ(CX, 1994);
    EXPECT_EQ(DX, 0x0601) << "1 June";
    EXPECT_EQ(AL, 3) << "a Wednesday";
    next_frame = next_timer = 1e9;
    while (dos_now() < 61.25) POLL();  // from retrace edge to retrace edge
    const double t = dos_now();
    AX = 0x2C00;
    rt_int(0x21, 0);
    EXPECT_EQ(CX, 0x0A01) << "10:01";
    EXPECT_EQ(DH, 1);
    EXPECT_EQ(DL, static_cast<u32>((t - 61.0) * 100)) << t;
}

}  // namespace
