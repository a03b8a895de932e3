// The machine start: registers, vectors, PSP, the first DOS block, the BIOS data area.
#include "gm.h"
#include "machine.h"

using namespace test;
using namespace gm;

namespace {

// Checks the state a program finds when it starts. One test runs a three-byte image through
// dos_run and inspects a copy of the register file taken at entry; the others look at memory, the
// block list and the clocks after the machine start. The PSP sits at segment 0x1000, 0x10
// paragraphs below the image at 0x1010.
class Start : public Machine {};

CPU g_seen;
// Copies the registers at the moment of entry, before later code can change them.
void record_entry() { g_seen = cpu; }

TEST_F(Start, EntryIsCalledWithTheExeRegisters) {
    Table t;
    t.add(0x001A, record_entry).install();
    const std::vector<u8> image = {0xCD, 0x21, 0x90};
    // SS is the load segment plus the given 0x1F31: 0x1010 + 0x1F31 = 0x2F41.
    dos_run(image.data(), 3, 0x1010, 0x0000, 0x001A, 0x1F31, 0x0400, 0x0100);
    EXPECT_EQ(g_seen.sreg[SR_CS], 0x1010);
    EXPECT_EQ(g_seen.sbase[SR_CS], 0x10100u);
    EXPECT_EQ(g_seen.sreg[SR_DS], 0x1000);
    EXPECT_EQ(g_seen.sreg[SR_ES], 0x1000);
    EXPECT_EQ(g_seen.sbase[SR_ES], 0x10000u);
    EXPECT_EQ(g_seen.sreg[SR_SS], 0x2F41);
    EXPECT_EQ(g_seen.sbase[SR_SS], 0x2F410u);
    EXPECT_EQ(g_seen.r[R_SP], 0x0400u);
    for (int r : {R_AX, R_CX, R_DX, R_BX, R_BP, R_SI, R_DI}) EXPECT_EQ(g_seen.r[r], 0u);
    EXPECT_EQ(g_seen.cf | g_seen.zf | g_seen.sf | g_seen.of | g_seen.pf | g_seen.af | g_seen.df, 0u);
    EXPECT_EQ(MEM[0x10100], 0xCD);
    EXPECT_EQ(MEM[0x10102], 0x90);
    EXPECT_TRUE(log_has("program returned"));
}

TEST_F(Start, MemoryAsDosLeavesIt) {
    EXPECT_EQ(RD16(0x21 * 4), 0x0021u);
    EXPECT_EQ(RD16(0x21 * 4 + 2), 0xF000u);
    EXPECT_EQ(RD16(8 * 4), 0x0008u);
    EXPECT_EQ(RD16(8 * 4 + 2), 0xF000u);
    EXPECT_EQ(RD16(0x10000), 0x20CDu);
    EXPECT_EQ(RD16(0x10002), 0xA000u);
    EXPECT_EQ(RD8(0x10080), 0u);
    EXPECT_EQ(RD8(0x10081), 0x0Du);
    EXPECT_EQ(nblk, 1);
    EXPECT_EQ(blk[0].seg, 0x1000);
    // The first block runs from the PSP to 0x1000 + 0x9000 = 0xA000, the same end the PSP holds at
    // offset 2.
    EXPECT_EQ(blk[0].size, 0x9000);
    EXPECT_EQ(blk[0].used, 1);
    EXPECT_EQ(dta, 0x10080u);
    EXPECT_EQ(RD32(0x46C), 0u);
    EXPECT_EQ(RD8(0x449), 3u);
    EXPECT_EQ(RD16(0x44A), 80u);
    EXPECT_EQ(RD16(0x463), 0x3D4u);
    EXPECT_EQ(rt_seg_base[1], 0x10100u);
    EXPECT_EQ(rt_seg_base[0], 0u);
    EXPECT_EQ(rt_seg_base[2], 0u);
}

TEST_F(Start, ClocksAreArmed) {
    set_time(0.0);
    start_machine();
    EXPECT_EQ(next_frame, 0.0);
    EXPECT_DOUBLE_EQ(next_timer, BIOS_TICK_PERIOD);
    EXPECT_DOUBLE_EQ(timer_period, 0.054925438716941756);
}

TEST_F(Start, RealClockStartsAtZero) {
    dos_clock_hook = nullptr;
    start_machine();
    const double t = dos_now();
    EXPECT_GE(t, 0.0);
    EXPECT_LT(t, 1.0);
    EXPECT_LE(t, dos_now());
}

}  // namespace
