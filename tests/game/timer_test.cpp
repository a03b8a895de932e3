// The timer interrupt handler 1:0238 delivered through the real poll: tick counting, the
// chaining accumulator, the chain through the joystick link 1:8C51 to the BIOS tick, the
// device ticks, and the registers and stack on both paths.
#include "game_run.h"

using namespace test;
using namespace gm;

namespace {

constexpr u32 kBiosTicks = 0x46C;

class TimerIrq : public Machine {
protected:
    void SetUp() override {
        Machine::SetUp();
        prepare();
    }
    void prepare() {
        use_data_segment();
        next_frame = 1e9;
        next_timer = 1e9;
        call(gm_01_8c26);  // the joystick link on INT 8, chaining to the BIOS tick
        WR16(var::old_int8, 0x8C51);
        WR16(var::old_int8 + 2, kCode);
        WR16(8 * 4, 0x0238);
        WR16(8 * 4 + 2, kCode);
        WR16(var::game_ds, kData);
        WR8(var::music_device, 0);
        WR8(var::effects_device, 0);
        WR8(var::input_device, 0);
    }
    // One due timer interrupt through irq_poll; returns whether the BIOS tick ran.
    bool tick() {
        const u32 before = RD32(kBiosTicks);
        set_time(now + 1.0);
        next_timer = now;
        irq_poll();
        return RD32(kBiosTicks) != before;
    }
};

TEST_F(TimerIrq, ChainsOnSixteenThousandOfEverySixtyFiveThousandRuns) {
    WR16(var::timer_chain_acc, 0);
    WR8(var::timer_ticks, 0);
    std::vector<int> chained;
    for (int run = 1; run <= 40; ++run)
        if (tick()) chained.push_back(run);
    EXPECT_EQ(chained, (std::vector<int>{4, 8, 12, 16, 20, 24, 28, 31, 35, 39}));
    int count = static_cast<int>(chained.size());
    for (int run = 41; run <= 65536; ++run) count += tick();
    EXPECT_EQ(count, 16976);
    EXPECT_EQ(RD16(var::timer_chain_acc), 0u);   // back where it started
    EXPECT_EQ(RD8(var::timer_ticks), 0u);        // 65536 increments of a byte
    EXPECT_EQ(static_cast<u16>(SP), kStackTop);  // the handler left the stack as it found it
    EXPECT_EQ(log_text().find("handler left sp"), std::string::npos);
}

TEST_F(TimerIrq, AccumulatorEdgeAndTickWrap) {
    WR16(var::timer_chain_acc, 0xBDAF);
    WR8(var::timer_ticks, 255);
    EXPECT_FALSE(tick());  // 0xBDAF + 0x4250 = 0xFFFF: no carry
    EXPECT_EQ(RD16(var::timer_chain_acc), 0xFFFFu);
    EXPECT_EQ(RD8(var::timer_ticks), 0u);
    EXPECT_TRUE(tick());  // wraps: chained
    EXPECT_EQ(RD16(var::timer_chain_acc), 0x424Fu);
    EXPECT_EQ(RD8(var::timer_ticks), 1u);
}

// Entered directly with an interrupt frame: AX and DS come back, the frame is gone on both
// paths (the IRET, or the BIOS tick at the end of the chain).
TEST_F(TimerIrq, KeepsRegistersOnBothPaths) {
    for (u16 acc : {0x0000, 0xC000}) {
        WR16(var::timer_chain_acc, acc);
        rt_load_seg(SR_DS, 0x0555);
        AX = 0x1234;
        BX = 0x5678;
        push16(0x0202);
        push16(0xF000);
        push16(0xFFF0);
        const u32 ticks = RD32(kBiosTicks);
        rt_run(gm_01_0238);
        EXPECT_EQ(static_cast<u16>(AX), 0x1234) << acc;
        EXPECT_EQ(static_cast<u16>(BX), 0x5678) << acc;
        EXPECT_EQ(static_cast<u16>(DS), 0x0555) << acc;
        EXPECT_EQ(static_cast<u16>(SP), kStackTop) << acc;
        EXPECT_EQ(RD32(kBiosTicks) - ticks, acc ? 1u : 0u) << acc;
    }
}

// The speaker tick comes before the AdLib tick; the drivers are not built, so the first one
// called ends the run with its missing-code line.
TEST_F(TimerIrq, DeviceTicks) {
    struct Case {
        u8 music, effects;
        u16 first;  // 0: no tick
    };
    const Case cases[] = {{2, 1, 0x7ac6}, {2, 0, 0x8dfe}, {0, 1, 0x7ac6}, {4, 3, 0}, {0, 4, 0}};
    for (const Case& c : cases) {
        WR8(var::music_device, c.music);
        WR8(var::effects_device, c.effects);
        const int code = exit_code_of([&] { tick(); });
        if (!c.first) {
            EXPECT_EQ(code, -1);
            continue;
        }
        EXPECT_EQ(code, 3);
        char line[80];
        std::snprintf(line, sizeof line, "MISSING CODE: call to 1010:%04x from 1:0000 - added to misses.txt", c.first);
        EXPECT_TRUE(log_has(line)) << int(c.music) << "/" << int(c.effects);
        start_machine();
        prepare();
    }
}

}  // namespace
