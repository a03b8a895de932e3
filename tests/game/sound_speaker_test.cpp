// The game's PC speaker driver: the start, the stop and the tick that steps a `SpeakerEffect`
// once per timer interrupt, programming PIT channel 2 and the speaker gate (which the machine
// does not sound).
#include "entry_equivalence.h"
#include "sound_drivers.h"

using namespace sound_drivers;
using namespace gm;

namespace {

constexpr u16 kPtr = 0x9920, kTicksLeft = 0x9922, kBusy = 0x9924;

class Speaker : public Drivers {
protected:
    // A step list at DS:off: {duration, divisor} pairs, then the end word.
    static void put_effect(u16 off, std::initializer_list<std::pair<u16, u16>> steps) {
        for (const auto& s : steps) {
            set_dw(off, s.first);
            set_dw(off + 2, s.second);
            off += 4;
        }
        set_dw(off, 0);
    }
    void tick() { call(gm_01_7ac6); }
    // The tone the last tick programmed: 0xB6 to 0x43, the divisor to 0x42, gate and data on.
    static std::vector<PortWrite> tone(u16 divisor) {
        return {{0x43, 0xB6},
                {0x42, static_cast<u32>(divisor & 0xFF)},
                {0x42, static_cast<u32>(divisor >> 8)},
                {0x61, 0x03}};
    }
};

TEST_F(Speaker, StartTouchesNoPortAndKeepsEverything) {
    rt_load_seg(SR_DS, 0x0777);  // any DS: the routine loads the game's own
    mark_registers();
    SI = 0x4000;
    cpu.cf = 1, cpu.zf = 1, cpu.sf = 0;
    const u16 sp = SP;
    call(gm_01_7a46);
    EXPECT_EQ(dw(kPtr), 0x4000);
    EXPECT_EQ(dw(kTicksLeft), 1);
    EXPECT_EQ(db(kBusy), 1);
    EXPECT_TRUE(g_ports.writes.empty());
    EXPECT_EQ(static_cast<u16>(SP), sp);
    EXPECT_EQ(static_cast<u16>(DS), 0x0777);
    EXPECT_EQ(static_cast<u16>(AX), 0xA0A0);
    EXPECT_EQ(static_cast<u16>(SI), 0x4000);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(cpu.zf, 1u);
}

// Steps of 2 and 1 ticks: the first tick after the start reads the first step, a step of d
// ticks sounds until the d-th tick after it, and the end of the list switches the speaker off.
TEST_F(Speaker, TicksStepTheList) {
    put_effect(0x5000, {{2, 0x1234}, {1, 0x0456}});
    SI = 0x5000;
    call(gm_01_7a46);

    tick();
    EXPECT_EQ(g_ports.writes, tone(0x1234));
    EXPECT_EQ(dw(kPtr), 0x5004);
    EXPECT_EQ(dw(kTicksLeft), 2);
    clear_ports();
    tick();
    EXPECT_TRUE(g_ports.writes.empty());
    EXPECT_EQ(dw(kTicksLeft), 1);
    tick();
    EXPECT_EQ(g_ports.writes, tone(0x0456));
    EXPECT_EQ(dw(kPtr), 0x5008);
    clear_ports();
    EXPECT_EQ(db(kBusy), 1);
    tick();
    EXPECT_EQ(g_ports.writes, (std::vector<PortWrite>{{0x61, 0x00}}));
    EXPECT_EQ(dw(kPtr), 0);
    EXPECT_EQ(db(kBusy), 0);
    // Idle: a tick writes nothing, the tick count included.
    clear_ports();
    set_dw(kTicksLeft, 0x7777);
    tick();
    EXPECT_TRUE(g_ports.writes.empty());
    EXPECT_EQ(dw(kTicksLeft), 0x7777);
}

TEST_F(Speaker, AnEmptyListEndsAtTheFirstTickWithoutATone) {
    put_effect(0x5000, {});
    SI = 0x5000;
    call(gm_01_7a46);
    EXPECT_EQ(db(kBusy), 1) << "busy until the first tick";
    tick();
    EXPECT_EQ(db(kBusy), 0);
    EXPECT_EQ(dw(kPtr), 0);
    EXPECT_TRUE(writes_to(0x42).empty());
}

// A start while a tone sounds: the tone goes on to the next tick, which reads the new list; of
// two starts before a tick only the second list plays.
TEST_F(Speaker, ANewStartReplacesTheListAtTheNextTick) {
    put_effect(0x5000, {{5, 0x1111}});
    put_effect(0x5100, {{3, 0x2222}});
    put_effect(0x5200, {{4, 0x3333}});
    SI = 0x5000;
    call(gm_01_7a46);
    tick();
    clear_ports();
    SI = 0x5100;
    call(gm_01_7a46);
    SI = 0x5200;
    call(gm_01_7a46);
    EXPECT_TRUE(g_ports.writes.empty()) << "the old tone sounds on";
    tick();
    EXPECT_EQ(g_ports.writes, tone(0x3333));
    EXPECT_EQ(dw(kTicksLeft), 4);
}

TEST_F(Speaker, TickAndStopKeepTheRegisters) {
    put_effect(0x5000, {{1, 0x1234}});
    SI = 0x5000;
    call(gm_01_7a46);
    for (int i = 0; i < 3; ++i) {  // a tone, the end, idle
        rt_load_seg(SR_DS, 0x0555);
        mark_registers();
        const u16 sp = SP;
        call(gm_01_7ac6);
        EXPECT_EQ(static_cast<u16>(SP), sp);
        EXPECT_EQ(static_cast<u16>(AX), 0xA0A0) << i;
        EXPECT_EQ(static_cast<u16>(SI), 0x5151) << i;
        EXPECT_EQ(static_cast<u16>(BX), 0xB0B0) << i;
        EXPECT_EQ(static_cast<u16>(DS), 0x0555) << i;
    }
    // The stop: the pointer cleared, the gate and data bits off, `speaker_busy` left alone.
    SI = 0x5000;
    use_data_segment();
    call(gm_01_7a46);
    g_ports.device = [](u32 port, int out, u32* v) {
        if (port != 0x61 || out) return false;
        *v = 0x4F;
        return true;
    };
    clear_ports();
    mark_registers();
    call(gm_01_7a61);
    EXPECT_EQ(dw(kPtr), 0);
    EXPECT_EQ(db(kBusy), 1);
    EXPECT_EQ(g_ports.writes, (std::vector<PortWrite>{{0x61, 0x4C}}));
    EXPECT_EQ(static_cast<u16>(AX), 0xA0A0);
    clear_ports();
    tick();
    EXPECT_TRUE(g_ports.writes.empty()) << "a stopped effect does not go on";
}

// The timer interrupt drives the tick through the game's handler; here a stand-in handler on
// vector 8 that calls it as the game's does, so the poll's delivery is what is tested.
TEST_F(Speaker, StepsFromTheTimerInterrupt) {
    static constexpr u16 kHandler = 0x0238;
    test::Table tab;
    tab.add(kHandler, [] {
        call_near(gm_01_7ac6, 0x024A);
        IRET();
    });
    tab.add(0x7AC6, gm_01_7ac6);
    tab.install();
    start_machine();
    prepare();
    set_vector(8, 0x1010, kHandler);
    put_effect(0x5000, {{2, 0x1234}});
    SI = 0x5000;
    call(gm_01_7a46);
    for (int i = 0; i < 4; ++i) {
        next_timer = 0;
        irq_poll();
    }
    EXPECT_EQ(writes_to(0x42), (std::vector<u32>{0x34, 0x12}));
    EXPECT_EQ(writes_to(0x61), (std::vector<u32>{0x03, 0x00})) << "on at tick 1, off at tick 3";
    EXPECT_EQ(db(kBusy), 0);
}

// Every continuation entry of the stop of the timer hook, the tick and the timer hook against
// the run from its head: the tick reads a step to sound, the hook does not chain.
TEST_F(Speaker, EveryEntryEndsAsTheHeadsRun) {
    using test::EntryEquivalence;
    EntryEquivalence unhook(
        [&] {
            fresh_models();
            set_cw(0x7B28, 0xFF53);
            set_cw(0x7B2A, 0xF000);
        },
        [&] { call(gm_01_7aa8); });
    // The head comment gives the unused hook and its removal a line each. 1:7AB3 continues the
    // removal behind the divisor's writes, where it puts the saved vector back: nothing of the
    // writes is left on the stack there; what the restore saves around its DOS call the comments
    // do not give.
    const test::NotStated removal = test::not_stated("the head comment gives the removal a line, no register or event");
    unhook.check({{0x7ab3, gm_01_7ab3, 1, nullptr, test::Place{0, "none", removal, removal}}});
    EntryEquivalence tick(
        [&] {
            fresh_models();
            put_effect(0x5000, {{2, 0x1234}});
            SI = 0x5000;
            call(gm_01_7a46);
        },
        [&] { call(gm_01_7ac6); });
    // The tick keeps AX, SI and DS on the stack; its step's duration comes in AX.
    tick.check({{0x7af2, gm_01_7af2, 1, nullptr, test::Place{3, "AX=0002 SI=5002", "none", "store ds:9922 word"}}});
    EntryEquivalence timer(
        [&] {
            fresh_models();
            set_cw(0x7B26, 0);
            push_irq_frame();
        },
        [&] { rt_run(gm_01_7b0d); });
    // 1:7B1F acknowledges at the controller (port 20h := 20h) and returns from the interrupt: the
    // tick's call is over, and as an interrupt handler it saves AX before it loads AL.
    timer.check({{0x7b1f, gm_01_7b1f, 1, nullptr, test::Place{0, "none", "none", "push, out 20=20"}}});
}

}  // namespace
