// The function table, the transfer services, missing code and the fault exits.
#include <pthread.h>

#include <fstream>

#include "gm.h"
#include "machine.h"

using namespace test;
using namespace gm;

namespace {

// Drives control transfers between entries of the function table and checks where they lead. A
// test fills a Table and installs it, then calls, jumps to or runs entries that count their visits
// in globals; find_fn looks offsets up in the installed table. Transfers that find no entry,
// processor faults and DOS exits end the process, so they run inside exit_code_of, which hands
// back the exit code, and the log and misses.txt are checked afterwards. The last tests follow the
// stack pointer through near calls and run a million jumps on a small thread stack.
class Transfer : public Machine {};

// The entries add 1, 10 and 100, so the sum tells which ran: 120 at the end of the jump test means
// c once and b twice.
int g_hits = 0;
void entry_a() { g_hits += 1; }
void entry_b() { g_hits += 10; }
void entry_c() { g_hits += 100; }

std::string misses(const Machine&, const std::filesystem::path& p) {
    std::ifstream i(p);
    std::string s((std::istreambuf_iterator<char>(i)), std::istreambuf_iterator<char>());
    return s;
}

TEST_F(Transfer, FindFnUsesLowSixteenBits) {
    Table t;
    t.add(0x001A, entry_a).add(0x8000, entry_b).add(0xF2F2, entry_c).install();
    EXPECT_EQ(find_fn(0x001A), entry_a);
    // The lookup drops the upper half: 0x2001A finds 0x001A.
    EXPECT_EQ(find_fn(0x2001A), entry_a);
    EXPECT_EQ(find_fn(0xF2F2), entry_c);
    EXPECT_EQ(find_fn(0x8000), entry_b);
    EXPECT_EQ(find_fn(0x0019), nullptr);
    EXPECT_EQ(find_fn(0xF2F3), nullptr);
    rt_install_functab(nullptr, 0);
    rt_nfuncs = 0;
    EXPECT_EQ(find_fn(0x001A), nullptr);
}

TEST_F(Transfer, GameTableIsStrictlyAscending) {
    for (int i = 0; i < gm_nfuncs; ++i) {
        EXPECT_EQ(gm_functab[i].addr >> 16, 1u);
        EXPECT_NE(gm_functab[i].func, nullptr);
        // Strictly smaller also rules out two entries with the same address.
        if (i) {
            EXPECT_LT(gm_functab[i - 1].addr, gm_functab[i].addr) << i;
        }
    }
}

void jumps_to_c() { rt_jump(0xC000, AT(0x1111)); }
void far_jumps_to_b() { rt_jump_far(0x1010, 0xB000, AT(0x2222)); }

TEST_F(Transfer, ComputedJumpsEnterTheirTarget) {
    Table t;
    t.add(0xB000, entry_b).add(0xC000, entry_c).install();
    g_hits = 0;
    call(jumps_to_c);
    EXPECT_EQ(g_hits, 100);
    call(far_jumps_to_b);
    EXPECT_EQ(g_hits, 110);
    rt_call_far(0x1010, 0xB000, AT(0x3333));
    EXPECT_EQ(g_hits, 120);
}

struct MissCase {
    const char* name;
    std::function<void()> transfer;
    const char* line;
    const char* offset;
};

TEST_F(Transfer, MissingCodeIsReportedAndEndsWithCode3) {
    const MissCase cases[] = {
        {"jump", [] { rt_jump(0x1234, AT(0xABCD)); },
         "MISSING CODE: jump to 1010:1234 from 1:abcd - added to misses.txt", "1234"},
        {"call", [] { rt_call(0x0042, 0xABCD); },
         "MISSING CODE: jump to 1010:0042 from 1:abcd - added to misses.txt", "0042"},
        {"far call", [] { rt_call_far(0x1010, 0x5555, AT(0x0100)); },
         "MISSING CODE: call to 1010:5555 from 1:0100 - added to misses.txt", "5555"},
        {"far call outside", [] { rt_call_far(0xF000, 0x0008, AT(0x0200)); },
         "MISSING CODE: far call outside the program to f000:0008 from 1:0200 - added to misses.txt", "0008"},
        {"far jump outside", [] { rt_jump_far(0x2000, 0x0010, AT(0x0300)); },
         "MISSING CODE: far call outside the program to 2000:0010 from 1:0300 - added to misses.txt", "0010"},
    };
    std::string expected_misses;
    for (const MissCase& c : cases) {
        SCOPED_TRACE(c.name);
        dos_quit = 0;
        EXPECT_EQ(exit_code_of(c.transfer), 3);
        EXPECT_EQ(dos_quit, 2);
        EXPECT_TRUE(log_has(c.line)) << log_text();
        // The file gains one line per miss, the four hex digits of the offset without the segment,
        // in the order of the cases.
        expected_misses += std::string(c.offset) + "\n";
    }
    EXPECT_EQ(misses(*this, dir() / "misses.txt"), expected_misses);
}

TEST_F(Transfer, EntryWithoutFunctionIsMissing) {
    // A table without the game's entry (which the game's table now holds).
    Table t;
    t.add(0x0100, [] {}).install();
    // The table knows 0x0100 but not the entry offset 0x001A, so the run ends before a program
    // starts.
    EXPECT_EQ(exit_code_of([] { dos_run(nullptr, 0, 0x1010, 0, 0x001A, 0x0F31, 0x400, 0); }), 3);
    EXPECT_TRUE(log_has("MISSING CODE: entry to 1010:001a from 1:0000 - added to misses.txt"));
}

// The host is told of an end by missing code or a processor fault, with its exit code, before
// the process ends, and only once; the other ends do not tell it.
TEST_F(Transfer, StopHookHearsOfMissingCodeAndFaultsOnce) {
    // Static, so that the hook's lambda can use it without a capture.
    static std::vector<int> told;
    const struct {
        const char* what;
        std::function<void()> end;
        int code;
        bool tells;
    } cases[] = {
        {"missing code", [] { rt_jump(0x1234, AT(0xABCD)); }, 3, true},
        {"far call outside", [] { rt_call_far(0x2000, 0x0010, AT(0x0300)); }, 3, true},
        {"bad code", [] { rt_bad_code(AT(0x2345)); }, 4, true},
        {"fell off", [] { rt_fell_off(AT(0x3456)); }, 4, true},
        {"divide error", [] { rt_divide_error(AT(0x1234)); }, 4, true},
        {"division by zero",
         [] {
             AX = 10;
             div8(0, AT(0x4567));
         },
         4, true},
        {"no return", [] { rt_noreturn(AT(0x3456)); }, 0, false},
        {"quit",
         [] {
             AX = 0x4C00;
             rt_int(0x21, AT(0x0236));
         },
         0, false},
        {"fatal-error exit",
         [] {
             // The same DOS call with the same AX as the case before; with the call site 0xD621
             // instead of 0x0236 the exit code is 5, not 0.
             AX = 0x4C00;
             rt_int(0x21, AT(0xD621));
         },
         5, false},
    };
    for (const auto& c : cases) {
        told.clear();
        rt_stop_hook = [](int code) {
            told.push_back(code);
            // Another end while the host is told (as a test's exit hook lets one be caught) is
            // not told again.
            if (told.size() == 1) {
                // This end happens inside the hook; had it called the hook again, told would hold
                // a second code and the check below would fail.
                EXPECT_EQ(exit_code_of([] { rt_bad_code(AT(0x9999)); }), 4);
            }
        };
        EXPECT_EQ(exit_code_of(c.end), c.code) << c.what;
        EXPECT_EQ(told, c.tells ? std::vector<int>{c.code} : std::vector<int>{}) << c.what;
        if (c.tells) {
            EXPECT_EQ(rt_stop_hook, nullptr) << c.what;
            // The first end has cleared the hook, so the same end again keeps its code and adds
            // nothing to told.
            EXPECT_EQ(exit_code_of(c.end), c.code) << c.what;
            EXPECT_EQ(told.size(), 1u) << c.what << ": told a second time";
        }
        rt_stop_hook = nullptr;
    }
}

TEST_F(Transfer, FarJumpIntoBiosStub) {
    const struct {
        u16 off;
        u32 sp_before, sp_after, ticks;
    } cases[] = {{8, 0x0100, 0x0106, 1}, {9, 0x0100, 0x0106, 0}, {8, 0xFFFC, 0x0002, 1}};
    for (const auto& c : cases) {
        WR32(0x46C, 0x41);
        // The stub takes three words off the stack, as an interrupt return does: 0x0100 becomes
        // 0x0106 and 0xFFFC wraps to 0x0002. The upper half 0x1234 set here is expected to be gone
        // afterwards.
        cpu.r[R_SP] = 0x12340000 | c.sp_before;
        rt_jump_far(0xF000, c.off, AT(0x0269));
        EXPECT_EQ(cpu.r[R_SP], c.sp_after);
        EXPECT_EQ(RD32(0x46C), 0x41 + c.ticks);
    }
    // The tick count is 32 bits wide and wraps to 0.
    WR32(0x46C, 0xFFFFFFFF);
    rt_jump_far(0xF000, 8, 0);
    EXPECT_EQ(RD32(0x46C), 0u);
}

TEST_F(Transfer, FaultExitsEndWithCode4) {
    EXPECT_EQ(exit_code_of([] { rt_divide_error(AT(0x1234)); }), 4);
    EXPECT_EQ(exit_code_of([] { rt_bad_code(0x2345); }), 4);
    EXPECT_EQ(exit_code_of([] { rt_fell_off(AT(0x3456)); }), 4);
    EXPECT_EQ(exit_code_of([] { rt_noreturn(AT(0x3456)); }), 0);
    EXPECT_TRUE(log_has("divide error at 1:1234"));
    EXPECT_TRUE(log_has("bad code at 1:2345"));
    EXPECT_TRUE(log_has("fell off the end of a function at 1:3456"));
    // A division by zero in game code goes the same way.
    AX = 10;
    EXPECT_EQ(exit_code_of([] { div8(0, AT(0x4567)); }), 4);
    EXPECT_TRUE(log_has("divide error at 1:4567"));
}

TEST_F(Transfer, UnimplementedInstructionsAreLoggedExceptHlt) {
    // The text must be exactly "hlt" to stay silent; with a trailing space it is logged.
    rt_unimpl(AT(0x1000), "hlt");
    EXPECT_EQ(log_text(), "");
    rt_unimpl(AT(0x1001), "hlt ");
    rt_unimpl(AT(0x1002), "aas ");
    EXPECT_EQ(log_lines(), (std::vector<std::string>{"unimplemented at 1:1001: hlt ", "unimplemented at 1:1002: aas "}));
}

TEST_F(Transfer, TraceLine) {
    AX = 1, BX = 2, CX = 3, DX = 4, SI = 5, DI = 6;
    rt_load_seg(SR_DS, 0x1F41);
    rt_load_seg(SR_ES, 0xA001);
    rt_trace_at(AT(0x0ABC));
    EXPECT_TRUE(log_has("trace 1:0abc ax=0001 bx=0002 cx=0003 dx=0004 si=0005 di=0006 ds=1f41 es=a001"));
}

// Near call, return and stack discipline of the game-code forms.
void callee_ret4() { RET_N(4); }
// With S as the SP before call(), the return word and the two pushes bring SP to S - 6, and
// call_near stores 0x0042 at S - 8. RET_N(4) takes off that word and four bytes more, which leaves
// S - 2 in AX.
void caller_of_ret4() {
    push16(0x1111);
    push16(0x2222);
    call_near(callee_ret4, 0x0042);
    AX = static_cast<u16>(SP);
    RET();
}

TEST_F(Transfer, NearCallAndReturn) {
    const u16 sp0 = static_cast<u16>(SP);
    call(caller_of_ret4);
    // The callee removed its return offset and both pushed words.
    EXPECT_EQ(static_cast<u16>(AX), sp0 - 2);
    EXPECT_EQ(static_cast<u16>(SP), sp0);
    EXPECT_EQ(RD16(cpu.sbase[SR_SS] + static_cast<u16>(sp0 - 8)), 0x0042u);
}

// A million jumps between three entries, a third of them computed, on a 256 KB stack.
int g_left = 0;
void cycle_a();
void cycle_b();
void cycle_c();
void cycle_a() {
    // Counts down on entry and returns at zero. Entry number 1,000,000 is again cycle_a, as
    // 999,999 is a multiple of 3, so the run ends here.
    if (--g_left <= 0) RET();
    JUMP(cycle_b);
}
void cycle_b() {
    if (--g_left <= 0) RET();
    rt_jump(0x0C00, AT(0x0B00));
}
void cycle_c() {
    if (--g_left <= 0) RET();
    POLL();
    rt_jump_far(0x1010, 0x0A00, AT(0x0C00));
}

void* run_cycle(void*) {
    g_left = 1000000;
    // Stands for the return word that the last RET pops, since rt_run is entered directly.
    push16(0xFFFF);
    rt_run(cycle_a);
    return nullptr;
}

TEST_F(Transfer, MillionJumpsOnASmallStack) {
    Table t;
    t.add(0x0A00, cycle_a).add(0x0B00, cycle_b).add(0x0C00, cycle_c).install();
    // Keep the poll quiet: no frame, no timer due.
    next_frame = next_timer = 1e9;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // Keeping one byte of native stack per jump would need about 1 MB, four times this size, so
    // jumps must not nest.
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
    pthread_t th;
    ASSERT_EQ(pthread_create(&th, &attr, run_cycle, nullptr), 0);
    pthread_join(th, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(g_left, 0);
}

}  // namespace
