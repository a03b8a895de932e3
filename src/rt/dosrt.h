// Declarations shared inside the runtime: the machine start, the time base, interrupt
// delivery, the key queue and mouse state, the DOS and BIOS services and the process end.
// Game code never includes this header; it sees the machine through cpu.h.
#pragma once

#include <string>

#include "cpu.h"

// ---- machine start ----

// Build the machine for a relocated load module and enter the entry function (the game's
// 0x001A). Returns only if the entry function returns.
void dos_run(const u8* image, u32 imglen, u16 load, u16 cs, u16 ip, u16 ss, u16 sp, u16 minalloc);

// The part of dos_run before the entry: memory, tables, PSP, blocks, BIOS data area,
// registers and clocks. Tests use it to set up a machine without entering it.
void dos_machine_init(const u8* image, u32 imglen, u16 load, u16 cs, u16 ss, u16 sp);

// Test seam: a function table used in place of gm_functab, from now on and by later starts.
void rt_install_functab(const FuncEnt* tab, int n);

// The shared quit flag: 1 after INT 21h AH=4Ch or a window close, 2 after missing code.
extern int dos_quit;

// Ends the process (std::exit). Tests install a hook that must not return (it throws), so
// that a path which ends the process can be checked in the test process itself.
[[noreturn]] void rt_exit(int code);
extern void (*rt_exit_hook)(int code);
// Called before the process ends by missing code (exit code 3) or a processor fault (4), with
// that code, so that the host can tell the player; the machine core shows nothing itself. It is
// cleared before it is called: an end while it runs, or a later one, does not call it again.
extern void (*rt_stop_hook)(int code);

// ---- time base ----

// Emulated seconds since the machine start: the monotonic high-resolution clock less the time
// the frame services took (the game never sees the host present a frame).
double dos_now();
// Test seam: when set, dos_now returns what it returns.
extern double (*dos_clock_hook)();
// The steady clock of unattended runs (BRAK_STEADY=1): when set before the machine start, dos_now
// is emulated time that moves on by a fixed step at every poll and jumps to the next due event
// where an idle wait would sleep; nothing sleeps and the host's time plays no part. It takes
// precedence over dos_clock_hook.
extern bool dos_steady;
// Test seam: irq_poll counts its calls from the machine start in dos_polls; at the count
// dos_poll_limit and at every poll after it, it calls dos_poll_limit_hook, so that a test whose
// game code never ends (every backward jump polls) can end it. The program sets neither.
extern u64 dos_polls;
extern u64 dos_poll_limit;
extern void (*dos_poll_limit_hook)();

// ---- interrupt delivery ----

constexpr double FRAME_PERIOD = 1.0 / 70.086;   // 0.014268184801529549 s
constexpr double PIT_HZ = 1193182.0;
constexpr double BIOS_TICK_PERIOD = 1.0 / 18.2065;

extern int in_irq;
extern double next_frame;
extern double next_timer;
extern double timer_period;

void raise_irq(int vec);

// ---- idle waits ----

// On in the program: a poll that finds the game spinning with nothing due (the same registers
// poll after poll, no runtime service but status reads in between) sleeps until just before the
// next due event. Off by default, so that tests run on their own clocks.
extern bool dos_idle_wait;
// Test seam: when set, an idle wait calls it with the seconds it would sleep instead of sleeping.
extern void (*dos_sleep_hook)(double sec);
// Counts the runtime services that change something (port writes, interrupt services other
// than the mouse's status queries, string moves): a spin that calls any of them is not idle.
extern u32 rt_activity;
// The emulated time after t at which a status the game may be polling next changes by itself
// (an OPL2 timer running out), or a time far ahead when none will (dos_ports.cpp).
double dos_next_status_change(double t);
void bios_iret();
// Software INT n into a vector the game has hooked: runs its handler and returns 1; returns 0
// when the vector is not the game's, so that the built-in services answer.
int rt_soft_int(u32 n, u32 at);

// ---- key queue and mouse state ----

extern u8 kq[64];
extern int kq_r, kq_w;   // grow without bound; slot = index & 63
extern u8 port60;

extern int mx, my;       // position in the 320 x 200 picture
extern int mbut;         // buttons held: bit 0 left, 1 right, 2 middle
extern int mpress[3];    // presses since the last INT 33h AX=0005h query of each button
extern int mlatch;       // buttons pressed since the last INT 33h AX=0003h or 0005h report
extern int mmick_x, mmick_y;  // motion not yet fetched by INT 33h AX=000Bh

void dos_key_event(int sc, int down);
void dos_mouse_move(int dx, int dy);
void dos_set_mouse_pos(int x, int y);
void dos_mouse_pending(int* x, int* y);
void dos_mouse_button(int b, int down);
int dos_retrace();

// ---- ports ----

void port_note(u32 port, u32 v, int out);
// Test seam: a device of a test, asked first about every port outside the VGA range. It returns
// 1 when it answered the access (a read's byte in *v), 0 to let the machine's devices answer.
extern int (*dos_port_hook)(u32 port, int out, u32* v);
void dos_ports_reset();
void dos_input_reset();

// ---- DOS services (INT 21h) ----

struct Blk {
    u16 seg;
    u16 size;  // paragraphs
    int used;
};
constexpr int MAX_BLOCKS = 64;
constexpr u16 MEM_TOP = 0xA000;
extern Blk blk[MAX_BLOCKS];
extern int nblk;
extern u32 dta;

void int21(u32 at);
// Test seam: the position in the file of DOS handle `handle`; -1 when the handle is not open.
long dos_file_position(int handle);
// The DOS error code (2, 3, 4 or 5) that the file services report for a host call that failed
// with errno `host_errno`; `folder_exists`: the folder of the file named is there.
u32 dos_host_error(int host_errno, bool folder_exists);
// The entry of the host folder dir that the file services take for the DOS name comp: the one
// that equals it regardless of case (the first in byte order of several), or comp itself when
// the exact name exists or nothing matches.
std::string dos_host_name(const std::string& dir, const std::string& comp);
constexpr int DOS_HANDLES = 32;
// Resets the DOS state (handles, current directory, search, DTA, blocks) for a machine start.
void dos_services_reset();

// ---- BIOS and mouse (INT 10h, 11h, 12h, 15h, 16h, 1Ah, 2Fh, 33h) ----

void int33();
void bios_services_reset();
