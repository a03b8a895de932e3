// The machine core: register file, emulated memory, the function table and the transfers
// between game entries, the machine start, the time base, interrupt delivery from the poll,
// and the repeated string moves.
//
// Control flow: the runtime has no loop of its own while the game runs. dos_run enters the
// game's entry function through the trampoline rt_run; from then on every backward jump of a
// game loop calls irq_poll, which presents a frame every 1/70.086 s (host_frame) and delivers
// at most one keyboard, Sound Blaster and timer interrupt per call into the game's handlers.
// The emulated clocks leave out the time the frame services take; a poll that finds the game
// spinning with nothing due sleeps until just before the next due event (the idle wait), less
// what was left out, up to two frame periods of it: after a stall the game goes on at its own
// pace. A frame service that keeps taking longer than a frame period is logged once.
//
// The steady clock (BRAK_STEADY=1, for unattended runs) replaces the host's time altogether:
// emulated time moves on by a fixed step at every poll and jumps to the next due event where the
// idle wait would sleep, so that a scripted run does the same at the same frame however busy the
// host is, and never waits out real time.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "dosrt.h"
#include "host.h"
#include "platform.h"
#include "sb.h"
#include "vga.h"

CPU cpu;
u8* MEM = nullptr;
u32 rt_seg_base[64];
u8 rt_parity_tab[256];
volatile int rt_irq_pending = 1;

const FuncEnt* rt_functab = nullptr;
int rt_nfuncs = 0;
u16 load_seg = 0x1010;
u16 psp_seg = 0x1000;
fn rt_next = nullptr;
bool (*rt_standin)(fn) = nullptr;
void (*rt_entry_hook)(u32) = nullptr;
void (*rt_store_trace)(u32, u32, u32) = nullptr;
void (*rt_load_trace)(u32, u32) = nullptr;

int dos_quit = 0;
void (*rt_exit_hook)(int) = nullptr;
void (*rt_stop_hook)(int) = nullptr;
double (*dos_clock_hook)() = nullptr;

int in_irq = 0;
bool dos_idle_wait = false;
bool dos_steady = false;
u64 dos_polls = 0;
u64 dos_poll_limit = ~u64{0};
void (*dos_poll_limit_hook)() = nullptr;
void (*dos_sleep_hook)(double) = nullptr;
u32 rt_activity = 0;
double next_frame = 0;
double next_timer = 0;
double timer_period = BIOS_TICK_PERIOD;

namespace {

using Clock = std::chrono::steady_clock;
Clock::rep qp0 = 0;  // clock count at the machine start: time 0 of dos_now
constexpr double kClockTick = static_cast<double>(Clock::period::num) / static_cast<double>(Clock::period::den);

const FuncEnt* functab_override = nullptr;
int nfuncs_override = 0;

// A timer further behind than this drops its backlog. Only polls that come late for emulated
// time (a long host call between two of them) put it behind: a frame service's time is left out
// of the emulated clocks, and the idle wait never makes up time past the next tick.
constexpr double kTimerCatchUp = 0.5;
// Of the time left out of the emulated clocks, at most this much is made up later by not
// sleeping: enough for a frame service that costs up to a frame period, or a sleep that ended
// late, and short of a rush.
constexpr double kMakeUpLimit = 2 * FRAME_PERIOD;

// Seconds left out of the emulated clocks: the time the frame services took. The game sees the
// vertical retrace only in the last 8 % of each frame period (dos_retrace); a frame service
// that ran across that stretch would hide it from the game's retrace waits, and since frames
// and retraces share one period a slow presenter would do so frame after frame, so that the
// game's retrace waits would hardly ever end. With the service's time left out, the game finds
// every retrace whatever the service costs, at the same emulated moment as with a free one,
// and runs slower instead of stalling.
double clock_skip = 0;
// The part of clock_skip that the idle wait may still make up by not sleeping, at most
// kMakeUpLimit: after a stall (a window dragged for seconds, a frame service slower than the
// frame period) the game goes on at its own pace, at most two frames ahead, instead of running
// through the lost time in a rush. The rest stays left out for good, as missed frames are not
// made up.
double skip_owed = 0;

void leave_out(double sec) {
    clock_skip += sec;
    skip_owed = std::min(skip_owed + sec, kMakeUpLimit);
}

// What the frame service costs, judged over windows of kCostWindow frames (a second of them):
// when more than half of a window's frames took longer than a frame period and so did their
// average without the costliest one, the game runs slower than full speed, and the log says so
// once. A single stall (a window dragged) is one costly frame and never counts. On the steady
// clock the service costs no emulated time, and nothing is judged.
constexpr int kCostWindow = 70;
struct FrameCost {
    int frames = 0;      // frames of the window so far
    int slow = 0;        // of them, those that took longer than a frame period
    double sum_s = 0;    // their cost
    double max_s = 0;    // the costliest one's
    double emu0_s = 0;   // emulated time at the poll of the window's first frame
    double host0_s = 0;  // the host's time there
    bool logged = false;
};
FrameCost frame_cost;

// At the poll of a frame at emulated time t, before its service: judges a full window and
// starts the next one with this frame.
void frame_cost_window(double t) {
    if (frame_cost.logged) return;
    const double host_s = t + clock_skip;
    if (frame_cost.frames == kCostWindow) {
        const double avg_s = (frame_cost.sum_s - frame_cost.max_s) / (kCostWindow - 1);
        if (2 * frame_cost.slow > kCostWindow && avg_s > FRAME_PERIOD) {
            // The speed over the window, its costliest frame counted at the average.
            const double speed = (t - frame_cost.emu0_s) / (host_s - frame_cost.host0_s - frame_cost.max_s + avg_s);
            host_log(
                "frame service: a frame takes %.1f ms, longer than the %.1f ms frame period; the game runs at "
                "%.0f %% speed",
                avg_s * 1e3, FRAME_PERIOD * 1e3, speed * 100);
            frame_cost.logged = true;
            return;
        }
    }
    if (frame_cost.frames == 0 || frame_cost.frames == kCostWindow) {
        frame_cost = FrameCost{};
        frame_cost.emu0_s = t;
        frame_cost.host0_s = host_s;
    }
}

// After the service of that frame, which took sec.
void frame_cost_note(double sec) {
    if (frame_cost.logged) return;
    frame_cost.frames += 1;
    frame_cost.slow += sec > FRAME_PERIOD;
    frame_cost.sum_s += sec;
    frame_cost.max_s = std::max(frame_cost.max_s, sec);
}

// The steady clock's time and its step at every poll: the time a poll of the game's busy loops
// takes on a host of today, on average (about 0.12 us in a release build).
double steady_t = 0;
constexpr double kSteadyStep = 1.25e-7;

// The idle wait. A poll is idle when it delivers nothing, the register file is as the previous
// poll left it and no runtime service that changes something ran in between: the game is
// spinning on a status or a variable that only time, an interrupt or the frame service can
// change. After kIdleRun such polls in a row the poll sleeps until just before the next moment
// at which anything it could see changes: the next frame, timer tick or Sound Blaster
// interrupt, the next edge of the retrace, an OPL2 timer running out. The time left out for
// the frame services is made up there first: the emulated clocks run on without a wait. A sleep
// that ends late is left out too, so the game never finds it woke after what it waited for.
constexpr int kIdleRun = 16;
struct IdleState {
    int run = 0;
    double last_t = 0;  // the time the last poll read
    u32 activity = 0;
    u32 regs[8] = {};
    u32 flags[7] = {};
    u16 sreg[6] = {};
};
IdleState idle;

// True when the register file and the activity count are as the last poll saw them; keeps the
// new ones.
bool same_as_last_poll() {
    const bool same = idle.activity == rt_activity && std::memcmp(idle.regs, cpu.r, sizeof idle.regs) == 0 &&
                      std::memcmp(idle.flags, &cpu.cf, sizeof idle.flags) == 0 &&
                      std::memcmp(idle.sreg, cpu.sreg, sizeof idle.sreg) == 0;
    idle.activity = rt_activity;
    std::memcpy(idle.regs, cpu.r, sizeof idle.regs);
    std::memcpy(idle.flags, &cpu.cf, sizeof idle.flags);
    std::memcpy(idle.sreg, cpu.sreg, sizeof idle.sreg);
    return same;
}

// The next edge of the retrace after t: its start at 0.92 of a period or its end.
double next_retrace_edge(double t) {
    const double p = t * 70.086;
    const double k = std::floor(p);
    const double edge = p - k < 0.92 ? k + 0.92 : k + 1.0;
    return edge / 70.086;
}

void idle_wait(double t) {
    double due = std::min(next_frame, next_timer);
    if (sb_irq_due != 0) due = std::min(due, sb_irq_due);
    due = std::min(due, next_retrace_edge(t));
    due = std::min(due, dos_next_status_change(t));
    if (dos_steady) {  // no sleep: the clock jumps to the moment waited for
        steady_t = std::max(steady_t, due);
        return;
    }
    double wait = due - t - (dos_sleep_hook ? 0 : platform_sleep_margin());
    if (wait <= 0) return;
    const double made_up = std::min(wait, skip_owed);
    clock_skip -= made_up;
    skip_owed -= made_up;
    wait -= made_up;
    if (wait <= 0) return;
    const double until = t + made_up + wait;
    if (dos_sleep_hook) {
        dos_sleep_hook(wait);
    } else {
        platform_sleep(wait);
    }
    // A sleep that ended late (a busy system, a coarse timer) is left out as well: the game goes
    // on from the moment it was to wake at, before anything it waits for, and the lateness is
    // made up in a later wait.
    const double late = dos_now() - until;
    if (late > 0) leave_out(late);
}

// The end by missing code or a processor fault: the host is told once, then the process ends.
[[noreturn]] void stop(int code) {
    if (void (*const tell)(int) = std::exchange(rt_stop_hook, nullptr)) tell(code);
    rt_exit(code);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Process end and time base

void rt_exit(int code) {
    if (rt_exit_hook) rt_exit_hook(code);
    std::fflush(nullptr);
    std::exit(code);
}

double dos_now() {
    if (dos_steady) return steady_t;
    const double host = dos_clock_hook
                            ? dos_clock_hook()
                            : static_cast<double>(Clock::now().time_since_epoch().count() - qp0) * kClockTick;
    return host - clock_skip;
}

// ---------------------------------------------------------------------------------------------
// Register file and segments

void rt_load_seg(int idx, u16 sel) {
    cpu.sreg[idx] = sel;
    cpu.sbase[idx] = static_cast<u32>(sel) << 4;
}

u32 rt_sel_limit(u16) { return 0xFFFF; }
long double rt_fround(long double v) { return v; }
s64 rt_fist(long double v, int) { return static_cast<s64>(v); }

// ---------------------------------------------------------------------------------------------
// Function table and transfers

void rt_install_functab(const FuncEnt* tab, int n) {
    functab_override = tab;
    nfuncs_override = n;
    rt_functab = tab;
    rt_nfuncs = n;
}

fn find_fn(u32 off) {
    if (rt_nfuncs <= 0) return nullptr;
    const u32 key = 0x10000u | (off & 0xFFFF);
    int lo = 0, hi = rt_nfuncs - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        u32 a = rt_functab[mid].addr;
        if (a == key) return rt_functab[mid].func;
        if (a < key)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return nullptr;
}

void rt_jump(u32 target, u32 at) {
    fn f = find_fn(target);
    if (!f) missing(load_seg, target & 0xFFFF, at, "jump");
    rt_next = f;
}

void rt_call(u32 target, u32 at) { rt_jump(target, at); }

void rt_call_far(u32 sel, u32 off, u32 at) {
    if ((sel & 0xFFFF) != load_seg) missing(sel & 0xFFFF, off & 0xFFFF, at, "far call outside the program");
    fn f = find_fn(off);
    if (!f) missing(load_seg, off & 0xFFFF, at, "call");
    rt_run(f);
}

void rt_jump_far(u32 sel, u32 off, u32 at) {
    if ((sel & 0xFFFF) != 0xF000) {
        if ((sel & 0xFFFF) != load_seg) missing(sel & 0xFFFF, off & 0xFFFF, at, "far call outside the program");
        fn f = find_fn(off);
        if (!f) missing(load_seg, off & 0xFFFF, at, "call");
        rt_next = f;
        return;
    }
    // The BIOS stub of vector `off`: only the timer has work of its own.
    if ((off & 0xFFFF) == 8) WR32(0x46C, RD32(0x46C) + 1);
    bios_iret();
}

void missing(u32 seg, u32 off, u32 at, const char* how) {
    if (FILE* f = std::fopen(host_file("misses.txt").c_str(), "a")) {
        std::fprintf(f, "%04x\n", off);
        std::fclose(f);
    }
    host_log("MISSING CODE: %s to %04x:%04x from 1:%04x - added to misses.txt", how, seg, off, at & 0xFFFF);
    dos_quit = 2;
    stop(3);
}

void rt_unimpl(u32 at, const char* what) {
    if (std::strcmp(what, "hlt") == 0) {
        std::this_thread::yield();
        return;
    }
    host_log("unimplemented at 1:%04x: %s", at & 0xFFFF, what);
}

void rt_bad_code(u32 at) {
    host_log("bad code at 1:%04x", at & 0xFFFF);
    stop(4);
}

void rt_fell_off(u32 at) {
    host_log("fell off the end of a function at 1:%04x", at & 0xFFFF);
    stop(4);
}

void rt_divide_error(u32 at) {
    host_log("divide error at 1:%04x", at & 0xFFFF);
    stop(4);
}

void rt_noreturn(u32) { rt_exit(0); }

void rt_trace_at(u32 at) {
    host_log("trace 1:%04x ax=%04x bx=%04x cx=%04x dx=%04x si=%04x di=%04x ds=%04x es=%04x", at & 0xFFFF,
             cpu.r[R_AX] & 0xFFFF, cpu.r[R_BX] & 0xFFFF, cpu.r[R_CX] & 0xFFFF, cpu.r[R_DX] & 0xFFFF,
             cpu.r[R_SI] & 0xFFFF, cpu.r[R_DI] & 0xFFFF, cpu.sreg[SR_DS], cpu.sreg[SR_ES]);
}

void rt_magic_chain(u32) {}
void rt_trace_enter(u32) {}
void rt_trace_leave(u32) {}
void rt_cursor_steady(u32) {}
void rt_text_probe(u32) {}
void rt_fpu_save(u32) {}
void rt_fpu_restore(u32) {}

// ---------------------------------------------------------------------------------------------
// Machine start

void dos_machine_init(const u8* image, u32 imglen, u16 load, u16 cs, u16 ss, u16 sp) {
    qp0 = Clock::now().time_since_epoch().count();

    if (!MEM) {
        MEM = static_cast<u8*>(std::calloc(MEM_SIZE, 1));
        if (!MEM) {
            host_log("cannot allocate %u bytes of emulated memory", MEM_SIZE);
            rt_exit(1);
        }
    } else {
        std::memset(MEM, 0, MEM_SIZE);
    }

    for (int b = 0; b < 256; ++b) rt_parity_tab[b] = (std::popcount(static_cast<unsigned>(b)) & 1) == 0;

    load_seg = load;
    psp_seg = static_cast<u16>(load - 0x10);
    rt_functab = functab_override ? functab_override : gm_functab;
    rt_nfuncs = functab_override ? nfuncs_override : gm_nfuncs;
    std::memset(rt_seg_base, 0, sizeof rt_seg_base);
    rt_seg_base[1] = static_cast<u32>(load) << 4;

    // The caller keeps the image below the top of memory; never copy past it.
    const u32 base = static_cast<u32>(load) << 4;
    if (base < MEM_SIZE) {
        if (imglen > MEM_SIZE - base) imglen = MEM_SIZE - base;
        if (image && imglen) std::memcpy(MEM + base, image, imglen);
    }

    for (u32 n = 0; n < 256; ++n) {
        WR16(n * 4, n);
        WR16(n * 4 + 2, 0xF000);
    }

    const u32 psp = static_cast<u32>(psp_seg) << 4;
    WR16(psp + 0x00, 0x20CD);
    WR16(psp + 0x02, MEM_TOP);
    WR8(psp + 0x80, 0);
    WR8(psp + 0x81, 0x0D);

    dos_services_reset();  // handles, directory, search, DTA = PSP:0080, one block
    bios_services_reset();
    host_log_once_reset();
    dos_ports_reset();
    dos_input_reset();
    in_irq = 0;
    dos_polls = 0;
    clock_skip = 0;
    skip_owed = 0;
    frame_cost = FrameCost{};
    steady_t = 0;
    idle = IdleState{};
    dos_quit = 0;
    rt_next = nullptr;
    timer_period = BIOS_TICK_PERIOD;

    WR16(0x463, 0x3D4);
    WR32(0x46C, 0);
    WR8(0x449, 3);
    WR16(0x44A, 80);

    std::memset(&cpu, 0, sizeof cpu);
    cpu.r[R_SP] = sp;
    rt_load_seg(SR_ES, psp_seg);
    rt_load_seg(SR_DS, psp_seg);
    rt_load_seg(SR_CS, static_cast<u16>(load + cs));
    rt_load_seg(SR_SS, static_cast<u16>(load + ss));
    rt_load_seg(SR_FS, 0);
    rt_load_seg(SR_GS, 0);

    next_timer = dos_now() + timer_period;
    next_frame = dos_now();
}

void dos_run(const u8* image, u32 imglen, u16 load, u16 cs, u16 ip, u16 ss, u16 sp, u16 /*minalloc*/) {
    dos_machine_init(image, imglen, load, cs, ss, sp);
    fn entry = find_fn(ip);
    if (!entry) missing(load_seg, ip, 0, "entry");
    rt_run(entry);
    host_log("program returned");
}

// ---------------------------------------------------------------------------------------------
// Interrupt delivery

void bios_iret() { cpu.r[R_SP] = (cpu.r[R_SP] + 6) & 0xFFFF; }

namespace {

inline u16 vector_seg(u32 vec) { return static_cast<u16>(MEM[vec * 4 + 2] | MEM[vec * 4 + 3] << 8); }
inline u16 vector_off(u32 vec) { return static_cast<u16>(MEM[vec * 4] | MEM[vec * 4 + 1] << 8); }

// The interrupt frame: flags, return segment and return offset of F000:FFF0.
void push_irq_frame() {
    for (u32 w : {0x0202u, 0xF000u, 0xFFF0u}) {
        cpu.r[R_SP] = (cpu.r[R_SP] - 2) & 0xFFFF;
        WR16(cpu.sbase[SR_SS] + cpu.r[R_SP], w);
    }
}

inline void take_key_byte() {
    port60 = kq[kq_r & 63];
    kq_r += 1;
}

}  // namespace

void raise_irq(int vec) {
    const u16 seg = vector_seg(vec);
    const u16 off = vector_off(vec);
    if (seg == 0xF000) {
        // Not hooked: the BIOS's default action.
        if (vec == 8) {
            WR32(0x46C, RD32(0x46C) + 1);
        } else if (vec == 9 && kq_r != kq_w) {
            take_key_byte();
        }
        return;
    }
    fn handler = seg == load_seg ? find_fn(off) : nullptr;
    if (!handler) missing(seg, off, 0, "interrupt");

    const CPU saved = cpu;
    push_irq_frame();
    in_irq += 1;
    rt_run(handler);
    in_irq -= 1;
    if ((cpu.r[R_SP] & 0xFFFF) != (saved.r[R_SP] & 0xFFFF))
        host_log("irq %d handler left sp %04x (was %04x)", vec, cpu.r[R_SP] & 0xFFFF, saved.r[R_SP] & 0xFFFF);
    cpu = saved;
}

void irq_poll() {
    if (++dos_polls >= dos_poll_limit && dos_poll_limit_hook) [[unlikely]]
        dos_poll_limit_hook();
    if (dos_steady) steady_t += kSteadyStep;  // also inside a handler: its loops take time too
    if (in_irq) return;
    const double t = dos_now();
    bool served = false;
    if (t >= next_frame) {
        next_frame = t + FRAME_PERIOD;
        if (!dos_steady) frame_cost_window(t);
        vga_retrace();
        host_frame();
        const double service_s = dos_now() - t;
        leave_out(service_s);  // the emulated clocks go on from t
        if (!dos_steady) frame_cost_note(service_s);
        served = true;
    }
    if (kq_r != kq_w && vector_seg(9) == load_seg) {
        take_key_byte();
        raise_irq(9);
        served = true;
    }
    if (sb_irq_due != 0 && t >= sb_irq_due) {
        sb_irq_due = 0;
        const int vec = sb_vector();
        if (vector_seg(vec) == load_seg) raise_irq(vec);
        served = true;
    }
    if (t >= next_timer) {
        double n = next_timer + timer_period;
        if (t - n > kTimerCatchUp) n = t + timer_period;
        next_timer = n;
        raise_irq(8);
        served = true;
    }
    if (!dos_idle_wait && !dos_steady) return;
    // A retrace edge since the last poll changed the status the game reads after this poll:
    // it must see that before it may sleep.
    const bool edge = next_retrace_edge(idle.last_t) <= t;
    idle.last_t = t;
    if (!same_as_last_poll() || served || edge) {
        idle.run = 0;
    } else if (++idle.run >= kIdleRun) {
        // The run starts afresh: the game reads what changed at the moment woken for (a read of
        // the status port polls before it reads) before the next wait.
        idle.run = 0;
        idle_wait(t);
    }
}

// Software INT n: when the game has put its own handler into the vector, run it and return 1.
// Nothing is saved around it: the code after the INT sees what the handler leaves.
int rt_soft_int(u32 n, u32 at) {
    const u16 seg = vector_seg(n & 0xFF);
    if (seg != load_seg) return 0;
    const u16 off = vector_off(n & 0xFF);
    push_irq_frame();
    fn handler = find_fn(off);
    if (!handler) missing(seg, off, at, "int");
    rt_run(handler);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// String moves: REP MOVS and REP STOS, element by element through the accessors, so moves
// into and inside the VGA window reach the model byte by byte with its latches.

namespace {
// The element loops of REP MOVS and REP STOS; the traced form tells rt_store_trace of each
// store, chosen once per instruction.
template <bool kTraced>
void movs_elements(int sz, u32 srcbase, u32 n) {
    const u32 step = cpu.df ? static_cast<u32>(-sz) : static_cast<u32>(sz);
    const u32 dstbase = cpu.sbase[SR_ES];
    u32& si = cpu.r[R_SI];
    u32& di = cpu.r[R_DI];
    for (; n; --n) {
        const u32 src = srcbase + (si & 0xFFFF);
        const u32 dst = dstbase + (di & 0xFFFF);
        if (sz == 1) {
            const u32 v = RD8(src);
            if constexpr (kTraced) rt_store_trace(dst, 1, v);
            WR8(dst, v);
        } else if (sz == 2) {
            const u32 v = RD16(src);
            if constexpr (kTraced) rt_store_trace(dst, 2, v);
            WR16(dst, v);
        } else {
            const u32 v = RD32(src);
            if constexpr (kTraced) rt_store_trace(dst, 4, v);
            WR32(dst, v);
        }
        si = (si & 0xFFFF0000u) | ((si + step) & 0xFFFF);
        di = (di & 0xFFFF0000u) | ((di + step) & 0xFFFF);
    }
}

template <bool kTraced>
void stos_elements(int sz, u32 n) {
    const u32 v = cpu.r[R_AX];
    const u32 step = cpu.df ? static_cast<u32>(-sz) : static_cast<u32>(sz);
    const u32 dstbase = cpu.sbase[SR_ES];
    u32& di = cpu.r[R_DI];
    for (; n; --n) {
        const u32 dst = dstbase + (di & 0xFFFF);
        if (sz == 1) {
            if constexpr (kTraced) rt_store_trace(dst, 1, v & 0xFF);
            WR8(dst, v);
        } else if (sz == 2) {
            if constexpr (kTraced) rt_store_trace(dst, 2, v & 0xFFFF);
            WR16(dst, v);
        } else {
            if constexpr (kTraced) rt_store_trace(dst, 4, v);
            WR32(dst, v);
        }
        di = (di & 0xFFFF0000u) | ((di + step) & 0xFFFF);
    }
}
}  // namespace

void rt_rep_movs16(int sz, u32 srcbase) {
    rt_activity += 1;
    u32 n = cpu.r[R_CX] & 0xFFFF;
    if (n == 0) return;
    if (rt_store_trace) [[unlikely]]
        movs_elements<true>(sz, srcbase, n);
    else
        movs_elements<false>(sz, srcbase, n);
    cpu.r[R_CX] &= 0xFFFF0000u;
}

void rt_rep_stos16(int sz) {
    rt_activity += 1;
    u32 n = cpu.r[R_CX] & 0xFFFF;
    if (n == 0) return;
    if (rt_store_trace) [[unlikely]]
        stos_elements<true>(sz, n);
    else
        stos_elements<false>(sz, n);
    cpu.r[R_CX] &= 0xFFFF0000u;
}
