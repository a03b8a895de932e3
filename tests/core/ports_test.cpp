// The port dispatch: timer channel 0, the fixed answers, the once-per-port log.
#include "gm.h"
#include "machine.h"

using namespace test;
using namespace gm;

namespace {

class Ports : public Machine {};

TEST_F(Ports, TimerDivisorSetsRateAndRearms) {
    set_time(2.0);
    rt_out8(0x40, 0x50, 0);
    rt_out8(0x40, 0x42, 0);
    EXPECT_DOUBLE_EQ(timer_period, 0x4250 / 1193182.0);
    EXPECT_DOUBLE_EQ(next_timer, 2.0 + timer_period);
    EXPECT_TRUE(log_has("timer set to 70.29 Hz")) << log_text();
    rt_out8(0x40, 0, 0);
    rt_out8(0x40, 0, 0);
    EXPECT_DOUBLE_EQ(timer_period, 65536 / 1193182.0);
    EXPECT_TRUE(log_has("timer set to 18.21 Hz"));
}

TEST_F(Ports, ModeWriteRestartsTheDivisorBytes) {
    rt_out8(0x40, 0x11, 0);
    rt_out8(0x43, 0x36, 0);
    rt_out8(0x40, 0x50, 0);
    rt_out8(0x40, 0x42, 0);
    EXPECT_DOUBLE_EQ(timer_period, 0x4250 / 1193182.0);
}

TEST_F(Ports, TimerCountReadsLowThenHigh) {
    set_time(1000.0 / 1193182.0);  // 1000 clocks: count 0xFFFF - 1000 = 0xFC17
    EXPECT_EQ(rt_in8(0x40, 0), 0x17u);
    rt_out8(0x43, 0x00, 0);  // the read toggle runs on its own
    EXPECT_EQ(rt_in8(0x40, 0), 0xFCu);
    EXPECT_EQ(rt_in8(0x40, 0), 0x17u);
}

TEST_F(Ports, WordOutIsTwoByteWrites) {
    // Sequencer index 4 then value: chain-4 on makes window bytes read back as written.
    rt_out16(0x3C4, 0x0F02, 0);
    rt_out16(0x3C4, 0x0E04, 0);
    WR8(0xA0005, 0x99);
    EXPECT_EQ(RD8(0xA0005), 0x99u);
    EXPECT_EQ(log_text(), "");
}

TEST_F(Ports, FixedAnswers) {
    const struct {
        u32 port, value;
    } reads[] = {{0x61, 0}, {0x20, 0}, {0x21, 0}, {0x201, 0xF0}, {0x331, 0x80}, {0x1000, 0xFF}, {0xFFFF, 0xFF}};
    for (const auto& r : reads) EXPECT_EQ(rt_in8(r.port, 0), r.value) << std::hex << r.port;
    port60 = 0x9E;
    EXPECT_EQ(rt_in8(0x60, 0), 0x9Eu);
    EXPECT_EQ(rt_in16(0x60, 0), 0x009Eu);  // 0x60, then 0x61
    EXPECT_EQ(log_text(), "");
}

TEST_F(Ports, UnknownPortsAreLoggedOncePerDirection) {
    EXPECT_EQ(rt_in8(0x330, 0), 0xFFu);
    EXPECT_EQ(rt_in8(0x330, 0), 0xFFu);
    rt_out8(0x43, 0xB6, 0);
    rt_out8(0x42, 0xB6, 0);
    rt_out8(0x42, 0x12, 0);
    rt_out8(0x330, 0x3F, 0);
    rt_out8(0x2000, 1, 0);
    EXPECT_EQ(log_lines(), (std::vector<std::string>{"port in 330 (00)", "port out 042 (b6)", "port out 330 (3f)"}));
}

TEST_F(Ports, StatusReadRunsThePollOutsideHandlers) {
    next_frame = 1e9;
    next_timer = 0.5;
    set_time(1.0);
    rt_in8(0x3DA, 0);
    EXPECT_EQ(RD32(0x46C), 1u);  // the poll delivered the (unhooked) timer tick
    next_timer = 0.5;
    in_irq = 1;
    rt_in8(0x3DA, 0);
    in_irq = 0;
    EXPECT_EQ(RD32(0x46C), 1u);
}

TEST_F(Ports, StatusBitsFollowTheRetrace) {
    next_frame = next_timer = 1e9;
    set_time(0.0135);
    EXPECT_EQ(rt_in8(0x3DA, 0), 9u);
    set_time(0.0130);
    EXPECT_EQ(rt_in8(0x3DA, 0), 0u);
}

}  // namespace
