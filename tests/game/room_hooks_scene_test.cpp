// The companion scene of room 72: the hook 1:20CD (phase 0, its scroll limits and the start of
// the scene), its record 8 check 1:21C0, and the phases 1 to 3 in 1:225A; each routine's
// entries against its head's run.
#include <functional>
#include <string>

#include "room_hooks_fixture.h"

using namespace test;
using namespace gm;

namespace {

using hk::rec;

// Each case rebuilds the image with scene(), changes the fields its row is about, and runs the
// code in one of two ways: hook_pass() goes through the hook's head, where the phase is the top
// two bits of story_state, while phases() enters 1:225A directly with the phase in AL.
class Scene : public HookMachine {
protected:
    // Everyone idle, the scroll limits at markers, the phase from `story`.
    void scene(u8 story) {
        image();
        set8(hk::story_state, story);
        // 0x1111 and 0x2222 differ from the values the phases write, 0 and 96 in phase 0 and 999
        // in phase 3, so a limit still at its marker was left alone.
        set16(hk::left_limit, 0x1111);
        set16(hk::right_limit, 0x2222);
    }
    void hook_pass() { pass(gm_01_20cd, 0x20cd); }
    void phases(u16 al) {
        AX = al;
        enter(gm_01_225a);
    }
    static bool limits_written() { return w16(hk::left_limit) == 0 && w16(hk::right_limit) == 96; }
};

// ---- 1:20CD phase 0 ----

TEST_F(Scene, ScrollLimitsInPhase0WhileThePanelIsOn) {
    struct Case {
        u8 story, panel;
        bool limits;
    };
    // The phase is story_state >> 6: 0x3F is still phase 0 with its low six bits set, 0x40 is
    // phase 1 and 0xC0 phase 3. The panel byte must be exactly 1; a test for non-zero would let
    // the row with 2 through.
    const Case cases[] = {{0x3F, 1, true}, {0x00, 0, false}, {0x00, 2, false}, {0x40, 1, false}, {0xC0, 1, false}};
    for (const Case& c : cases) {
        scene(c.story);
        set16(hk::player + hk::ch0, 0x3000);  // busy: nothing else happens in phase 0
        set8(hk::panel_enabled, c.panel);
        hook_pass();
        EXPECT_EQ(limits_written(), c.limits) << int(c.story) << " " << int(c.panel);
        if (!c.limits) {
            EXPECT_EQ(w16(hk::left_limit), 0x1111);
        }
        EXPECT_EQ(was_entered(gm_01_225a), c.story >= 0x40) << int(c.story);
    }
}

// The checks come in order: a busy player or companion ends the pass before record 8 is looked at,
// a running record 8 hands over to 1:21C0, and the scene starts when the three channel-0 streams
// are 0.
TEST_F(Scene, Phase0StartsTheSceneOnceAllThreeAreIdle) {
    struct Case {
        const char* what;
        u16 player, companion, record8;
        bool starts, check;
    };
    const Case cases[] = {
        {"the player busy", 0x3000, 0, 0, false, false},
        {"the companion busy", 0, 0x3000, 0, false, false},
        {"record 8 running", 0, 0, 0x3000, false, true},
        {"all idle", 0, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        scene(0x07);  // the low bits play no part
        set16(hk::player + hk::ch0, c.player);
        set16(hk::companion + hk::ch0, c.companion);
        set16(rec(8) + hk::ch0, c.record8);
        // At x 300 the check in 1:21C0 finds neither x up to 120 nor x 85, so the row with record
        // 8 running enters it and still leaves the data unchanged.
        set16(rec(8) + hk::x, 300);
        const std::vector<u8> before = data();
        hook_pass();
        EXPECT_EQ(was_entered(gm_01_21c0), c.check) << c.what;
        if (!c.starts) {
            EXPECT_TRUE(changed(before).empty()) << c.what;
            continue;
        }
        // A channel compares as stream, index, countdown and period. The countdowns differ by
        // figure: 1 for the companion, 5 for records 4 and 5 (which share a stream) and 21 for
        // record 8.
        EXPECT_EQ(ch(hk::companion + hk::ch0), (Ch{0x1667, 0, 1, 2}));
        EXPECT_EQ(ch(hk::companion + hk::ch1), (Ch{0x1671, 0, 1, 2}));
        EXPECT_EQ(ch(hk::companion + hk::ch2), (Ch{0x1679, 0, 1, 2}));
        EXPECT_EQ(ch(rec(4) + hk::ch0), (Ch{0x1681, 0, 5, 2}));
        EXPECT_EQ(ch(rec(5) + hk::ch0), (Ch{0x1681, 0, 5, 2}));
        EXPECT_EQ(ch(rec(8) + hk::ch0), (Ch{0x16A2, 0, 21, 2}));
        EXPECT_EQ(ch(rec(8) + hk::ch1), (Ch{0x16AD, 0, 21, 2}));
        EXPECT_EQ(ch(rec(8) + hk::ch2), (Ch{0x16C0, 0, 21, 2}));
        EXPECT_EQ(ch(hk::player + hk::ch0), (Ch{0, 0, 0, 0}));
        // Starting the scene does not move the phase on; that is left to 1:21C0 in a later pass,
        // once record 8 is running.
        EXPECT_EQ(b8(hk::story_state), 0x07);
    }
}

// ---- 1:21C0 the record 8 check ----

TEST_F(Scene, Record8CheckByBankAndPosition) {
    enum Outcome { nothing, next_phase, stop };
    struct Case {
        u8 bank;
        s16 x;
        Outcome outcome;
    };
    // Bank 27 is decided before x 85, since 85 with bank 27 goes to the next phase and not to the
    // stop. Its bound is 120 inclusive and signed: -16 is stored as 0xFFF0 and still counts as
    // below it. With bank 5 the match is exact, so 84 and 86 do nothing.
    const Case cases[] = {{27, 120, next_phase}, {27, 121, nothing}, {27, -16, next_phase}, {27, 85, next_phase},
                          {5, 84, nothing},      {5, 86, nothing},   {5, 85, stop},         {5, 120, nothing}};
    for (const Case& c : cases) {
        scene(0x05);
        set8(hk::player_bank, c.bank);
        set16(rec(8) + hk::x, static_cast<u16>(c.x));
        channel(hk::player + hk::ch0, 0x3000, 4, 4, 4);
        channel(hk::player + hk::ch1, 0x3001, 4, 4, 4);
        channel(hk::player + hk::ch2, 0x3002, 4, 4, 4);
        set8(hk::walk_enabled, 1);
        const std::vector<u8> before = data();
        enter(gm_01_21c0);
        const std::string what = std::to_string(c.bank) + " at " + std::to_string(c.x);
        switch (c.outcome) {
            case nothing: EXPECT_TRUE(changed(before).empty()) << what; break;
            case next_phase:
                // The phase moves by XOR with 0x40: 0x05 becomes 0x45, so the low bits survive.
                EXPECT_EQ(b8(hk::story_state), 0x45) << what;
                EXPECT_EQ(ch(hk::player + hk::ch0), (Ch{0x16D3, 0, 13, 4})) << what;
                EXPECT_EQ(ch(hk::player + hk::ch1), (Ch{0x16D8, 0, 13, 4})) << what;
                EXPECT_EQ(ch(hk::player + hk::ch2), (Ch{0x3002, 4, 4, 4})) << what;
                EXPECT_EQ(ch(rec(8) + hk::ch0), (Ch{0x16DA, 0, 1, 2})) << what;
                EXPECT_EQ(ch(rec(8) + hk::ch1), (Ch{0x16E2, 0, 1, 2})) << what;
                EXPECT_EQ(ch(rec(8) + hk::ch2), (Ch{0x16E8, 0, 1, 2})) << what;
                break;
            case stop:
                // The stop keeps the phase, takes walking away and puts the player on three
                // streams of its own; the phase 1 and phase 2 tests look for the first and the
                // second of them again.
                EXPECT_TRUE(was_entered(gm_01_8822));
                EXPECT_EQ(b8(hk::story_state), 0x05);
                EXPECT_EQ(b8(hk::walk_enabled), 0);
                EXPECT_EQ(ch(hk::player + hk::ch0), (Ch{0x162D, 0, 1, 2}));
                EXPECT_EQ(ch(hk::player + hk::ch1), (Ch{0x1647, 0, 1, 2}));
                EXPECT_EQ(ch(hk::player + hk::ch2), (Ch{0x1657, 0, 1, 2}));
                break;
        }
    }
}

TEST_F(Scene, Record8CheckLateEntries) {
    scene(0x40);
    enter(gm_01_21d1);  // a plain XOR: phase 1 back to 0
    EXPECT_EQ(b8(hk::story_state), 0x00);

    struct Case {
        fn entry;
        Ch ch0, ch1;
    };
    // An entry skips the stores that lie before it. 1:21FC starts behind the store of channel 0's
    // stream, so 0x7777 stays while index, countdown and period are set; 1:2211 does the same one
    // channel on; 1:2230 leaves channels 0 and 1 untouched.
    const Case cases[] = {{gm_01_21fc, {0x7777, 0, 1, 2}, {0x16E2, 0, 1, 2}},
                          {gm_01_2211, {0x7777, 9, 9, 9}, {0x7778, 0, 1, 2}},
                          {gm_01_2230, {0x7777, 9, 9, 9}, {0x7778, 9, 9, 9}}};
    for (const Case& c : cases) {
        scene(0);
        channel(rec(8) + hk::ch0, 0x7777, 9, 9, 9);
        channel(rec(8) + hk::ch1, 0x7778, 9, 9, 9);
        channel(rec(8) + hk::ch2, 0x7779, 9, 9, 9);
        enter(c.entry);
        EXPECT_EQ(ch(rec(8) + hk::ch0), c.ch0);
        EXPECT_EQ(ch(rec(8) + hk::ch1), c.ch1);
        // 1:2230 begins with the store at 2D30, the last byte of channel 2 (stream word at 2D2C,
        // then index, countdown and period), so the period is the field compared for all three
        // entries.
        EXPECT_EQ(ch(rec(8) + hk::ch2).period, 2);
        EXPECT_EQ(ch(rec(8) + hk::ch2).stream, c.entry == gm_01_2230 ? 0x7779 : 0x16E8);
    }
}

// ---- 1:225A phases 1 to 3 ----

TEST_F(Scene, Phase1RestartsSpawnsAndStopsOnTheCue) {
    // Eleven positions; the draw picks the fourth.
    for (u16 k = 0; k < 11; ++k) {
        // An entry of this table is four bytes, x word then y word. With x = 100 + k and y = 50 +
        // k a draw of 3 must give 103 and 53, so a wrong entry or swapped words show.
        set16(static_cast<u16>(0x17A8 + 4 * k), static_cast<u16>(100 + k));
        set16(static_cast<u16>(0x17AA + 4 * k), static_cast<u16>(50 + k));
    }
    const std::vector<u8> positions = get(data_lin(0x17A8), 44);
    struct Case {
        const char* what;
        u16 player, companion;
        u8 record4, countdown;
        bool rows, spawn, stop;
    };
    // The three actions have separate conditions. The rows need the player and the companion idle,
    // the spawn goes by record 4 being 1, and the stop by the companion's channel-0 countdown
    // being 3.
    const Case cases[] = {
        {"the player busy", 0x3000, 0, 1, 3, false, true, true},
        {"the companion busy", 0, 0x3000, 1, 1, false, true, false},
        {"both idle", 0, 0, 0, 3, true, false, false},  // the rows write countdown 1 first
    };
    for (const Case& c : cases) {
        scene(0x40);
        // scene() calls image() again for each case, so the 44 bytes (11 entries of 4) are put
        // back before the run.
        put(data_lin(0x17A8), positions);
        set16(hk::player + hk::ch0, c.player);
        channel(hk::companion + hk::ch0, c.companion, 0, c.countdown, 2);
        set8(rec(4), c.record4);
        script = {3};
        phases(1);
        EXPECT_EQ(ch(hk::companion + hk::ch0).stream == 0x16EE, c.rows) << c.what;
        if (c.rows) {
            EXPECT_EQ(ch(hk::companion + hk::ch1), (Ch{0x16F8, 0, 1, 2}));
            EXPECT_EQ(ch(hk::companion + hk::ch2), (Ch{0x1700, 0, 1, 2}));
            EXPECT_EQ(ch(rec(4) + hk::ch0), (Ch{0x1708, 0, 5, 2}));
            EXPECT_EQ(ch(rec(5) + hk::ch0), (Ch{0x1708, 0, 5, 2}));
        }
        ASSERT_EQ(spawns.size(), c.spawn ? 1u : 0u) << c.what;
        if (c.spawn) {
            EXPECT_EQ(draws, (std::vector<u16>{11}));
            EXPECT_EQ(spawns[0].tmpl, 0x1765);
            EXPECT_EQ(spawns[0].x, 103);
            EXPECT_EQ(spawns[0].y, 53);
            // SI has moved past the entry it read: entry 3 starts at 0x17A8 + 12 and its two words
            // end at + 16.
            EXPECT_EQ(static_cast<u16>(SI), 0x17A8 + 16);
            EXPECT_EQ(static_cast<u16>(CX), 0);
            EXPECT_EQ(static_cast<u16>(BX), 0x1765);
        }
        EXPECT_EQ(was_entered(gm_01_8822), c.stop) << c.what;
        if (c.stop) {
            EXPECT_EQ(ch(hk::player + hk::ch0), (Ch{0x162D, 0, 1, 2}));
        }
    }
}

TEST_F(Scene, Phase2SetsAndTheIndex4Fork) {
    struct Case {
        const char* what;
        u16 player, companion, record6;
        u8 index, record9;
        bool set_a, reaction, set_b;
    };
    // Set A is tried first and needs the player, the companion and record 6 idle. The fork needs
    // an idle player and record 7's channel-0 index at 4; record 9 in state 1 then leads to set B
    // and state 2 to the reaction.
    const Case cases[] = {
        {"the player busy, index 4", 0x3000, 0, 0, 4, 1, false, false, false},
        {"record 6 busy", 0, 0, 0x3000, 0, 1, false, false, false},
        {"all idle", 0, 0, 0, 4, 1, true, false, false},  // set A writes index 0 first
        {"index 4, record 9 in state 2", 0, 0x3000, 0, 4, 2, false, true, false},
        {"index 4, record 9 in state 1", 0, 0x3000, 0, 4, 1, false, false, true},
    };
    for (const Case& c : cases) {
        scene(0x85);
        set16(hk::player + hk::ch0, c.player);
        set16(hk::companion + hk::ch0, c.companion);
        set16(rec(6) + hk::ch0, c.record6);
        set8(rec(7) + hk::ch0 + 2, c.index);
        set8(rec(9), c.record9);
        const std::vector<u8> before = data();
        phases(2);
        if (!c.set_a && !c.reaction && !c.set_b) {
            EXPECT_TRUE(changed(before).empty()) << c.what;
            continue;
        }
        EXPECT_EQ(ch(rec(7) + hk::ch2).stream == 0x1808, c.set_a) << c.what;
        EXPECT_EQ(was_entered(gm_01_8822), c.reaction) << c.what;
        // Set B flips bit 6 as well: 0x85 (phase 2) becomes 0xC5 (phase 3) with the low bits kept.
        EXPECT_EQ(b8(hk::story_state), c.set_b ? 0xC5 : 0x85) << c.what;
        if (c.set_a) {
            EXPECT_EQ(ch(hk::companion + hk::ch0), (Ch{0x17D4, 0, 1, 2}));
            EXPECT_EQ(ch(rec(6) + hk::ch1), (Ch{0x1801, 0, 11, 2}));
            EXPECT_EQ(ch(rec(7) + hk::ch0), (Ch{0x17F7, 0, 11, 2}));
        }
        if (c.reaction) {
            EXPECT_EQ(ch(hk::player + hk::ch1), (Ch{0x1647, 0, 1, 2}));
        }
        if (c.set_b) {
            EXPECT_EQ(ch(hk::companion + hk::ch0), (Ch{0x1829, 0, 2, 2}));
            EXPECT_EQ(ch(hk::companion + hk::ch2), (Ch{0x1853, 0, 2, 2}));
            EXPECT_EQ(ch(rec(6) + hk::ch1), (Ch{0x1819, 0, 2, 2}));
            EXPECT_EQ(ch(rec(7) + hk::ch2), (Ch{0x1821, 0, 2, 2}));
        }
    }
}

TEST_F(Scene, Phase3ClosesTheRightScrollAndStartsRecords9And3) {
    struct Case {
        u16 al;
        u8 record3;
        u16 companion;
        bool acts;
    };
    // AL 0 and 4 act like 3, so phase 3 is what remains once 1 and 2 are picked out. Record 3 must
    // be non-zero and the companion idle; with either missing nothing is written.
    const Case cases[] = {{3, 1, 0, true}, {3, 0, 0, false}, {3, 2, 0x3000, false}, {0, 1, 0, true}, {4, 3, 0, true}};
    for (const Case& c : cases) {
        scene(0xC0);
        set8(rec(3), c.record3);
        set16(hk::companion + hk::ch0, c.companion);
        const std::vector<u8> before = data();
        phases(c.al);
        if (!c.acts) {
            EXPECT_TRUE(changed(before).empty()) << c.al;
            continue;
        }
        EXPECT_EQ(w16(hk::right_limit), 999) << c.al;
        EXPECT_TRUE(was_entered(gm_01_8822));
        EXPECT_EQ(ch(hk::player + hk::ch0), (Ch{0x1867, 0, 1, 2}));
        EXPECT_EQ(ch(hk::player + hk::ch1), (Ch{0x1897, 0, 1, 2}));
        EXPECT_EQ(ch(hk::player + hk::ch2), (Ch{0x18C3, 0, 1, 2}));
        EXPECT_EQ(ch(rec(9) + hk::ch0), (Ch{0x1A2E, 0, 1, 2}));
        EXPECT_EQ(ch(rec(3) + hk::ch0), (Ch{0x1A2E, 0, 1, 2}));
    }
}

TEST_F(Scene, PhaseLateEntries) {
    scene(0x80);
    channel(rec(6) + hk::ch1, 0x7777, 9, 9, 9);
    enter(gm_01_247a);
    // The entry lies behind the phase flip and behind the store of this channel's stream, so
    // 0x7777 and the phase byte stay while index, countdown and period are set.
    EXPECT_EQ(ch(rec(6) + hk::ch1), (Ch{0x7777, 0, 2, 2}));
    EXPECT_EQ(b8(hk::story_state), 0x80);

    scene(0xC0);
    set8(hk::walk_enabled, 1);
    // 1:250D lies behind both the store to right_limit and the call of 1:8822, so the limit keeps
    // its marker and walk_enabled its 1 while the player's channel is still set.
    enter(gm_01_250d);
    EXPECT_EQ(w16(hk::player + hk::ch0), 0x1867);
    EXPECT_EQ(w16(hk::right_limit), 0x2222);
    EXPECT_EQ(b8(hk::walk_enabled), 1);
    EXPECT_FALSE(was_entered(gm_01_8822));
}

// ---- entries ----

TEST_F(Scene, EntriesEndAsTheirRuns) {
    // Every entry lies in the routine's own frame (the hook's jumps leave the stack as on entry)
    // and reads only memory on its way to its first event, but for 1:2325's test of the phase in AL.
    auto at = [](u16 label, fn entry, const char* takes, const char* first) {
        // `first` is the event an entry must reach first, a store with its address and width or a
        // call, which pins the label to its place in the routine.
        return EntryCase{label, entry, 1, nullptr, Place{0, takes, "none", first}};
    };
    // 0x2C5C is the stream of the companion's channel 0, 33 bytes (one record) after the player's
    // at 0x2C3B.
    const char* companion0 = "store ds:2c5c word";
    const char* stop = "call 8822";
    const std::vector<EntryFixture> fixtures = {
        {[] { set8(hk::panel_enabled, 1); },
         gm_01_20cd,
         0x20cd,
         {at(0x20f7, gm_01_20f7, "none", companion0), at(0x2101, gm_01_2101, "none", companion0),
          at(0x210b, gm_01_210b, "none", companion0), at(0x2115, gm_01_2115, "none", companion0)}},
        {[] {
             set8(hk::player_bank, 27);
             set16(rec(8) + hk::x, 100);
         },
         gm_01_21c0,
         0x21c0,
         {at(0x21d1, gm_01_21d1, "none", "store ds:35ca byte"), at(0x21fc, gm_01_21fc, "none", "store ds:2d24 byte"),
          at(0x2211, gm_01_2211, "none", "store ds:2d29 byte"), at(0x2230, gm_01_2230, "none", "store ds:2d30 byte")}},
        {[] { set16(rec(8) + hk::x, 85); },
         gm_01_21c0,
         0x21c0,
         {at(0x2238, gm_01_2238, "none", stop), at(0x2242, gm_01_2242, "none", stop)}},
        {[this] {
             set8(rec(4), 1);
             script = {6};
         },
         gm_01_225a,
         0x225a,
         {at(0x2261, gm_01_2261, "none", companion0), at(0x2299, gm_01_2299, "none", "store ds:2c66 word")},
         1},
        {[] {
             // The same entry 1:2261 as above now meets a busy companion with countdown 3, so its
             // first event is the stop and not the rows.
             channel(hk::companion + hk::ch0, 0x3000, 0, 3, 2);
             set8(hk::walk_enabled, 1);
         },
         gm_01_225a,
         0x225a,
         {at(0x2261, gm_01_2261, "none", stop), at(0x230d, gm_01_230d, "none", stop)},
         1},
        {[] {},
         gm_01_225a,
         0x225a,
         {at(0x2325, gm_01_2325, "AL=02", companion0), at(0x232c, gm_01_232c, "none", companion0),
          at(0x2336, gm_01_2336, "none", companion0), at(0x2340, gm_01_2340, "none", companion0),
          at(0x234a, gm_01_234a, "none", companion0)},
         2},
        {[] {
             // The busy companion keeps set A out; index 4 with record 9 at 1 then leads to set B,
             // whose first store is the phase byte at 35CA.
             set16(hk::companion + hk::ch0, 0x3000);
             set8(rec(7) + hk::ch0 + 2, 4);
             set8(rec(9), 1);
         },
         gm_01_225a,
         0x225a,
         {at(0x2336, gm_01_2336, "none", "store ds:35ca byte"), at(0x2411, gm_01_2411, "none", "store ds:35ca byte"),
          at(0x241b, gm_01_241b, "none", "store ds:35ca byte"), at(0x247a, gm_01_247a, "none", "store ds:2ce7 byte")},
         2},
        {[] {
             set16(rec(6) + hk::ch0, 0x3000);
             set8(rec(7) + hk::ch0 + 2, 4);
         },
         gm_01_225a,
         0x225a,
         {at(0x2340, gm_01_2340, "none", stop), at(0x2411, gm_01_2411, "none", stop),
          at(0x24df, gm_01_24df, "none", stop)},
         2},
        {[] { set8(rec(3), 1); },
         gm_01_225a,
         0x225a,
         {at(0x2325, gm_01_2325, "AL=03", "store ds:358f word"), at(0x24f6, gm_01_24f6, "none", "store ds:358f word"),
          at(0x250a, gm_01_250a, "none", stop), at(0x250d, gm_01_250d, "none", "store ds:2c3b word")},
         3},
    };
    check_entries(fixtures);
}

}  // namespace
