#include "entry_equivalence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "dosrt.h"
#include "host.h"
#include "machine.h"
#include "opl2.h"
#include "vga.h"

namespace test {

namespace {

// Thrown by the entry hook at the label where a case's run of the head stops.
struct StopAtLabel {};
// Thrown by the recorder when a cold entry has made the events its place is judged by.
struct StopCold {};
// Thrown by the recorder when a run makes more events than any routine's run of a fixture
// should: a loop that runs away on state its fixture left unset.
struct TooManyEvents {};
constexpr size_t kMaxEvents = size_t{1} << 24;
// Thrown by the clock of a cold entry that polls more often than any entry does before its first
// events: a turned flag or a sentinel has sent it round a loop that makes no event (a wait, a
// copy running away), which would otherwise never end. Every backward jump polls, and every
// poll reads the clock, so the count of clock reads bounds the loop.
struct ColdRunsAway {};
constexpr unsigned kMaxColdPolls = 1u << 24;
unsigned g_cold_polls = 0;
double (*g_clock_of_machine)() = nullptr;
double counting_clock() {
    if (++g_cold_polls > kMaxColdPolls) throw ColdRunsAway{};
    return g_clock_of_machine ? g_clock_of_machine() : 0.0;
}

std::string hex(u32 v, int w = 4) {
    char b[16];
    std::snprintf(b, sizeof b, "%0*x", w, v);
    return b;
}

// The recorder the hooks write into while a run is watched.
struct Recorder {
    std::vector<RunEvent> events;
    std::vector<std::string> lines;  // the log lines of the Log events
    bool recording = true;
    bool skip_next_call = false;  // the entry function itself, entered by the harness
    // Labels being watched: AT(offset) -> passes so far, and where in `events` each pass began.
    std::map<u32, std::vector<size_t>> passes;
    u32 stop_at = 0;  // AT(label) of the case's stop; 0: none
    int stop_pass = 0;
    bool stopped_in_irq = false;
    bool head_entered = false;  // SP0: the SP of the first function entered
    u16 head_sp = 0;
    // The entry's own events: stores, port accesses and calls outside interrupt handlers (log
    // lines are the runtime's, not the entry's), and the registers at the first of them.
    size_t own = 0;
    size_t stop_after_own = 0;  // a cold entry: stopped after this many; 0: never
    std::vector<CPU> at_own;    // the registers at each of the first kOwnWatched own events
    // BRAK_UNSET_READS: the bytes loaded that the set-up left as the fill put them and the run
    // had not stored before (what the fixture relies on without saying so).
    bool watch_unset = false;
    std::vector<u8> stored;
    std::map<u32, u32> unset_reads;  // address -> loads
};
Recorder* g_rec = nullptr;
// The stand-in a test had set before the watch: it still stands in for the functions it takes.
bool (*g_test_standin)(fn) = nullptr;

constexpr size_t kOwnWatched = 16;

bool is_own(const RunEvent& e) { return !e.irq && e.kind != RunEvent::Kind::Log; }

void note(RunEvent e) {
    Recorder& r = *g_rec;
    e.irq = in_irq != 0;
    if (r.events.size() >= kMaxEvents) throw TooManyEvents{};
    r.events.push_back(e);
    if (!is_own(e)) return;
    if (r.at_own.size() < kOwnWatched) r.at_own.push_back(cpu);
    if (++r.own == r.stop_after_own) throw StopCold{};
}

bool record_call(fn f) {
    if (g_rec->skip_next_call) {
        g_rec->skip_next_call = false;
        return false;
    }
    if (!g_rec->head_entered) {
        g_rec->head_entered = true;
        g_rec->head_sp = static_cast<u16>(cpu.r[R_SP]);
    }
    if (g_rec->recording) {
        // The table in use names it, or else the game's (a test's own table may leave it out).
        u32 addr = 0;
        for (int i = 0; i < rt_nfuncs && !addr; ++i)
            if (rt_functab[i].func == f) addr = rt_functab[i].addr;
        for (int i = 0; i < gm_nfuncs && !addr; ++i)
            if (gm_functab[i].func == f) addr = gm_functab[i].addr;
        note(RunEvent{RunEvent::Kind::Call, 0, 0, 0, addr, cpu.r[R_SP] & 0xFFFF});
    }
    return g_test_standin && g_test_standin(f);
}

void record_port(u32 port, u32 v) {
    if (g_rec->recording) note(RunEvent{RunEvent::Kind::Port, 1, 0, 0, port, v});
}

void record_in(u32 port, u32 v) {
    if (g_rec->recording) note(RunEvent{RunEvent::Kind::In, 1, 0, 0, port, v});
}

void record_load(u32 a, u32 width) {
    Recorder& r = *g_rec;
    for (u32 i = 0; i < width; ++i) {
        const u32 b = a + i;
        if (b >= MEM_SIZE || b - VGA_WINDOW <= 0xFFFFu || r.stored[b]) continue;
        if (MEM[b] == fill_byte(fill_pattern(), b)) ++r.unset_reads[b];
    }
}

void record_store(u32 a, u32 width, u32 v) {
    if (g_rec->watch_unset)
        for (u32 i = 0; i < width && a + i < MEM_SIZE; ++i) g_rec->stored[a + i] = 1;
    if (g_rec->recording)
        note(RunEvent{RunEvent::Kind::Store, static_cast<u8>(width), 0, static_cast<u16>(cpu.r[R_SP]), a, v});
}

void record_log(const char* line) {
    if (!g_rec->recording) return;
    g_rec->lines.emplace_back(line);
    note(RunEvent{RunEvent::Kind::Log, 0, 0, 0, static_cast<u32>(g_rec->lines.size() - 1), 0});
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
        rt_port_read_trace = record_in;
        rt_store_trace = record_store;
        if (r.watch_unset) rt_load_trace = record_load;
        host_log_hook = record_log;
        rt_entry_hook = record_label;
    }
    ~Watch() {
        rt_standin = g_test_standin;
        g_test_standin = nullptr;
        rt_port_trace = nullptr;
        rt_port_read_trace = nullptr;
        rt_store_trace = nullptr;
        rt_load_trace = nullptr;
        host_log_hook = nullptr;
        rt_entry_hook = nullptr;
        g_rec = nullptr;
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
};

bool same(const Recorder& ra, const RunEvent& a, const Recorder& rb, const RunEvent& b) {
    if (a.kind != b.kind || a.irq != b.irq) return false;
    if (a.kind == RunEvent::Kind::Log) return ra.lines[a.a] == rb.lines[b.a];
    return a.width == b.width && a.sp == b.sp && a.a == b.a && a.b == b.b;
}

std::string describe(const Recorder& r, const RunEvent& e) {
    std::string s;
    switch (e.kind) {
        case RunEvent::Kind::Call: s = "enter 1:" + hex(e.a & 0xFFFF) + " with SP " + hex(e.b); break;
        case RunEvent::Kind::Port: s = "out " + hex(e.a, 3) + " " + hex(e.b, 2); break;
        case RunEvent::Kind::In: s = "in " + hex(e.a, 3) + " " + hex(e.b, 2); break;
        case RunEvent::Kind::Store: {
            static const char* const kWidth[] = {"", "byte", "word", "", "dword"};
            s = std::string("store ") + kWidth[e.width & 7] + " " + hex(e.b, e.width * 2) + " at " + hex(e.a, 5) +
                " (SP " + hex(e.sp) + ")";
            break;
        }
        case RunEvent::Kind::Log: s = "log \"" + r.lines[e.a] + "\""; break;
    }
    return e.irq ? s + " in an interrupt handler" : s;
}

// ---- the fields of a place ----

// A register list: bytes of the general registers (bit 2 * r + high, r in cpu.r's order), ES,
// DS, the flags, and the values stated for some of them.
struct RegSet {
    u32 bytes = 0;
    bool es = false;
    bool ds = false;
    u32 flags = 0;  // bit i: kFlags[i]
    struct Value {
        std::string name;
        u32 value;
    };
    std::vector<Value> values;
    // Stack words taken ("SP+2"): offset from SP at the label, and the stated value if any.
    struct Word {
        u32 off;
        bool stated;
        u32 value;
    };
    std::vector<Word> stack;
};

constexpr const char* kFlagNames[] = {"CF", "ZF", "SF", "OF", "PF", "AF", "DF"};
u32 CPU::* const kFlags[] = {&CPU::cf, &CPU::zf, &CPU::sf, &CPU::of, &CPU::pf, &CPU::af, &CPU::df};
constexpr const char* kRegNames[8] = {"AX", "CX", "DX", "BX", "SP", "BP", "SI", "DI"};
constexpr const char* kLowNames[4] = {"AL", "CL", "DL", "BL"};
constexpr const char* kHighNames[4] = {"AH", "CH", "DH", "BH"};

// What a register name stands for: bytes mask, or ES or DS, or a flag.
struct RegName {
    u32 bytes = 0;
    bool es = false;
    bool ds = false;
    int flag = -1;
};
bool reg_name(const std::string& n, RegName& out) {
    for (int r = 0; r < 8; ++r)
        if (r != R_SP && n == kRegNames[r]) return out.bytes = 3u << (2 * r), true;
    for (int r = 0; r < 4; ++r) {
        if (n == kLowNames[r]) return out.bytes = 1u << (2 * r), true;
        if (n == kHighNames[r]) return out.bytes = 2u << (2 * r), true;
    }
    if (n == "ES") return out.es = true, true;
    if (n == "DS") return out.ds = true, true;
    for (int f = 0; f < 7; ++f)
        if (n == kFlagNames[f]) return out.flag = f, true;
    return false;
}

// A hex number, the whole of `s`.
bool hex_number(const std::string& s, u32& v) {
    char* end = nullptr;
    v = static_cast<u32>(std::strtoul(s.c_str(), &end, 16));
    return !s.empty() && *end == '\0';
}

// Parses "BX CX DX=3d4 ZF=1" or "none"; "" on success, else what is wrong.
std::string parse_regs(const char* text, RegSet& out) {
    if (text == nullptr || *text == '\0') return "an empty register list (write \"none\")";
    std::istringstream in(text);
    std::string tok;
    bool none = false;
    int count = 0;
    while (in >> tok) {
        ++count;
        if (tok == "none") {
            none = true;
            continue;
        }
        const size_t eq = tok.find('=');
        const std::string name = tok.substr(0, eq);
        if (name.rfind("SP+", 0) == 0) {
            RegSet::Word w{0, eq != std::string::npos, 0};
            if (!hex_number(name.substr(3), w.off) || w.off % 2 || (w.stated && !hex_number(tok.substr(eq + 1), w.value)))
                return "a bad stack word \"" + tok + "\"";
            out.stack.push_back(w);
            continue;
        }
        RegName n;
        if (!reg_name(name, n)) return "unknown register \"" + name + "\" in \"" + text + "\"";
        out.bytes |= n.bytes;
        out.es |= n.es;
        out.ds |= n.ds;
        if (n.flag >= 0) out.flags |= 1u << n.flag;
        if (eq != std::string::npos) {
            u32 v = 0;
            if (!hex_number(tok.substr(eq + 1), v)) return "a bad value in \"" + tok + "\"";
            out.values.push_back({name, v});
        }
    }
    if (none && count > 1) return "\"none\" with registers in \"" + std::string(text) + "\"";
    return "";
}

// Reads or writes a named register of a register file.
u32 get_reg(const CPU& c, const std::string& n) {
    RegName r;
    reg_name(n, r);
    if (r.es) return c.sreg[SR_ES];
    if (r.ds) return c.sreg[SR_DS];
    if (r.flag >= 0) return c.*kFlags[r.flag];
    const int i = std::countr_zero(r.bytes) / 2;
    const u32 v = c.r[i] & 0xFFFF;
    if (r.bytes == 3u << (2 * i)) return v;
    return r.bytes & (1u << (2 * i)) ? v & 0xFF : v >> 8;
}
void set_reg(CPU& c, const std::string& n, u32 v) {
    RegName r;
    reg_name(n, r);
    if (r.es || r.ds) {
        const int sr = r.es ? SR_ES : SR_DS;
        c.sreg[sr] = static_cast<u16>(v);
        c.sbase[sr] = (v & 0xFFFF) << 4;
        return;
    }
    if (r.flag >= 0) {
        c.*kFlags[r.flag] = v & 1;
        return;
    }
    const int i = std::countr_zero(r.bytes) / 2;
    if (r.bytes == 3u << (2 * i)) {
        c.r[i] = (c.r[i] & 0xFFFF0000u) | (v & 0xFFFF);
    } else if (r.bytes & (1u << (2 * i))) {
        c.r[i] = (c.r[i] & ~0xFFu) | (v & 0xFF);
    } else {
        c.r[i] = (c.r[i] & ~0xFF00u) | (v & 0xFF) << 8;
    }
}

// The sentinel byte of a general register byte (r, high), and of ES: high under the first fill
// pattern and low under the second, so that an entry that tests a register it should load
// takes the other branch of a compare in one of the rounds.
u8 sentinel_byte(int r, int high) {
    return static_cast<u8>((fill_pattern() == 2 ? 0x10 : 0xE0) + r + (high ? 8 : 0));
}
constexpr u16 kEsSentinel = 0x5EE5;
constexpr u16 kDsSentinel = 0x5DD5;
constexpr u16 kStackSentinel = 0xC0C0;

// Replaces the bytes in `mask` by their sentinels, ES when `es`, DS when `ds`.
void put_sentinels(CPU& c, u32 mask, bool es, bool ds) {
    for (int r = 0; r < 8; ++r)
        for (int h = 0; h < 2; ++h)
            if (r != R_SP && (mask >> (2 * r + h) & 1)) {
                const u32 shift = 8u * static_cast<u32>(h);
                c.r[r] = (c.r[r] & ~(0xFFu << shift)) | static_cast<u32>(sentinel_byte(r, h)) << shift;
            }
    if (es) {
        c.sreg[SR_ES] = kEsSentinel;
        c.sbase[SR_ES] = static_cast<u32>(kEsSentinel) << 4;
    }
    if (ds) {
        c.sreg[SR_DS] = kDsSentinel;
        c.sbase[SR_DS] = static_cast<u32>(kDsSentinel) << 4;
    }
}

// What a row's `sets` replaces at the label: the registers it names and `takes` does not, by
// sentinels, and the flags it names and `takes` does not, turned (an entry that sets a flag
// itself must not find it already as it sets it).
void replace_what_it_sets(CPU& c, const RegSet& sets, const RegSet& takes) {
    put_sentinels(c, sets.bytes & ~takes.bytes, sets.es && !takes.es, sets.ds && !takes.ds);
    for (int f = 0; f < 7; ++f)
        if ((sets.flags & ~takes.flags) >> f & 1) c.*kFlags[f] = !(c.*kFlags[f]);
}

// The general registers (and ES) that changed from `before` to `after` outside `sets`.
std::string changed_outside(const CPU& before, const CPU& after, const RegSet& sets) {
    std::string out;
    for (int r = 0; r < 8; ++r) {
        if (r == R_SP) continue;
        const u32 changed = (before.r[r] ^ after.r[r]) & 0xFFFF;
        const bool lo = (changed & 0xFF) && !(sets.bytes >> (2 * r) & 1);
        const bool hi = (changed & 0xFF00) && !(sets.bytes >> (2 * r + 1) & 1);
        if (!lo && !hi) continue;
        const std::string name = lo && hi ? kRegNames[r] : r < 4 ? (lo ? kLowNames[r] : kHighNames[r]) : kRegNames[r];
        out += " " + name + " " + hex(before.r[r] & 0xFFFF) + " -> " + hex(after.r[r] & 0xFFFF);
    }
    if (before.sreg[SR_ES] != after.sreg[SR_ES] && !sets.es)
        out += " ES " + hex(before.sreg[SR_ES]) + " -> " + hex(after.sreg[SR_ES]);
    if (before.sreg[SR_DS] != after.sreg[SR_DS] && !sets.ds)
        out += " DS " + hex(before.sreg[SR_DS]) + " -> " + hex(after.sreg[SR_DS]);
    return out;
}

// A first event as a row writes it: the event, and the values some registers hold when it comes.
struct StatedEvent {
    enum class Kind { Store, Push, In, Out, Call, None } kind = Kind::Store;
    int seg = SR_DS;
    std::string base;  // "" or a register sum: "bx", "si", "bx+si" ...
    u32 off = 0;
    int width = 0;
    u32 value = 0;  // the value stored, pushed, written or read
    bool has_value = false;
    std::vector<RegSet::Value> regs;
};

// "name=value": the name, and the value when there is one (false when it cannot be read).
bool split_value(std::string& name, StatedEvent& e) {
    const size_t eq = name.find('=');
    if (eq == std::string::npos) return true;
    e.has_value = true;
    const bool ok = hex_number(name.substr(eq + 1), e.value);
    name.resize(eq);
    return ok;
}

std::string parse_event(const std::string& text, StatedEvent& e) {
    std::istringstream in(text);
    std::string verb;
    in >> verb;
    const std::string bad = "cannot read the event \"" + text + "\"";
    if (!split_value(verb, e)) return bad;
    std::string where, width;
    if (verb == "push") {
        e.kind = StatedEvent::Kind::Push;
    } else if (verb == "none") {
        e.kind = StatedEvent::Kind::None;
        if (e.has_value) return bad;
    } else if (verb == "in" || verb == "out" || verb == "call") {
        e.kind = verb == "in" ? StatedEvent::Kind::In : verb == "out" ? StatedEvent::Kind::Out : StatedEvent::Kind::Call;
        if (e.has_value || !(in >> where) || !split_value(where, e) || !hex_number(where, e.off)) return bad;
        if (e.kind == StatedEvent::Kind::Call && e.has_value) return bad;
    } else if (verb == "store") {
        if (e.has_value || !(in >> where >> width) || !split_value(width, e)) return bad;
        static const std::map<std::string, int> kSeg = {{"ds", SR_DS}, {"es", SR_ES}, {"ss", SR_SS}, {"cs", SR_CS}};
        static const std::map<std::string, int> kWidth = {{"byte", 1}, {"word", 2}, {"dword", 4}};
        const size_t colon = where.find(':');
        if (colon == std::string::npos || !kSeg.count(where.substr(0, colon)) || !kWidth.count(width)) return bad;
        e.seg = kSeg.at(where.substr(0, colon));
        e.width = kWidth.at(width);
        std::string addr = where.substr(colon + 1);
        if (!addr.empty() && addr.front() == '[') {
            if (addr.back() != ']') return bad;
            addr = addr.substr(1, addr.size() - 2);
            const size_t plus = addr.rfind('+');
            u32 off = 0;
            if (plus != std::string::npos && hex_number(addr.substr(plus + 1), off)) {
                e.off = off;
                addr = addr.substr(0, plus);
            }
            static const char* const kBases[] = {"bx", "si", "di", "bp", "bx+si", "bx+di", "bp+si", "bp+di", "top"};
            if (std::find_if(std::begin(kBases), std::end(kBases), [&](const char* b) { return addr == b; }) ==
                std::end(kBases))
                return bad;
            e.base = addr;
        } else if (!hex_number(addr, e.off)) {
            return bad;
        }
    } else {
        return bad;
    }
    // The registers as the event finds them: "AX=0006 DS=1f00".
    std::string rest, tok;
    size_t tokens = 0;
    while (in >> tok) rest += " " + tok, ++tokens;
    if (rest.empty()) return "";
    RegSet regs;
    if (const std::string err = parse_regs(rest.c_str(), regs); !err.empty()) return err + " in \"" + text + "\"";
    if (!regs.stack.empty() || regs.values.size() != tokens)
        return "registers at an event need values (\"AX=0006\"), in \"" + text + "\"";
    e.regs = regs.values;
    return "";
}

// A row's `first`: one event, or the entry's first events in order ("out 42=00, out 42=00").
std::string parse_events(const char* text, std::vector<StatedEvent>& out) {
    if (text == nullptr) return "no event";
    std::string all(text);
    for (size_t from = 0; from <= all.size();) {
        size_t comma = all.find(',', from);
        if (comma == std::string::npos) comma = all.size();
        StatedEvent e;
        if (const std::string err = parse_event(all.substr(from, comma - from), e); !err.empty()) return err;
        if (e.kind == StatedEvent::Kind::None && !out.empty()) return "\"none\" after an event in \"" + all + "\"";
        // The registers are kept for the first kOwnWatched events, a call with its push two.
        if (out.size() == kOwnWatched / 2) return "more than " + std::to_string(kOwnWatched / 2) + " events";
        out.push_back(e);
        from = comma + 1;
    }
    return "";
}

// A base's value at entry: registers of `c`, or `top`, the word at SS:SP.
u32 base_value(const CPU& c, u16 top, const std::string& base) {
    if (base == "top") return top;
    u32 v = 0;
    std::istringstream in(base);
    for (std::string r; std::getline(in, r, '+');) {
        static const std::map<std::string, int> kReg = {{"bx", R_BX}, {"si", R_SI}, {"di", R_DI}, {"bp", R_BP}};
        v += c.r[kReg.at(r)];
    }
    return v & 0xFFFF;
}

// "" when the first own events of a run (`own`, from its entry state `c`; the registers at each in
// the recorder) are the events `stated`.
std::string match_first(const Recorder& r, const std::vector<const RunEvent*>& own, const CPU& c, u16 top,
                        const std::vector<StatedEvent>& stated, const char* text) {
    const std::string want = std::string("its place says \"") + text + "\"";
    size_t k = 0;  // the next own event
    for (size_t n = 0; n < stated.size(); ++n) {
        const StatedEvent& e = stated[n];
        const std::string which = n == 0 ? "its first event" : "its event " + std::to_string(n + 1);
        if (e.kind == StatedEvent::Kind::None)
            return k >= own.size() ? "" : which + " is " + describe(r, *own[k]) + "; " + want;
        if (k >= own.size())
            return (n == 0 ? std::string("it makes no store, port access or call") : which + " never comes") + "; " +
                   want;
        const RunEvent& a = *own[k];
        const bool is_push = a.kind == RunEvent::Kind::Store && a.width == 2 && a.a == c.sbase[SR_SS] + a.sp;
        size_t used = 1;
        bool ok = false;
        switch (e.kind) {
            case StatedEvent::Kind::Push: ok = is_push && (!e.has_value || a.b == e.value); break;
            case StatedEvent::Kind::None: break;
            case StatedEvent::Kind::In:
            case StatedEvent::Kind::Out:
                ok = a.kind == (e.kind == StatedEvent::Kind::In ? RunEvent::Kind::In : RunEvent::Kind::Port) &&
                     a.a == e.off && (!e.has_value || a.b == e.value);
                break;
            case StatedEvent::Kind::Call:
                if (a.kind == RunEvent::Kind::Call) {
                    ok = a.a == AT(e.off);
                } else if (is_push && k + 1 < own.size() && own[k + 1]->kind == RunEvent::Kind::Call) {
                    ok = own[k + 1]->a == AT(e.off);
                    used = 2;
                }
                break;
            case StatedEvent::Kind::Store: {
                // The offset from the registers at entry, the segment as the store finds it.
                const u32 off = (base_value(c, top, e.base) + e.off) & 0xFFFF;
                const u32 at = r.at_own[k].sbase[e.seg] + off;
                ok = a.kind == RunEvent::Kind::Store && a.width == e.width && a.a == at &&
                     (!e.has_value || a.b == e.value);
                break;
            }
        }
        if (!ok) {
            std::string got = describe(r, a);
            if (is_push && k + 1 < own.size()) got += ", then " + describe(r, *own[k + 1]);
            return which + " is " + got + "; " + want;
        }
        // The registers as the event finds them (a call: at the call, its return offset pushed).
        const size_t at = k + used - 1;
        for (const RegSet::Value& v : e.regs)
            if (get_reg(r.at_own[at], v.name) != v.value)
                return which + " (" + describe(r, *own[at]) + ") finds " + v.name + " = " +
                       hex(get_reg(r.at_own[at], v.name)) + "; " + want;
        k += used;
    }
    return "";
}

// A case's place, read from its row.
struct ParsedPlace {
    RegSet takes, sets;
    bool takes_stated = false, sets_stated = false;
    std::vector<StatedEvent> first;
    std::string error;
};
ParsedPlace parse_place(const Place& p) {
    ParsedPlace out;
    auto regs = [&out](const RegList& l, RegSet& into, bool& stated, const char* field) {
        if (l.text == nullptr) {
            if (l.why == nullptr || !*l.why) out.error = std::string(field) + ": not stated, and no why";
            return;
        }
        stated = true;
        const std::string e = parse_regs(l.text, into);
        if (!e.empty()) out.error = std::string(field) + ": " + e;
    };
    regs(p.takes, out.takes, out.takes_stated, "takes");
    regs(p.sets, out.sets, out.sets_stated, "sets");
    if (!out.sets.values.empty() || !out.sets.stack.empty())
        out.error = "sets: registers without values (what the entry loads is its own)";
    if (p.first.text != nullptr) {
        const std::string e = parse_events(p.first.text, out.first);
        if (!e.empty()) out.error = "first: " + e;
    } else if (p.first.why == nullptr || !*p.first.why) {
        out.error = "first: not stated, and no why";
    }
    if (p.depth.words < 0 && (p.depth.why == nullptr || !*p.depth.why)) out.error = "depth: not stated, and no why";
    return out;
}

// A failure of the check, counted: the second fill pattern runs only when the first found none.
int g_failures = 0;
const char* counted() {
    ++g_failures;
    return "";
}
#define CHECK_FAILURE() ADD_FAILURE() << counted()

std::vector<const RunEvent*> own_events(const Recorder& r, size_t from = 0) {
    std::vector<const RunEvent*> out;
    for (size_t i = from; i < r.events.size(); ++i)
        if (is_own(r.events[i])) out.push_back(&r.events[i]);
    return out;
}

// The registers that `takes` and `sets` both name (general registers by the bytes named, ES, DS)
// that hold at each of `seen` what they held at `entered`, as "AX stays 0064, DS stays 1f41", or "".
std::string never_set(const CPU& entered, const std::vector<const CPU*>& seen, const ParsedPlace& place) {
    std::vector<std::string> kept;
    const u32 both = place.takes.bytes & place.sets.bytes;
    for (int r = 0; r < 8; ++r) {
        const u32 named = both >> (2 * r) & 3;
        if (r == R_SP || named == 0) continue;
        const u32 mask = (named & 1 ? 0x00FFu : 0) | (named & 2 ? 0xFF00u : 0);
        if (std::any_of(seen.begin(), seen.end(), [&](const CPU* c) { return ((c->r[r] ^ entered.r[r]) & mask) != 0; }))
            continue;
        const u32 v = (entered.r[r] & mask) >> (named == 2 ? 8 : 0);
        kept.push_back(std::string(named == 3 ? kRegNames[r] : (named == 1 ? kLowNames : kHighNames)[r & 3]) +
                       " stays " + hex(v, named == 3 ? 4 : 2));
    }
    auto same_seg = [&](int sr) {
        return std::all_of(seen.begin(), seen.end(), [&](const CPU* c) { return c->sreg[sr] == entered.sreg[sr]; });
    };
    if (place.takes.es && place.sets.es && same_seg(SR_ES)) kept.push_back("ES stays " + hex(entered.sreg[SR_ES]));
    if (place.takes.ds && place.sets.ds && same_seg(SR_DS)) kept.push_back("DS stays " + hex(entered.sreg[SR_DS]));
    std::string out;
    for (const std::string& k : kept) out += (out.empty() ? "" : ", ") + k;
    return out;
}

// What a run entered from `entered` did against its place: "" when its first event is the one the
// place states and no register outside `sets` changed until then.
std::string place_fault(const Recorder& r, const CPU& entered, u16 top, const ParsedPlace& place, const Place& p) {
    if (p.first.text != nullptr) {
        const std::string m = match_first(r, own_events(r), entered, top, place.first, p.first.text);
        if (!m.empty()) return m;
    }
    if (place.sets_stated && !r.at_own.empty()) {
        const CPU& at_first = r.at_own[0];
        const std::string ch = changed_outside(entered, at_first, place.sets);
        if (!ch.empty())
            return "before its first event it changes" + ch +
                   ", which its place does not list among the registers it sets";
        // What it sets and does not take came in as sentinels: each is loaded by then.
        const u32 loaded = place.sets.bytes & ~place.takes.bytes;
        for (int reg = 0; reg < 8; ++reg)
            for (int h = 0; h < 2; ++h)
                if (loaded >> (2 * reg + h) & 1 && (at_first.r[reg] >> (8 * h) & 0xFF) == sentinel_byte(reg, h))
                    return std::string("at its first event ") + (h ? kHighNames : kLowNames)[reg & 3] +
                           (reg < 4 ? "" : std::string(" (of ") + kRegNames[reg] + ")") +
                           " still holds its sentinel: its place says the entry loads it before then";
        if (place.sets.es && !place.takes.es && at_first.sreg[SR_ES] == kEsSentinel)
            return "at its first event ES still holds its sentinel: its place says the entry loads it before then";
        if (place.sets.ds && !place.takes.ds && at_first.sreg[SR_DS] == kDsSentinel)
            return "at its first event DS still holds its sentinel: its place says the entry loads it before then";
    }
    return "";
}

// What a case's head run has at its label: the registers, the words from SP up to SS:SP0 (SP0's
// included), the head's return offset at SS:SP0, and SP0.
struct LabelState {
    CPU cpu;
    std::vector<u16> stack;
    u16 return_word;
    u16 sp0;
};

// The flags a cold entry gets where its place does not give them.
enum class ColdFlags { turned, cleared };

// Enters the case's entry cold: the set-up again, the stated stack and registers (sentinels for
// the rest, the flags as `flags` says), then the entry, stopped as soon as its stated events can
// have come (a call with the push of its return offset), so that it does not run on into a
// callee and leave the callee's host state behind for the next case. "" when its first events
// and registers are as its place says.
std::string cold_fault(const std::function<void()>& setup, const EntryCase& c, const ParsedPlace& place,
                       const LabelState& at, ColdFlags flags) {
    size_t needed = 0;
    for (const StatedEvent& e : place.first) needed += e.kind == StatedEvent::Kind::Call ? 2 : 1;
    Recorder cold;
    cold.stop_after_own = std::max<size_t>(needed, 2);
    setup();
    CPU start = at.cpu;
    if (place.takes_stated) {
        put_sentinels(start, 0xFFFF, true, place.sets.ds && !place.takes.ds);
        for (int f = 0; f < 7; ++f) {
            const u32 label = at.cpu.*kFlags[f];
            const bool keep = f == 3 && flags == ColdFlags::turned;  // OF: SF xor OF turns
            start.*kFlags[f] = f == 6 ? !label : flags == ColdFlags::cleared ? 0 : keep ? label : !label;
        }
        for (const RegSet::Value& v : place.takes.values) set_reg(start, v.name, v.value);
    }
    const u32 ss = start.sbase[SR_SS];
    if (c.place->depth.words >= 0) {
        const int d = c.place->depth.words;
        start.r[R_SP] = (start.r[R_SP] & 0xFFFF0000u) | static_cast<u16>(at.sp0 - 2 * d);
        for (int i = 0; i < d; ++i) WR16(ss + static_cast<u16>(at.sp0 - 2 * d + 2 * i), kStackSentinel + i);
        WR16(ss + at.sp0, at.return_word);
    } else {
        for (size_t i = 0; i < at.stack.size(); ++i)
            WR16(ss + static_cast<u16>(at.cpu.r[R_SP] + 2 * i), at.stack[i]);
    }
    for (const RegSet::Word& w : place.takes.stack) {
        const size_t i = w.off / 2;
        WR16(ss + static_cast<u16>(start.r[R_SP] + w.off), w.stated ? w.value : i < at.stack.size() ? at.stack[i] : 0);
    }
    const u16 top = static_cast<u16>(RD16(ss + static_cast<u16>(start.r[R_SP])));
    cpu = start;
    bool ran_away = false;
    {
        Watch w(cold);
        cold.skip_next_call = true;
        g_cold_polls = 0;
        g_clock_of_machine = dos_clock_hook;
        dos_clock_hook = counting_clock;
        try {
            exit_code_of([&] { rt_run(c.entry); });
        } catch (const StopCold&) {
        } catch (const ColdRunsAway&) {
            ran_away = true;
        }
        dos_clock_hook = g_clock_of_machine;
    }
    rt_next = nullptr;
    if (ran_away)
        return "it polls " + std::to_string(kMaxColdPolls) + " times without its first events (a loop that never ends)";
    return place_fault(cold, start, top, place, *c.place);
}

// The loads of unset bytes, as runs of addresses (with their offsets in the data segment of
// the test machine when they lie in it).
void report_unset_reads(const std::map<u32, u32>& reads) {
    std::string out;
    int runs = 0;
    for (auto it = reads.begin(); it != reads.end();) {
        const u32 from = it->first;
        u32 to = from, loads = 0;
        for (; it != reads.end() && it->first <= to + 1; ++it) to = it->first, loads += it->second;
        if (++runs > 200) continue;
        char line[64];
        if (to > from)
            std::snprintf(line, sizeof line, "  %05x-%05x", from, to);
        else
            std::snprintf(line, sizeof line, "  %05x", from);
        out += line;
        if (from - data_lin(0) < 0x10000) {
            std::snprintf(line, sizeof line, " (DS:%04x)", from - data_lin(0));
            out += line;
        }
        std::snprintf(line, sizeof line, " %u loads\n", loads);
        out += line;
    }
    std::printf("unset bytes the head's run loads (%d runs):\n%s", runs, out.c_str());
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
    s.input = {kq_r, kq_w, port60, mx, my, mbut, mlatch, mpress[0], mpress[1], mpress[2], mmick_x, mmick_y, in_irq};
    s.input.insert(s.input.end(), kq, kq + 64);
    s.exit_code = exit_code;
    return s;
}

std::string state_difference(const MachineState& want, const MachineState& got) {
    static const char* const kSregs[6] = {"ES", "CS", "SS", "DS", "FS", "GS"};
    if (want.exit_code != got.exit_code)
        return "exit code " + std::to_string(got.exit_code) + ", expected " + std::to_string(want.exit_code);
    for (int i = 0; i < 8; ++i)
        if (want.cpu.r[i] != got.cpu.r[i])
            return std::string(kRegNames[i]) + " " + hex(got.cpu.r[i], 8) + ", expected " + hex(want.cpu.r[i], 8);
    for (int i = 0; i < 6; ++i)
        if (want.cpu.sreg[i] != got.cpu.sreg[i])
            return std::string(kSregs[i]) + " " + hex(got.cpu.sreg[i]) + ", expected " + hex(want.cpu.sreg[i]);
    for (int f = 0; f < 7; ++f)
        if (want.cpu.*kFlags[f] != got.cpu.*kFlags[f])
            return std::string(kFlagNames[f]) + " " + std::to_string(got.cpu.*kFlags[f]) + ", expected " +
                   std::to_string(want.cpu.*kFlags[f]);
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

void EntryEquivalence::check(const std::vector<EntryCase>& cases) {
    g_failures = 0;
    for (int pattern : {1, 2}) {
        FillPattern fill(pattern);
        try {
            check_under_fill(cases, "fill pattern " + std::to_string(pattern));
        } catch (const TooManyEvents&) {
            CHECK_FAILURE() << "fill pattern " << pattern << ": a run makes more than " << kMaxEvents
                            << " stores, port accesses, calls and log lines: a loop that runs on state its "
                               "set-up leaves unset?";
        }
        if (g_failures) break;  // one report of each fault
    }
}

void EntryEquivalence::check_under_fill(const std::vector<EntryCase>& cases, const std::string& round) {
    // The head's run, whole.
    Recorder whole;
    for (const EntryCase& c : cases) whole.passes[AT(c.label)];
    const int starts = machine_starts();
    setup_();
    if (machine_starts() == starts) {
        CHECK_FAILURE() << "the set-up does not start the machine afresh (start_machine): the fill pattern "
                         "cannot reach the memory it leaves unset, and each run would begin where the last ended";
        return;
    }
    const std::vector<u8> before(MEM, MEM + MEM_SIZE);
    const char* unset = std::getenv("BRAK_UNSET_READS");
    whole.watch_unset = unset != nullptr && *unset != '\0' && fill_pattern() == 1;
    if (whole.watch_unset) whole.stored.assign(MEM_SIZE, 0);
    int code;
    {
        Watch w(whole);
        try {
            code = exit_code_of(head_);
        } catch (const TooManyEvents&) {
            if (whole.watch_unset) report_unset_reads(whole.unset_reads);
            throw;
        }
    }
    if (whole.watch_unset) report_unset_reads(whole.unset_reads);
    const MachineState want = capture_state(code);
    const u16 sp0 = whole.head_sp;
    // The harness's push of the head's return offset at SS:SP0 is no store of the game code's.
    const u32 ret_at = want.cpu.sbase[SR_SS] + sp0;
    bool changed = false;
    for (u32 a = 0; a < MEM_SIZE && !changed; ++a) changed = before[a] != want.mem[a] && a - ret_at > 1;
    if (changed && std::none_of(whole.events.begin(), whole.events.end(),
                                [](const RunEvent& e) { return e.kind == RunEvent::Kind::Store; })) {
        CHECK_FAILURE() << "the head's run changes memory, but no store of it was seen: this test program's "
                           "game code is not the store-traced copy (BRAK_STORE_TRACE, CMakeLists.txt)";
        return;
    }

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
        size_t i = 0;
        while (i < whole.events.size() && i < again.events.size() &&
               same(whole, whole.events[i], again, again.events[i]))
            ++i;
        if (!diff.empty() || i < whole.events.size() || i < again.events.size()) {
            CHECK_FAILURE() << round << ": the set-up does not bring the machine to the same state: a second run of "
                          << "the head "
                          << (!diff.empty() ? "ends unlike the first: " + diff
                                            : "differs at event " + std::to_string(i) + ": " +
                                                  (i < again.events.size() ? describe(again, again.events[i])
                                                                           : std::string("nothing")) +
                                                  ", the first run has " +
                                                  (i < whole.events.size() ? describe(whole, whole.events[i])
                                                                           : std::string("nothing")));
            return;
        }
    }

    for (const EntryCase& c : cases) {
        const std::string name = "entry 1:" + hex(c.label) + " (pass " + std::to_string(c.pass) + ", " + round + ")";
        const auto& passes = whole.passes[AT(c.label)];
        if (c.unreached != nullptr) {
            if (!passes.empty())
                CHECK_FAILURE() << "entry 1:" << hex(c.label) << " is marked unreached (" << c.unreached
                              << "), but the head's run passes its label " << passes.size() << " times";
            continue;
        }
        if (static_cast<int>(passes.size()) < c.pass) {
            CHECK_FAILURE() << name << ": the head's run passes the label " << passes.size()
                          << " times; give the entry a fixture that reaches it";
            continue;
        }
        ParsedPlace place;
        if (c.place) {
            place = parse_place(*c.place);
            if (!place.error.empty()) {
                CHECK_FAILURE() << name << ": its place cannot be read: " << place.error;
                continue;
            }
        }

        // The head again, stopped at the label.
        Recorder r;
        r.passes[AT(c.label)];
        r.stop_at = AT(c.label);
        r.stop_pass = c.pass;
        r.recording = false;
        setup_();
        bool stopped = false;
        int got_code;
        CPU at_label{};
        std::vector<u16> stack;  // the words from SP at the label up to SS:SP0, SP0's included
        u16 return_word = 0;     // the head's return offset at SS:SP0
        {
            Watch w(r);
            try {
                exit_code_of(head_);
            } catch (const StopAtLabel&) {
                stopped = true;
            }
            if (!stopped || r.stopped_in_irq) {
                CHECK_FAILURE() << name
                              << (stopped ? ": the label was passed inside an interrupt handler"
                                          : ": the replayed head did not pass the label again");
                continue;
            }
            at_label = cpu;
            const u16 sp = static_cast<u16>(cpu.r[R_SP]);
            for (u32 s = sp; s <= sp0 && s - sp < 0x200; s += 2)
                stack.push_back(static_cast<u16>(RD16(cpu.sbase[SR_SS] + s)));
            return_word = static_cast<u16>(RD16(cpu.sbase[SR_SS] + sp0));
            if (c.place) {
                std::string fault;
                const int depth = (static_cast<int>(sp0) - sp) / 2;
                if (c.place->depth.words >= 0 && sp != static_cast<u16>(sp0 - 2 * c.place->depth.words))
                    fault = "the stack holds " + std::to_string(depth) +
                            " words above the routine's frame at the label (SP " + hex(sp) + ", " + hex(sp0) +
                            " at the head); its place says " + std::to_string(c.place->depth.words);
                for (const RegSet::Value& v : place.takes.values)
                    if (fault.empty() && get_reg(at_label, v.name) != v.value)
                        fault = v.name + " is " + hex(get_reg(at_label, v.name)) +
                                " at the label; its place says the entry takes it as " + hex(v.value);
                for (const RegSet::Word& w : place.takes.stack) {
                    const u32 word = RD16(cpu.sbase[SR_SS] + static_cast<u16>(sp + w.off));
                    if (fault.empty() && w.stated && word != w.value)
                        fault = "the stack word at SP+" + hex(w.off, 1) + " is " + hex(word) +
                                " at the label; its place says the entry takes it as " + hex(w.value);
                }
                if (!fault.empty()) {
                    CHECK_FAILURE() << name << ": " << fault;
                    continue;
                }
                if (place.sets_stated) replace_what_it_sets(cpu, place.sets, place.takes);
            }
            rt_next = nullptr;
            r.recording = true;
            r.skip_next_call = true;
            got_code = exit_code_of([&] { rt_run(c.entry); });
        }
        const std::string diff = state_difference(want, capture_state(got_code));
        if (!diff.empty()) {
            CHECK_FAILURE() << name << " ends unlike the head's run"
                          << (c.place && place.sets_stated ? " (the registers it sets given sentinels)" : "")
                          << ": " << diff;
            continue;
        }
        const size_t from = passes[static_cast<size_t>(c.pass - 1)];
        const size_t n_want = whole.events.size() - from;
        bool events_alike = true;
        for (size_t i = 0; i < std::max(n_want, r.events.size()); ++i) {
            const RunEvent* w = i < n_want ? &whole.events[from + i] : nullptr;
            const RunEvent* g = i < r.events.size() ? &r.events[i] : nullptr;
            if (w && g && same(whole, *w, r, *g)) continue;
            CHECK_FAILURE() << name << ": event " << i << " after the label is "
                          << (g ? describe(r, *g) : std::string("missing")) << ", the head's run has "
                          << (w ? describe(whole, *w) : std::string("nothing more"));
            events_alike = false;
            break;
        }
        if (!c.place || !events_alike) continue;

        // The place in the head's run: the first event, the registers until then.
        CPU entered = at_label;
        if (place.sets_stated) replace_what_it_sets(entered, place.sets, place.takes);
        if (const std::string f = place_fault(r, entered, stack.empty() ? 0 : stack[0], place, *c.place); !f.empty()) {
            CHECK_FAILURE() << name << ": " << f;
            continue;
        }
        // A register it takes and sets it changes somewhere in its run: before its first event, or
        // later (a saved DX loaded after its push), as one of its watched events or its end shows.
        if (place.sets_stated) {
            std::vector<const CPU*> seen{&want.cpu};
            for (const CPU& at : r.at_own) seen.push_back(&at);
            if (const std::string k = never_set(entered, seen, place); !k.empty()) {
                CHECK_FAILURE() << name << ": " << k << " as it came in, at its " << r.at_own.size()
                                << " watched events and at its end: its place says the entry takes and sets it";
                continue;
            }
        }

        // The cold entry: the set-up, the stated stack and registers, then the entry (when the
        // place states something it could show).
        if (c.place->first.text == nullptr && !place.sets_stated) continue;
        // Twice where `takes` is stated: the flags it does not give turned (OF kept), then cleared
        // (DF turned still). A condition of two flags that the head's run did not take (ja on the
        // flags of "below", jg on those of "equal") stays untaken with both turned; cleared, it is
        // taken, so a label above such a branch shows.
        const LabelState label{at_label, stack, return_word, sp0};
        for (const ColdFlags flags : {ColdFlags::turned, ColdFlags::cleared}) {
            if (flags == ColdFlags::cleared && !place.takes_stated) break;
            if (const std::string f = cold_fault(setup_, c, place, label, flags); !f.empty()) {
                CHECK_FAILURE() << name << ", entered cold from its place"
                                << (flags == ColdFlags::cleared ? " with the flags it does not take cleared" : "")
                                << ": " << f;
                break;
            }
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
