// Port dispatch: every IN and OUT of the game code. The VGA registers go to the VGA model,
// the Sound Blaster DSP and the DMA controller to the Sound Blaster model, 0x388/0x389 to the
// OPL2; timer channel 0 is modelled here, the keyboard port reads the last delivered scan
// byte, and the interrupt controller, speaker gate, MPU-401 status and joystick give fixed
// answers. Anything else reads 0xFF and is logged once per port and direction.
#include <algorithm>
#include <cstring>

#include "audio.h"
#include "dosrt.h"
#include "host.h"
#include "opl2.h"
#include "sb.h"
#include "vga.h"

namespace {

struct PortState {
    int pit_latch_low = 0;  // 1: the next write to 0x40 is the divisor's high byte
    u32 div = 0;            // divisor being assembled
    int pit_lo = 0;         // reads of 0x40 so far: even reads give the low byte
    int opl_idx = 0;        // OPL2 register index last written to 0x388
    bool opl_read = false;  // an OPL2 status read has happened ...
    double last = 0;        // ... at this time
    u8 seen[2][4096] = {};  // ports already reported: [0] reads, [1] writes
};
PortState ps;

u32 timer_count_byte() {
    const u64 ticks = static_cast<u64>(dos_now() * PIT_HZ);
    const u32 count = 0xFFFF - static_cast<u32>(ticks % 65536);
    const u32 b = (ps.pit_lo & 1) ? count >> 8 : count & 0xFF;
    ps.pit_lo += 1;
    return b;
}

void timer_divisor_byte(u32 v) {
    if (ps.pit_latch_low == 0) {
        ps.div = v;
        ps.pit_latch_low = 1;
        return;
    }
    ps.pit_latch_low = 0;
    ps.div = v << 8 | ps.div;
    const u32 d = ps.div ? ps.div : 65536;
    timer_period = d / PIT_HZ;
    next_timer = dos_now() + timer_period;
    host_log("timer set to %.2f Hz", 1.0 / timer_period);
}

u32 opl_status_read() {
    const double t = dos_now();
    if (!ps.opl_read) {
        ps.opl_read = true;
    } else {
        opl2_advance_timers(t - ps.last);
    }
    ps.last = t;
    return static_cast<u32>(opl2_status()) & 0xFF;
}

}  // namespace

int (*dos_port_hook)(u32 port, int out, u32* v) = nullptr;

double dos_next_status_change(double t) {
    double next = t + 3600;
    if (!ps.opl_read) return next;
    for (double left : {opl2_timer_left(1), opl2_timer_left(2)})
        if (left > 0) next = std::min(next, ps.last + left);
    return next;
}
void (*rt_port_trace)(u32 port, u32 v) = nullptr;

void dos_ports_reset() { ps = PortState{}; }

void port_note(u32 port, u32 v, int out) {
    if (port > 0xFFF) return;
    u8& s = ps.seen[out ? 1 : 0][port];
    if (s) return;
    s = 1;
    host_log("port %s %03x (%02x)", out ? "out" : "in", port, v & 0xFF);
}

void (*rt_port_read_trace)(u32 port, u32 v) = nullptr;

namespace {
u32 in8(u32 port) {
    if (port - 0x3C0 <= 0x1F) {
        if (port == 0x3DA) irq_poll();  // a retrace wait keeps frames and interrupts moving
        return vga_in(port) & 0xFF;
    }
    if (dos_port_hook) {
        u32 hv = 0;
        if (dos_port_hook(port, 0, &hv)) return hv & 0xFF;
    }
    int v = 0;
    if (sb_in(port, &v)) return static_cast<u32>(v) & 0xFF;
    switch (port) {
        case 0x61: return 0;
        case 0x20:
        case 0x21: return 0;  // no request pending, nothing masked
        case 0x40: return timer_count_byte();
        case 0x60: return port60;
        case 0x201: return 0xF0;  // joystick: buttons up, axis bits 0
        case 0x331: return 0x80;  // MPU-401: ready for a byte, none to read
        case 0x388:
        case 0x389: return opl_status_read();
        default: break;
    }
    port_note(port, 0, 0);
    return 0xFF;
}
}  // namespace

u32 rt_in8(u32 port, u32 /*at*/) {
    const u32 v = in8(port);
    if (rt_port_read_trace) rt_port_read_trace(port, v);
    return v;
}

u32 rt_in16(u32 port, u32 at) {
    u32 lo = rt_in8(port, at);
    return lo | rt_in8(port + 1, at) << 8;
}

u32 rt_in32(u32 port, u32 at) {
    u32 v = 0;
    for (u32 i = 0; i < 4; ++i) v |= rt_in8(port + i, at) << (8 * i);
    return v;
}

void rt_out8(u32 port, u32 v, u32 /*at*/) {
    v &= 0xFF;
    rt_activity += 1;
    if (rt_port_trace) rt_port_trace(port, v);
    if (port - 0x3C0 <= 0x1F) {
        vga_out(port, v);
        return;
    }
    if (dos_port_hook && dos_port_hook(port, 1, &v)) return;
    if (sb_out(port, static_cast<int>(v))) return;
    switch (port) {
        case 0x61: return;  // speaker gate: not modelled
        case 0x20:
        case 0x21: return;  // end of interrupt, mask: accepted and dropped
        case 0x40: timer_divisor_byte(v); return;
        case 0x43: ps.pit_latch_low = 0; return;
        case 0x388: ps.opl_idx = static_cast<int>(v); return;
        case 0x389: audio_opl_write(ps.opl_idx, static_cast<int>(v)); return;
        default: break;
    }
    port_note(port, v, 1);
}

void rt_out16(u32 port, u32 v, u32 at) {
    rt_out8(port, v & 0xFF, at);
    rt_out8(port + 1, (v >> 8) & 0xFF, at);
}

void rt_out32(u32 port, u32 v, u32 at) {
    for (u32 i = 0; i < 4; ++i) rt_out8(port + i, (v >> (8 * i)) & 0xFF, at);
}
