// Software interrupts of the game code. rt_int first runs the game's own handler when the
// game has taken the vector over; otherwise it answers from the built-in services: the video
// BIOS as far as mode set and query, the equipment and memory words, the system services
// (always failing), the keyboard BIOS (which never holds a key: the game reads the keyboard
// through its INT 9 handler), the BIOS tick count, DOS (dos_files.cpp), the multiplex
// interrupt, and a two-button mouse driver over the mouse state that the host feeds.
//
// Only the low 16 bits, or the named half, of a register are written; flags change only
// where a service says so. Anything without a service is logged at every call.
#include <algorithm>
#include <cstdlib>

#include "dosrt.h"
#include "host.h"
#include "vga.h"

namespace {

// The mouse read-rate report (BRAK_RATE): motion-counter reads since the last report.
struct MouseRate {
    int reads = 0;
    double last_s = 0;  // dos_now of the last report; 0 at the machine start
};
MouseRate rate;

constexpr double kRatePeriod = 2.0;  // seconds between two reports at least

inline u32 lo16(int r) { return cpu.r[r] & 0xFFFF; }
inline void set16(int r, u32 v) { cpu.r[r] = (cpu.r[r] & 0xFFFF0000u) | (v & 0xFFFF); }
inline void set_lo8(int r, u32 v) { cpu.r[r] = (cpu.r[r] & ~0xFFu) | (v & 0xFF); }
inline void set_hi8(int r, u32 v) { cpu.r[r] = (cpu.r[r] & ~0xFF00u) | ((v & 0xFF) << 8); }

void int10() {
    const u32 ax = lo16(R_AX);
    const u32 ah = ax >> 8;
    if (ah == 0x00) {  // set mode; bit 7 (keep video memory) is dropped
        vga_set_mode(static_cast<int>(ax & 0x7F));
    } else if (ah == 0x0F) {  // get mode: AH = columns, 40 for the modes in use
        set_lo8(R_AX, static_cast<u32>(vga_mode) & 0xFF);
        set_hi8(R_AX, ((static_cast<u32>(vga_mode) >> 8) & 0xFF) | 0x28);
    } else if (ax == 0x1A00) {  // display combination: VGA with analogue colour display
        set_lo8(R_AX, 0x1A);
        set16(R_BX, 0x0008);
    }
}

void int16() {
    switch (lo16(R_AX) >> 8) {
        case 0x00:
        case 0x10:  // read key: none, and no waiting
            set16(R_AX, 0);
            break;
        case 0x01:
        case 0x11:  // key available: no
            cpu.zf = 1;
            break;
        case 0x02:  // shift flags
            set_lo8(R_AX, 0);
            break;
        default:  // the repeat rate (03h) and the rest: nothing to do
            break;
    }
}

// Logs how often the game reads the motion counters, every 2 s at most.
void mouse_read_rate() {
    rate.reads += 1;
    const double t = dos_now();
    if (t - rate.last_s >= kRatePeriod) {
        if (std::getenv("BRAK_RATE")) host_log("mouse reads %.1f/s", rate.reads / (t - rate.last_s));
        rate.reads = 0;
        rate.last_s = t;
    }
}

// The buttons a state report gives: those held, and those pressed since the last report even
// when they are up again (dos_input.cpp), which the report then forgets.
u32 reported_buttons() {
    const int b = mbut | mlatch;
    mlatch = 0;
    return static_cast<u32>(b);
}

}  // namespace

void bios_services_reset() { rate = MouseRate{}; }

void rt_int(u32 n, u32 at) {
    // The mouse's position, press and motion queries only read; every other service counts.
    const u32 ax = lo16(R_AX);
    if (!(n == 0x33 && (ax == 0x0003 || ax == 0x0005 || ax == 0x0006 || ax == 0x000B))) rt_activity += 1;
    if (rt_soft_int(n, at)) return;
    switch (n) {
        case 0x10: int10(); break;
        case 0x11:  // equipment list
            set16(R_AX, 0x4026);
            break;
        case 0x12:  // memory size: 640 KB
            set16(R_AX, 0x0280);
            break;
        case 0x15:  // system services: none
            cpu.cf = 1;
            break;
        case 0x16: int16(); break;
        case 0x1A: {  // time of day: the BIOS tick count; no midnight has passed
            const u32 ticks = RD32(0x46C);
            set_lo8(R_AX, 0);
            set16(R_CX, ticks >> 16);
            set16(R_DX, ticks & 0xFFFF);
            break;
        }
        case 0x21: int21(at); break;
        case 0x2F:  // multiplex: no handler installed
            set16(R_AX, 0);
            break;
        case 0x33: int33(); break;
        default: host_log("int %02xh AX=%04x not implemented (at 1:%04x)", n, lo16(R_AX), at & 0xFFFF); break;
    }
}

// The mouse driver. Positions are in the 320 x 200 picture; x is reported doubled (0 to 638)
// as drivers do in the 320-pixel modes. Buttons: bit 0 left, bit 1 right, bit 2 middle.
void int33() {
    const u32 ax = lo16(R_AX);
    switch (ax) {
        case 0x0000:  // reset: driver present, two buttons; the mouse state is kept
            set16(R_AX, 0xFFFF);
            set16(R_BX, 2);
            break;
        case 0x0001:
        case 0x0002:  // show and hide the pointer: the game draws its own
            break;
        case 0x0003:
            set16(R_BX, reported_buttons());
            set16(R_CX, static_cast<u32>(mx * 2));
            set16(R_DX, static_cast<u32>(my));
            break;
        case 0x0004:  // set position; kept inside the picture, the pending motion stays
            mx = std::clamp(static_cast<int>(static_cast<s16>(lo16(R_CX))) >> 1, 0, 319);
            my = std::clamp(static_cast<int>(static_cast<s16>(lo16(R_DX))), 0, 199);
            break;
        case 0x0005: {  // presses of button BX & 3 since its last query; 3 names no button
            const u32 b = lo16(R_BX) & 3;
            if (b < 3) {
                set16(R_BX, static_cast<u32>(mpress[b]));
                mpress[b] = 0;
            } else {
                set16(R_BX, 0);
            }
            set16(R_AX, reported_buttons());
            set16(R_CX, static_cast<u32>(mx * 2));
            set16(R_DX, static_cast<u32>(my));
            break;
        }
        case 0x0007:
        case 0x0008:
        case 0x000C:
        case 0x000F:
        case 0x001A:  // ranges, event handler, mickey ratio, sensitivity: accepted
            break;
        case 0x000B:  // motion since the last call, then cleared
            mouse_read_rate();
            set16(R_CX, static_cast<u32>(mmick_x));
            set16(R_DX, static_cast<u32>(mmick_y));
            mmick_x = 0;
            mmick_y = 0;
            break;
        default: host_log("int 33h AX=%04x not implemented", ax); break;
    }
}
