// The allocator's answer to the game's decoders: how many paragraphs from a segment to the end
// of the used block that holds it.
#include "machine.h"

using namespace test;

namespace {

class DosBlocks : public Machine {};

u16 int21(u16 ax, u16 bx, u16 es = 0) {
    cpu.r[R_AX] = ax;
    cpu.r[R_BX] = bx;
    rt_load_seg(SR_ES, es);
    rt_int(0x21, AT(0));
    return static_cast<u16>(cpu.r[R_AX]);
}

TEST_F(DosBlocks, RoomToTheEndOfTheHoldingBlock) {
    EXPECT_EQ(rt_block_room(kPsp), 0x9000u);  // the program's block reaches up to 0xA000
    int21(0x4A00, 0x2000, kPsp);
    const u16 a = int21(0x4800, 0x100);
    const u16 b = int21(0x4800, 0x10);
    EXPECT_EQ(rt_block_room(kPsp + 0x1FFF), 1u);
    EXPECT_EQ(rt_block_room(a), 0x100u);
    EXPECT_EQ(rt_block_room(a + 0xFF), 1u);
    EXPECT_EQ(rt_block_room(b), 0x10u);
    EXPECT_EQ(rt_block_room(b + 0x10), 0u);  // free memory
    EXPECT_EQ(rt_block_room(0xA000), 0u);
    int21(0x4900, 0, a);
    EXPECT_EQ(rt_block_room(a), 0u);  // a freed block holds nothing
    const u16 z = int21(0x4800, 0);   // a block of size 0 holds no paragraph
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(rt_block_room(z), 0u);
}

}  // namespace
