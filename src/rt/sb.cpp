// Sound Blaster DSP and DMA. The game's driver resets the DSP, asks its version, sets a time
// constant and starts 8-bit single-cycle DMA blocks on channel 1. Nothing moves at DMA speed: the
// transfer command copies the whole block out of MEM into a sample ring at once (on the main
// thread, so the audio thread never reads MEM), the audio output pulls the ring at the DSP's rate,
// and the interrupt that ends the block is set for the time the block takes to play. Replies
// (reset, version, identification, speaker status) wait in a small queue for the data port.
//
// The ring lock guards the ring and its counts; everything else belongs to the game thread. The
// lock is released before this module logs, reads the clock or calls audio_set_sb (which takes
// the audio lock), so the audio lock is always taken first.
#include "sb.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "audio.h"
#include "dosrt.h"
#include "host.h"

double sb_irq_due = 0;

namespace {

constexpr u32 RING_SIZE = 0x20000;
constexpr u32 RING_KEEP = 61072;  // waiting bytes a new block may join; more are dropped
constexpr int LOGGED_TRANSFERS = 12;

// Channel 1 of the first 8237 and its page register.
struct Dma {
    int ff = 0;     // byte flip-flop of the address and count registers: 0 the low byte next
    u32 addr = 0;   // base address, 16 bits
    u32 count = 0;  // bytes - 1, 16 bits
    int page = 0;   // port 0x83: bits 16-23 of the physical address
};

struct Dsp {
    int reset_hi = 0;  // bit 0 of the reset port was set
    int cmd = 0;       // the last command byte
    int nargs = 0;     // argument bytes still expected; 0: the next byte is a command
    int args[4] = {};
    int nargc = 0;
    u8 outq[16] = {};  // replies; byte of count k at k & 15
    u32 out_r = 0, out_w = 0;
    int speaker = 1;
    double rate = 11025.0;  // Hz
};

struct Ring {
    u8 data[RING_SIZE] = {};  // unsigned 8-bit samples; byte of count k at k & (RING_SIZE - 1)
    u32 rw = 0, rr = 0;       // free-running write and read counts
};

struct Sb {
    Dma dma;
    Dsp dsp;
    int cs_ok = 0;  // the sample source is registered with the audio output
    int nlog = 0;   // transfers logged
};

Sb sb;
Ring ring;
std::mutex ring_lock;

void out_push(int b) {
    Dsp& d = sb.dsp;
    if (d.out_w - d.out_r == 16) ++d.out_r;  // a 17th reply replaces the oldest
    d.outq[d.out_w & 15] = static_cast<u8>(b);
    ++d.out_w;
}

void dma_out(u32 port, int v) {
    Dma& d = sb.dma;
    u32* reg = port == 0x02 ? &d.addr : port == 0x03 ? &d.count : nullptr;
    if (reg) {
        *reg = d.ff ? (*reg & 0x00FF) | static_cast<u32>(v) << 8 : (*reg & 0xFF00) | static_cast<u32>(v);
        d.ff ^= 1;
    } else if (port == 0x0C) {
        d.ff = 0;
    }
    // Mask, mode and the other channels are accepted and ignored.
}

void start_dma(u32 len) {
    const u32 p = static_cast<u32>(sb.dma.page) * 65536 + (sb.dma.addr & 0xFFFF);
    const u32 n = std::min(len, (sb.dma.count & 0xFFFF) + 1);
    {
        std::lock_guard<std::mutex> lock(ring_lock);
        if (ring.rw - ring.rr > RING_KEEP) ring.rr = ring.rw;  // nobody plays them: start afresh
        for (u32 i = 0; i < n; ++i) {
            // The source runs on linearly across 64 KB pages and wraps at 1 MB, inside MEM.
            ring.data[(ring.rw + i) & (RING_SIZE - 1)] = sb.dsp.speaker ? MEM[(p + i) & 0xFFFFF] : 128;
        }
        ring.rw += n;
    }
    const double t = dos_now();
    if (sb.nlog < LOGGED_TRANSFERS) {
        host_log("sb dma %d bytes at %05x rate %.0f", static_cast<int>(n), p, sb.dsp.rate);
        ++sb.nlog;
    }
    // Counted from the command: blocks queue up in the ring while the interrupts pace the driver.
    sb_irq_due = n >= 64 ? t + n / sb.dsp.rate : t + 0.0001;
}

void run_cmd() {
    Dsp& d = sb.dsp;
    const u32 len = static_cast<u32>(d.args[1] * 256 + d.args[0]) + 1;  // for 0x14 and 0x24
    switch (d.cmd) {
        case 0x14: start_dma(len); break;
        case 0x24: sb_irq_due = dos_now() + len / d.rate; break;  // input: no data moves
        case 0x40:
            d.rate = 1000000.0 / (256 - d.args[0]);
            audio_set_sb(sb_pull, static_cast<int>(d.rate));
            break;
        case 0xD1: d.speaker = 1; break;
        case 0xD3: d.speaker = 0; break;
        case 0xD8: out_push(d.speaker ? 0xFF : 0x00); break;
        case 0xE0: out_push(~d.args[0] & 0xFF); break;
        case 0xE1:
            out_push(0x02);  // version 2.01
            out_push(0x01);
            break;
        case 0xF2: sb_irq_due = dos_now(); break;
        default: break;  // 0x10, 0x48, 0xD0, 0xD4 and the like do nothing here
    }
}

void dsp_cmd(int v) {
    Dsp& d = sb.dsp;
    if (d.nargs) {
        d.args[d.nargc++] = v;
        if (d.nargc >= d.nargs) {
            d.nargs = 0;
            run_cmd();
        }
        return;
    }
    d.cmd = v;
    d.nargc = 0;
    switch (v) {
        case 0x14:
        case 0x24:
        case 0x48: d.nargs = 2; break;
        case 0x10:
        case 0x40:
        case 0xE0: d.nargs = 1; break;
        default: run_cmd(); break;
    }
}

void dsp_reset(int v) {
    Dsp& d = sb.dsp;
    if (v & 1) {
        d.reset_hi = 1;
        return;
    }
    if (!d.reset_hi) return;
    d.reset_hi = 0;
    d.out_r = 0;
    d.out_w = 1;
    d.outq[0] = 0xAA;
    d.nargs = 0;  // a half-received command is dropped
}

bool card_port(u32 port) { return port >= 0x220 && port <= 0x22F && port != 0x228 && port != 0x229; }

}  // namespace

int sb_out(u32 port, int v) {
    if (!sb.cs_ok) {
        sb.cs_ok = 1;
        audio_set_sb(sb_pull, 11025);
    }
    v &= 0xFF;
    if (port <= 0x0F) {
        dma_out(port, v);
        return 1;
    }
    if (port == 0x81 || port == 0x82 || port == 0x87) return 1;  // the other page registers
    if (port == 0x83) {
        sb.dma.page = v;
        return 1;
    }
    if (!card_port(port)) return 0;
    if (port == 0x226) dsp_reset(v);
    if (port == 0x22C) dsp_cmd(v);
    return 1;
}

int sb_in(u32 port, int* v) {
    if (port <= 0x0F) {
        *v = 0;  // the game cannot watch a transfer's progress
        return 1;
    }
    if (!card_port(port)) return 0;
    Dsp& d = sb.dsp;
    switch (port) {
        case 0x22A: *v = d.out_r != d.out_w ? d.outq[d.out_r++ & 15] : 0xFF; break;  // read data
        case 0x22C: *v = 0x7F; break;                                                // write status: ready
        case 0x22E: *v = d.out_r != d.out_w ? 0xFF : 0x7F; break;                    // read status
        default: *v = 0xFF; break;
    }
    return 1;
}

int sb_vector() { return 13; }

int sb_pull(u8* dest, int n) {
    if (n <= 0) return 0;
    u32 k = 0;
    {
        std::lock_guard<std::mutex> lock(ring_lock);
        k = std::min(static_cast<u32>(n), ring.rw - ring.rr);
        for (u32 i = 0; i < k; ++i) dest[i] = ring.data[(ring.rr + i) & (RING_SIZE - 1)];
        ring.rr += k;
    }
    std::memset(dest + k, 128, static_cast<size_t>(n) - k);  // a dry ring plays silence
    return n;
}

void sb_reset() {
    sb = Sb{};
    std::lock_guard<std::mutex> lock(ring_lock);
    ring.rw = ring.rr = 0;
    sb_irq_due = 0;
}
