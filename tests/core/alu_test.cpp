// The 8086 arithmetic of the game-code toolkit: results and flags, checked against values
// worked out by hand from the instruction set's rules.
#include "gm.h"
#include "machine.h"

using namespace test;
using namespace gm;

namespace {

// Adds nothing to Machine. The operations under test leave their flags in the global cpu, so a
// flag check has to follow its operation before another one overwrites them.
class Alu : public Machine {};

struct Flags {
    u32 cf, zf, sf, of, af, pf;
};

// Copies the six arithmetic flags out of cpu. The direction flag is not among them; the string
// tests set it themselves.
Flags flags() { return {cpu.cf, cpu.zf, cpu.sf, cpu.of, cpu.af, cpu.pf}; }

bool operator==(const Flags& a, const Flags& b) {
    return a.cf == b.cf && a.zf == b.zf && a.sf == b.sf && a.of == b.of && a.af == b.af && a.pf == b.pf;
}
// Lets a failed EXPECT_EQ print the flags by name instead of as raw bytes.
std::ostream& operator<<(std::ostream& o, const Flags& f) {
    return o << "cf" << f.cf << " zf" << f.zf << " sf" << f.sf << " of" << f.of << " af" << f.af << " pf" << f.pf;
}

TEST_F(Alu, AddSubCompare) {
    // Expected flags stand in the order cf, zf, sf, of, af, pf. Parity looks at the low byte only:
    // 0x7FFF + 1 = 0x8000 has low byte 00 with no bits set, which is even, so pf is 1. The same
    // sum turns a positive number negative, so sf and of are set while cf stays 0.
    const struct {
        const char* what;
        u16 (*op)(u32, u32);
        u32 a, b, r;
        Flags f;
    } cases[] = {
        {"add carry", add16, 0xFFFF, 0x0001, 0x0000, {1, 1, 0, 0, 1, 1}},
        {"add overflow", add16, 0x7FFF, 0x0001, 0x8000, {0, 0, 1, 1, 1, 1}},
        {"add plain", add16, 0x1234, 0x0101, 0x1335, {0, 0, 0, 0, 0, 1}},
        {"sub borrow", sub16, 0x0000, 0x0001, 0xFFFF, {1, 0, 1, 0, 1, 1}},
        {"sub overflow", sub16, 0x8000, 0x0001, 0x7FFF, {0, 0, 0, 1, 1, 1}},
        {"sub equal", sub16, 0x4242, 0x4242, 0x0000, {0, 1, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.op(c.a, c.b), c.r) << c.what;
        EXPECT_EQ(flags(), c.f) << c.what;
    }
    EXPECT_EQ(add8(0xFF, 0x01), 0);
    EXPECT_EQ(flags(), (Flags{1, 1, 0, 0, 1, 1}));
    EXPECT_EQ(sub8(0x80, 0x01), 0x7F);
    // 0x7F has seven bits set, an odd number, so pf is 0 here, unlike in the 16-bit case with low
    // byte 0xFF.
    EXPECT_EQ(flags(), (Flags{0, 0, 0, 1, 1, 0}));
}

TEST_F(Alu, SignedAndUnsignedConditions) {
    // b_, be and a_ are the unsigned outcomes, l, le, g and ge the signed ones. For 0x8000 against
    // 0x7FFF the difference is 1 with sf 0 and of 1, so "less" has to come from sf differing from
    // of, not from sf alone.
    const struct {
        u16 a, b;
        bool b_, be, l, le, g, ge, a_;
    } cases[] = {
        {1, 2, true, true, true, true, false, false, false},
        {2, 1, false, false, false, false, true, true, true},
        {0xFFFF, 1, false, false, true, true, false, false, true},  // -1 < 1 signed, above unsigned
        {0x8000, 0x7FFF, false, false, true, true, false, false, true},
        {5, 5, false, true, false, true, false, true, false},
    };
    for (const auto& c : cases) {
        // One compare serves the seven conditions below, so reading a condition must not disturb
        // the flags.
        cmp16(c.a, c.b);
        EXPECT_EQ(jb(), c.b_) << c.a << " " << c.b;
        EXPECT_EQ(jbe(), c.be);
        EXPECT_EQ(jl(), c.l);
        EXPECT_EQ(jle(), c.le);
        EXPECT_EQ(jg(), c.g);
        EXPECT_EQ(jge(), c.ge);
        EXPECT_EQ(ja(), c.a_);
    }
}

TEST_F(Alu, IncDecKeepCarry) {
    cpu.cf = 1;
    EXPECT_EQ(inc16(0xFFFF), 0);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(cpu.zf, 1u);
    cpu.cf = 0;
    // 0x80 is -128, and one less does not fit a signed byte, hence the overflow flag below.
    EXPECT_EQ(dec8(0x80), 0x7F);
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(cpu.of, 1u);
}

TEST_F(Alu, ShiftsAndRotates) {
    // Bit 15 moves into the carry. The result's new top bit is 0 and differs from that carry,
    // which sets the overflow flag.
    EXPECT_EQ(shl16(0x8001, 1), 0x0002);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(cpu.of, 1u);
    EXPECT_EQ(shr16(0x0003, 1), 0x0001);
    EXPECT_EQ(cpu.cf, 1u);
    // Four copies of the sign bit come in from the left. The last bit shifted out is bit 3 of
    // 0x8000, a 0, so the carry set by the shift before is cleared.
    EXPECT_EQ(sar16(0x8000, 4), 0xF800);
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(sar8(0x81, 1), 0xC0);
    EXPECT_EQ(cpu.cf, 1u);
    // With a count of 4 the carry is the last bit pushed out, bit 12 of 0x1234, which is 1.
    EXPECT_EQ(shl16(0x1234, 4), 0x2340);
    EXPECT_EQ(cpu.cf, 1u);
    cpu.cf = 0;
    EXPECT_EQ(shl16(0x1234, 0), 0x1234);
    EXPECT_EQ(cpu.cf, 0u);  // a zero count changes no flag
    EXPECT_EQ(rol16(0x8001, 1), 0x0003);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(ror8(0x01, 1), 0x80);
    EXPECT_EQ(cpu.cf, 1u);
    // RCL and RCR rotate through the carry, so the old carry is an input and has to be set first:
    // here it enters at bit 0 while bit 15 becomes the new carry.
    cpu.cf = 1;
    EXPECT_EQ(rcl16(0x8000, 1), 0x0001);
    EXPECT_EQ(cpu.cf, 1u);
    cpu.cf = 0;
    EXPECT_EQ(rcr8(0x01, 1), 0x00);
    EXPECT_EQ(cpu.cf, 1u);
}

TEST_F(Alu, MultiplyDivide) {
    AX = 0x00FF;
    // 0xFF * 2 = 0x1FE needs more than AL, and the carry reports that AH holds part of the
    // product.
    mul8(0x02);
    EXPECT_EQ(static_cast<u16>(AX), 0x01FE);
    EXPECT_EQ(cpu.cf, 1u);
    AX = 0x1234;
    // 0x1234 * 0x100 = 0x123400: the high word 0x0012 goes to DX, the low word 0x3400 to AX.
    mul16(0x0100);
    EXPECT_EQ(static_cast<u16>(AX), 0x3400);
    EXPECT_EQ(static_cast<u16>(DX), 0x0012);
    AX = 0xFFFF;  // -1 * -1
    imul16(0xFFFF);
    EXPECT_EQ(static_cast<u16>(AX), 1);
    EXPECT_EQ(static_cast<u16>(DX), 0);
    // The signed product 1 fits AX alone, so the carry is clear; an unsigned multiply would have
    // given 0xFFFE0001.
    EXPECT_EQ(cpu.cf, 0u);
    DX = 0x0001, AX = 0x0005;  // 0x10005 / 0x10 = 0x1000 r 5
    div16(0x10, 0);
    EXPECT_EQ(static_cast<u16>(AX), 0x1000);
    EXPECT_EQ(static_cast<u16>(DX), 5);
    AX = static_cast<u16>(-7);
    // The dividend is DX:AX, and DX still holds the remainder 5 from the division above. CWD
    // replaces it with the sign of AX, 0xFFFF. The division then truncates towards zero: -7 / 2 is
    // -3, remainder -1.
    cwd();
    idiv16(2, 0);
    EXPECT_EQ(static_cast<s16>(AX), -3);
    EXPECT_EQ(static_cast<s16>(DX), -1);
    AX = 0x0400;  // 1024 / 2 does not fit AL
    // The quotient 512 is above 255, and the call is expected to end the program with exit code 4.
    EXPECT_EQ(exit_code_of([] { div8(2, AT(0x0777)); }), 4);
    AL = 0x80;
    cbw();
    EXPECT_EQ(static_cast<u16>(AX), 0xFF80);
}

TEST_F(Alu, FlagsWordRoundTrip) {
    cpu.cf = 1, cpu.zf = 1, cpu.df = 1, cpu.of = 1, cpu.sf = 0, cpu.pf = 0, cpu.af = 0;
    // 0x0202 is the interrupt flag and the fixed bit 1; the others are CF, ZF, DF and OF in their
    // 8086 positions.
    EXPECT_EQ(flags_word(), 0x0202 | 0x0001 | 0x0040 | 0x0400 | 0x0800);
    pushf();
    // Cleared so that the ones counted after popf can only have come from the stack.
    cpu.cf = cpu.zf = cpu.df = cpu.of = 0;
    popf();
    EXPECT_EQ(cpu.cf + cpu.zf + cpu.df + cpu.of, 4u);
}

TEST_F(Alu, SingleStringInstructionsAndLoop) {
    use_data_segment();
    // Low byte first: 0xAA lies at 0x100 and 0xBB at 0x101, so the two byte reads below tell the
    // order.
    WR16(data_lin(0x100), 0xBBAA);
    SI = 0x100, DI = 0x200, cpu.df = 0;
    cpu.cf = 1;
    EXPECT_EQ(lodsb(), 0xAA);
    EXPECT_EQ(static_cast<u16>(SI), 0x101);
    movsb(cpu.sbase[SR_DS]);  // the second byte to ES:0200
    EXPECT_EQ(RD8(data_lin(0x200)), 0xBB);
    EXPECT_EQ(static_cast<u16>(SI), 0x102);
    EXPECT_EQ(static_cast<u16>(DI), 0x201);
    AX = 0x1234;
    stosw();
    EXPECT_EQ(RD16(data_lin(0x201)), 0x1234);
    cpu.df = 1;  // downwards, wrapping at 16 bits
    SI = 0, DI = 0;
    // A word load steps SI down by 2, from 0 to 0xFFFE; the byte store after it steps DI down by
    // 1, to 0xFFFF.
    lodsw();
    stosb();
    EXPECT_EQ(static_cast<u16>(SI), 0xFFFE);
    EXPECT_EQ(static_cast<u16>(DI), 0xFFFF);
    EXPECT_EQ(cpu.cf, 1u);  // no flag changes
    CX = 2;
    // LOOP decrements first and then tests: 2 becomes 1 and jumps, 1 becomes 0 and falls through.
    EXPECT_TRUE(loop());
    EXPECT_FALSE(loop());
    EXPECT_TRUE(loop());  // from 0 LOOP counts through 0xFFFF
    EXPECT_EQ(static_cast<u16>(CX), 0xFFFF);
}

TEST_F(Alu, ExchangeAndLodsb) {
    use_data_segment();
    AX = 0x1234;
    cpu.zf = 1;
    // Both operands are halves of the same register, so the exchange must save one byte before it
    // writes the other.
    xchg(AH, AL);
    EXPECT_EQ(static_cast<u16>(AX), 0x3412);
    BX = 0xBEEF, DX = 0x0042;
    xchg(BX, DX);
    EXPECT_EQ(static_cast<u16>(BX), 0x0042);
    EXPECT_EQ(static_cast<u16>(DX), 0xBEEF);
    EXPECT_EQ(cpu.zf, 1u) << "XCHG changes no flag";

    WR8(data_lin(0xFFFF), 0x41);
    WR8(data_lin(0x0000), 0x42);
    cpu.df = 0;
    SI = 0xFFFF;
    lodsb();
    EXPECT_EQ(static_cast<u8>(AL), 0x41);
    EXPECT_EQ(static_cast<u16>(SI), 0x0000) << "SI wraps at 64 KB";
    cpu.df = 1;
    lodsb();
    EXPECT_EQ(static_cast<u8>(AL), 0x42);
    EXPECT_EQ(static_cast<u16>(SI), 0xFFFF);
    cpu.df = 0;
}

TEST_F(Alu, ConditionalLoops) {
    // A counter from 0 gives 65536 passes; the flag test never stops the count early.
    int passes = 0;
    CX = 0;
    cpu.zf = 0;
    // The body runs before the count is taken: pass 1 leaves CX at 0xFFFF and pass 65536 brings it
    // to 0, which ends the loop.
    do ++passes;
    while (loopnz());
    EXPECT_EQ(passes, 65536);
    EXPECT_EQ(static_cast<u16>(CX), 0);
    EXPECT_EQ(cpu.zf, 0u) << "the loop changes no flag";

    // CX drops by one even when the flag ends the loop, as in 5 to 4 without a jump. With CX at 1
    // the flag agrees, but the count has run out.
    const struct {
        bool (*op)();
        u32 zf;
        u16 cx, cx_after;
        bool jumps;
    } cases[] = {
        {loopz, 1, 5, 4, true},  {loopz, 0, 5, 4, false},  {loopz, 1, 1, 0, false},
        {loopnz, 0, 5, 4, true}, {loopnz, 1, 5, 4, false}, {loopnz, 0, 1, 0, false},
    };
    for (const auto& c : cases) {
        CX = c.cx;
        cpu.zf = c.zf;
        EXPECT_EQ(c.op(), c.jumps) << c.cx << " zf" << c.zf;
        EXPECT_EQ(static_cast<u16>(CX), c.cx_after);
        EXPECT_EQ(cpu.zf, c.zf);
    }
}

}  // namespace
