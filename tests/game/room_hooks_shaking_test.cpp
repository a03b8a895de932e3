// The hook contract through the object update loop, the player stop 1:C4DC, the walk-off
// 1:BEA8, the band and bursts of 1:BEFD, and the hook 1:C093 with its three stretches; each
// routine's entries against its head's run.
#include <functional>
#include <string>

#include "room_hooks_fixture.h"

using namespace test;
using namespace gm;

namespace {

using hk::rec;

class StopHook : public HookMachine {};

// ---- the contract, through the update loop's dispatch ----

TEST_F(StopHook, TheUpdateLoopEntersTheRoomsHookAndItsReturnEndsThePass) {
    set16(hk::current_room, 4);
    // The hook table holds one word per room, so room 4 reads the entry at + 8. It is patched to a
    // hook whose effect on record 8, y up by 10 and channel 2 cleared, shows that it ran.
    WR16(code_lin(hk::hook_table + 2 * 4), 0xCFA9);
    set16(rec(8) + hk::y, 20);
    set16(rec(8) + hk::ch2, 0x3000);
    call(gm_01_10ec, 0x0BC4);
    EXPECT_EQ(static_cast<u16>(SP), kStackTop);
    EXPECT_TRUE(was_entered(gm_01_cfa9));
    EXPECT_EQ(w16(rec(8) + hk::y), 30);
    EXPECT_EQ(w16(rec(8) + hk::ch2), 0);
}

TEST_F(StopHook, TheByteBeforeTheWalkOffIsNoEntry) {
    set16(hk::current_room, 4);
    // One byte below the walk-off's head 0xBEA8. The jump finds no routine there, the process ends
    // with exit code 3, and the log names the target and the place of the jump, 1:17A0.
    WR16(code_lin(hk::hook_table + 2 * 4), 0xBEA7);
    EXPECT_EQ(exit_code_of([&] { call(gm_01_10ec, 0x0BC4); }), 3);
    EXPECT_TRUE(log_has("MISSING CODE: jump to 1010:bea7 from 1:17a0 - added to misses.txt")) << log_text();
}

// ---- 1:C4DC the player stop ----

class PlayerStop : public HookMachine {
protected:
    // The flags, the step count and the target start non-zero so that their clearing shows, and
    // records 7 and 13 start in state 3, which the stop must leave as it is.
    void stop_image() {
        image();
        set8(hk::walk_enabled, 1);
        set8(hk::panel_enabled, 1);
        set8(hk::zones_enabled, 1);
        set16(hk::walk_steps, 9);
        set16(hk::walk_target, 0x1A36);
        put(hk::player, 4, 100, 20, 40);
        for (int r : {7, 13}) set8(rec(r), 3);
    }
};

TEST_F(PlayerStop, StopsThePlayerAndStartsTheThreeFigures) {
    stop_image();
    // The markers are 0x1111 * (r + 1). The six registers checked below must come back with them,
    // so a caller may keep values there across the stop; AX is not among them.
    set_marker_registers();
    enter(gm_01_c4dc);
    for (u16 at : {hk::walk_enabled, hk::panel_enabled, hk::zones_enabled}) EXPECT_EQ(b8(at), 0);
    EXPECT_EQ(w16(hk::walk_steps), 0);
    EXPECT_EQ(w16(hk::walk_target), 0);
    EXPECT_EQ(ch(hk::player + hk::ch0), (Ch{0xAFF7, 0, 1, 1}));
    EXPECT_EQ(ch(hk::player + hk::ch1), (Ch{0xB015, 0, 1, 1}));
    EXPECT_EQ(ch(hk::player + hk::ch2), (Ch{0xB021, 0, 1, 1}));
    EXPECT_EQ(s16at(rec(7) + hk::x), 2);
    EXPECT_EQ(s16at(rec(7) + hk::y), 113);
    EXPECT_EQ(ch(rec(7) + hk::ch0), (Ch{0xB04E, 0, 10, 2}));
    EXPECT_EQ(ch(rec(7) + hk::ch1), (Ch{0xB054, 0, 10, 2}));
    EXPECT_EQ(ch(rec(7) + hk::ch2), (Ch{0xB058, 0, 10, 2}));
    EXPECT_EQ(s16at(rec(13) + hk::x), -6);  // a player at x 4: below 0, wrapped
    EXPECT_EQ(s16at(rec(13) + hk::y), 210);
    EXPECT_EQ(ch(rec(13) + hk::ch0), (Ch{0xB05C, 0, 20, 1}));
    EXPECT_EQ(ch(rec(13) + hk::ch1), (Ch{0xB06A, 0, 22, 1}));
    EXPECT_EQ(ch(rec(13) + hk::ch2), (Ch{0xB071, 0, 22, 1}));
    for (int r : {7, 13}) EXPECT_EQ(b8(rec(r)), 3);
    for (int r : {R_CX, R_DX, R_BX, R_BP, R_SI, R_DI})
        EXPECT_EQ(cpu.r[r] & 0xFFFF, static_cast<u32>(0x1111 * (r + 1))) << r;

    // A second call before walking is given back changes nothing.
    channel(rec(7) + hk::ch0, 0x1234, 5, 5, 5);
    // The player is moved so that a repeat would carry the figures along, and not just write the
    // same places again.
    put(hk::player, 50, 60, 20, 40);
    const std::vector<u8> before = data();
    enter(gm_01_c4dc);
    EXPECT_TRUE(changed(before).empty());
}

// Two kind-1041 records in one pass of the update loop both call it: the first acts.
TEST_F(PlayerStop, TwoCallsInOnePassActOnce) {
    stop_image();
    put(hk::player, 100, 100, 20, 40);
    // Both records lie over the player (x 110 is within 100 to 120), so the second call comes in
    // the same pass, after the first has cleared walk_enabled.
    for (int r : {30, 31}) {
        set8(rec(r), 1);
        put(rec(r), 110, 100, 20, 10);
        set16(rec(r) + hk::kind, 1041);
    }
    call(gm_01_10ec, 0x0BC4);
    int calls = 0;
    for (fn f : entered) calls += f == gm_01_c4dc;
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(b8(hk::walk_enabled), 0);
    // Record 13 is placed 10 left of the player: 100 - 10 = 90 here, and 4 - 10 = -6 in the test
    // above.
    EXPECT_EQ(s16at(rec(13) + hk::x), 90);
    EXPECT_EQ(ch(rec(13) + hk::ch0), (Ch{0xB05C, 0, 20, 1}));
}

// ---- 1:BEA8 the walk-off ----

TEST_F(StopHook, WalkOffReleasesRecord7AtColumn24) {
    struct Case {
        u8 state, state_after;
        u16 stream_after;
    };
    // Bit 1 of the state decides: with it set (3 or 2) the bit is cleared and the stream replaced,
    // without it (1) nothing changes. Of the channel just the stream word is written; index,
    // countdown and period keep 5, 6 and 7.
    const Case cases[] = {{0x03, 0x01, 0xADD3}, {0x01, 0x01, 0x3000}, {0x02, 0x00, 0xADD3}};
    for (const Case& c : cases) {
        image();
        set8(hk::scroll_column, 24);
        set8(rec(7), c.state);
        channel(rec(7) + hk::ch0, 0x3000, 5, 6, 7);
        pass(gm_01_bea8, 0xbea8);
        EXPECT_EQ(b8(rec(7)), c.state_after);
        EXPECT_EQ(ch(rec(7) + hk::ch0), (Ch{c.stream_after, 5, 6, 7}));
    }
}

TEST_F(StopHook, WalkOffAtColumn0) {
    struct Case {
        u8 column, walk;
        s16 x;
        bool item;
        bool walks;
    };
    // The walk needs scroll_column 0, walk_enabled set and x below 90, compared signed, so -5
    // walks and 90 does not. Item 1 is no condition: without it the walk starts all the same.
    const Case cases[] = {{0, 1, 89, true, true},  {0, 1, 90, true, false}, {0, 1, -5, true, true},
                          {0, 1, 50, false, true}, {0, 0, 50, true, false}, {1, 1, 50, true, false}};
    for (const Case& c : cases) {
        image();
        set8(hk::scroll_column, c.column);
        set8(hk::walk_enabled, c.walk);
        set8(hk::zones_enabled, 1);
        set8(hk::panel_enabled, 1);
        put(hk::player, c.x, 100, 20, 40);
        // 0xFFFF is an empty slot. Item 7 goes into the first slot and item 1 into the second, so
        // the test shows that the slot is found by its content and that the other item stays.
        for (int i = 0; i < 10; ++i) set16(static_cast<u16>(hk::inventory + 2 * i), 0xFFFF);
        set16(hk::inventory, 7);
        if (c.item) set16(hk::inventory + 2, 1);
        set16(hk::scripted_target, 0x4444);
        const std::vector<u8> before = data();
        pass(gm_01_bea8, 0xbea8);
        const std::string what = std::to_string(c.column) + " " + std::to_string(c.x);
        if (!c.walks) {
            EXPECT_TRUE(changed(before).empty()) << what;
            continue;
        }
        EXPECT_TRUE(was_entered(gm_01_0f5f)) << what;
        EXPECT_NE(w16(hk::walk_steps), 0) << what;
        EXPECT_EQ(w16(hk::inventory), 7);
        EXPECT_EQ(w16(hk::inventory + 2), 0xFFFF) << what;
        EXPECT_EQ(w16(hk::scripted_target), 0x4444);
        EXPECT_EQ(w16(hk::scripted_target + 2), 55);
        EXPECT_EQ(w16(hk::scripted_target + 4), 173);
        EXPECT_EQ(w16(hk::walk_target), 0x1A36);
        EXPECT_EQ(b8(hk::walk_enabled), 0);
        EXPECT_EQ(b8(hk::panel_enabled), 0);
        // Unlike the player stop 1:C4DC, which clears this flag with the other two, the walk-off
        // leaves it set.
        EXPECT_EQ(b8(hk::zones_enabled), 1);
    }
}

// ---- 1:BEFD the band, the bursts and the recycling ----

class BandHook : public HookMachine {
protected:
    // The defaults keep the pass quiet: bank 0xFF takes the countdown, 9 does not run out in one
    // pass, and record 3 at x 0 is not far enough left to be brought back. The three templates lie
    // nine bytes apart, at 0xADDF, 0xADE8 and 0xADF1.
    void band(u8 bank = 0xFF, u8 timer = 9) {
        image();
        set8(hk::player_bank, bank);
        set8(hk::room_timer, timer);
        put(hk::player, 100, 80, 20, 40);
        set16(rec(3) + hk::x, 0);
        for (u16 k = 0; k < 3; ++k) tmpl(static_cast<u16>(0xADDF + 9 * k), 0x01, static_cast<u16>(0x7000 + 0x20 * k));
    }
    void band_pass() { pass(gm_01_befd, 0xbefd); }
};

TEST_F(BandHook, BandAroundRecord17) {
    band();
    set16(hk::scroll_x, 100);
    set16(rec(17) + hk::x, 50);
    band_pass();
    // Record 17 stands at world x 100 + 50 = 150; the band runs from 11 left of that to 31 right
    // of it, over the heights 0 to 199.
    EXPECT_EQ(rect(), (std::vector<u16>{139, 0, 181, 199}));
    EXPECT_EQ(b8(hk::block_id), 0);
}

TEST_F(BandHook, CountdownAndBurstPaths) {
    struct Case {
        const char* what;
        u8 bank, index, timer;
        bool burst, effect;
        u8 timer_after;
    };
    // Bank 5 bursts while the player's channel-0 index is below 13 as a signed byte, so 0x80
    // (-128) counts as early, and the timer is then left alone. Otherwise the timer counts down,
    // except on bank 10. When it reaches 0 the burst comes with effect 17, and a draw of 4
    // restarts the timer at 5.
    const Case cases[] = {
        {"bank 5 early in its stream: every pass", 5, 12, 9, true, false, 9},
        {"bank 5 at index 13: the countdown", 5, 13, 9, false, false, 8},
        {"bank 5 at index 0x80 (signed): every pass", 5, 0x80, 9, true, false, 9},
        {"bank 10: neither", 10, 0, 1, false, false, 1},
        {"the countdown runs out", 0xFF, 0, 1, true, true, 5},
        {"0 wraps to 255", 0xFF, 0, 0, false, false, 255},
    };
    for (const Case& c : cases) {
        band(c.bank, c.timer);
        set8(hk::player + hk::ch0 + 2, c.index);
        script = c.effect ? std::vector<u16>{4, 0} : std::vector<u16>{0};  // r50 = 4, then 2 objects
        band_pass();
        EXPECT_EQ(b8(hk::room_timer), c.timer_after) << c.what;
        EXPECT_EQ(effects, c.effect ? std::vector<u8>{17} : std::vector<u8>{}) << c.what;
        EXPECT_EQ(spawns.size(), c.burst ? 2u : 0u) << c.what;
    }
}

TEST_F(BandHook, BurstPlacesAroundThePlayer) {
    band(5, 9);
    // 5 objects: templates 0, 1, 2, 0, 1; x offsets from r24 0 and 23; y offsets 0 to 5.
    script = {3, 0, 0, 0, 4, 1, 23, 5, 11, 2, 12, 2, 7, 0, 1, 3, 9, 1, 6, 1, 0};
    band_pass();
    ASSERT_EQ(spawns.size(), 5u);
    // One draw gives the number of objects (2 + r4), then each object takes four in the order
    // template, x, y and channel-1 index: 1 + 5 * 4 = 21 draws. A change of this order would feed
    // the scripted values to the wrong fields.
    EXPECT_EQ(draws, (std::vector<u16>{4, 3, 24, 6, 12, 3, 24, 6, 12, 3, 24, 6, 12, 3, 24, 6, 12, 3, 24, 6, 12}));
    const u16 tmpls[5] = {0xADDF, 0xADE8, 0xADF1, 0xADDF, 0xADE8};
    // The halving drops the remainder: a draw of 1 gives (1 - 12 + 20) / 2 = 9 / 2 = 4, the same
    // 104 as a draw of 0.
    const u16 xs[5] = {104, 115, 110, 104, 107};  // 100 + (r - 12 + 20) / 2
    const u16 ys[5] = {90, 95, 92, 93, 91};
    const u8 index[5] = {4, 11, 7, 9, 0};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(spawns[i].tmpl, tmpls[i]) << i;
        EXPECT_EQ(spawns[i].x, xs[i]) << i;
        EXPECT_EQ(spawns[i].y, ys[i]) << i;
        EXPECT_EQ(b8(spawns[i].record + hk::ch1 + 2), index[i]) << i;
    }
    // A narrow player with a small draw: the sum below 0 is shifted as unsigned, far right.
    band(5, 9);
    // With width 4 and a draw of 0 the sum is 0 - 12 + 4 = -8, which is 0xFFF8 as a word; the
    // unsigned shift makes it 0x7FFC and not -4.
    put(hk::player, 100, 80, 4, 40);
    script = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    band_pass();
    ASSERT_EQ(spawns.size(), 2u);
    EXPECT_EQ(spawns[0].x, static_cast<u16>(100 + 0x7FFC));
}

// After a refused spawn DI is no new record: the index is still drawn but written nowhere.
TEST_F(BandHook, ARefusedSpawnWritesNoIndex) {
    struct Case {
        const char* what;
        std::function<void()> setup;
    };
    // In the second case template 1, at 0xADE8, gets bit 7 in its flag byte while optional_objects
    // is 0, so the first object is made and the second refused: DI may then still point at the
    // first.
    const Case cases[] = {
        {"a full table", [] { fill_records(2); }},
        {"an optional template after a made record",
         [] {
             set8(hk::optional_objects, 0);
             set8(0xADE8, 0x81);
         }},
    };
    for (const Case& c : cases) {
        band(5, 9);
        c.setup();
        script = {0, 0, 0, 0, 7, 1, 0, 0, 9};  // two objects: template 0, then template 1
        // DI starts at a known record, so a store through the stale register would land where the
        // test looks.
        DI = rec(20);
        const std::vector<u8> before = data();
        pass(gm_01_befd, 0xbefd);
        // A refusal does not shorten the sequence: 1 + 2 * 4 draws are still taken, which keeps
        // the generator in step.
        EXPECT_EQ(draws.size(), 9u) << c.what;
        ASSERT_EQ(spawns.size(), 2u);
        EXPECT_FALSE(spawns[1].made) << c.what;
        EXPECT_EQ(b8(rec(20) + 23), before[rec(20) + 23]) << c.what;
        EXPECT_EQ(b8(0x3510 + 23), before[0x3510 + 23]) << c.what;
        if (spawns[0].made) {
            EXPECT_EQ(b8(spawns[0].record + 23), 7) << c.what;  // not the second's 9
        }
    }
}

TEST_F(BandHook, Records3And6ComeBackRightOfThePlayer) {
    for (s16 x : {s16{-400}, s16{-401}, s16{-32768}}) {
        band(10);
        set16(rec(3) + hk::x, static_cast<u16>(x));
        set16(rec(6) + hk::x, 5);
        set8(rec(3), 0);  // their states play no part
        band_pass();
        if (x == -400) {
            EXPECT_EQ(s16at(rec(3) + hk::x), -400);
            EXPECT_EQ(w16(rec(6) + hk::x), 5);
            continue;
        }
        // Record 3 comes back 100 right of the player's 100. Record 6 moves along to 197 although
        // its own x of 5 was not past the limit: record 3 alone decides, below -400 and signed.
        EXPECT_EQ(w16(rec(3) + hk::x), 200);
        EXPECT_EQ(s16at(rec(3) + hk::y), -14);
        EXPECT_EQ(ch(rec(3) + hk::ch0), (Ch{0xAE69, 0, 1, 1}));
        EXPECT_EQ(ch(rec(3) + hk::ch1), (Ch{0xAE6E, 0, 1, 1}));
        EXPECT_EQ(ch(rec(3) + hk::ch2), (Ch{0xAE79, 0, 1, 1}));
        EXPECT_EQ(w16(rec(6) + hk::x), 197);
        EXPECT_EQ(s16at(rec(6) + hk::y), -12);
        EXPECT_EQ(ch(rec(6) + hk::ch0), (Ch{0xAEB0, 0, 1, 1}));
        EXPECT_EQ(ch(rec(6) + hk::ch1), (Ch{0xAEB2, 0, 1, 1}));
        EXPECT_EQ(ch(rec(6) + hk::ch2), (Ch{0xAEED, 0, 1, 1}));
    }
}

TEST_F(BandHook, Record15IsLaunchedOncePerState3) {
    struct Case {
        u8 flag, column, state;
        bool launch;
    };
    // The launch needs the flag, a column from 10 to 15 inclusive and state 3. Column 0x8C has 12
    // in its low seven bits and must still be refused, so the whole byte counts.
    const Case cases[] = {{1, 10, 3, true},  {1, 15, 3, true},    {1, 9, 3, false}, {1, 16, 3, false},
                          {0, 12, 3, false}, {1, 0x8C, 3, false}, {1, 12, 1, false}};
    for (const Case& c : cases) {
        band(10);
        set8(0x389E, c.flag);
        set8(hk::scroll_column, c.column);
        set8(rec(15), c.state);
        channel(rec(15) + hk::ch1, 0x5555, 5, 5, 5);
        band_pass();
        // The launch itself lowers the state from 3 to 1, and that keeps the next pass from
        // launching again.
        EXPECT_EQ(b8(rec(15)), c.launch ? 1 : c.state) << int(c.column);
        if (!c.launch) continue;
        EXPECT_EQ(s16at(rec(15) + hk::x), -144);
        EXPECT_EQ(w16(rec(15) + hk::y), 100);
        EXPECT_EQ(ch(rec(15) + hk::ch0), (Ch{0xAF2D, 0, 1, 2}));
        EXPECT_EQ(ch(rec(15) + hk::ch1), (Ch{0x5555, 5, 5, 5}));
        EXPECT_EQ(ch(rec(15) + hk::ch2), (Ch{0xAF32, 0, 1, 2}));
    }
}

// ---- 1:C093 the hook in three stretches ----

class ShakingHook : public HookMachine {
protected:
    // A quiet pass: the player on another bank, record 5 left of the player, record 13 marked
    // finished, records 8, 14, 15 and 22 free: only the tail's counter and random spawn run.
    void quiet() {
        image();
        set8(hk::player_bank, 0xFF);
        put(hk::player, 100, 100, 20, 40);
        set16(rec(5) + hk::x, 50);
        set8(rec(13), 0x02);
        // 100 becomes 99, which is above 50, so neither the shake nor the spawn loop comes up
        // although 99 is odd.
        set8(hk::room_timer, 100);
        set8(hk::scroll_column, 30);
        set8(hk::walk_enabled, 1);
        for (u16 t : {0xAF37, 0xAF40, 0xB125, 0xB12E}) tmpl(t, 0x01, static_cast<u16>(t + 0x100));
        for (int i = 0; i < 10; ++i) set16(static_cast<u16>(hk::inventory + 2 * i), 0xFFFF);
    }
    void shaking_pass() { pass(gm_01_c093, 0xc093); }
};

// From the room reset's 1 the cycle runs 0, then 180 down to 0 again: two cycles in 362 passes,
// the spawn loop on the 25 odd values below 50 of each, the shake on for the last 51 values.
TEST_F(ShakingHook, TheShakingCycleOver362Passes) {
    quiet();
    set8(hk::room_timer, 1);
    set8(hk::screen_shake, 0);
    int loops = 0, active = 0;
    for (int p = 1; p <= 362; ++p) {
        draws.clear();
        effects.clear();
        shaking_pass();
        const u8 t = b8(hk::room_timer);
        // Pass 2 finds 0 and restarts at 180, pass 182 is back at 0 and pass 183 starts again, so
        // a cycle takes 181 passes and pass 362 ends at 1.
        const int want = p == 1 ? 0 : (180 - (p - 2) % 181);
        ASSERT_EQ(t, want) << p;
        int loop_draws = 0;
        // The range 260 belongs to the x of an object in the spawn loop, three to a loop, and so
        // tells these draws from the others of the pass.
        for (u16 d : draws) loop_draws += d == 260;
        EXPECT_EQ(loop_draws, t <= 49 && (t & 1) ? 3 : 0) << p;
        loops += loop_draws ? 1 : 0;
        active += t <= 50;
        EXPECT_EQ(b8(hk::screen_shake), t <= 50 ? 1 : 0) << p;
        EXPECT_LE(effects.size(), t <= 50 ? 1u : 0u) << p;
        if (!effects.empty()) {
            EXPECT_EQ(effects[0], 6);
        }
    }
    EXPECT_EQ(loops, 50);
    // The values of 50 and below: the 0 of pass 1, then 50 to 0 in the first full cycle, then 50
    // to 1 in the second, which stops one short of 0.
    EXPECT_EQ(active, 1 + 51 + 50);
}

TEST_F(ShakingHook, ActivePhaseByScrollColumn) {
    struct Case {
        u8 column;
        u16 r3;
        bool effect, shake;
    };
    // Columns 21 to 40 inclusive shake; outside them neither shake nor effect comes. The effect
    // also needs the r3 draw to be 0.
    const Case cases[] = {{20, 0, false, false}, {41, 0, false, false}, {21, 0, true, true}, {40, 2, false, true}};
    for (const Case& c : cases) {
        quiet();
        set8(hk::room_timer, 11);  // becomes 10: active, even
        set8(hk::scroll_column, c.column);
        // Inside the columns the r3 draw comes first and the tail's second; outside them r3 is not
        // drawn, so the script must be one shorter. The last 1 keeps the tail from spawning, which
        // a 0 would not.
        script = c.column >= 21 && c.column <= 40 ? std::vector<u16>{c.r3, 1} : std::vector<u16>{1};
        shaking_pass();
        EXPECT_EQ(effects.size(), c.effect ? 1u : 0u) << int(c.column);
        EXPECT_EQ(b8(hk::screen_shake), c.shake ? 1 : 0) << int(c.column);
    }
    // The restart clears a shake that a stream set; an odd value spawns whatever the column.
    quiet();
    set8(hk::room_timer, 0);
    set8(hk::screen_shake, 1);
    shaking_pass();
    EXPECT_EQ(b8(hk::room_timer), 180);
    EXPECT_EQ(b8(hk::screen_shake), 0);
    quiet();
    set8(hk::room_timer, 10);
    set8(hk::scroll_column, 50);
    set16(hk::scroll_x, 32);
    // The timer goes to 9, odd, and at column 50 no r3 draw comes first. The three objects take
    // four draws each, starting with template, x and y, and the tail takes the last 1.
    script = {1, 259, 29, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    shaking_pass();
    ASSERT_EQ(spawns.size(), 3u);
    EXPECT_EQ(spawns[0].tmpl, 0xAF40);
    // The x is 1000 plus the draw, less the scroll. The y is the draw less 15, so 29 gives 14 and
    // the second object's 0 gives -15, above the top edge.
    EXPECT_EQ(spawns[0].x, 1000 + 259 - 32);
    EXPECT_EQ(spawns[0].y, 14);
    EXPECT_EQ(w16(0xAF40 + 0x100 + 10), 0xAFEA);
    EXPECT_EQ(spawns[1].tmpl, 0xAF37);
    EXPECT_EQ(static_cast<s16>(spawns[1].y), -15);
}

TEST_F(ShakingHook, Record15TriggerAndItem5E) {
    struct Case {
        s16 dx;  // record 15 x - player x
        u8 state4;
        u16 kind4;
        bool trigger, item;
    };
    // The trigger takes record 15 from 1 to 7 right of the player, both ends included. The item
    // also needs record 4 in state 1 with kind 0xFFFF; failing that, the trigger still runs, but
    // on its other pair of streams.
    const Case cases[] = {{1, 1, 0xFFFF, true, true},   {7, 1, 0xFFFF, true, true},  {8, 1, 0xFFFF, false, false},
                          {0, 1, 0xFFFF, false, false}, {4, 2, 0xFFFF, true, false}, {4, 1, 30, true, false}};
    for (const Case& c : cases) {
        quiet();
        set8(rec(15), 1);
        set16(rec(15) + hk::x, static_cast<u16>(100 + c.dx));
        set8(rec(4), c.state4);
        set16(rec(4) + hk::kind, c.kind4);
        channel(hk::player + hk::ch0, 0x3000, 5, 5, 5);
        script = {1};
        shaking_pass();
        const std::string what = std::to_string(c.dx);
        EXPECT_EQ(w16(rec(15) + hk::y), c.trigger ? 11 : 0) << what;
        if (!c.trigger) continue;
        EXPECT_EQ(ch(rec(15) + hk::ch0), (Ch{static_cast<u16>(c.item ? 0xB11C : 0xB104), 0, 1, 1})) << what;
        EXPECT_EQ(ch(rec(15) + hk::ch2), (Ch{static_cast<u16>(c.item ? 0xB120 : 0xB10F), 0, 1, 1})) << what;
        EXPECT_EQ(w16(hk::inventory), c.item ? 0x5E : 0xFFFF) << what;
        EXPECT_EQ(ch(hk::player + hk::ch0), c.item ? (Ch{0xAFEC, 0, 8, 2}) : (Ch{0x3000, 5, 5, 5})) << what;
        if (c.item) {
            EXPECT_EQ(ch(hk::player + hk::ch1), (Ch{0xAFF2, 0, 8, 2}));
            EXPECT_EQ(ch(rec(4) + hk::ch0), (Ch{0x1A2E, 0, 12, 1}));
        }
    }
    // Not again while its stream is the trigger's; a full inventory takes no item, the rest runs.
    quiet();
    set8(rec(15), 1);
    set16(rec(15) + hk::x, 104);
    // 0xB104 is the stream the trigger itself sets when no item is taken, so finding it there
    // means that it has already run.
    set16(rec(15) + hk::ch0, 0xB104);
    script = {1};
    shaking_pass();
    EXPECT_EQ(w16(rec(15) + hk::y), 0);
    quiet();
    // With the ten slots taken there is no place for 0x5E, yet record 4 is still started; the last
    // slot, at + 18, must keep its 3.
    for (int i = 0; i < 10; ++i) set16(static_cast<u16>(hk::inventory + 2 * i), 3);
    set8(rec(15), 1);
    set16(rec(15) + hk::x, 104);
    set8(rec(4), 1);
    set16(rec(4) + hk::kind, 0xFFFF);
    script = {1};
    shaking_pass();
    EXPECT_EQ(ch(rec(4) + hk::ch0), (Ch{0x1A2E, 0, 12, 1}));
    EXPECT_EQ(w16(hk::inventory + 18), 3);
}

TEST_F(ShakingHook, Record6BoxAndTheRandomSpawn) {
    quiet();
    set16(rec(6) + hk::y, 57);
    set16(0xB12E + 0x100 + 6, 0x4000);  // the block's channel-0 stream
    // The 0 lets the tail spawn, 1 picks the template at 0xB12E, 149 gives y 174, and 3 sets the
    // word at + 10 of the block to its channel-0 stream + 8 + 2 * 3.
    script = {0, 1, 149, 3};
    shaking_pass();
    EXPECT_EQ(rect(), (std::vector<u16>{1386, 0, 1443, 199}));
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0].tmpl, 0xB12E);
    EXPECT_EQ(spawns[0].y, 174);
    EXPECT_EQ(w16(0xB12E + 0x100 + 10), 0x4000 + 8 + 6);
    // record 8's box first: record 6's is not written.
    quiet();
    set8(rec(13), 0);
    set16(rec(13) + hk::x, 10);
    set16(rec(13) + hk::width, 10);
    set16(rec(13) + hk::y, 50);
    // 0xB02D is the stream the player gets when record 13 sets it down. Record 6 keeps the y of
    // the case above, so its rectangle from 1386 would show up if it were written after record
    // 8's.
    set16(hk::player + hk::ch0, 0xB02D);
    set8(rec(8), 0x03);
    set16(rec(6) + hk::y, 57);
    script = {1};
    shaking_pass();
    EXPECT_EQ(rect(), (std::vector<u16>{714, 0, 825, 199}));
}

TEST_F(ShakingHook, ContactsOfTheCompanionAndRecord22) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        bool stop, approach;
    };
    // This returns a setup to be run later, because quiet() rebuilds the image and the values must
    // go in after it. dx and dy count from the player's corner.
    auto r22 = [](s16 dx, s16 dy, u16 stream) {
        return [dx, dy, stream] {
            set8(rec(22), 1);
            set16(rec(22) + hk::x, static_cast<u16>(100 + dx));
            set16(rec(22) + hk::y, static_cast<u16>(100 + dy));
            set16(rec(22) + hk::ch0, stream);
        };
    };
    // The player at (100, 100), 20 x 40.
    const Case cases[] = {
        {"the companion reached", [] { set8(hk::companion, 1), set16(hk::companion + hk::x, 110); }, true, false},
        {"the companion one short", [] { set8(hk::companion, 1), set16(hk::companion + hk::x, 111); }, false, false},
        {"record 22 14 right", r22(14, 0, 0), false, true},
        {"record 22 15 right", r22(15, 0, 0), false, false},
        {"record 22 1 left", r22(-1, 0, 0), false, false},
        {"contact at -4", r22(16, 0, 0xB0A8), true, false},
        {"no contact at -3", r22(17, 0, 0xB0A8), false, false},
        {"contact at the player's height", r22(0, 40, 0xB0A8), true, false},
        {"none below it", r22(0, 41, 0xB0A8), false, false},
        {"none above the player", r22(0, -1, 0xB0A8), false, false},
        {"no control", [r22] { r22(0, 0, 0xB0A8)(), set8(hk::walk_enabled, 0); }, false, false},
        {"the companion first: record 22 not looked at",
         [r22] { r22(14, 0, 0)(), set8(hk::companion, 1), set16(hk::companion + hk::x, 110); }, true, false},
    };
    // Off stream 0xB0A8, record 22 approaches from 0 to 14 right of the player. On that stream
    // contact is tested instead: x 116 against the player's right edge 120 gives -4, which is
    // enough, while -3 is not; y may lie from 0 to 40 below the player's top.
    for (const Case& c : cases) {
        quiet();
        c.setup();
        script = {1};
        shaking_pass();
        EXPECT_EQ(was_entered(gm_01_c4dc), c.stop) << c.what;
        EXPECT_EQ(ch(rec(22) + hk::ch1).stream == 0xB0D0, c.approach) << c.what;
        if (c.approach) {
            // The approach sets the very stream, 0xB0A8, that makes a later pass test for contact.
            EXPECT_EQ(ch(rec(22) + hk::ch0), (Ch{0xB0A8, 0, 1, 1}));
            EXPECT_EQ(ch(rec(22) + hk::ch2), (Ch{0xB0D7, 0, 1, 1}));
        }
    }
}

TEST_F(ShakingHook, Record13CarriesThePlayer) {
    auto ride = [this](
                    s16 y13, u8 frame, s16 scroll, u8 walk, std::function<void()> table = [] {}) {
        quiet();
        table();
        set8(rec(13), 1);
        put(rec(13), 300, y13, 30, 20);
        set8(rec(13) + hk::frame, frame);
        set16(hk::scroll_x, static_cast<u16>(scroll));
        set8(hk::walk_enabled, walk);
        script = {1};
        shaking_pass();
    };
    // The drift: 50 stays, 52 and 48 alternate.
    for (s16 y : {s16{50}, s16{52}, s16{48}, s16{-10}}) {
        ride(y, 22, 0, 1);
        // Steps of 4 towards 50 do not settle unless they land on it: 52 goes to 48 and 48 back to
        // 52. -10 goes to -6, so the compare is signed.
        EXPECT_EQ(s16at(rec(13) + hk::y), y == 50 ? 50 : y > 50 ? y - 4 : y + 4) << y;
    }
    // The table entry by frame - 22 as a byte: frame 24 the third, frame 20 the 255th.
    ride(60, 24, 0, 0, [] {
        // Entries are four bytes, x offset then y offset. Frame 24 is entry 2, at 0xB036 + 8: the
        // player's x is 300 + 5 and its y 60 - 4 - 30 = 26.
        set16(0xB036 + 8, 5);
        set16(0xB036 + 10, static_cast<u16>(-30));
    });
    EXPECT_EQ(w16(hk::player + hk::x), 305);
    EXPECT_EQ(w16(hk::player + hk::y), 26);  // record 13's y after its drift, 56
    // 20 - 22 wraps to 254 as a byte, so the entry lies 1016 bytes up the table and not before it.
    // walk_enabled is 2 here and the ride still goes on: the value 1 holds it, not any non-zero
    // one.
    ride(60, 20, 0, 2, [] { set16(0xB036 + 4 * 254, 7); });
    EXPECT_EQ(w16(hk::player + hk::x), 307);
    // walk_enabled 1 holds the ride.
    ride(60, 22, 0, 1);
    EXPECT_EQ(w16(hk::player + hk::x), 100);

    // The set-down at world x 175, unsigned: 176 and a sum of 0x8000 or more do not.
    struct Case {
        s16 x13, scroll;
        bool down;
    };
    // World x is record 13's x plus the scroll: 100 + 75 = 175 sets the player down, 101 + 75 =
    // 176 does not, and -20 is 0xFFEC as unsigned, far past the limit.
    for (const Case& c : {Case{100, 75, true}, Case{101, 75, false}, Case{-20, 0, false}, Case{0, 175, true}}) {
        quiet();
        set8(rec(13), 1);
        put(rec(13), c.x13, 60, 30, 20);
        set8(rec(13) + hk::frame, 22);
        set16(hk::scroll_x, static_cast<u16>(c.scroll));
        set8(hk::walk_enabled, 0);
        script = {1};
        shaking_pass();
        if (!c.down) {
            EXPECT_EQ(s16at(hk::player + hk::x), c.x13) << c.x13;
            EXPECT_EQ(w16(hk::player + hk::ch0), 0) << c.x13;
            continue;
        }
        // The player is put at world x 175, and taking off the scroll gives the stored x: 100 for
        // scroll 75, 0 for scroll 175.
        EXPECT_EQ(s16at(hk::player + hk::x), 175 - c.scroll) << c.x13;
        EXPECT_EQ(w16(hk::player + hk::y), 79);
        EXPECT_EQ(ch(hk::player + hk::ch0), (Ch{0xB02D, 0, 1, 2}));
        EXPECT_EQ(ch(hk::player + hk::ch2), (Ch{0xB032, 0, 1, 2}));
        EXPECT_TRUE(draws.empty());  // the set-down ends the pass
    }
}

TEST_F(ShakingHook, Record14ApproachAndContact) {
    struct Case {
        s16 dx, dy;
        u16 stream;
        bool approach, stop;
    };
    // As with record 22, the stream picks the test. Off 0xB0A8 the approach reaches from 0 to 16
    // to the right, two more than record 22's; on it contact takes 16 but not 17, and y from 0 to
    // 40.
    const Case cases[] = {{16, 0, 0, true, false},       {17, 0, 0, false, false},      {-1, 0, 0, false, false},
                          {16, 0, 0xB0A8, false, true},  {17, 0, 0xB0A8, false, false}, {0, 40, 0xB0A8, false, true},
                          {0, 41, 0xB0A8, false, false}, {0, -1, 0xB0A8, false, false}};
    for (const Case& c : cases) {
        quiet();
        set8(rec(14), 1);
        set16(rec(14) + hk::x, static_cast<u16>(100 + c.dx));
        set16(rec(14) + hk::y, static_cast<u16>(100 + c.dy));
        set16(rec(14) + hk::ch0, c.stream);
        script = {1};
        shaking_pass();
        EXPECT_EQ(w16(rec(14) + hk::ch1) == 0xB0D0, c.approach) << c.dx << " " << c.dy;
        EXPECT_EQ(was_entered(gm_01_c4dc), c.stop) << c.dx << " " << c.dy;
        EXPECT_EQ(draws.empty(), c.stop) << "the tail runs unless the pass went on into the stop";
    }
}

TEST_F(ShakingHook, CompanionCueRecord5AndTheRecord13Guard) {
    // The cue once: bank 20, frame 90, not yet on its first stream.
    quiet();
    set8(hk::player_bank, 20);
    set8(hk::player + hk::frame, 90);
    script = {1};
    shaking_pass();
    EXPECT_EQ(ch(hk::companion + hk::ch0), (Ch{0xB0ED, 0, 2, 2}));
    EXPECT_EQ(ch(hk::companion + hk::ch1), (Ch{0xB0F6, 0, 2, 2}));
    EXPECT_EQ(ch(hk::companion + hk::ch2), (Ch{0xB0FD, 0, 2, 2}));
    channel(hk::companion + hk::ch1, 0x1111, 7, 7, 7);
    set8(hk::companion + hk::ch0 + 2, 7);
    script = {1};
    // There is no quiet() between the two passes, so the script is wound back by hand to serve its
    // 1 again.
    next_script = 0;
    shaking_pass();
    EXPECT_EQ(ch(hk::companion + hk::ch1), (Ch{0x1111, 7, 7, 7}));
    EXPECT_EQ(b8(hk::companion + hk::ch0 + 2), 7);
    quiet();
    set8(hk::player_bank, 20);
    set8(hk::player + hk::frame, 89);
    script = {1};
    shaking_pass();
    EXPECT_EQ(w16(hk::companion + hk::ch0), 0);

    // Record 5 0 to 10 right of the player, with control: the stop ends the pass.
    struct Case {
        s16 dx;
        u8 walk;
        bool contact;
    };
    // Both ends of the range count, 0 and 10, and without control even 5 is no contact.
    for (const Case& c :
         {Case{0, 1, true}, Case{10, 1, true}, Case{11, 1, false}, Case{-1, 1, false}, Case{5, 0, false}}) {
        quiet();
        set16(rec(5) + hk::x, static_cast<u16>(100 + c.dx));
        set8(hk::walk_enabled, c.walk);
        script = {1};
        shaking_pass();
        EXPECT_EQ(was_entered(gm_01_c4dc), c.contact) << c.dx;
        EXPECT_EQ(ch(rec(5) + hk::ch0) == (Ch{0xB0E5, 0, 1, 1}), c.contact) << c.dx;
        EXPECT_EQ(ch(rec(5) + hk::ch1) == (Ch{0xB0E8, 0, 1, 1}), c.contact) << c.dx;
        EXPECT_EQ(draws.empty(), c.contact) << c.dx;
        if (c.contact) {
            EXPECT_EQ(b8(hk::walk_enabled), 0);
        }
    }

    // Record 13 past the left edge (x + width 0) is marked and skipped; 1 is not.
    for (s16 x : {s16{-30}, s16{-29}}) {
        quiet();
        set8(rec(13), 1);
        put(rec(13), x, 60, 30, 20);
        script = {1};
        shaking_pass();
        // -30 + 30 = 0 is past the edge: bit 1 turns state 1 into 3 and the drift is skipped, so y
        // stays 60. -29 leaves a sum of 1, and the record drifts to 56 as usual.
        EXPECT_EQ(b8(rec(13)), x == -30 ? 3 : 1) << x;
        EXPECT_EQ(s16at(rec(13) + hk::y), x == -30 ? 60 : 56) << x;
    }
}

// ---- entries ----

TEST_F(ShakingHook, EntriesEndAsTheirRuns) {
    // Every entry lies in the hook's frame, the frame loop's return offset on top, and loads
    // every register it uses (the hand-over of each stretch). Where a difference or a sum of two
    // words is tested or stored, the comments name no register for it, but for record 13's x +
    // width (AX).
    const NotStated kSumsUnnamed =
        not_stated("the comments name no register for the difference or sum tested or stored");
    auto at = [](u16 label, fn entry, RegList sets, const char* first) {
        return EntryCase{label, entry, 1, nullptr, Place{0, "none", sets, first}};
    };
    const std::vector<EntryFixture> fixtures = {
        {[] { set8(hk::walk_enabled, 1); }, gm_01_c4dc, 0xc4dc, {at(0xc4e6, gm_01_c4e6, "none", "store ds:3594 byte")}},
        {[this] {
             quiet();
             set8(hk::player_bank, 5);
             set16(rec(3) + hk::x, static_cast<u16>(-500));
         },
         gm_01_befd,
         0xbefd,
         {at(0xbf9f, gm_01_bf9f, kSumsUnnamed, "store ds:2c6f word=00c8")}},  // player x 100 + 100
        {[this] {
             quiet();
             // One image has to lead the pass by a dozen labels: record 13 with x + width 0 gets
             // marked, record 14 at 10 right of the player approaches, and record 15 at 4 right
             // triggers.
             set8(rec(13), 0x01);
             put(rec(13), -30, 60, 30, 20);
             set8(rec(8), 0x02);
             set8(rec(14), 1);
             set16(rec(14) + hk::x, 110);
             set8(hk::room_timer, 30);
             set8(rec(15), 1);
             set16(rec(15) + hk::x, 104);
             set8(rec(22), 1);
             set16(rec(22) + hk::ch0, 0xB0A8);
             // y 300 is 200 below the player, so record 22 on stream 0xB0A8 is tested for contact
             // and misses; the last three entries therefore reach no event.
             set16(rec(22) + hk::y, 300);
         },
         gm_01_c093,
         0xc093,
         {at(0xc12a, gm_01_c12a, "AX", "store ds:2db7 byte"),
          at(0xc134, gm_01_c134, "AX", "store ds:2db7 byte"),
          at(0xc1d7, gm_01_c1d7, "none", "store ds:18f5 word"),
          at(0xc1fa, gm_01_c1fa, kSumsUnnamed, "store ds:2de8 word"),
          at(0xc27a, gm_01_c27a, "none", "store ds:adce byte"),
          at(0xc317, gm_01_c317, kSumsUnnamed, "store ds:2dfd word"),
          at(0xc322, gm_01_c322, kSumsUnnamed, "store ds:2dfd word"),
          at(0xc32d, gm_01_c32d, kSumsUnnamed, "store ds:2dfd word"),
          at(0xc345, gm_01_c345, kSumsUnnamed, "store ds:2dfd word"),
          at(0xc454, gm_01_c454, kSumsUnnamed, "none"),
          at(0xc45e, gm_01_c45e, kSumsUnnamed, "none"),
          at(0xc4b5, gm_01_c4b5, kSumsUnnamed, "none")}},
        {[this] {
             quiet();
             set8(rec(13), 0x01);
             // Now record 13 is in view and drifts (2DBB is its y), record 14 lies too low for
             // contact, and record 22 approaches from 10 to the right. So 1:C45E, which had no
             // event above, ends in a store to record 22's channel 0.
             put(rec(13), 300, 60, 30, 20);
             set8(rec(14), 1);
             set16(rec(14) + hk::ch0, 0xB0A8);
             set16(rec(14) + hk::y, 300);
             set8(rec(22), 1);
             set16(rec(22) + hk::x, 110);
         },
         gm_01_c093,
         0xc093,
         {at(0xc145, gm_01_c145, kSumsUnnamed, "store ds:2dbb word"), at(0xc156, gm_01_c156, "none", "store ds:2dbb word"),
          at(0xc251, gm_01_c251, kSumsUnnamed, "store ds:adce byte"),
          at(0xc45e, gm_01_c45e, kSumsUnnamed, "store ds:2ef0 word")}},
    };
    check_entries(fixtures);
}

}  // namespace
