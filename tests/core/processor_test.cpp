// The 8086 helpers of the game-code toolkit against the host processor: the native build runs on
// x86-64, which executes the same 8- and 16-bit instructions, so each helper's result and every
// flag the instruction defines are compared with the processor's for a table of edge operands,
// both carry and flag states coming in, every shift and rotate count from 0 to 33, and a seeded
// random sweep. Flags an instruction leaves undefined are not compared (per instruction).
#if defined(__x86_64__) && !defined(_WIN32)

#include <cstring>
#include <string>

#include "gm.h"
#include "machine.h"

using namespace test;
using namespace gm;

namespace {

constexpr u32 CF = 0x001, PF = 0x004, AF = 0x010, ZF = 0x040, SF = 0x080, OF = 0x800;
constexpr u32 kAll = CF | PF | AF | ZF | SF | OF;

// The flags coming in: all clear, all set, and two mixtures.
constexpr u32 kFlagsIn[] = {0, kAll, CF | ZF, PF | AF | SF | OF};

// The processor's flags register around one instruction. The stack pointer steps over the red
// zone first (the pushes would land in it), and every operand lives in a register.
#define HOST_RUN(insn, outs, ins)                                                                                  \
    asm volatile("sub $128, %%rsp\n\tpush %[fin]\n\tpopfq\n\t" insn "\n\tpushfq\n\tpop %[fout]\n\tadd $128, %%rsp" \
                 : outs:ins                                                                                        \
                 : "cc", "memory")

struct Out {
    u32 r = 0;      // the result (AX for multiply and divide)
    u32 r2 = 0;     // DX of a 16-bit multiply or divide
    u32 flags = 0;  // CF PF AF ZF SF OF as in the flags word
};

// ---- the processor ----

#define HOST_BINARY(name, mn)                                                                        \
    Out host_##name##8(u32 a, u32 b, u64 fin) {                                                      \
        u8 x = static_cast<u8>(a), y = static_cast<u8>(b);                                           \
        u64 f;                                                                                       \
        HOST_RUN(mn "b %[y], %[x]", [x] "+q"(x)COMMA[fout] "=&r"(f), [y] "q"(y)COMMA[fin] "r"(fin)); \
        return {x, 0, static_cast<u32>(f) & kAll};                                                   \
    }                                                                                                \
    Out host_##name##16(u32 a, u32 b, u64 fin) {                                                     \
        u16 x = static_cast<u16>(a), y = static_cast<u16>(b);                                        \
        u64 f;                                                                                       \
        HOST_RUN(mn "w %[y], %[x]", [x] "+r"(x)COMMA[fout] "=&r"(f), [y] "r"(y)COMMA[fin] "r"(fin)); \
        return {x, 0, static_cast<u32>(f) & kAll};                                                   \
    }
#define COMMA ,
HOST_BINARY(add, "add")
HOST_BINARY(adc, "adc")
HOST_BINARY(sub, "sub")
HOST_BINARY(sbb, "sbb")
HOST_BINARY(cmp, "cmp")
HOST_BINARY(and, "and")
HOST_BINARY(or, "or")
HOST_BINARY(xor, "xor")
HOST_BINARY(test, "test")

#define HOST_UNARY(name, mn)                                                    \
    Out host_##name##8(u32 a, u32, u64 fin) {                                   \
        u8 x = static_cast<u8>(a);                                              \
        u64 f;                                                                  \
        HOST_RUN(mn "b %[x]", [x] "+q"(x)COMMA[fout] "=&r"(f), [fin] "r"(fin)); \
        return {x, 0, static_cast<u32>(f) & kAll};                              \
    }                                                                           \
    Out host_##name##16(u32 a, u32, u64 fin) {                                  \
        u16 x = static_cast<u16>(a);                                            \
        u64 f;                                                                  \
        HOST_RUN(mn "w %[x]", [x] "+r"(x)COMMA[fout] "=&r"(f), [fin] "r"(fin)); \
        return {x, 0, static_cast<u32>(f) & kAll};                              \
    }
HOST_UNARY(inc, "inc")
HOST_UNARY(dec, "dec")
HOST_UNARY(neg, "neg")

// Shifts and rotates by CL.
#define HOST_SHIFT(name, mn)                                                                     \
    Out host_##name##8(u32 a, u32 n, u64 fin) {                                                  \
        u8 x = static_cast<u8>(a), c = static_cast<u8>(n);                                       \
        u64 f;                                                                                   \
        HOST_RUN(mn "b %%cl, %[x]", [x] "+q"(x)COMMA[fout] "=&r"(f), "c"(c)COMMA[fin] "r"(fin)); \
        return {x, 0, static_cast<u32>(f) & kAll};                                               \
    }                                                                                            \
    Out host_##name##16(u32 a, u32 n, u64 fin) {                                                 \
        u16 x = static_cast<u16>(a);                                                             \
        u8 c = static_cast<u8>(n);                                                               \
        u64 f;                                                                                   \
        HOST_RUN(mn "w %%cl, %[x]", [x] "+r"(x)COMMA[fout] "=&r"(f), "c"(c)COMMA[fin] "r"(fin)); \
        return {x, 0, static_cast<u32>(f) & kAll};                                               \
    }
HOST_SHIFT(shl, "shl")
HOST_SHIFT(shr, "shr")
HOST_SHIFT(sar, "sar")
HOST_SHIFT(rol, "rol")
HOST_SHIFT(ror, "ror")
HOST_SHIFT(rcl, "rcl")
HOST_SHIFT(rcr, "rcr")

// Multiply and divide: AX (and DX) in and out.
#define HOST_MULDIV(name, mn)                                                                           \
    Out host_##name##8(u32 ax, u32 b, u64 fin) {                                                        \
        u16 x = static_cast<u16>(ax);                                                                   \
        u8 y = static_cast<u8>(b);                                                                      \
        u64 f;                                                                                          \
        HOST_RUN(mn "b %[y]", "+a"(x)COMMA[fout] "=&r"(f), [y] "q"(y)COMMA[fin] "r"(fin));              \
        return {x, 0, static_cast<u32>(f) & kAll};                                                      \
    }                                                                                                   \
    Out host_##name##16(u32 dxax, u32 b, u64 fin) {                                                     \
        u16 x = static_cast<u16>(dxax), d = static_cast<u16>(dxax >> 16), y = static_cast<u16>(b);      \
        u64 f;                                                                                          \
        HOST_RUN(mn "w %[y]", "+a"(x)COMMA "+d"(d)COMMA[fout] "=&r"(f), [y] "r"(y)COMMA[fin] "r"(fin)); \
        return {x, d, static_cast<u32>(f) & kAll};                                                      \
    }
HOST_MULDIV(mul, "mul")
HOST_MULDIV(imul, "imul")
HOST_MULDIV(div, "div")
HOST_MULDIV(idiv, "idiv")

#undef COMMA

// ---- the toolkit ----

void set_in(u32 fin) { set_flags_word(fin); }
u64 host_in(u32 fin) { return 0x2 | fin; }
u32 flags_out() { return flags_word() & kAll; }

template <class F>
Out ours(F f, u32 fin) {
    set_in(fin);
    Out o;
    o.r = f();
    o.flags = flags_out();
    return o;
}

// One instruction: the processor's form and the toolkit's, and which flags it defines.
struct Op {
    const char* name;
    Out (*host)(u32, u32, u64);
    u32 (*ours)(u32, u32);
    int width;
    u32 defined;
};

const Op kBinary[] = {
    {"add8", host_add8, [](u32 a, u32 b) -> u32 { return add8(a, b); }, 8, kAll},
    {"add16", host_add16, [](u32 a, u32 b) -> u32 { return add16(a, b); }, 16, kAll},
    {"adc8", host_adc8, [](u32 a, u32 b) -> u32 { return adc8(a, b); }, 8, kAll},
    {"adc16", host_adc16, [](u32 a, u32 b) -> u32 { return adc16(a, b); }, 16, kAll},
    {"sub8", host_sub8, [](u32 a, u32 b) -> u32 { return sub8(a, b); }, 8, kAll},
    {"sub16", host_sub16, [](u32 a, u32 b) -> u32 { return sub16(a, b); }, 16, kAll},
    {"sbb8", host_sbb8, [](u32 a, u32 b) -> u32 { return sbb8(a, b); }, 8, kAll},
    {"sbb16", host_sbb16, [](u32 a, u32 b) -> u32 { return sbb16(a, b); }, 16, kAll},
    {"cmp8", host_cmp8, [](u32 a, u32 b) -> u32 { return cmp8(a, b), a & 0xFF; }, 8, kAll},
    {"cmp16", host_cmp16, [](u32 a, u32 b) -> u32 { return cmp16(a, b), a & 0xFFFF; }, 16, kAll},
    // Logic: AF is undefined.
    {"and8", host_and8, [](u32 a, u32 b) -> u32 { return and8(a, b); }, 8, kAll & ~AF},
    {"and16", host_and16, [](u32 a, u32 b) -> u32 { return and16(a, b); }, 16, kAll & ~AF},
    {"or8", host_or8, [](u32 a, u32 b) -> u32 { return or8(a, b); }, 8, kAll & ~AF},
    {"or16", host_or16, [](u32 a, u32 b) -> u32 { return or16(a, b); }, 16, kAll & ~AF},
    {"xor8", host_xor8, [](u32 a, u32 b) -> u32 { return xor8(a, b); }, 8, kAll & ~AF},
    {"xor16", host_xor16, [](u32 a, u32 b) -> u32 { return xor16(a, b); }, 16, kAll & ~AF},
    {"test8", host_test8, [](u32 a, u32 b) -> u32 { return test8(a, b), a & 0xFF; }, 8, kAll & ~AF},
    {"test16", host_test16, [](u32 a, u32 b) -> u32 { return test16(a, b), a & 0xFFFF; }, 16, kAll & ~AF},
    // INC and DEC leave CF as it was: compared too.
    {"inc8", host_inc8, [](u32 a, u32) -> u32 { return inc8(a); }, 8, kAll},
    {"inc16", host_inc16, [](u32 a, u32) -> u32 { return inc16(a); }, 16, kAll},
    {"dec8", host_dec8, [](u32 a, u32) -> u32 { return dec8(a); }, 8, kAll},
    {"dec16", host_dec16, [](u32 a, u32) -> u32 { return dec16(a); }, 16, kAll},
    {"neg8", host_neg8, [](u32 a, u32) -> u32 { return neg8(a); }, 8, kAll},
    {"neg16", host_neg16, [](u32 a, u32) -> u32 { return neg16(a); }, 16, kAll},
};

// Shifts: for a count of 0 no flag changes (all compared); otherwise OF only for a count of 1,
// AF never, and CF of SHL and SHR only while the count is below the width.
u32 shift_defined(const char* name, int width, u32 n) {
    n &= 31;
    if (n == 0) return kAll;
    u32 d = kAll & ~AF;
    if (n != 1) d &= ~OF;
    if (name[1] == 'h' && n >= static_cast<u32>(width)) d &= ~CF;  // shl, shr
    return d;
}
// Rotates change only CF and OF: OF only for a masked count of 1; a rotate through carry whose
// count is a whole turn changes nothing.
u32 rotate_defined(int, u32 n) {
    n &= 31;
    if (n == 0) return kAll;
    return n == 1 ? kAll : kAll & ~OF;
}

const Op kShifts[] = {
    {"shl8", host_shl8, [](u32 a, u32 n) -> u32 { return shl8(a, n); }, 8, 0},
    {"shl16", host_shl16, [](u32 a, u32 n) -> u32 { return shl16(a, n); }, 16, 0},
    {"shr8", host_shr8, [](u32 a, u32 n) -> u32 { return shr8(a, n); }, 8, 0},
    {"shr16", host_shr16, [](u32 a, u32 n) -> u32 { return shr16(a, n); }, 16, 0},
    {"sar8", host_sar8, [](u32 a, u32 n) -> u32 { return sar8(a, n); }, 8, 0},
    {"sar16", host_sar16, [](u32 a, u32 n) -> u32 { return sar16(a, n); }, 16, 0},
};
const Op kRotates[] = {
    {"rol8", host_rol8, [](u32 a, u32 n) -> u32 { return rol8(a, n); }, 8, 0},
    {"rol16", host_rol16, [](u32 a, u32 n) -> u32 { return rol16(a, n); }, 16, 0},
    {"ror8", host_ror8, [](u32 a, u32 n) -> u32 { return ror8(a, n); }, 8, 0},
    {"ror16", host_ror16, [](u32 a, u32 n) -> u32 { return ror16(a, n); }, 16, 0},
    {"rcl8", host_rcl8, [](u32 a, u32 n) -> u32 { return rcl8(a, n); }, 8, 0},
    {"rcl16", host_rcl16, [](u32 a, u32 n) -> u32 { return rcl16(a, n); }, 16, 0},
    {"rcr8", host_rcr8, [](u32 a, u32 n) -> u32 { return rcr8(a, n); }, 8, 0},
    {"rcr16", host_rcr16, [](u32 a, u32 n) -> u32 { return rcr16(a, n); }, 16, 0},
};

const u32 kEdges8[] = {0x00, 0x01, 0x02, 0x0F, 0x10, 0x3F, 0x40, 0x7E, 0x7F, 0x80, 0x81, 0xC0, 0xFE, 0xFF};
const u32 kEdges16[] = {0x0000, 0x0001, 0x0002, 0x000F, 0x0010, 0x007F, 0x0080, 0x00FF, 0x0100, 0x0FFF,
                        0x1000, 0x7FFE, 0x7FFF, 0x8000, 0x8001, 0xC000, 0xFF00, 0xFFFE, 0xFFFF};

std::string hex(u32 v) {
    char b[16];
    std::snprintf(b, sizeof b, "%x", v);
    return b;
}

std::string flag_names(u32 f) {
    std::string s;
    const std::pair<u32, const char*> names[] = {{CF, "CF"}, {PF, "PF"}, {AF, "AF"},
                                                 {ZF, "ZF"}, {SF, "SF"}, {OF, "OF"}};
    for (const auto& [bit, name] : names)
        if (f & bit) s += std::string(s.empty() ? "" : " ") + name;
    return s.empty() ? "none" : s;
}

// Compares one case; returns false (with a failure) at the first difference, so that a broken
// helper reports one line, not thousands.
bool same(const Op& op, u32 a, u32 b, u32 fin, u32 defined) {
    const Out want = op.host(a, b, host_in(fin));
    const Out got = ours([&] { return op.ours(a, b); }, fin);
    const u32 mask = op.width == 8 ? 0xFF : 0xFFFF;
    const u32 diff = (want.flags ^ got.flags) & defined;
    if ((want.r & mask) == (got.r & mask) && diff == 0) return true;
    ADD_FAILURE() << op.name << "(" << hex(a) << ", " << hex(b) << ") with flags in " << flag_names(fin) << ": result "
                  << hex(got.r & mask) << ", the processor " << hex(want.r & mask)
                  << "; flags that differ: " << flag_names(diff) << " (ours " << flag_names(got.flags & defined)
                  << ", the processor's " << flag_names(want.flags & defined) << ")";
    return false;
}

// A seeded sequence of operands.
struct Rng {
    u32 s;
    u32 next() { return s = s * 1664525u + 1013904223u, s >> 8; }
};

class Processor : public Machine {};

TEST_F(Processor, ArithmeticAndLogicOnEdgeOperands) {
    for (const Op& op : kBinary) {
        const auto& edges = op.width == 8 ? std::vector<u32>(std::begin(kEdges8), std::end(kEdges8))
                                          : std::vector<u32>(std::begin(kEdges16), std::end(kEdges16));
        bool ok = true;
        for (u32 a : edges)
            for (u32 b : edges)
                for (u32 fin : kFlagsIn)
                    if (ok) ok = same(op, a, b, fin, op.defined);
    }
}

TEST_F(Processor, ArithmeticAndLogicRandomSweep) {
    for (const Op& op : kBinary) {
        Rng rng{0x1234u + static_cast<u32>(op.width)};
        bool ok = true;
        for (int i = 0; i < 20000 && ok; ++i) {
            const u32 a = rng.next(), b = rng.next(), fin = rng.next() & kAll;
            ok = same(op, a, b, fin, op.defined);
        }
    }
}

TEST_F(Processor, ShiftsAndRotatesByEveryCount) {
    for (const Op& op : kShifts) {
        const auto& edges = op.width == 8 ? std::vector<u32>(std::begin(kEdges8), std::end(kEdges8))
                                          : std::vector<u32>(std::begin(kEdges16), std::end(kEdges16));
        bool ok = true;
        for (u32 a : edges)
            for (u32 n = 0; n <= 33; ++n)
                for (u32 fin : kFlagsIn)
                    if (ok) ok = same(op, a, n, fin, shift_defined(op.name, op.width, n));
    }
    for (const Op& op : kRotates) {
        const auto& edges = op.width == 8 ? std::vector<u32>(std::begin(kEdges8), std::end(kEdges8))
                                          : std::vector<u32>(std::begin(kEdges16), std::end(kEdges16));
        bool ok = true;
        for (u32 a : edges)
            for (u32 n = 0; n <= 33; ++n)
                for (u32 fin : kFlagsIn)
                    if (ok) ok = same(op, a, n, fin, rotate_defined(op.width, n));
    }
}

TEST_F(Processor, ShiftsAndRotatesRandomSweep) {
    for (const Op& op : kShifts) {
        Rng rng{77u + static_cast<u32>(op.width)};
        bool ok = true;
        for (int i = 0; i < 20000 && ok; ++i) {
            const u32 a = rng.next(), n = rng.next() & 0xFF, fin = rng.next() & kAll;
            ok = same(op, a, n, fin, shift_defined(op.name, op.width, n));
        }
    }
    for (const Op& op : kRotates) {
        Rng rng{99u + static_cast<u32>(op.width)};
        bool ok = true;
        for (int i = 0; i < 20000 && ok; ++i) {
            const u32 a = rng.next(), n = rng.next() & 0xFF, fin = rng.next() & kAll;
            ok = same(op, a, n, fin, rotate_defined(op.width, n));
        }
    }
}

// Multiply: CF and OF defined, SF ZF AF PF not. Divide: no flag defined; an operand pair whose
// quotient does not fit (or a divisor of 0) faults on the processor, and the toolkit ends the run
// through the divide error instead; those pairs are checked on the toolkit's side only.
struct MulDiv {
    const char* name;
    Out (*host)(u32, u32, u64);
    void (*ours)(u32 b);
    int width;
    bool divide, is_signed;
};

void ours_div8(u32 b) { div8(b, AT(0)); }
void ours_div16(u32 b) { div16(b, AT(0)); }
void ours_idiv8(u32 b) { idiv8(b, AT(0)); }
void ours_idiv16(u32 b) { idiv16(b, AT(0)); }

const MulDiv kMulDiv[] = {
    {"mul8", host_mul8, mul8, 8, false, false},       {"mul16", host_mul16, mul16, 16, false, false},
    {"imul8", host_imul8, imul8, 8, false, true},     {"imul16", host_imul16, imul16, 16, false, true},
    {"div8", host_div8, ours_div8, 8, true, false},   {"div16", host_div16, ours_div16, 16, true, false},
    {"idiv8", host_idiv8, ours_idiv8, 8, true, true}, {"idiv16", host_idiv16, ours_idiv16, 16, true, true},
};

// Whether the processor faults on the dividend n (AX, or DX:AX) and divisor d.
bool faults(const MulDiv& op, u32 n, u32 d) {
    if (op.width == 8) {
        d &= 0xFF, n &= 0xFFFF;
        if (d == 0) return true;
        if (!op.is_signed) return n / d > 0xFF;
        const s32 q = static_cast<s16>(n) / static_cast<s8>(d);
        return q > 127 || q < -128;
    }
    d &= 0xFFFF;
    if (d == 0) return true;
    if (!op.is_signed) return n / d > 0xFFFF;
    const s64 q = static_cast<s64>(static_cast<s32>(n)) / static_cast<s16>(d);
    return q > 32767 || q < -32768;
}

bool same_muldiv(const MulDiv& op, u32 n, u32 d, u32 fin) {
    const u32 mask = 0xFFFF;
    set_in(fin);
    cpu.r[R_AX] = n & 0xFFFF;
    cpu.r[R_DX] = op.width == 16 ? n >> 16 : 0x5A5A;
    if (op.divide && faults(op, n, d)) {
        const int code = exit_code_of([&] { op.ours(d); });
        if (code == 4) return true;
        ADD_FAILURE() << op.name << "(" << hex(n) << ", " << hex(d) << ") faults on the processor, but the toolkit "
                      << (code < 0 ? "returned" : "ended with code " + std::to_string(code));
        return false;
    }
    const Out want = op.host(n, d, host_in(fin));
    op.ours(d);
    const u32 defined = op.divide ? 0 : CF | OF;
    const u32 got_flags = flags_out();
    const u32 ax = cpu.r[R_AX] & 0xFFFF, dx = cpu.r[R_DX] & 0xFFFF;
    const bool dx_same = op.width == 8 ? dx == 0x5A5A : dx == (want.r2 & 0xFFFF);
    if ((want.r & mask) == ax && dx_same && ((want.flags ^ got_flags) & defined) == 0) return true;
    ADD_FAILURE() << op.name << "(" << hex(n) << ", " << hex(d) << "): AX " << hex(ax) << " DX " << hex(dx)
                  << ", the processor AX " << hex(want.r & mask) << " DX " << hex(want.r2) << "; flags ours "
                  << flag_names(got_flags & defined) << ", the processor's " << flag_names(want.flags & defined);
    return false;
}

TEST_F(Processor, MultiplyAndDivide) {
    for (const MulDiv& op : kMulDiv) {
        bool ok = true;
        std::vector<u32> dividends, divisors;
        if (op.width == 8) {
            for (u32 a : kEdges16) dividends.push_back(a);
            for (u32 b : kEdges8) divisors.push_back(b);
        } else {
            for (u32 hi : {0x0000u, 0x0001u, 0x7FFFu, 0x8000u, 0xFFFFu})
                for (u32 lo : kEdges16) dividends.push_back(hi << 16 | lo);
            for (u32 b : kEdges16) divisors.push_back(b);
        }
        for (u32 n : dividends)
            for (u32 d : divisors)
                for (u32 fin : kFlagsIn)
                    if (ok) ok = same_muldiv(op, n, d, fin);
        Rng rng{5u + static_cast<u32>(op.width) + (op.divide ? 100u : 0u) + (op.is_signed ? 7u : 0u)};
        for (int i = 0; i < 20000 && ok; ++i) {
            const u32 n = op.width == 8 ? rng.next() & 0xFFFF : rng.next() << 8 ^ rng.next();
            ok = same_muldiv(op, n, rng.next(), rng.next() & kAll);
        }
    }
}

TEST_F(Processor, SignExtensions) {
    for (u32 ax : kEdges16) {
        u16 x = static_cast<u16>(ax), d = 0x5A5A;
        asm("cbtw" : "+a"(x));
        cpu.r[R_AX] = ax;
        cbw();
        EXPECT_EQ(cpu.r[R_AX] & 0xFFFF, x) << "cbw " << hex(ax);
        x = static_cast<u16>(ax);
        asm("cwtd" : "+a"(x), "+d"(d));
        cpu.r[R_AX] = ax;
        cpu.r[R_DX] = 0x5A5A;
        cwd();
        EXPECT_EQ(cpu.r[R_DX] & 0xFFFF, d) << "cwd " << hex(ax);
        EXPECT_EQ(cpu.r[R_AX] & 0xFFFF, ax) << "cwd " << hex(ax);
    }
}

// The single string instructions: the same bytes moved and the same pointer steps as the
// processor's, forward and (with the direction flag set) backward. Their flags do not change.
struct HostStrings {
    long si = 0, di = 0;
    u16 ax = 0;
    u8 dst[8] = {};
};
// LODSB, STOSB, MOVSB, LODSW, STOSW from the middle of src and dst, in one block of assembly so
// that no compiled code runs while the direction flag is set.
HostStrings host_strings(const u8* src, bool backward) {
    HostStrings h;
    const u8* s = src + 4;
    u8* d = h.dst + 4;
    u16 ax = 0;
    if (backward)
        asm volatile("std\n\tlodsb\n\tstosb\n\tmovsb\n\tlodsw\n\tstosw\n\tcld"
                     : "+S"(s), "+D"(d), "+a"(ax)
                     :
                     : "memory");
    else
        asm volatile("cld\n\tlodsb\n\tstosb\n\tmovsb\n\tlodsw\n\tstosw" : "+S"(s), "+D"(d), "+a"(ax) : : "memory");
    h.si = s - (src + 4);
    h.di = d - (h.dst + 4);
    h.ax = ax;
    return h;
}

TEST_F(Processor, StringInstructions) {
    use_data_segment();
    const u8 src[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    for (u32 df : {0u, 1u}) {
        const HostStrings h = host_strings(src, df != 0);
        for (u32 i = 0; i < 8; ++i) {
            WR8(data_lin(0x1000 + i), src[i]);
            WR8(data_lin(0x2000 + i), 0);
        }
        cpu.df = df;
        SI = 0x1004;
        DI = 0x2004;
        AX = 0;
        cpu.cf = 1, cpu.zf = 0;
        lodsb();
        stosb();
        movsb(cpu.sbase[SR_DS]);
        lodsw();
        stosw();
        EXPECT_EQ(static_cast<long>(static_cast<u16>(SI)) - 0x1004, h.si) << "SI, df " << df;
        EXPECT_EQ(static_cast<long>(static_cast<u16>(DI)) - 0x2004, h.di) << "DI, df " << df;
        EXPECT_EQ(static_cast<u16>(AX), h.ax) << "df " << df;
        for (u32 i = 0; i < 8; ++i) EXPECT_EQ(RD8(data_lin(0x2000 + i)), h.dst[i]) << "byte " << i << ", df " << df;
        EXPECT_EQ(cpu.cf, 1u);
        EXPECT_EQ(cpu.zf, 0u);
    }
    cpu.df = 0;
}

}  // namespace

#endif  // x86-64 native build
