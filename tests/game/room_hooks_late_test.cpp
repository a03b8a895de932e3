// The hooks 1:CFD2 to 1:D578: the four-stage sequence with its release burst, the scripted walk
// and slide, the companion's take-over beside the player, the dwell reaction with its burst;
// each routine's entries against its head's run.
#include <functional>
#include <string>

#include "room_hooks_fixture.h"

using namespace test;
using namespace gm;

namespace {

using hk::rec;

// Runs four room hooks, 1:CFD2, 1:D114, 1:D36C and 1:D41C, and compares the game memory they leave
// with expected records, streams and variables. A test rebuilds the machine with image(), pokes
// the records its hook looks at, runs pass() and reads the data segment back together with the
// recorded spawns, draws and polls. The poking has to follow image(), which zeroes the records and
// clears those lists. Several passes on one image carry state over, since nothing but the hook
// runs between them. The closing test enters the same hooks at inner labels and compares each with
// the run from its head.
class LateHooks : public HookMachine {};

// ---- 1:CFD2 the four stages ----

class Stages : public HookMachine {
protected:
    // The marker active; records 6 to 9 on the given (state, frame) pairs.
    void stages(std::initializer_list<std::pair<u8, u8>> figures) {
        // Rebuilding here makes each call start clean, so records 6 to 9 that the list leaves out
        // stay in state 0 and their stages do not hold.
        image();
        set8(rec(11), 1);
        int r = 6;
        for (auto [state, frame] : figures) {
            set8(rec(r), state);
            set8(rec(r) + hk::frame, frame);
            ++r;
        }
    }
    void stage_pass() { pass(gm_01_cfd2, 0xcfd2); }
    // Records 13 to 16 show the result of the four stages: 13 to 15 go to 1 when their stage holds
    // and to 3 when it does not, while record 16 goes between 0 and 1.
    static std::vector<u8> states() { return {b8(rec(13)), b8(rec(14)), b8(rec(15)), b8(rec(16))}; }
    static std::vector<u16> marker() { return {w16(rec(11) + hk::x), w16(rec(11) + hk::y)}; }
};

// The stages hold as a chain: record 6 at frame 30, record 7 at 27, record 8 at 34, record 9 at
// 14, each in state 1. The marker takes the place that belongs to the number of stages reached,
// and reaching the fourth leaves it where the third put it.
TEST_F(Stages, TheMarkerFollowsTheStagesThatHold) {
    struct Case {
        const char* what;
        std::initializer_list<std::pair<u8, u8>> figures;
        std::vector<u8> states;
        std::vector<u16> marker;
    };
    // Near misses pin the comparison. 0x9E is frame 30 with bit 7 set and does not count, record 8
    // on the right frame but in state 3 does not count, and record 9 at frame 13 is one short of
    // 14.
    const Case cases[] = {
        {"none", {{1, 29}}, {3, 3, 3, 0}, {257, 163}},
        {"frame 30 mirrored", {{1, 0x9E}}, {3, 3, 3, 0}, {257, 163}},
        {"record 6", {{1, 30}}, {1, 3, 3, 0}, {74, 153}},
        {"records 6 and 7, record 8 in state 3", {{1, 30}, {1, 27}, {3, 34}}, {1, 1, 3, 0}, {34, 188}},
        {"records 6 to 8", {{1, 30}, {1, 27}, {1, 34}, {1, 13}}, {1, 1, 1, 0}, {273, 188}},
        {"all four", {{1, 30}, {1, 27}, {1, 34}, {1, 14}}, {1, 1, 1, 1}, {273, 188}},
    };
    for (const Case& c : cases) {
        stages(c.figures);
        stage_pass();
        EXPECT_EQ(states(), c.states) << c.what;
        EXPECT_EQ(marker(), c.marker) << c.what;
        EXPECT_EQ(b8(rec(11)), 1) << c.what;  // the release comes on the next pass
        EXPECT_TRUE(spawns.empty()) << c.what;
    }
    // A stage that no longer holds falls back in the same pass.
    stages({{1, 30}, {1, 27}});
    stage_pass();
    // Frame 26 breaks the second stage alone, so the marker returns from (34, 188) to the first
    // stage's place (74, 153).
    set8(rec(7) + hk::frame, 26);
    stage_pass();
    EXPECT_EQ(states(), (std::vector<u8>{1, 3, 3, 0}));
    EXPECT_EQ(marker(), (std::vector<u16>{74, 153}));
}

// The release: the marker goes, five streams start, four class bits clear, and six figures
// come at the six places with countdowns 12 to 27, the loop polling five times.
TEST_F(Stages, TheReleaseBurst) {
    stages({{1, 30}});
    // Record 16 in state 1 is what a previous pass leaves when all four stages hold; with the
    // marker still active it selects the release instead of a new look at the stages.
    set8(rec(16), 1);
    // The six places are pairs of words, x then y, four bytes apart from 0xB3C2. Distinct values
    // such as (80, 102) for k = 2 show that each spawn got its own pair.
    for (u16 k = 0; k < 6; ++k) {
        set16(static_cast<u16>(0xB3C2 + 4 * k), static_cast<u16>(40 * k));
        set16(static_cast<u16>(0xB3C4 + 4 * k), static_cast<u16>(100 + k));
    }
    // The template takes nine bytes, so its MotionBlock follows directly at 0xB39F. Bit 7 of the
    // flags is clear, which keeps the spawn from being treated as optional.
    tmpl(0xB396, 0x01, 0xB39F);
    // All bits are set beforehand so that 0xFD afterwards proves bit 1 was cleared and the other
    // seven were left alone.
    for (u16 at : {0x5379, 0x537F, 0x5381, 0x536F}) set8(at, 0xFF);
    count_polls();
    stage_pass();
    // The counting clock is taken out before the checks and the later pass, so that their clock
    // readings cannot add to the count.
    dos_clock_hook = [] { return 0.0; };
    EXPECT_EQ(polls, 5);
    EXPECT_EQ(b8(rec(11)), 0);
    for (int r = 12; r <= 16; ++r) EXPECT_EQ(ch(rec(r) + hk::ch0), (Ch{0x1A2E, 0, 18, 1})) << r;
    for (u16 at : {0x5379, 0x537F, 0x5381, 0x536F}) EXPECT_EQ(b8(at), 0xFD) << at;
    ASSERT_EQ(spawns.size(), 6u);
    for (u16 k = 0; k < 6; ++k) {
        EXPECT_EQ(spawns[k].tmpl, 0xB396);
        EXPECT_EQ(spawns[k].x, 40 * k);
        EXPECT_EQ(spawns[k].y, 100 + k);
        // The three countdown bytes of the block are rewritten before each spawn: 12, 15, 18, 21,
        // 24, 27.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(spawns[k].countdowns[i], 12 + 3 * k) << k;
        EXPECT_TRUE(spawns[k].made);
    }
    EXPECT_EQ(b8(0xB39F + 16), 27);  // the block keeps the last countdown
    // The last stores go into the freed record 11: the spawn's AX and the template.
    EXPECT_EQ(w16(rec(11) + hk::x), spawns[5].record);
    EXPECT_EQ(w16(rec(11) + hk::y), 0xB396);
    EXPECT_EQ(states(), (std::vector<u8>{0, 0, 0, 1}));  // records 13 to 15 as they were

    // From then on only the two stores, with the AX and BX the pass brings.
    const std::vector<u8> before = data();
    // Record 16 is still in state 1 here, so it is the marker's state 0 that prevents a second
    // release. pass() loads BX with the hook's offset, which is why 0xCFD2 turns up in the y word.
    pass(gm_01_cfd2, 0xcfd2, 0x1234);
    EXPECT_EQ(w16(rec(11) + hk::x), 0x1234);
    EXPECT_EQ(w16(rec(11) + hk::y), 0xCFD2);
    for (u16 at : changed(before)) EXPECT_TRUE(at >= rec(11) + hk::x && at < rec(11) + hk::x + 4) << at;
}

// A refused spawn does not end the loop: the six attempts and five polls take place as with free
// records.
TEST_F(Stages, AReleaseWithoutFreeRecords) {
    stages({});
    set8(rec(16), 1);
    fill_records(2);
    // fill_records(2) has already put records 11 and 16 in state 1; the marker is named again
    // because the release depends on it.
    set8(rec(11), 1);
    count_polls();
    stage_pass();
    dos_clock_hook = [] { return 0.0; };
    EXPECT_EQ(polls, 5);
    EXPECT_EQ(spawns.size(), 6u);
    EXPECT_EQ(spawns_made(), 0);
    // The template's x word, at +3, keeps the x of the last place, k = 5, at 0xB3C2 + 4 * 5.
    EXPECT_EQ(w16(0xB396 + 3), w16(0xB3C2 + 20));
}

// ---- 1:D114 the scripted walk, the slide and record 5's contact ----

class ScriptedWalk : public HookMachine {
protected:
    // The player starts 30 x 40 with walking, panel and zones on, so that a hook switching them
    // off is visible. Bank 0xFF with frame 0 stays clear of the slide and of the contact's exempt
    // poses.
    void walk(s16 x, s16 y, u8 bank = 0xFF, u8 frame = 0) {
        image();
        put(hk::player, x, y, 30, 40);
        set8(hk::player_bank, bank);
        set8(hk::player + hk::frame, frame);
        set8(hk::walk_enabled, 1);
        set8(hk::panel_enabled, 1);
        set8(hk::zones_enabled, 1);
        set16(rec(5) + hk::ch0, 0x3000);  // busy: no set-up of records 2 to 5
    }
    void walk_pass() { pass(gm_01_d114, 0xd114); }
};

TEST_F(ScriptedWalk, ThePassAboveRow125OnlySwitchesTheListOff) {
    walk(250, 124);
    const std::vector<u8> before = data();
    walk_pass();
    // The whole segment is compared, so one stray store would fail this. The block bytes that
    // pass() clears are zero already and do not show up.
    EXPECT_EQ(changed(before), (std::vector<u16>{hk::listing_disabled}));
    EXPECT_EQ(b8(hk::listing_disabled), 1);
}

TEST_F(ScriptedWalk, TheWalkToTheArrivalPoint) {
    walk(197, 125);
    // Marks in two words the set-up must not write: 0xAC lies inside the second cue, and 0xB0 is
    // the first word past its ten bytes. Both are read back unchanged below.
    set16(0x00AC, 0x7777);
    set16(0x00B0, 0x8888);
    channel(hk::player + hk::ch0, 0x3000, 5, 5, 5);
    walk_pass();
    EXPECT_TRUE(was_entered(gm_01_0f5f));
    EXPECT_NE(w16(hk::walk_steps), 0);
    for (u16 at : {hk::walk_enabled, hk::panel_enabled, hk::zones_enabled}) EXPECT_EQ(b8(at), 0);
    // The target keeps x at +2 and y at +4 as a record does, and walk_target receives its address,
    // not a position.
    EXPECT_EQ(w16(hk::scripted_target + 2), 212);
    EXPECT_EQ(w16(hk::scripted_target + 4), 144);
    EXPECT_EQ(w16(hk::walk_target), 0x1A36);
    EXPECT_EQ(w16(0x0AD7), 0xB479);
    EXPECT_EQ(w16(0x0ADC), 0xB487);
    EXPECT_EQ(w16(0x0AE1), 0xB490);
    // Each cue begins with a record's offset: 0x2CD0 is record 6, and 0x2C4C in the next one is
    // the companion.
    const std::vector<u16> cue0 = {w16(0x9C), w16(0x9E), w16(0xA0), w16(0xA2), w16(0xA4)};
    EXPECT_EQ(cue0, (std::vector<u16>{0x2CD0, 0x0211, 0xB499, 0xB4AB, 0xB4BC}));
    const std::vector<u16> cue1 = {w16(0xA6), w16(0xA8), w16(0xAA), w16(0xAC), w16(0xAE), w16(0xB0)};
    EXPECT_EQ(cue1, (std::vector<u16>{0x2C4C, 0x0201, 0xB3EA, 0x7777, 0, 0x8888}));
    // Without control nothing but the list.
    walk(197, 125);
    set8(hk::walk_enabled, 0);
    const std::vector<u8> before = data();
    walk_pass();
    EXPECT_EQ(changed(before), (std::vector<u16>{hk::listing_disabled}));
}

// The expected steps fit (x - 37) / 4 capped at 10: from 80, 43 / 4 gives 10; from 44, 7 / 4 gives
// 1; from 41, 4 / 4 gives 1 and lands on 40. The cap keeps 81 at 10 as well.
TEST_F(ScriptedWalk, TheSlideOnBank24Frame47) {
    struct Case {
        s16 x, after;
    };
    for (const Case& c : {Case{196, 186}, Case{100, 90}, Case{81, 71}, Case{80, 70}, Case{44, 43}, Case{41, 40}}) {
        walk(c.x, 130, 24, 0x2F);
        walk_pass();
        EXPECT_EQ(s16at(hk::player + hk::x), c.after) << c.x;
        EXPECT_EQ(w16(hk::player + hk::ch0), 0) << c.x;
    }
    // At x 40 the slide is over: the player stays and streams start on the first and third
    // channels. The values put in the second channel show that it is left alone.
    walk(40, 130, 24, 0x2F);
    channel(hk::player + hk::ch1, 0x3000, 5, 5, 5);
    walk_pass();
    EXPECT_EQ(s16at(hk::player + hk::x), 40);
    EXPECT_EQ(ch(hk::player + hk::ch0), (Ch{0xB3E0, 0, 1, 2}));
    EXPECT_EQ(ch(hk::player + hk::ch1), (Ch{0x3000, 5, 5, 5}));
    EXPECT_EQ(ch(hk::player + hk::ch2), (Ch{0xB3E5, 0, 1, 2}));
    // 1:D1E9 slides whatever x it finds: 37 to 40 stay, below 37 the unsigned quarter caps at 10.
    for (const Case& c : {Case{40, 40}, Case{37, 37}, Case{36, 26}}) {
        walk(c.x, 130, 24, 0x2F);
        enter(gm_01_d1e9);
        EXPECT_EQ(s16at(hk::player + hk::x), c.after) << c.x;
    }
}

TEST_F(ScriptedWalk, RecordsTwoToFiveRestartWhileRecord5IsIdle) {
    walk(100, 130);
    // Record 5's first stream word is the gate for all four records. The restart fills it with
    // 0xB429, so a running stream holds back the next restart.
    set16(rec(5) + hk::ch0, 0);
    walk_pass();
    EXPECT_EQ(ch(hk::companion + hk::ch0), (Ch{0xB3E7, 0, 7, 2}));
    EXPECT_EQ(ch(rec(3) + hk::ch0), (Ch{0xB3EC, 0, 1, 2}));
    EXPECT_EQ(ch(rec(3) + hk::ch1), (Ch{0xB3FB, 0, 1, 2}));
    EXPECT_EQ(ch(rec(3) + hk::ch2), (Ch{0xB40A, 0, 1, 2}));
    EXPECT_EQ(ch(rec(5) + hk::ch0), (Ch{0xB429, 0, 9, 1}));
    EXPECT_EQ(ch(rec(5) + hk::ch1), (Ch{0xB445, 0, 9, 1}));
    EXPECT_EQ(ch(rec(5) + hk::ch2), (Ch{0xB460, 0, 9, 1}));
    EXPECT_EQ(ch(rec(4) + hk::ch0), (Ch{0xB419, 0, 11, 2}));
    // Record 4 starts last, with countdown 11 against 7, 1 and 9 for records 2, 3 and 5.
    EXPECT_EQ(ch(rec(4) + hk::ch1), (Ch{0xB41F, 0, 11, 2}));
    EXPECT_EQ(ch(rec(4) + hk::ch2), (Ch{0xB424, 0, 11, 2}));
    // At x 40 or less nothing happens there.
    walk(40, 130);
    set16(rec(5) + hk::ch0, 0);
    walk_pass();
    EXPECT_EQ(w16(rec(5) + hk::ch0), 0);
}

// Contact is an overlap in x alone: record 5 covers 100 to 119, so a player 30 wide at 70 ends at
// 99 and misses, 71 touches, 119 touches and 120 misses. The rows lie far apart, y 0 against 125,
// and the contact still counts.
TEST_F(ScriptedWalk, Record5ContactStopsThePlayer) {
    struct Case {
        s16 x;
        u8 bank, frame;
        bool stop;
    };
    // Record 5 in state 1 at x 100, 20 wide; the player 30 wide.
    const Case cases[] = {{70, 0xFF, 0, false}, {71, 0xFF, 0, true},  {119, 0xFF, 0, true},   {120, 0xFF, 0, false},
                          {90, 9, 0x82, false}, {90, 9, 0x83, false}, {90, 9, 0x80, true},    {90, 9, 0x81, true},
                          {90, 9, 0x84, true},  {90, 20, 0x82, true}, {90, 0xFF, 0x2F, false}};
    for (const Case& c : cases) {
        walk(c.x, 125, c.bank, c.frame);
        set8(rec(5), 1);
        put(rec(5), 100, 0, 20, 10);
        // Steps and target are given values first so that their clearing can be seen.
        set16(hk::walk_steps, 4);
        set16(hk::walk_target, 0x1A36);
        channel(hk::player + hk::ch1, 0x3001, 5, 5, 5);
        walk_pass();
        EXPECT_EQ(b8(hk::walk_enabled) == 0, c.stop) << c.x << " " << int(c.bank) << " " << int(c.frame);
        if (!c.stop) continue;
        EXPECT_EQ(b8(hk::panel_enabled), 0);
        EXPECT_EQ(b8(hk::zones_enabled), 0);
        EXPECT_EQ(w16(hk::walk_steps), 0);
        EXPECT_EQ(w16(hk::walk_target), 0);
        EXPECT_EQ(w16(hk::player + hk::y), 130);
        EXPECT_EQ(ch(hk::player + hk::ch0), (Ch{0xB3DA, 0, 1, 2}));
        // Only the stream word of the second channel is cleared; its index, countdown and period
        // stay.
        EXPECT_EQ(ch(hk::player + hk::ch1), (Ch{0, 5, 5, 5}));
        EXPECT_EQ(w16(hk::player + hk::ch2), 0);
    }
}

// ---- 1:D36C the take-over beside the player ----

TEST_F(LateHooks, CompanionTakeOverBesideThePlayer) {
    struct Case {
        u8 state;
        s16 y;
        u8 walk, pstate;
        bool take;
        bool depth;
    };
    const Case cases[] = {{3, 120, 1, 1, true, false},
                          {3, 130, 1, 2, true, true},
                          {3, 131, 1, 3, false, true},
                          {2, 120, 1, 1, false, false},
                          {3, 120, 0, 1, false, false}};
    for (const Case& c : cases) {
        image();
        set8(hk::companion, c.state);
        set8(hk::player, c.pstate);
        put(hk::player, 100, c.y, 20, 40);
        set8(hk::walk_enabled, c.walk);
        // The 9 here and the 7 below are marks that tell a store from no store.
        set8(0x4D94, 9);
        set16(hk::companion + hk::extra10, 7);
        channel(hk::companion + hk::ch0, 0x3000, 5, 6, 7);
        pass(gm_01_d36c, 0xd36c);
        EXPECT_EQ(w16(hk::companion + hk::extra10), c.depth ? 200 : 7) << c.y;
        if (!c.take) {
            EXPECT_EQ(b8(0x4D94), 9) << c.y;
            continue;
        }
        EXPECT_EQ(b8(0x4D94), 0);
        for (u16 at : {hk::walk_enabled, hk::panel_enabled, hk::zones_enabled}) EXPECT_EQ(b8(at), 0);
        EXPECT_EQ(w16(hk::companion + hk::x), 228);
        // The companion's row follows the player's: 120 gives 14 and 130 gives 24.
        EXPECT_EQ(s16at(hk::companion + hk::y), c.y - 106);
        EXPECT_EQ(ch(hk::player + hk::ch0), (Ch{0xB4EE, 0, 1, 1}));
        EXPECT_EQ(ch(hk::player + hk::ch1), (Ch{0xB4FA, 0, 1, 1}));
        EXPECT_EQ(ch(hk::player + hk::ch2), (Ch{0xB503, 0, 1, 1}));
        // The companion's channel gets a new stream word but keeps index, countdown and period,
        // whereas the player's three channels are set in full.
        EXPECT_EQ(ch(hk::companion + hk::ch0), (Ch{0xB4CD, 5, 6, 7}));
        EXPECT_EQ(w16(hk::companion + hk::ch1), 0xB4D4);
        EXPECT_EQ(w16(hk::companion + hk::ch2), 0xB4E1);
        // The next pass finds walking off.
        const std::vector<u8> before = data();
        pass(gm_01_d36c, 0xd36c);
        EXPECT_TRUE(changed(before).empty());
    }
}

// ---- 1:D41C the dwell reaction ----

class Dwell : public HookMachine {
protected:
    // The defaults put the player inside the spot, in the middle of its rows. Record 3 is made
    // busy so that the stream chosen at the floor does not interfere; a test of that choice must
    // set its word back to 0.
    void dwell(s16 counter, s16 x = 80, s16 y = 122) {
        image();
        set8(hk::companion, 1);
        set16(hk::dwell_counter, static_cast<u16>(counter));
        put(hk::player, x, y, 20, 40);
        set16(rec(3) + hk::ch0, 0x3000);
    }
    void dwell_pass() { pass(gm_01_d41c, 0xd41c); }
    static s16 counter() { return s16at(hk::dwell_counter); }
};

// The spot is x up to 80 and rows 118 to 126. The x compare is signed, so -300 is inside. One pass
// moves the count by one, 5 to 6 inside and 5 to 4 outside, and the box is written either way.
TEST_F(Dwell, TheSpotAndTheBox) {
    struct Case {
        s16 x, y;
        bool in;
    };
    const Case cases[] = {{80, 118, true},  {80, 126, true},  {81, 122, false},
                          {80, 117, false}, {80, 127, false}, {-300, 122, true}};
    for (const Case& c : cases) {
        dwell(5, c.x, c.y);
        dwell_pass();
        EXPECT_EQ(counter(), c.in ? 6 : 4) << c.x << "," << c.y;
        EXPECT_EQ(rect(), (std::vector<u16>{190, 0, 261, 158}));
    }
    // The companion in another state: nothing of it runs.
    for (u8 state : {u8{0}, u8{3}}) {
        dwell(5);
        set8(hk::companion, state);
        dwell_pass();
        EXPECT_EQ(counter(), 5);
        EXPECT_EQ(rect(), (std::vector<u16>{0, 0, 0, 0}));
    }
}

// From -20 the player in the spot: the 20th pass brings the count to 0 and starts 0xB526.
TEST_F(Dwell, FromTheFloorThe20thPassReacts) {
    dwell(-20);
    for (int p = 1; p <= 20; ++p) {
        dwell_pass();
        EXPECT_EQ(counter(), -20 + p);
        EXPECT_EQ(w16(hk::companion + hk::ch0) == 0xB526, p == 20) << p;
    }
    EXPECT_EQ(ch(hk::companion + hk::ch0), (Ch{0xB526, 0, 1, 4}));
    EXPECT_EQ(ch(rec(3) + hk::ch0), (Ch{0xB533, 0, 1, 2}));
    // The count caps at 100 and the stream is not started again while it runs.
    set16(hk::dwell_counter, 100);
    // Index 9 is a mark: starting the stream again would put it back to 0.
    set8(hk::companion + hk::ch0 + 2, 9);
    dwell_pass();
    EXPECT_EQ(counter(), 100);
    EXPECT_EQ(b8(hk::companion + hk::ch0 + 2), 9);
}

TEST_F(Dwell, AwayFromTheSpotDownToTheFloor) {
    // The count goes from 1 to 0 outside the spot, which ends the reaction and drops it straight
    // to -20, so coming back takes the full 20 passes again.
    dwell(1, 200);
    set16(hk::companion + hk::ch0, 0xB526);
    dwell_pass();
    EXPECT_EQ(counter(), -20);
    EXPECT_EQ(ch(hk::companion + hk::ch0), (Ch{0xB531, 0, 1, 4}));
    EXPECT_EQ(ch(rec(3) + hk::ch0), (Ch{0xB535, 0, 1, 2}));  // busy now: no third stream
    dwell_pass();
    EXPECT_EQ(counter(), -20);  // -21, then back to the floor

    // One count higher the pass only subtracts: 2 becomes 1 and record 3 keeps its stream.
    dwell(2, 200);
    dwell_pass();
    EXPECT_EQ(counter(), 1);
    EXPECT_EQ(w16(rec(3) + hk::ch0), 0x3000);

    // At the floor an idle record 3 gets a stream by the player's side of x 230.
    struct Case {
        s16 x;
        u8 frame;
        u16 stream;
    };
    // Below 230 the stream is 0xB520 and frame 8 needs none; from 230 on it is 0xB523 and frame 10
    // needs none.
    for (const Case& c : {Case{229, 10, 0xB520}, Case{229, 8, 0}, Case{230, 8, 0xB523}, Case{230, 10, 0}}) {
        dwell(-20, c.x);
        set16(rec(3) + hk::ch0, 0);
        set8(rec(3) + hk::frame, c.frame);
        dwell_pass();
        EXPECT_EQ(w16(rec(3) + hk::ch0), c.stream) << c.x << " " << int(c.frame);
        if (c.stream) {
            EXPECT_EQ(ch(rec(3) + hk::ch0), (Ch{c.stream, 0, 1, 2}));
        }
    }
}

// The burst needs record 9 in state 1 and index 8 or more; 0x80 does not count as large, and
// frames 30 and 36 hold it back. The companion is in state 0 here, so the burst does not depend on
// the dwell part.
TEST_F(Dwell, Record9Bursts) {
    struct Case {
        u8 state, frame, index;
        bool burst;
    };
    const Case cases[] = {{1, 5, 8, true},   {1, 5, 7, false},  {1, 5, 0x80, false},
                          {1, 30, 9, false}, {1, 36, 9, false}, {2, 5, 9, false}};
    for (const Case& c : cases) {
        image();
        set8(rec(9), c.state);
        set8(rec(9) + hk::frame, c.frame);
        set8(rec(9) + hk::ch0 + 2, c.index);
        put(hk::player, 100, 90, 20, 40);
        // Each spawn uses three draws. The first moves x: 100 + 4 + 0 gives 104 and 100 + 4 + 23
        // gives 127. The other two are constant, so y and frame are the same for the ten spawns.
        for (int i = 0; i < 10; ++i) script.insert(script.end(), {static_cast<u16>(i % 2 ? 23 : 0), 46, 3});
        count_polls();
        dwell_pass();
        dos_clock_hook = [] { return 0.0; };
        ASSERT_EQ(spawns.size(), c.burst ? 10u : 0u) << int(c.frame) << " " << int(c.index);
        if (!c.burst) continue;
        EXPECT_EQ(polls, 9);
        EXPECT_EQ(draws.size(), 30u);
        for (size_t i = 0; i < 10; ++i) {
            EXPECT_EQ(spawns[i].tmpl, 0xB539);
            EXPECT_EQ(spawns[i].x, i % 2 ? 127 : 104);
            EXPECT_EQ(spawns[i].y, 137);
            EXPECT_EQ(spawns[i].frame, 40);
        }
        EXPECT_EQ(static_cast<u16>(CX), 0);
    }
    // A full table: the burst still makes its 30 draws.
    image();
    fill_records();
    set8(rec(9), 1);
    set8(rec(9) + hk::ch0 + 2, 8);
    dwell_pass();
    EXPECT_EQ(draws.size(), 30u);
    EXPECT_EQ(spawns_made(), 0);
}

// ---- entries ----

TEST_F(LateHooks, EntriesEndAsTheirRuns) {
    // Every entry lies in the hook's frame, the frame loop's return offset on top, and reads no
    // register on its way to its first event.
    const NotStated kSlideUnnamed = not_stated("the comments give the distance the slide moves, no register for it");
    // The cases differ in label, function, register list and first event alone. The event strings
    // carry literal offsets: rec(n) is 0x2C0A + 33 * n, so 2d75 is record 11's state and 2db7
    // record 13's.
    auto at = [](u16 label, fn entry, RegList sets, const char* first) {
        return EntryCase{label, entry, 1, nullptr, Place{0, "none", sets, first}};
    };
    const std::vector<EntryFixture> fixtures = {
        {[] {
             // With record 16 set the run goes to the release, whose first store frees the marker.
             // The next fixture leaves it at 0, and the same entry 1:CFDC then begins with record
             // 13's state.
             set8(rec(11), 1);
             set8(rec(16), 1);
         },
         gm_01_cfd2,
         0xcfd2,
         {at(0xcfdc, gm_01_cfdc, "none", "store ds:2d75 byte"), at(0xcfe6, gm_01_cfe6, "none", "store ds:2d75 byte")}},
        {[] {
             set8(rec(11), 1);
             set8(rec(6), 1);
             set8(rec(6) + hk::frame, 30);
         },
         gm_01_cfd2,
         0xcfd2,
         {at(0xcfdc, gm_01_cfdc, "none", "store ds:2db7 byte"), at(0xd09c, gm_01_d09c, "none", "store ds:2db7 byte")}},
        {[] {
             put(hk::player, 200, 130, 30, 40);
             set8(hk::walk_enabled, 1);
         },
         gm_01_d114,
         0xd114,
         {at(0xd123, gm_01_d123, "none", "store ds:3594 byte"), at(0xd135, gm_01_d135, "none", "store ds:3594 byte")}},
        {[] {
             // Walking is left off, and the first store is still the player's x: the slide does
             // not need control.
             put(hk::player, 100, 130, 30, 40);
             set8(hk::player_bank, 24);
             set8(hk::player + hk::frame, 0x2F);
         },
         gm_01_d114,
         0xd114,
         {at(0xd1a7, gm_01_d1a7, kSlideUnnamed, "store ds:2c2d word"),
          at(0xd1e9, gm_01_d1e9, kSlideUnnamed, "store ds:2c2d word")}},
        {[] {
             // Record 5 overlaps the player but its stream word is 0, so the restart of records 2
             // to 5 comes first, beginning with the companion's channel at 2c5c.
             put(hk::player, 90, 130, 30, 40);
             set8(rec(5), 1);
             put(rec(5), 100, 0, 20, 10);
             set8(hk::walk_enabled, 1);
         },
         gm_01_d114,
         0xd114,
         {at(0xd1a7, gm_01_d1a7, "none", "store ds:2c5c word"), at(0xd202, gm_01_d202, "none", "store ds:2c5c word"),
          at(0xd20c, gm_01_d20c, "none", "store ds:2c5c word"), at(0xd216, gm_01_d216, "none", "store ds:2c5c word")}},
        {[] {
             set8(hk::companion, 3);
             set8(hk::walk_enabled, 1);
             set8(hk::player, 3);
         },
         gm_01_d36c,
         0xd36c,
         {at(0xd376, gm_01_d376, "none", "store ds:4d94 byte"), at(0xd381, gm_01_d381, "none", "store ds:4d94 byte"),
          at(0xd38b, gm_01_d38b, "none", "store ds:4d94 byte")}},
        {[] {
             // The count goes from 0 to 1 inside the spot, so the reaction stream starts at 2c5c,
             // and record 9 is set to burst in the same run.
             set8(hk::companion, 1);
             put(hk::player, 80, 122, 20, 40);
             set8(rec(9), 1);
             set8(rec(9) + hk::ch0 + 2, 8);
         },
         gm_01_d41c,
         0xd41c,
         {at(0xd426, gm_01_d426, "none", "store ds:18f5 word"), at(0xd457, gm_01_d457, "none", "store ds:2c5c word"),
          at(0xd46f, gm_01_d46f, "none", "store ds:2c5c word")}},
        {[] {
             // Outside the spot with record 3 idle on frame 8 and x 230, the run ends in the
             // floor's choice of stream, stored at 2c7d.
             set8(hk::companion, 1);
             put(hk::player, 230, 122, 20, 40);
             set8(rec(3) + hk::frame, 8);
         },
         gm_01_d41c,
         0xd41c,
         {at(0xd426, gm_01_d426, "none", "store ds:18f5 word"), at(0xd49c, gm_01_d49c, "none", "store ds:35ce word"),
          at(0xd4a5, gm_01_d4a5, "none", "store ds:35ce word"), at(0xd50a, gm_01_d50a, "none", "store ds:2c7d word")}},
    };
    check_entries(fixtures);
}

}  // namespace
