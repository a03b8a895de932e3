// REP MOVS and REP STOS on the register file, across the VGA window.
#include "gm.h"
#include "machine.h"
#include "vga.h"

using namespace test;
using namespace gm;

namespace {

// Runs the repeated string moves and fills on hand-set registers and checks both the bytes written
// and the final SI, DI and count. The routines take the element size (1, 2 or 4); moves also take
// the linear base of the source, while the destination goes through ES. Bytes that reach linear
// 0xA0000 land in the VGA planes instead of MEM, so the window tests read them back with vga_rd8.
class Strings : public Machine {
protected:
    void SetUp() override {
        Machine::SetUp();
        rt_out16(0x3C4, 0x0F02, 0);  // chain-4, all planes: window bytes read back as written
        rt_out16(0x3C4, 0x0E04, 0);
        use_data_segment();
    }
};

TEST_F(Strings, ZeroCountTouchesNothing) {
    // CX is zero though the upper half holds 5, so a 32-bit count would run.
    cpu.r[R_CX] = 0x00050000;
    SI = 0x10, DI = 0x20;
    MEM[data_lin(0x10)] = 7;
    rt_rep_movs16(1, cpu.sbase[SR_DS]);
    rt_rep_stos16(2);
    EXPECT_EQ(cpu.r[R_CX], 0x00050000u);
    EXPECT_EQ(static_cast<u16>(SI), 0x10);
    EXPECT_EQ(static_cast<u16>(DI), 0x20);
    EXPECT_EQ(MEM[data_lin(0x20)], 0);
}

TEST_F(Strings, CountUsesLowSixteenBits) {
    cpu.r[R_CX] = 0x10003;
    SI = 0, DI = 0x100;
    for (int i = 0; i < 4; ++i) MEM[data_lin(i)] = static_cast<u8>(i + 1);
    rt_rep_movs16(1, cpu.sbase[SR_DS]);
    EXPECT_EQ(cpu.r[R_CX], 0x10000u);
    EXPECT_EQ(MEM[data_lin(0x102)], 3);
    EXPECT_EQ(MEM[data_lin(0x103)], 0);
}

TEST_F(Strings, DownwardWordsWrapAtSixteenBits) {
    cpu.df = 1;
    CX = 2;
    SI = 0x0002, DI = 0x0000;
    WR16(data_lin(2), 0xAAAA);
    WR16(data_lin(0), 0xBBBB);
    // SI goes 2, 0, 0xFFFE and DI goes 0, 0xFFFE, 0xFFFC.
    rt_rep_movs16(2, cpu.sbase[SR_DS]);
    EXPECT_EQ(static_cast<u16>(SI), 0xFFFE);
    EXPECT_EQ(static_cast<u16>(DI), 0xFFFC);
    EXPECT_EQ(RD16(data_lin(0)), 0xAAAAu);
    EXPECT_EQ(RD16(data_lin(0xFFFE)), 0xAAAAu);  // the second element read what the first wrote
}

TEST_F(Strings, WordFillIntoWindow) {
    rt_load_seg(SR_ES, 0xA000);
    AX = 0xA5A5;
    CX = 160;
    DI = 0;
    rt_rep_stos16(2);
    EXPECT_EQ(static_cast<u16>(DI), 0x0140);
    for (u32 o = 0; o < 320; ++o) ASSERT_EQ(vga_rd8(o), 0xA5u);
    EXPECT_EQ(vga_rd8(320), 0u);
    for (u32 a = 0xA0000; a < 0xA0200; ++a) ASSERT_EQ(MEM[a], 0);
}

TEST_F(Strings, WordMoveOntoWindowEdge) {
    rt_load_seg(SR_ES, 0x9FFF);
    DI = 0x000F;  // linear 0x9FFFF
    SI = 0;
    CX = 1;
    WR16(data_lin(0), 0x1234);
    // The word splits: 0x34 stays in MEM at 0x9FFFF, 0x12 goes to window offset 0.
    rt_rep_movs16(2, cpu.sbase[SR_DS]);
    EXPECT_EQ(MEM[0x9FFFF], 0x34);
    EXPECT_EQ(vga_rd8(0), 0x12u);
}

TEST_F(Strings, UpperHalvesStay) {
    cpu.r[R_SI] = 0x0001FFFF;
    cpu.r[R_DI] = 0x00020000;
    cpu.r[R_CX] = 0x00030001;
    rt_rep_movs16(1, cpu.sbase[SR_DS]);
    // 0xFFFF + 1 wraps in the low half and carries nothing into the upper one.
    EXPECT_EQ(cpu.r[R_SI], 0x00010000u);
    EXPECT_EQ(cpu.r[R_DI], 0x00020001u);
    EXPECT_EQ(cpu.r[R_CX], 0x00030000u);
}

TEST_F(Strings, OverlappingByteMoveRepeatsTheFirstByte) {
    for (int i = 0; i < 5; ++i) MEM[data_lin(100 + i)] = static_cast<u8>(0x10 + i);
    SI = 100, DI = 101, CX = 4;
    rt_rep_movs16(1, cpu.sbase[SR_DS]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(MEM[data_lin(100 + i)], 0x10) << i;
}

TEST_F(Strings, ElementCrossesSegmentEndLinearly) {
    AX = 0xCAFE;
    CX = 1;
    DI = 0xFFFF;
    // The high byte goes to linear offset 0x10000, not back to offset 0, though DI itself wraps to
    // 1.
    rt_rep_stos16(2);
    EXPECT_EQ(MEM[data_lin(0xFFFF)], 0xFE);
    EXPECT_EQ(MEM[data_lin(0x10000)], 0xCA);
    EXPECT_EQ(static_cast<u16>(DI), 0x0001);
}

TEST_F(Strings, DoubleWordFill) {
    cpu.r[R_AX] = 0x11223344;
    CX = 2;
    DI = 0x40;
    rt_rep_stos16(4);
    EXPECT_EQ(RD32(data_lin(0x40)), 0x11223344u);
    EXPECT_EQ(RD32(data_lin(0x44)), 0x11223344u);
    EXPECT_EQ(static_cast<u16>(DI), 0x48);
}

}  // namespace
