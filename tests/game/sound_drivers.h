// Test support for the game's sound drivers: a machine with the sound devices as the program
// starts them (no audio thread, OPL2 writes applied at once), a recorder of the port writes the
// drivers make, and helpers for the driver's tables and registers.
#pragma once

#include <functional>
#include <vector>

#include "audio.h"
#include "gm.h"
#include "machine.h"
#include "opl2.h"
#include "sb.h"

namespace sound_drivers {

using test::code_lin;
using test::data_lin;

struct PortWrite {
    u32 port;
    u32 v;
    bool operator==(const PortWrite& o) const { return port == o.port && v == o.v; }
};

inline std::ostream& operator<<(std::ostream& o, const PortWrite& w) {
    return o << std::hex << "{" << w.port << ", " << w.v << "}" << std::dec;
}

// Every port write since the last clear (whoever answers it), the ports read when asked for,
// and a device of the test that may answer an access before the machine's devices do.
struct Ports {
    std::vector<PortWrite> writes;
    std::function<bool(u32 port, int out, u32* v)> device;  // true: answered
    std::vector<u32> reads;                                 // every port read, in order
    bool keep_reads = false;
};
inline Ports g_ports;

inline int port_hook(u32 port, int out, u32* v) {
    if (out) g_ports.writes.push_back({port, *v & 0xFF});
    if (!out && g_ports.keep_reads) g_ports.reads.push_back(port);
    if (g_ports.device && g_ports.device(port, out, v)) return 1;
    return 0;
}

// The writes to one port, in order.
inline std::vector<u32> writes_to(u32 port) {
    std::vector<u32> out;
    for (const auto& w : g_ports.writes)
        if (w.port == port) out.push_back(w.v);
    return out;
}

inline size_t reads_of(u32 port) {
    size_t n = 0;
    for (u32 p : g_ports.reads) n += p == port;
    return n;
}

// OPL2 register writes as the sound model receives them.
inline std::vector<PortWrite> g_opl;
inline void opl_sink(int r, int v) { g_opl.push_back({static_cast<u32>(r), static_cast<u32>(v)}); }

class Drivers : public test::Machine {
protected:
    void SetUp() override {
        Machine::SetUp();
        audio_reset();
        opl2_power_on();
        sb_reset();
        prepare();
    }
    void TearDown() override {
        dos_port_hook = nullptr;
        g_ports = Ports{};
        audio_set_opl_sink(nullptr);
        g_opl.clear();
        audio_reset();
        sb_reset();
        opl2_power_on();
        Machine::TearDown();
    }
    // A fresh machine for the next case of a table.
    void fresh() {
        start_machine();
        sb_reset();
        prepare();
    }
    // A fresh machine and fresh sound models, the same at every call (for the replays of the
    // entry-equivalence checks).
    void fresh_models() {
        start_machine();
        audio_reset();
        opl2_power_on();
        sb_reset();
        prepare();
    }
    void prepare() {
        next_frame = 1e9;  // no frames and no timer interrupts unless a test asks for them
        next_timer = 1e9;
        use_data_segment();
        g_ports = Ports{};
        dos_port_hook = port_hook;
        g_opl.clear();
        audio_set_opl_sink(opl_sink);
        WR16(code_lin(0x0000), test::kData);  // `game_ds`
    }
    static void clear_ports() {
        g_ports.writes.clear();
        g_ports.reads.clear();
    }

    static u8 cb(u32 off) { return static_cast<u8>(RD8(code_lin(off))); }
    static u16 cw(u32 off) { return static_cast<u16>(RD16(code_lin(off))); }
    static u8 db(u32 off) { return static_cast<u8>(RD8(data_lin(off))); }
    static u16 dw(u32 off) { return static_cast<u16>(RD16(data_lin(off))); }
    static void set_cb(u32 off, u32 v) { WR8(code_lin(off), v); }
    static void set_cw(u32 off, u32 v) { WR16(code_lin(off), v); }
    static void set_db(u32 off, u32 v) { WR8(data_lin(off), v); }
    static void set_dw(u32 off, u32 v) { WR16(data_lin(off), v); }
    static void put_code(u32 off, std::initializer_list<u8> bytes) {
        for (u8 b : bytes) WR8(code_lin(off++), b);
    }
    static void put_data(u32 off, std::initializer_list<u8> bytes) {
        for (u8 b : bytes) WR8(data_lin(off++), b);
    }

    static void set_vector(u32 vec, u16 seg, u16 off) {
        WR16(vec * 4, off);
        WR16(vec * 4 + 2, seg);
    }
    static u32 vector(u32 vec) { return RD16(vec * 4 + 2) << 16 | RD16(vec * 4); }

    // Every general register to a pattern, checked later.
    static void mark_registers() {
        gm::AX = 0xA0A0, gm::BX = 0xB0B0, gm::CX = 0xC0C0, gm::DX = 0xD0D0, gm::SI = 0x5151, gm::DI = 0xD1D1,
        gm::BP = 0xB1B1;
    }
    // An interrupt frame as the runtime pushes it, for calling a handler directly.
    static void push_irq_frame() {
        gm::push16(0x0202);
        gm::push16(0xF000);
        gm::push16(0xFFF0);
    }
};

// A clock that moves on by a fixed step at every reading.
inline double g_clock = 0;
inline double g_clock_step = 0;
inline double stepping_clock() { return g_clock += g_clock_step; }

}  // namespace sound_drivers
