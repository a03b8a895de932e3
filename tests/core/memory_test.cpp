// The register file and the memory accessors, with the split of the VGA window.
#include "gm.h"
#include "machine.h"
#include "vga.h"

using namespace test;

namespace {

class Memory : public Machine {
protected:
    void SetUp() override {
        Machine::SetUp();
        // Chain-4 with all planes enabled: a byte written into the window reads back as written.
        rt_out16(0x3C4, 0x0F02, 0);
        rt_out16(0x3C4, 0x0E04, 0);
    }
};

TEST_F(Memory, WordAtWindowStartSplits) {
    WR16(0x9FFFF, 0x1234);
    EXPECT_EQ(MEM[0x9FFFF], 0x34);
    EXPECT_EQ(vga_rd8(0), 0x12u);
    EXPECT_EQ(RD16(0x9FFFF), 0x1234u);
}

TEST_F(Memory, WordAtWindowEndSplits) {
    vga_wr8(0xFFFF, 0xAB);
    MEM[0xB0000] = 0xCD;
    EXPECT_EQ(RD16(0xAFFFF), 0xCDABu);
}

TEST_F(Memory, DoubleWordAtWindowEnd) {
    WR32(0xAFFFE, 0x44332211);
    EXPECT_EQ(vga_rd8(0xFFFE), 0x11u);
    EXPECT_EQ(vga_rd8(0xFFFF), 0x22u);
    EXPECT_EQ(MEM[0xB0000], 0x33);
    EXPECT_EQ(MEM[0xB0001], 0x44);
    EXPECT_EQ(RD32(0xAFFFE), 0x44332211u);
}

TEST_F(Memory, DoubleWordBelowWindow) {
    WR32(0x9FFFD, 0xDDCCBBAA);
    EXPECT_EQ(MEM[0x9FFFD], 0xAA);
    EXPECT_EQ(MEM[0x9FFFE], 0xBB);
    EXPECT_EQ(MEM[0x9FFFF], 0xCC);
    EXPECT_EQ(vga_rd8(0), 0xDDu);
}

TEST_F(Memory, WindowBytesNeverTouchMem) {
    for (u32 a : {0xA0000u, 0xA1234u, 0xAFFFFu}) {
        WR8(a, 0x5A);
        EXPECT_EQ(RD8(a), 0x5Au);
    }
    WR16(0xA8000, 0xBEEF);
    WR32(0xA9000, 0x01020304);
    for (u32 a = 0xA0000; a < 0xB0000; ++a) ASSERT_EQ(MEM[a], 0) << std::hex << a;
}

TEST_F(Memory, EdgesOutsideWindowAreDirect) {
    MEM[0x9FFFE] = 1;
    MEM[0x9FFFF] = 2;
    MEM[0xB0000] = 3;
    MEM[0xB0001] = 4;
    EXPECT_EQ(RD16(0x9FFFE), 0x0201u);
    EXPECT_EQ(RD16(0xB0000), 0x0403u);
}

TEST_F(Memory, NoWrapAboveOneMegabyte) {
    WR8(0x100005, 0x77);
    EXPECT_EQ(MEM[0x100005], 0x77);
    EXPECT_EQ(MEM[0x5], 0x00);  // the high byte of vector 1's offset keeps its start value
    WR32(0x10FFEF, 0x11223344);  // the highest segment:offset double word
    EXPECT_EQ(RD32(0x10FFEF), 0x11223344u);
}

TEST_F(Memory, LoadSegSetsBase) {
    rt_load_seg(SR_DS, 0x1F41);
    EXPECT_EQ(cpu.sreg[SR_DS], 0x1F41);
    EXPECT_EQ(cpu.sbase[SR_DS], 0x1F410u);
}

TEST_F(Memory, ParityTable) {
    EXPECT_EQ(rt_parity_tab[0], 1);
    EXPECT_EQ(rt_parity_tab[1], 0);
    EXPECT_EQ(rt_parity_tab[3], 1);
    EXPECT_EQ(rt_parity_tab[0x80], 0);
    EXPECT_EQ(rt_parity_tab[0xFF], 1);
}

TEST_F(Memory, OddInstructions) {
    EXPECT_EQ(rt_fist(2.7L, 16), 2);
    EXPECT_EQ(rt_fist(-2.7L, 32), -2);
    EXPECT_EQ(rt_fround(1.5L), 1.5L);
    EXPECT_EQ(rt_sel_limit(0x1234), 0xFFFFu);
}

TEST_F(Memory, RegisterViewsKeepUpperBits) {
    using namespace gm;
    cpu.r[R_AX] = 0xABCD0000;
    AX = 0x1234;
    EXPECT_EQ(cpu.r[R_AX], 0xABCD1234u);
    AL = 0xFF;
    EXPECT_EQ(cpu.r[R_AX], 0xABCD12FFu);
    AH = 0x01;
    EXPECT_EQ(cpu.r[R_AX], 0xABCD01FFu);
    cpu.r[R_BX] = 0x55550000;
    BX = AX;
    EXPECT_EQ(cpu.r[R_BX], 0x555501FFu);
    DS = 0x1F41;
    EXPECT_EQ(cpu.sbase[SR_DS], 0x1F410u);
}

}  // namespace
