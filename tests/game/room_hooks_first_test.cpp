// The room hooks of the first range, 1:183F to 1:2549: the anchored restart, the shake hooks,
// the blocking rectangles, the companion obstacle, room 25's bursts, the hook of rooms 65 and 77
// with the companion's follow step, foot-line step and event-code chain, and the companion
// scene of room 72; each routine's entries against its head's run.
#include <functional>
#include <string>

#include "entry_equivalence.h"
#include "room_hooks_fixture.h"

using namespace test;
using namespace gm;

namespace {

using hk::rec;

class RoomHooks : public HookMachine {};

// ---- 1:183F the anchored restart ----

TEST_F(RoomHooks, AnchoredRestartRestartsRecord7BesideRecord8) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        bool restart, second_form;
    };
    const Case cases[] = {
        {"record 7 free", [] { set8(rec(7), 0); }, false, false},
        {"its command stream runs, the motion idle", [] { set16(rec(7) + hk::ch0, 0x3000); }, false, false},
        {"the player has no control", [] { set8(hk::walk_enabled, 0); }, false, false},
        {"record 10 free", [] {}, true, false},
        {"record 10 in state 2", [] { set8(rec(10), 2); }, true, false},
        {"record 10 in state 1", [] { set8(rec(10), 1); }, true, true},
    };
    for (const Case& c : cases) {
        image();
        set8(rec(7), 1);
        set8(hk::walk_enabled, 1);
        put(rec(8), 40, 60, 10, 10);
        channel(rec(11) + hk::ch0, 0x4444, 3, 3, 3);
        c.setup();
        const std::vector<u8> before = data();
        pass(gm_01_183f, 0x183f);
        if (!c.restart) {
            EXPECT_TRUE(changed(before).empty()) << c.what;
            continue;
        }
        EXPECT_EQ(s16at(rec(7) + hk::x), 161) << c.what;
        EXPECT_EQ(s16at(rec(7) + hk::y), 85) << c.what;
        EXPECT_EQ(static_cast<u16>(AX), 85) << c.what;
        EXPECT_EQ(ch(rec(7) + hk::ch0), (Ch{static_cast<u16>(c.second_form ? 0x12B5 : 0x1211), 0, 1, 2})) << c.what;
        EXPECT_EQ(ch(rec(7) + hk::ch1), (Ch{0x124B, 0, 1, 2})) << c.what;
        EXPECT_EQ(ch(rec(7) + hk::ch2), (Ch{0x1280, 0, 1, 2})) << c.what;
        if (c.second_form) {
            EXPECT_EQ(b8(0x3AC7), 0) << c.what;
            EXPECT_EQ(b8(0x3AF4), 1) << c.what;
            EXPECT_EQ(ch(rec(12) + hk::ch0), (Ch{0x1A2C, 0, 53, 2}));
            EXPECT_EQ(ch(rec(11) + hk::ch0), (Ch{0x12EE, 0, 47, 2}));
            EXPECT_EQ(ch(rec(11) + hk::ch2), (Ch{0x12F7, 0, 47, 2}));
            EXPECT_EQ(ch(rec(11) + hk::ch1), (Ch{0, 0, 0, 0}));
        } else {
            EXPECT_EQ(ch(rec(11) + hk::ch0), (Ch{0x4444, 3, 3, 3})) << c.what;
            for (u16 at : changed(before)) EXPECT_TRUE(at >= rec(7) && at < rec(8)) << c.what << ": " << at;
        }
    }
}

TEST_F(RoomHooks, AnchoredRestartWrapsAtTheRightEnd) {
    set8(rec(7), 1);
    set8(hk::walk_enabled, 1);
    put(rec(8), 32767, -30, 1, 1);
    pass(gm_01_183f, 0x183f);
    EXPECT_EQ(s16at(rec(7) + hk::x), -32648);
    EXPECT_EQ(s16at(rec(7) + hk::y), -5);
}

// ---- 1:1905 and 1:1963 the shake hooks ----

TEST_F(RoomHooks, ShakeBandFollowsThePlayersWorldX) {
    struct Case {
        s16 x, scroll;
        u8 shake_before, shake_after;
    };
    const Case cases[] = {
        {831, 0, 1, 0},   {832, 0, 0, 1}, {896, 0, 0, 1}, {897, 0, 2, 0},
        {100, 732, 0, 1}, {850, 0, 2, 2}, {850, 0, 1, 1}, {32760, 8, 1, 0},  // the sum wraps: left of the band
    };
    for (const Case& c : cases) {
        image();
        script = {0};  // no spawn
        set16(hk::player + hk::x, static_cast<u16>(c.x));
        set16(hk::scroll_x, static_cast<u16>(c.scroll));
        set8(hk::screen_shake, c.shake_before);
        pass(gm_01_1905, 0x1905);
        EXPECT_EQ(b8(hk::screen_shake), c.shake_after) << c.x << " + " << c.scroll;
        EXPECT_EQ(draws, (std::vector<u16>{3})) << c.x;
        EXPECT_TRUE(spawns.empty());
    }
}

TEST_F(RoomHooks, ShakeBandSpawnsOnTwoPassesInThree) {
    struct Case {
        u16 r3, r4, r2, r63;
        u8 frame;
        u16 x;
    };
    // scroll_x 64: the spawn's screen x is its world x - 64, in the band or not.
    const Case cases[] = {{1, 0, 0, 0, 0x02, 832 - 64}, {2, 3, 1, 62, 0x85, 894 - 64}, {1, 1, 1, 5, 0x83, 837 - 64}};
    for (const Case& c : cases) {
        image();
        set16(hk::scroll_x, 64);
        set16(0x1208 + 5, 77);
        script = {c.r3, c.r4, c.r2, c.r63};
        pass(gm_01_1905, 0x1905);
        EXPECT_EQ(draws, (std::vector<u16>{3, 4, 2, 63}));
        ASSERT_EQ(spawns.size(), 1u);
        EXPECT_EQ(spawns[0].tmpl, 0x1208);
        EXPECT_EQ(spawns[0].frame, c.frame);
        EXPECT_EQ(spawns[0].x, c.x);
        EXPECT_EQ(spawns[0].y, 77);
        EXPECT_EQ(b8(0x120A), c.frame);  // the template keeps what was written
        EXPECT_EQ(static_cast<u8>(CL), 7);
    }
    // A full table: the template is still rewritten and the same numbers drawn.
    image();
    fill_records();
    script = {1, 3, 1, 10};
    pass(gm_01_1905, 0x1905);
    EXPECT_EQ(draws.size(), 4u);
    EXPECT_EQ(spawns_made(), 0);
    EXPECT_EQ(b8(0x120A), 0x85);
    EXPECT_EQ(w16(0x120B), 842);
}

TEST_F(RoomHooks, ShakeBandEntriesDecideOnWhatTheyAreGiven) {
    // Below the band: 1:1911 tests only the upper bound, and none of the flags it is given (a
    // "less" and a "greater" of a compare before it).
    for (u8 sf : {1, 0}) {
        image();
        script = {0};
        AX = 100;
        cpu.zf = cpu.of = 0;
        cpu.sf = sf;
        enter(gm_01_1911);
        EXPECT_EQ(b8(hk::screen_shake), 1) << "SF " << int(sf);
    }

    image();
    script = {0};
    set8(hk::screen_shake, 0);
    cpu.zf = 0;
    enter(gm_01_191b);
    EXPECT_EQ(b8(hk::screen_shake), 0);
    cpu.zf = 1;
    script = {0};
    next_script = 0;
    enter(gm_01_191b);
    EXPECT_EQ(b8(hk::screen_shake), 1);
}

TEST_F(RoomHooks, ShakeSpawnDropsObjectsFromAboveWhileTheScreenShakes) {
    pass(gm_01_1963, 0x1963);
    EXPECT_TRUE(draws.empty());

    struct Case {
        u16 r2, r200, r10;
        int spawns;
        s16 x, y;
    };
    const Case cases[] = {{1, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 50, -20}, {0, 199, 9, 1, 249, -11}};
    for (const Case& c : cases) {
        image();
        set8(hk::screen_shake, 2);
        script = {c.r2, c.r200, c.r10};
        pass(gm_01_1963, 0x1963);
        ASSERT_EQ(static_cast<int>(spawns.size()), c.spawns);
        EXPECT_EQ(draws.size(), c.spawns ? 3u : 1u);
        EXPECT_EQ(b8(hk::screen_shake), 2);
        if (!c.spawns) continue;
        EXPECT_EQ(spawns[0].tmpl, 0x12FE);
        EXPECT_EQ(static_cast<s16>(spawns[0].x), c.x);
        EXPECT_EQ(static_cast<s16>(spawns[0].y), c.y);
    }
    // 1:1977 spawns from the template it is given.
    image();
    script = {10, 3};
    BX = 0x4000;
    enter(gm_01_1977);
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0].tmpl, 0x4000);
    EXPECT_EQ(w16(0x4003), 60);
    EXPECT_EQ(s16at(0x4005), -17);
}

// ---- 1:1993, 1:19A7, 1:19C1 the blocking rectangles ----

TEST_F(RoomHooks, BlockingRectanglesOfTheirFigures) {
    struct Case {
        const char* what;
        fn hook;
        u16 off;
        std::function<void()> setup;
        std::vector<u16> rect;  // x1, y1, x2, y2
    };
    const Case cases[] = {
        {"companion absent", gm_01_1993, 0x1993, [] {}, {0, 0, 0, 0}},
        {"companion present", gm_01_1993, 0x1993, [] { set8(hk::companion, 3); }, {0, 0, 228, 199}},
        {"record 3 in state 2", gm_01_19a7, 0x19a7, [] { set8(rec(3), 2); }, {0, 0, 0, 0}},
        {"record 3 in state 1", gm_01_19a7, 0x19a7, [] { set8(rec(3), 1); }, {0, 190, 319, 199}},
        {"record 3 on frame 23", gm_01_19c1, 0x19c1, [] { set8(rec(3) + hk::frame, 23); }, {0, 0, 60, 199}},
        {"frame 23 mirrored",
         gm_01_19c1,
         0x19c1,
         [] {
             set8(rec(3) + hk::frame, 0x97);
             put(rec(3), 0, 120, 5, 30);
         },
         {0, 0, 60, 150}},
        {"record 3 free, its last box",
         gm_01_19c1,
         0x19c1,
         [] { put(rec(3), 0, 0x7FF0, 5, 0x20); },
         {0, 0, 60, 0x8010}},
    };
    for (const Case& c : cases) {
        image();
        set16(hk::scroll_x, 320);  // the rectangle is world x: scrolling changes nothing
        c.setup();
        pass(c.hook, c.off);
        EXPECT_EQ(rect(), c.rect) << c.what;
        EXPECT_EQ(b8(hk::block_id), 0) << c.what;
    }
    // 1:19D2 decides on the ZF it is given.
    image();
    put(rec(3), 0, 100, 5, 20);
    cpu.zf = 1;
    enter(gm_01_19d2);
    EXPECT_EQ(w16(hk::y2), 0);
    cpu.zf = 0;
    enter(gm_01_19d2);
    EXPECT_EQ(w16(hk::y2), 120);
    EXPECT_EQ(static_cast<u16>(AX), 120);
}

// ---- 1:19DF the companion as an obstacle ----

TEST_F(RoomHooks, CompanionObstacleBlocksTheBottomOfItsBox) {
    const std::vector<u8> before = data();
    pass(gm_01_19df, 0x19df);
    EXPECT_TRUE(changed(before).empty());

    image();
    set8(hk::companion, 2);
    put(hk::companion, 50, 80, 30, 40);
    set16(hk::scroll_x, 96);
    set16(hk::companion + hk::ch0, 0x2000);  // a foreign stream, but state 2 and no flag
    pass(gm_01_19df, 0x19df);
    EXPECT_EQ(rect(), (std::vector<u16>{50, 115, 80, 120}));
    EXPECT_TRUE(spawns.empty());
    EXPECT_TRUE(draws.empty());

    set8(hk::story_flags, 0x04);
    pass(gm_01_19df, 0x19df);  // state 2: the rectangle, no burst
    EXPECT_TRUE(spawns.empty());
}

TEST_F(RoomHooks, CompanionObstacleKeepsTheCompanionBusyOnceTheFlagIsSet) {
    set8(hk::companion, 1);
    set8(hk::story_flags, 0x04);
    set8(0x41EC, 3);
    channel(hk::companion + hk::ch0, 0, 9, 9, 9);
    pass(gm_01_19df, 0x19df);  // idle: the stream again, no burst
    EXPECT_EQ(ch(hk::companion + hk::ch0), (Ch{0x1383, 0, 5, 2}));
    EXPECT_EQ(b8(0x41EC), 0);
    EXPECT_TRUE(spawns.empty());

    set8(0x41EC, 3);
    const std::vector<u8> before = data();
    pass(gm_01_19df, 0x19df);  // the stream runs: only the rectangle, as before
    EXPECT_TRUE(changed(before).empty());
}

TEST_F(RoomHooks, CompanionObstacleBurstsAroundThePlayer) {
    for (bool full : {false, true}) {
        image();
        set8(hk::companion, 1);
        set8(hk::story_flags, 0x04);
        set16(hk::companion + hk::ch0, 0x2000);
        put(hk::player, 200, 90, 20, 40);
        if (full) fill_records();
        for (int i = 0; i < 15; ++i) script.insert(script.end(), {static_cast<u16>(i % 2 ? 23 : 0), 46, 3});
        pass(gm_01_19df, 0x19df);
        ASSERT_EQ(spawns.size(), 15u);
        EXPECT_EQ(spawns_made(), full ? 0 : 15);
        EXPECT_EQ(draws.size(), 45u);
        for (int i = 0; i < 15; ++i) {
            EXPECT_EQ(draws[static_cast<size_t>(3 * i)], 0x18);
            EXPECT_EQ(draws[static_cast<size_t>(3 * i + 1)], 0x2F);
            EXPECT_EQ(draws[static_cast<size_t>(3 * i + 2)], 4);
            EXPECT_EQ(spawns[static_cast<size_t>(i)].tmpl, 0x138A);
            EXPECT_EQ(spawns[static_cast<size_t>(i)].x, i % 2 ? 227 : 204);
            EXPECT_EQ(spawns[static_cast<size_t>(i)].y, 137);
            EXPECT_EQ(spawns[static_cast<size_t>(i)].frame, 0x14);
        }
    }
}

TEST_F(RoomHooks, CompanionObstacleEntries) {
    // The burst's loop entry runs CX passes; CX = 0 is 65536.
    struct Case {
        u16 cx;
        size_t spawns;
    };
    for (const Case& c : {Case{1, 1}, Case{3, 3}, Case{0, 65536}}) {
        image();
        spawn_fills = false;
        CX = c.cx;
        enter(gm_01_1a42);
        EXPECT_EQ(spawns.size(), c.spawns) << c.cx;
        EXPECT_EQ(draws.size(), 3 * c.spawns) << c.cx;
    }
    // 1:1A13 with ZF set returns; 1:19EC and 1:19F9 build from the AX they are given.
    image();
    set8(hk::story_flags, 0x04);
    const std::vector<u8> before = data();
    cpu.zf = 1;
    enter(gm_01_1a13);
    EXPECT_TRUE(changed(before).empty());
    put(hk::companion, 0, 0, 10, 20);
    AX = 70;
    enter(gm_01_19ec);
    EXPECT_EQ(rect(), (std::vector<u16>{70, 15, 80, 20}));
    AX = 100;
    enter(gm_01_19f9);
    EXPECT_EQ(rect(), (std::vector<u16>{70, 115, 80, 120}));
}

// ---- 1:1A74 room 25 ----

class Room25 : public RoomHooks {
protected:
    void room() {
        image();
        set8(hk::player_bank, 0x13);
        put(rec(3), 10, 20, 8, 6);
        put(rec(4), 200, 30, 5, 7);
        for (u16 t : {0x13AE, 0x13B7, 0x13C0, 0x149D}) tmpl(t, 0x01, static_cast<u16>(0x6000 + t));
    }
    void frame_pass(u8 frame) {
        set8(hk::player + hk::frame, frame);
        draws.clear();
        spawns.clear();
        pass(gm_01_1a74, 0x1a74);
    }
};

// Frames 0, 1, 1, 2, 3, 2: burst A twice on the way up (16 spawns, 48 draws each), burst B
// once on the way down (22 spawns, 66 draws), each object inside its record's box.
TEST_F(Room25, FrameCycleBursts) {
    room();
    struct Step {
        u8 frame;
        size_t spawns;
        u8 flag;
    };
    const Step steps[] = {{0, 0, 0}, {1, 16, 0}, {1, 16, 0}, {2, 0, 0}, {3, 0, 1}, {2, 22, 1}};
    for (const Step& s : steps) {
        frame_pass(s.frame);
        ASSERT_EQ(spawns.size(), s.spawns) << int(s.frame);
        EXPECT_EQ(draws.size(), 3 * s.spawns);
        EXPECT_EQ(RD8(code_lin(hk::cycle_end_flag)), s.flag);
        // Burst B: 6 around record 4, then 10 around the player and 6 around record 3.
        const size_t b = s.spawns == 22 ? 6 : 0;
        for (size_t i = 0; i < s.spawns; ++i) {
            const Spawn& p = spawns[i];
            const u16 r = i < b ? rec(4) : i < b + 10 ? hk::player : rec(3);
            const u16 w = r == hk::player ? 0x13 : w16(r + hk::width), h = r == hk::player ? 0x2B : w16(r + hk::height);
            EXPECT_EQ(p.tmpl, 0x149D);
            EXPECT_GE(p.x, w16(r + hk::x)) << i;
            EXPECT_LT(p.x, w16(r + hk::x) + w) << i;
            EXPECT_GE(p.y, w16(r + hk::y)) << i;
            EXPECT_LT(p.y, w16(r + hk::y) + h) << i;
            EXPECT_GE(p.frame, 15);
            EXPECT_LE(p.frame, 17);
            EXPECT_EQ(draws[3 * i], w) << i;
            EXPECT_EQ(draws[3 * i + 1], h) << i;
            EXPECT_EQ(draws[3 * i + 2], 3) << i;
        }
    }
    // Other frames and other banks leave the flag.
    frame_pass(4);
    EXPECT_TRUE(spawns.empty());
    set8(hk::player_bank, 0x12);
    frame_pass(0);
    EXPECT_EQ(RD8(code_lin(hk::cycle_end_flag)), 1u);
}

TEST_F(Room25, StaggeredSpawnsAtCompanionFrame12) {
    room();
    set8(hk::player_bank, 0);
    set8(hk::companion + hk::frame, 0x8C);  // frame 12 mirrored
    frame_pass(0);
    EXPECT_TRUE(spawns.empty());

    // Frame 12 and burst A in one pass: the seven first, each with its countdown written.
    room();
    fill_records();
    set8(hk::companion + hk::frame, 12);
    frame_pass(1);
    ASSERT_EQ(spawns.size(), 7u + 16u);
    const u16 tmpls[7] = {0x13AE, 0x13AE, 0x13AE, 0x13B7, 0x13B7, 0x13C0, 0x13C0};
    const u8 countdowns[7] = {1, 5, 9, 1, 4, 1, 4};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(spawns[i].tmpl, tmpls[i]) << i;
        EXPECT_EQ(spawns[i].countdowns[0], countdowns[i]) << i;
    }
    EXPECT_EQ(spawns[7].tmpl, 0x149D);
    EXPECT_EQ(b8(0x6000 + 0x13AE + 8), 9);  // the last countdown stays in the block
}

// With a record of width or height 0 the range is 0: the generator gives 0, the objects land
// on the record's edge and the burst finishes.
TEST_F(Room25, ZeroSizedRecordsFinishTheirBursts) {
    room();
    put(rec(3), 10, 20, 0, 0);
    put(rec(4), 200, 30, 0, 1);
    frame_pass(3);
    int code = exit_code_of([&] { frame_pass(2); });
    EXPECT_EQ(code, -1);
    ASSERT_EQ(spawns.size(), 22u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(spawns[i].x, 200);
    for (size_t i = 16; i < 22; ++i) {
        EXPECT_EQ(spawns[i].x, 10);
        EXPECT_EQ(spawns[i].y, 20);
    }
}

TEST_F(Room25, LoopEntriesTakeTheirCount) {
    room();
    CX = 1;  // loop 2 ends at once, then loop 3
    enter(gm_01_1b6f);
    EXPECT_EQ(spawns.size(), 6u);
    EXPECT_EQ(draws.size(), 18u);

    room();
    spawn_fills = false;
    CX = 0;  // the rest of loop 3 from its y store: 65536 passes
    BX = 0x149D;
    enter(gm_01_1b8e);
    EXPECT_EQ(spawns.size(), 65536u);

    room();
    AX = 0x4321;
    BX = 0x149D;
    CX = 2;  // two passes of loop 1, then loops 2 and 3
    enter(gm_01_1b21);
    EXPECT_EQ(spawns.size(), 2u + 10u + 6u);
    EXPECT_EQ(spawns[0].x, 0x4321);

    room();
    cpu.zf = 0;
    enter(gm_01_1ac3);
    EXPECT_TRUE(draws.empty());
}

// ---- entries ----

// Every entry of the hooks 1:183F to 1:1BA1, entered with the state its fixture's run has at
// its label, ends as that run, from where its hook puts it. (1:1993 and 1:19A7 have no
// continuation entries.) None of the hooks pushes a word: every entry lies at depth 0.
TEST_F(Room25, EntriesOfTheFirstHooksEndAsTheirRuns) {
    auto at = [](u16 label, fn entry, const char* takes, const char* sets, const char* first, int pass = 1) {
        return EntryCase{label, entry, pass, nullptr, Place{0, takes, sets, first}};
    };
    const char* const kRandom = "call 788e";
    const std::vector<EntryFixture> fixtures = {
        {[] {
             set8(rec(7), 1);
             set8(hk::walk_enabled, 1);
             set8(rec(10), 1);
             put(rec(8), 40, 60, 10, 10);
         },
         gm_01_183f,
         0x183f,
         // Each goes on to the restart, whose first store is record 7's x.
         {at(0x1849, gm_01_1849, "none", "AX", "store ds:2cf3 word"),
          at(0x1853, gm_01_1853, "none", "AX", "store ds:2cf3 word"),
          at(0x185d, gm_01_185d, "none", "AX", "store ds:2cf3 word")}},
        {[this] {
             set16(hk::player + hk::x, 850);
             script = {2, 1, 1, 7};
         },
         gm_01_1905,
         0x1905,
         {at(0x1911, gm_01_1911, "AX=0352", "none", "store ds:0def byte"),
          at(0x191b, gm_01_191b, "ZF=1", "none", "store ds:0def byte")}},
        {[this] {
             set8(hk::screen_shake, 1);
             script = {1};
         },
         gm_01_1905,
         0x1905,
         {at(0x1924, gm_01_1924, "none", "none", "store ds:0def byte")}},
        {[this] {
             set8(hk::screen_shake, 1);
             script = {0, 33, 4};
         },
         gm_01_1963,
         0x1963,
         {at(0x196a, gm_01_196a, "none", "AX", kRandom), at(0x1977, gm_01_1977, "BX", "AX", kRandom)}},
        {[] {
             put(rec(3), 0, 100, 5, 20);
             set8(rec(3) + hk::frame, 23);
         },
         gm_01_19c1,
         0x19c1,
         // Frame 23: the entry returns on the ZF it is given.
         {at(0x19d2, gm_01_19d2, "ZF=1", "none", "none")}},
        {[this] {
             set8(hk::companion, 1);
             put(hk::companion, 50, 80, 30, 40);
             set8(hk::story_flags, 0x04);
             set16(hk::companion + hk::ch0, 0x2000);
             script = {5, 6, 1, 7, 8, 2};  // then the game's generator
         },
         gm_01_19df,
         0x19df,
         {at(0x19e9, gm_01_19e9, "none", "AX", "store ds:18f5 word"),
          at(0x19ec, gm_01_19ec, "AX=0032", "AX", "store ds:18f5 word"),
          at(0x19f9, gm_01_19f9, "AX=0050", "AX", "store ds:18fb word"),
          // The foreign stream: steps 3 to 6 lead to the burst's first draw.
          at(0x1a06, gm_01_1a06, "none", "AX CX", kRandom),
          at(0x1a13, gm_01_1a13, "ZF=0", "AX CX", kRandom),
          at(0x1a38, gm_01_1a38, "none", "AX CX", kRandom),
          at(0x1a42, gm_01_1a42, "CX=000f", "AX", kRandom, 1),
          at(0x1a42, gm_01_1a42, "CX=0001", "AX", kRandom, 15)}},
        {[] {
             set8(hk::companion, 1);
             set8(hk::story_flags, 0x04);
         },
         gm_01_19df,
         0x19df,
         {at(0x1a2c, gm_01_1a2c, "none", "none", "store ds:2c5f byte"), at(0x1a36, gm_01_1a36, "none", "none", "none")}},
        {[this] {
             room();
             set8(hk::companion + hk::frame, 12);
             set8(hk::player + hk::frame, 1);
         },
         gm_01_1a74,
         0x1a74,
         // 1:1A96's first store is the countdown in DS:13B7's MotionBlock (DS:73B7 here); the
         // others run on to burst A's first draw.
         {at(0x1a96, gm_01_1a96, "none", "BX SI", "store ds:73bf byte"),
          at(0x1ac3, gm_01_1ac3, "ZF=1", "AX BX CX", kRandom),
          at(0x1ac8, gm_01_1ac8, "none", "AX BX CX", kRandom),
          at(0x1ad8, gm_01_1ad8, "none", "AX BX CX", kRandom),
          at(0x1ae8, gm_01_1ae8, "none", "AX BX CX", kRandom),
          at(0x1afa, gm_01_1afa, "none", "AX BX CX", kRandom),
          at(0x1b6f, gm_01_1b6f, "CX=000a", "AX BX CX", kRandom, 1),
          at(0x1b6f, gm_01_1b6f, "CX=0001", "AX BX CX", kRandom, 10)}},
        {[this] {
             room();
             WR8(code_lin(hk::cycle_end_flag), 1);
             set8(hk::player + hk::frame, 2);
         },
         gm_01_1a74,
         0x1a74,
         {at(0x1afc, gm_01_1afc, "none", "AX BX CX", kRandom),
          at(0x1b06, gm_01_1b06, "none", "AX BX CX", kRandom),
          at(0x1b11, gm_01_1b11, "none", "AX BX CX", kRandom),
          at(0x1b21, gm_01_1b21, "AX BX CX=0006", "none", "store ds:[bx+3] word", 1),
          at(0x1b21, gm_01_1b21, "AX BX CX=0001", "none", "store ds:[bx+3] word", 6),
          at(0x1b6f, gm_01_1b6f, "CX=0007", "AX BX CX", kRandom, 4),
          at(0x1b8e, gm_01_1b8e, "AX BX CX=0006", "none", "store ds:[bx+5] word", 1),
          at(0x1b8e, gm_01_1b8e, "AX BX CX=0001", "none", "store ds:[bx+5] word", 6)}},
        {[this] { room(); },
         gm_01_1a74,
         0x1a74,
         {at(0x1acf, gm_01_1acf, "none", "none", "store cs:1ba2 byte")}},
    };
    check_entries(fixtures);
}

}  // namespace
