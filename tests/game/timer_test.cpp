// The timer interrupt handler 1:0238 delivered through the real poll: tick counting, the
// chaining accumulator, the chain through the joystick link 1:8C51 to the BIOS tick, the
// device ticks, and the registers and stack on both paths.
#include <algorithm>

#include "entry_equivalence.h"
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

// The speaker tick comes before the AdLib tick, each only for its device: a speaker effect whose
// step is due and a channel whose note is due show which ticks ran, and their port writes in
// which order (the step's divisor to port 0x42, the note's registers through port 0x388).
std::vector<u32> g_ports;
int port_hook(u32 port, int out, u32*) {
    if (out && (port == 0x42 || port == 0x388)) g_ports.push_back(port);
    return 0;
}
TEST_F(TimerIrq, DeviceTicks) {
    struct Case {
        u8 music, effects;
        std::vector<u32> first;  // the first write of each tick that ran
    };
    const Case cases[] = {{2, 1, {0x42, 0x388}}, {2, 0, {0x388}}, {0, 1, {0x42}}, {4, 3, {}}, {0, 4, {}}};
    for (const Case& c : cases) {
        WR8(var::music_device, c.music);
        WR8(var::effects_device, c.effects);
        // A speaker effect whose first step is read at this tick.
        WR16(data_lin(0x6000), 3);
        WR16(data_lin(0x6002), 0x1234);
        WR16(data_lin(0x9920), 0x6000);
        WR16(data_lin(0x9922), 1);
        // AdLib: a step at this tick, channel 0 playing a note, the others stopped.
        WR16(code_lin(0x8E5B), 1);
        WR16(code_lin(0x8E5D), 7);
        WR16(code_lin(0x8FF8), 1);
        WR16(code_lin(0x8FFA), 1);
        for (u32 ch = 0; ch < 9; ++ch) WR16(code_lin(0x8CE2 + 17 * ch + 11), ch ? 0xFFFF : 0xA100);
        WR16(code_lin(0x8CE2 + 5), 0xA200);
        WR8(code_lin(0xA200), 0x30);
        g_ports.clear();
        dos_port_hook = port_hook;
        EXPECT_EQ(exit_code_of([&] { tick(); }), -1);
        dos_port_hook = nullptr;
        g_ports.erase(std::unique(g_ports.begin(), g_ports.end()), g_ports.end());
        EXPECT_EQ(g_ports, c.first) << int(c.music) << "/" << int(c.effects);
        EXPECT_EQ(RD16(data_lin(0x9920)), c.effects == 1 ? 0x6004u : 0x6000u);
        EXPECT_EQ(RD16(code_lin(0x8E5B)), c.music == 2 ? 7u : 1u);
        start_machine();
        prepare();
    }
}

// Every continuation entry against the handler's run from its head, on both paths (the IRET and
// the chain to the old vector), with the speaker chosen so that its tick is reached.
TEST_F(TimerIrq, EveryEntryEndsAsTheHeadsRun) {
    for (u16 acc : {0x0000, 0xC000}) {
        EntryEquivalence eq(
            [&] {
                start_machine();
                prepare();
                WR8(var::effects_device, 1);
                WR8(var::music_device, 2);
                WR16(var::timer_chain_acc, acc);
                push16(0x0202);
                push16(0xF000);
                push16(0xFFF0);
            },
            [] { rt_run(gm_01_0238); });
        // The places: AX saved (1 word), then DS (2) until DS is popped; the speaker's tick is
        // called first up to its call, the music's from 1:024A; after the pop of DS the
        // accumulator's add stores first, the end of the interrupt writes 20h to port 20h.
        std::vector<EntryCase> cases = {
            {0x023a, gm_01_023a, 1, {}, Place{1, "none", "none", "push"}},
            {0x023b, gm_01_023b, 1, {}, Place{2, "none", "none", "call 7ac6"}},
            {0x0240, gm_01_0240, 1, {}, Place{2, "none", "none", "call 7ac6"}},
            {0x0245, gm_01_0245, 1, {}, Place{2, "ZF=1", "none", "call 7ac6"}},
            {0x0247, gm_01_0247, 1, {}, Place{2, "none", "none", "call 7ac6"}},
            {0x024a, gm_01_024a, 1, {}, Place{2, "none", "none", "call 8dfe"}},
            {0x025a, gm_01_025a, 1, {}, Place{1, "none", "none", "store cs:026f word"}}};
        if (acc == 0) {
            cases.insert(cases.end(), {{0x0269, gm_01_0269, 1, {}, Place{1, "none", "AL", "out 20=20"}},
                                       {0x026e, gm_01_026e, 1, {}, Place{0, "none", "none", "none"}}});
        }
        eq.check(cases);
    }
}

}  // namespace
