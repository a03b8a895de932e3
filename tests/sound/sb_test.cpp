// The Sound Blaster model: the ports it claims, the DSP reset and replies, DMA blocks copied out
// of memory from the address the game programmed, the sample ring and the interrupt's due time.
#include "gm.h"
#include "sound_fixture.h"

using namespace sound;
using namespace gm;

namespace {

class Sb : public Sound {
protected:
    static void out(u32 port, int v) { rt_out8(port, static_cast<u32>(v), 0); }
    static int in(u32 port) { return static_cast<int>(rt_in8(port, 0)); }
    static void dsp(std::initializer_list<int> bytes) {
        for (int b : bytes) out(0x22C, b);
    }
    // Channel 1 from linear address page:addr with count + 1 bytes, then command 0x14 of len bytes.
    static void dma_block(int page, u32 addr, u32 count, u32 len) {
        out(0x0A, 0x05);  // mask channel 1 (accepted, ignored)
        out(0x0C, 0x00);
        out(0x0B, 0x49);  // mode (accepted, ignored)
        out(0x02, static_cast<int>(addr & 0xFF));
        out(0x02, static_cast<int>(addr >> 8));
        out(0x03, static_cast<int>(count & 0xFF));
        out(0x03, static_cast<int>(count >> 8));
        out(0x83, page);
        out(0x0A, 0x01);
        dsp({0x14, static_cast<int>((len - 1) & 0xFF), static_cast<int>((len - 1) >> 8)});
    }
    static std::vector<u8> pull(int n) {
        std::vector<u8> b(static_cast<size_t>(n));
        EXPECT_EQ(sb_pull(b.data(), n), n);
        return b;
    }
    static void fill(u32 lin, u32 n, u8 seed) {
        for (u32 i = 0; i < n; ++i) MEM[(lin + i) & 0xFFFFF] = static_cast<u8>(seed + i * 7);
    }
    static std::vector<u8> mem(u32 lin, u32 n) {
        std::vector<u8> b(n);
        for (u32 i = 0; i < n; ++i) b[i] = MEM[(lin + i) & 0xFFFFF];
        return b;
    }
};

TEST_F(Sb, PortsItClaims) {
    for (u32 port :
         {0x00u, 0x02u, 0x03u, 0x0Au, 0x0Cu, 0x0Fu, 0x81u, 0x82u, 0x83u, 0x87u, 0x220u, 0x226u, 0x22Cu, 0x22Fu})
        EXPECT_EQ(sb_out(port, 0), 1) << std::hex << port;
    for (u32 port : {0x10u, 0x20u, 0x80u, 0x84u, 0x21Fu, 0x228u, 0x229u, 0x230u, 0x388u, 0x389u})
        EXPECT_EQ(sb_out(port, 0), 0) << std::hex << port;
    const struct {
        u32 port;
        int claimed, value;
    } reads[] = {{0x00, 1, 0},     {0x03, 1, 0},     {0x0F, 1, 0},     {0x220, 1, 0xFF}, {0x226, 1, 0xFF},
                 {0x22A, 1, 0xFF}, {0x22C, 1, 0x7F}, {0x22E, 1, 0x7F}, {0x22F, 1, 0xFF}, {0x228, 0, -1},
                 {0x229, 0, -1},   {0x83, 0, -1},    {0x210, 0, -1},   {0x388, 0, -1}};
    for (const auto& r : reads) {
        int v = -1;
        EXPECT_EQ(sb_in(r.port, &v), r.claimed) << std::hex << r.port;
        EXPECT_EQ(v, r.value) << std::hex << r.port;
    }
    // Through the port dispatch: 0x228 is not the card's, so it is reported as an unknown port.
    EXPECT_EQ(in(0x228), 0xFF);
    EXPECT_TRUE(log_has("port in 228 (00)")) << log_text();
}

TEST_F(Sb, ResetSequence) {
    out(0x226, 0);  // bit 0 clear without a preceding set: nothing
    EXPECT_EQ(in(0x22E), 0x7F);
    out(0x226, 1);
    EXPECT_EQ(in(0x22E), 0x7F);  // not yet
    out(0x226, 0);
    EXPECT_EQ(in(0x22E), 0xFF);
    EXPECT_EQ(in(0x22A), 0xAA);
    EXPECT_EQ(in(0x22E), 0x7F);
    EXPECT_EQ(in(0x22A), 0xFF);
}

TEST_F(Sb, ResetDropsAHalfReceivedCommandAndKeepsTheRest) {
    dsp({0xD3});        // speaker off
    dsp({0x40, 0x83});  // 8000 Hz
    dsp({0x14, 0x00});  // half a command
    out(0x226, 1);
    out(0x226, 0);
    EXPECT_EQ(in(0x22A), 0xAA);
    dsp({0xE1});  // a command again, not an argument
    EXPECT_EQ(in(0x22A), 0x02);
    EXPECT_EQ(in(0x22A), 0x01);
    dsp({0xD8});
    EXPECT_EQ(in(0x22A), 0x00);  // the speaker stayed off
    set_time(1.0);
    dsp({0x24, 0x3F, 0x1F});                            // 8000 bytes
    EXPECT_DOUBLE_EQ(sb_irq_due, 1.0 + 8000 / 8000.0);  // the rate stayed
}

TEST_F(Sb, Replies) {
    const struct {
        std::vector<int> bytes;
        std::vector<int> replies;
    } cases[] = {
        {{0xE1}, {0x02, 0x01}},
        {{0xE0, 0x5A}, {0xA5}},
        {{0xE0, 0x00}, {0xFF}},
        {{0xD8}, {0xFF}},
        {{0xD3, 0xD8}, {0x00}},
        {{0xD3, 0xD1, 0xD8}, {0xFF}},
        {{0xD0, 0xD4, 0x10, 0x80}, {}},  // accepted, nothing to say; 0x80 is 0x10's argument
        {{0x48, 0x10, 0x00, 0xE1}, {0x02, 0x01}},
    };
    for (const auto& c : cases) {
        sb_reset();
        for (int b : c.bytes) out(0x22C, b);
        for (int r : c.replies) EXPECT_EQ(in(0x22A), r) << std::hex << c.bytes[0];
        EXPECT_EQ(in(0x22E), 0x7F) << std::hex << c.bytes[0];
        EXPECT_EQ(in(0x22A), 0xFF);
    }
}

TEST_F(Sb, SeventeenthReplyReplacesTheOldest) {
    for (int i = 0; i < 17; ++i) dsp({0xE0, i});
    for (int i = 1; i < 17; ++i) EXPECT_EQ(in(0x22A), ~i & 0xFF) << i;
    EXPECT_EQ(in(0x22A), 0xFF);
}

TEST_F(Sb, DmaBlockComesFromThePagedAddress) {
    fill(0x24000, 4096, 3);
    set_time(5.0);
    dsp({0x40, 0x83});                      // 8000 Hz
    dma_block(0x02, 0x4000, 0x07FF, 4096);  // a 4096-byte command, 2048 bytes programmed
    EXPECT_EQ(pull(2048), mem(0x24000, 2048));
    EXPECT_EQ(pull(16), std::vector<u8>(16, 128));  // then the ring is dry: silence
    EXPECT_DOUBLE_EQ(sb_irq_due, 5.0 + 2048 / 8000.0);
    EXPECT_TRUE(log_has("sb dma 2048 bytes at 24000 rate 8000")) << log_text();
}

TEST_F(Sb, AddressAndCountShareOneFlipFlop) {
    fill(0x31200, 64, 9);
    out(0x0C, 0);
    out(0x02, 0x00);  // address low byte
    out(0x03, 0x00);  // the flip-flop has moved on: count high byte
    out(0x02, 0x12);  // address low byte
    out(0x02, 0x12);  // address high byte: 0x1212
    out(0x03, 0x3F);  // count low byte: 0x003F, 64 bytes
    out(0x83, 0x03);
    dsp({0x14, 0xFF, 0x00});  // 256 bytes asked, 64 programmed
    EXPECT_EQ(pull(64), mem(0x31212, 64));
    EXPECT_EQ(pull(1), std::vector<u8>(1, 128));
}

TEST_F(Sb, SourceRunsOnAcrossPagesAndWrapsAtOneMegabyte) {
    const struct {
        int page;
        u32 addr, expect;
    } cases[] = {{0x02, 0xFFF0, 0x2FFF0}, {0x0F, 0xFFF0, 0xFFFF0}, {0xFF, 0xFFF8, 0xFFFF8}};
    for (const auto& c : cases) {
        sb_reset();
        fill(c.expect, 64, static_cast<u8>(c.page));
        dma_block(c.page, c.addr, 0xFFFF, 64);
        EXPECT_EQ(pull(64), mem(c.expect, 64)) << std::hex << c.page;  // mem() wraps at 1 MB too
    }
}

TEST_F(Sb, InterruptDueTimes) {
    set_time(2.0);
    dsp({0x40, 0xD2});  // 1 000 000 / 46 Hz for the interrupts
    const double rate = 1000000.0 / 46;
    const struct {
        u32 len;
        double due;
    } cases[] = {
        {10, 2.0001}, {63, 2.0001}, {64, 2.0 + 64 / rate}, {1000, 2.0 + 1000 / rate}, {65536, 2.0 + 65536 / rate}};
    for (const auto& c : cases) {
        sb_irq_due = 0;
        dma_block(0x01, 0x0000, 0xFFFF, c.len);
        EXPECT_DOUBLE_EQ(sb_irq_due, c.due) << c.len;
    }
    dsp({0x24, 0xFF, 0x01});  // input of 512 bytes: nothing moves, the interrupt comes as for output
    EXPECT_DOUBLE_EQ(sb_irq_due, 2.0 + 512 / rate);
    set_time(3.0);
    dsp({0xF2});
    EXPECT_EQ(sb_irq_due, 3.0);
}

TEST_F(Sb, InterruptReachesTheGamesHandler) {
    static int calls;
    calls = 0;
    test::Table table;
    table.add(0x82C6, [] {
        ++calls;
        IRET();
    });
    table.install();
    WR16(13 * 4, 0x82C6);
    WR16(13 * 4 + 2, test::kCode);
    next_frame = next_timer = 1e9;
    set_time(1.0);
    dma_block(0x01, 0x0000, 0x00FF, 10);
    irq_poll();
    EXPECT_EQ(calls, 0);
    set_time(1.0002);
    irq_poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sb_irq_due, 0.0);
}

TEST_F(Sb, SpeakerOffPlaysSilenceWithTheSameTiming) {
    fill(0x10000, 256, 1);
    set_time(1.0);
    dsp({0xD3});
    dma_block(0x01, 0x0000, 0x00FF, 256);
    EXPECT_EQ(pull(256), std::vector<u8>(256, 128));
    EXPECT_DOUBLE_EQ(sb_irq_due, 1.0 + 256 / 11025.0);
}

TEST_F(Sb, RingKeepsUpTo61072WaitingBytes) {
    for (int extra : {0, 1}) {
        sb_reset();
        std::fill(MEM + 0x40000, MEM + 0x50000, u8{1});
        std::fill(MEM + 0x60000, MEM + 0x60010, u8{2});
        dma_block(0x04, 0x0000, 0xFFFF, 61072 + extra);
        dma_block(0x06, 0x0000, 0xFFFF, 16);
        std::vector<u8> want(extra ? 16 : 61072 + 16, 2);  // the first block's bytes, if kept, then the second's
        std::fill(want.begin(), want.end() - 16, u8{1});
        EXPECT_EQ(pull(static_cast<int>(want.size())), want) << extra;
        EXPECT_EQ(pull(1), std::vector<u8>(1, 128)) << extra;
    }
}

TEST_F(Sb, OnlyTheFirstTwelveTransfersAreLogged) {
    for (int i = 0; i < 14; ++i) dma_block(0x01, 0x0000, 0x00FF, 100);
    int lines = 0;
    for (const auto& l : log_lines()) lines += l == "sb dma 100 bytes at 10000 rate 11025";
    EXPECT_EQ(lines, 12);
}

}  // namespace
