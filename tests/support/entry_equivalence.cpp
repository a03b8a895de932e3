#include "entry_equivalence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "dosrt.h"
#include "host.h"
#include "machine.h"
#include "opl2.h"
#include "vga.h"

namespace test {

namespace {

// Thrown by the entry hook at the label where a case's run of the head stops.
struct StopAtLabel {};

// The recorder the hooks write into while a run is watched.
struct Recorder {
    std::vector<RunEvent> events;
    bool recording = true;
    bool skip_next_call = false;  // the entry function itself, entered by the harness
    // Labels being watched: AT(offset) -> passes so far, and where in `events` each pass began.
    std::map<u32, std::vector<size_t>> passes;
    bool (*standin)(fn) = nullptr;  // the fixture's own stand-in, asked after the recording
    u32 stop_at = 0;                // AT(label) of the case's stop; 0: none
    int stop_pass = 0;
    bool stopped_in_irq = false;
};
Recorder* g_rec = nullptr;
// The stand-in a test had set before the watch: it still stands in for the functions it takes.
bool (*g_test_standin)(fn) = nullptr;

bool record_call(fn f) {
    if (g_rec->skip_next_call) {
        g_rec->skip_next_call = false;
        return false;
    }
    if (g_rec->recording) {
        u32 addr = 0;
        for (int i = 0; i < rt_nfuncs; ++i)
            if (rt_functab[i].func == f) {
                addr = rt_functab[i].addr;
                break;
            }
        g_rec->events.push_back(RunEvent{RunEvent::Kind::Call, addr, cpu.r[R_SP] & 0xFFFF, {}});
    }
    return g_test_standin && g_test_standin(f);
}

void record_port(u32 port, u32 v) {
    if (g_rec->recording) g_rec->events.push_back(RunEvent{RunEvent::Kind::Port, port, v, {}});
}

void record_log(const char* line) {
    if (g_rec->recording) g_rec->events.push_back(RunEvent{RunEvent::Kind::Log, 0, 0, line});
}

void record_label(u32 at) {
    auto it = g_rec->passes.find(at);
    if (it == g_rec->passes.end()) return;
    it->second.push_back(g_rec->events.size());
    if (at == g_rec->stop_at && static_cast<int>(it->second.size()) == g_rec->stop_pass) {
        g_rec->stopped_in_irq = in_irq != 0;
        throw StopAtLabel{};
    }
}

// Installs the hooks for the life of the object; a stand-in that the set-up installed stays in
// force behind the recording one, and is back in place afterwards.
class Watch {
public:
    explicit Watch(Recorder& r) {
        g_rec = &r;
        g_test_standin = rt_standin;
        rt_standin = record_call;
        rt_port_trace = record_port;
        host_log_hook = record_log;
        rt_entry_hook = record_label;
    }
    ~Watch() {
        rt_standin = g_test_standin;
        g_test_standin = nullptr;
        rt_port_trace = nullptr;
        host_log_hook = nullptr;
        rt_entry_hook = nullptr;
        g_rec = nullptr;
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
};

std::string hex(u32 v, int w = 4) {
    char b[16];
    std::snprintf(b, sizeof b, "%0*x", w, v);
    return b;
}

}  // namespace

MachineState capture_state(int exit_code) {
    MachineState s;
    s.cpu = cpu;
    s.mem.assign(MEM, MEM + MEM_SIZE);
    s.vga.resize(kVgaSnapshotSize);
    vga_snapshot(s.vga.data());
    for (int i = 0; i < nblk; ++i)
        if (blk[i].used) s.blocks.push_back(static_cast<u32>(blk[i].seg) << 16 | blk[i].size);
    for (int h = 0; h < DOS_HANDLES; ++h) s.files.push_back(dos_file_position(h));
    for (int r = 0; r < 256; ++r) s.opl2.push_back(static_cast<u8>(opl2_reg(r)));
    s.input = {kq_r, kq_w, port60, mx, my, mbut, mpress[0], mpress[1], mpress[2], mmick_x, mmick_y, in_irq};
    s.input.insert(s.input.end(), kq, kq + 64);
    s.exit_code = exit_code;
    return s;
}

std::string state_difference(const MachineState& want, const MachineState& got) {
    static const char* const kRegs[8] = {"AX", "CX", "DX", "BX", "SP", "BP", "SI", "DI"};
    static const char* const kSregs[6] = {"ES", "CS", "SS", "DS", "FS", "GS"};
    if (want.exit_code != got.exit_code)
        return "exit code " + std::to_string(got.exit_code) + ", expected " + std::to_string(want.exit_code);
    for (int i = 0; i < 8; ++i)
        if (want.cpu.r[i] != got.cpu.r[i])
            return std::string(kRegs[i]) + " " + hex(got.cpu.r[i], 8) + ", expected " + hex(want.cpu.r[i], 8);
    for (int i = 0; i < 6; ++i)
        if (want.cpu.sreg[i] != got.cpu.sreg[i])
            return std::string(kSregs[i]) + " " + hex(got.cpu.sreg[i]) + ", expected " + hex(want.cpu.sreg[i]);
    const struct {
        const char* name;
        u32 CPU::*flag;
    } flags[] = {{"CF", &CPU::cf}, {"ZF", &CPU::zf}, {"SF", &CPU::sf}, {"OF", &CPU::of},
                 {"PF", &CPU::pf}, {"AF", &CPU::af}, {"DF", &CPU::df}};
    for (const auto& f : flags)
        if (want.cpu.*f.flag != got.cpu.*f.flag)
            return std::string(f.name) + " " + std::to_string(got.cpu.*f.flag) + ", expected " +
                   std::to_string(want.cpu.*f.flag);
    const auto m = std::mismatch(want.mem.begin(), want.mem.end(), got.mem.begin(), got.mem.end());
    if (m.first != want.mem.end()) {
        const u32 a = static_cast<u32>(m.first - want.mem.begin());
        return "MEM[" + hex(a, 5) + "] " + hex(*m.second, 2) + ", expected " + hex(*m.first, 2);
    }
    const auto v = std::mismatch(want.vga.begin(), want.vga.end(), got.vga.begin(), got.vga.end());
    if (v.first != want.vga.end()) {
        const u32 i = static_cast<u32>(v.first - want.vga.begin());
        const std::string where = i < 0x40000 ? "plane " + std::to_string(i & 3) + " offset " + hex(i >> 2)
                                              : "register byte " + std::to_string(i - 0x40000);
        return "VGA " + where + ": " + hex(*v.second, 2) + ", expected " + hex(*v.first, 2);
    }
    if (want.blocks != got.blocks) {
        auto list = [](const std::vector<u32>& blocks) {
            std::string s;
            for (u32 b : blocks) s.append(" ").append(hex(b >> 16)).append(":").append(hex(b & 0xFFFF));
            return s;
        };
        return "DOS blocks" + list(got.blocks) + ", expected" + list(want.blocks);
    }
    for (int h = 0; h < DOS_HANDLES; ++h)
        if (want.files[static_cast<size_t>(h)] != got.files[static_cast<size_t>(h)])
            return "DOS handle " + std::to_string(h) + " at " + std::to_string(got.files[static_cast<size_t>(h)]) +
                   ", expected " + std::to_string(want.files[static_cast<size_t>(h)]) + " (-1: closed)";
    for (size_t r = 0; r < want.opl2.size(); ++r)
        if (want.opl2[r] != got.opl2[r])
            return "OPL2 register " + hex(static_cast<u32>(r), 2) + " " + hex(got.opl2[r], 2) + ", expected " +
                   hex(want.opl2[r], 2);
    static const char* const kInput[] = {
        "key queue read index", "key queue write index", "port 60h",       "mouse x",   "mouse y",   "mouse buttons",
        "left presses",         "right presses",         "middle presses", "mickeys x", "mickeys y", "interrupt depth"};
    for (size_t i = 0; i < want.input.size(); ++i)
        if (want.input[i] != got.input[i])
            return (i < 12 ? std::string(kInput[i]) : "key queue byte " + std::to_string(i - 12)) + " " +
                   std::to_string(got.input[i]) + ", expected " + std::to_string(want.input[i]);
    return "";
}

std::string describe(const RunEvent& e) {
    switch (e.kind) {
        case RunEvent::Kind::Call: return "enter 1:" + hex(e.a & 0xFFFF) + " with SP " + hex(e.b);
        case RunEvent::Kind::Port: return "out " + hex(e.a, 3) + " " + hex(e.b, 2);
        case RunEvent::Kind::Log: return "log \"" + e.line + "\"";
    }
    return "";
}

void EntryEquivalence::check(const std::vector<EntryCase>& cases) {
    // The head's run, whole.
    Recorder whole;
    for (const EntryCase& c : cases) whole.passes[AT(c.label)];
    setup_();
    int code;
    {
        Watch w(whole);
        code = exit_code_of(head_);
    }
    const MachineState want = capture_state(code);

    // A second whole run must do the same: a set-up that leaves state of the run before in
    // place (a host variable, a device model) would make every case compare unlike runs.
    {
        Recorder again;
        setup_();
        int code2;
        {
            Watch w(again);
            code2 = exit_code_of(head_);
        }
        const std::string diff = state_difference(want, capture_state(code2));
        const auto m =
            std::mismatch(whole.events.begin(), whole.events.end(), again.events.begin(), again.events.end());
        if (!diff.empty() || m.first != whole.events.end() || m.second != again.events.end()) {
            ADD_FAILURE() << "the set-up does not bring the machine to the same state: a second run of the head "
                          << (!diff.empty()
                                  ? "ends unlike the first: " + diff
                                  : "differs at event " + std::to_string(m.first - whole.events.begin()) + ": " +
                                        (m.second != again.events.end() ? describe(*m.second)
                                                                        : std::string("nothing")) +
                                        ", the first run has " +
                                        (m.first != whole.events.end() ? describe(*m.first) : std::string("nothing")));
            return;
        }
    }

    for (const EntryCase& c : cases) {
        const std::string name = "entry 1:" + hex(c.label) + " (pass " + std::to_string(c.pass) + ")";
        const auto& passes = whole.passes[AT(c.label)];
        if (c.unreached != nullptr) {
            if (!passes.empty())
                ADD_FAILURE() << "entry 1:" << hex(c.label) << " is marked unreached (" << c.unreached
                              << "), but the head's run passes its label " << passes.size() << " times";
            continue;
        }
        if (static_cast<int>(passes.size()) < c.pass) {
            ADD_FAILURE() << name << ": the head's run passes the label " << passes.size()
                          << " times; give the entry a fixture that reaches it";
            continue;
        }
        Recorder r;
        r.passes[AT(c.label)];
        r.stop_at = AT(c.label);
        r.stop_pass = c.pass;
        setup_();
        bool stopped = false;
        int got_code;
        {
            Watch w(r);
            try {
                exit_code_of(head_);
            } catch (const StopAtLabel&) {
                stopped = true;
            }
            if (!stopped || r.stopped_in_irq) {
                ADD_FAILURE() << name
                              << (stopped ? ": the label was passed inside an interrupt handler"
                                          : ": the replayed head did not pass the label again");
                continue;
            }
            rt_next = nullptr;
            r.events.clear();
            r.skip_next_call = true;
            got_code = exit_code_of([&] { rt_run(c.entry); });
        }
        const std::string diff = state_difference(want, capture_state(got_code));
        if (!diff.empty()) {
            ADD_FAILURE() << name << " ends unlike the head's run: " << diff;
            continue;
        }
        const size_t from = passes[static_cast<size_t>(c.pass - 1)];
        const size_t n_want = whole.events.size() - from;
        for (size_t i = 0; i < std::max(n_want, r.events.size()); ++i) {
            const RunEvent* w = i < n_want ? &whole.events[from + i] : nullptr;
            const RunEvent* g = i < r.events.size() ? &r.events[i] : nullptr;
            if (w && g && *w == *g) continue;
            ADD_FAILURE() << name << ": event " << i << " after the label is "
                          << (g ? describe(*g) : std::string("missing")) << ", the head's run has "
                          << (w ? describe(*w) : std::string("nothing more"));
            break;
        }
    }
}

std::vector<std::pair<u16, int>> EntryEquivalence::labels_passed() {
    std::map<u32, int> count;
    static std::map<u32, int>* g_count = nullptr;
    g_count = &count;
    setup_();
    rt_entry_hook = [](u32 at) { ++(*g_count)[at]; };
    exit_code_of(head_);
    rt_entry_hook = nullptr;
    g_count = nullptr;
    std::vector<std::pair<u16, int>> out;
    for (const auto& [at, n] : count) out.emplace_back(static_cast<u16>(at), n);
    return out;
}

}  // namespace test
