// The hook of rooms 65 and 77 (1:1BA3, with the byte before it run as code at 1:1BA2): edge
// spawns, the watched points' bursts and the hand-over by the companion's event code; its
// follow step from 1:1C94, the foot-line step 1:1DD4 and the event-code chain 1:1E13; each
// routine's entries against its head's run.
#include <functional>
#include <string>

#include "room_hooks_fixture.h"

using namespace test;
using namespace gm;

namespace {

using hk::rec;

constexpr u16 kEdgeTemplate = 0x159D, kProximity = 0x15D7;

class EdgeHook : public HookMachine {
protected:
    // Room 77, nothing watched, event code 0, the companion absent: a pass draws random(20),
    // then runs the follow step, which only closes its strip.
    void room(u16 number = 77) {
        image();
        set16(hk::current_room, number);
        set16(hk::player + hk::x, 0);
    }
    void edge_pass() { pass(gm_01_1ba3, 0x1ba3); }
};

// ---- the edge spawn ----

TEST_F(EdgeHook, EdgeSpawnOnlyWhenRandom20GivesZero) {
    room();
    script = {1};
    const std::vector<u8> before = data();
    edge_pass();
    EXPECT_EQ(draws, (std::vector<u16>{20}));
    EXPECT_TRUE(spawns.empty());
    for (u16 at : changed(before)) EXPECT_TRUE(at >= hk::x1 && at < hk::y2 + 2) << at;  // the follow step's strip
    EXPECT_EQ(rect(), (std::vector<u16>{270, 0, 400, 199}));
}

TEST_F(EdgeHook, EdgeSpawnAtEitherEdge) {
    struct Case {
        u16 r150, r2, r4;
        s16 x, y;
        u8 frame;
        u16 stream_a, stream_b;
    };
    const Case cases[] = {
        {0, 0, 0, -8, -5, 0x65, 0x15BD, 0x15C2},
        {149, 0, 3, -8, 144, 0x65, 0x15BD, 0x15C8},
        {10, 1, 0, 328, 5, 0xE5, 0x15CA, 0x15CF},
        {10, 1, 3, 328, 5, 0xE5, 0x15CA, 0x15D5},
    };
    for (const Case& c : cases) {
        room();
        script = {0, c.r150, c.r2, c.r4};
        edge_pass();
        EXPECT_EQ(draws, (std::vector<u16>{20, 150, 2, 4}));
        ASSERT_EQ(spawns.size(), 1u);
        EXPECT_EQ(spawns[0].tmpl, kEdgeTemplate);
        EXPECT_EQ(static_cast<s16>(spawns[0].x), c.x);
        EXPECT_EQ(static_cast<s16>(spawns[0].y), c.y);
        EXPECT_EQ(spawns[0].frame, c.frame);
        EXPECT_EQ(w16(0x15AC), c.stream_a);
        EXPECT_EQ(w16(0x15B0), c.stream_b);
    }
    // 1:1BB3 takes AX as the drawn height.
    room();
    script = {0, 0};
    AX = 0;
    enter(gm_01_1bb3);
    EXPECT_EQ(w16(kEdgeTemplate + 5), 0xFFFB);
}

// ---- the watched points ----

TEST_F(EdgeHook, BurstWhenThePlayerComesWithin4PixelsOfTheWatchedPoint) {
    struct Case {
        const char* what;
        u16 room;
        u8 s7, s8, s9;
        s16 px;
        int freed;             // the record whose burst runs, 0 none
        u16 point_x, point_y;  // DS:15DA and DS:15DC after the pass
    };
    // scroll_x 64 throughout: the points' screen x are their world x - 64.
    const Case cases[] = {
        {"room 65, record 8", 65, 1, 1, 1, 310, 8, 310, 105},
        {"4 left of the point", 65, 0, 1, 0, 306, 8, 310, 105},
        {"4 right of the point", 65, 0, 1, 0, 314, 8, 310, 105},
        {"5 right of it", 65, 0, 1, 0, 315, 0, 310, 0x7777},
        {"5 left of it", 65, 0, 1, 0, 305, 0, 310, 0x7777},
        {"record 9 not looked at while record 8 is active", 65, 0, 1, 1, 436, 0, 310, 0x7777},
        {"room 65, record 9", 65, 1, 0, 1, 436, 9, 436, 71},
        {"room 77, record 7", 77, 1, 1, 0, -38, 7, 0xFFDA, 140},
        {"room 77, record 8", 77, 0, 1, 1, 432, 8, 432, 97},
        {"nothing watched", 77, 0, 0, 1, 432, 0, 0x7777, 0x7777},
    };
    for (const Case& c : cases) {
        room(c.room);
        set16(hk::scroll_x, 64);
        set8(rec(7), c.s7);
        set8(rec(8), c.s8);
        set8(rec(9), c.s9);
        set16(hk::player + hk::x, static_cast<u16>(c.px));
        set16(kProximity + 3, 0x7777);
        set16(kProximity + 5, 0x7777);
        script = {1, 3, 10, 29, 0, 5, 17};
        edge_pass();
        EXPECT_EQ(w16(kProximity + 3), c.point_x) << c.what;
        EXPECT_EQ(w16(kProximity + 5), c.point_y) << c.what;
        if (!c.freed) {
            EXPECT_TRUE(spawns.empty()) << c.what;
            EXPECT_EQ(draws.size(), 1u) << c.what;
            continue;
        }
        EXPECT_EQ(b8(rec(c.freed)), 0) << c.what;
        ASSERT_EQ(spawns.size(), 6u) << c.what;
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(spawns[i].tmpl, kProximity);
            EXPECT_EQ(draws[i + 1], 30);
        }
        for (u16 at : {0x15E8, 0x15EC, 0x15F0}) EXPECT_EQ(b8(at), 17) << c.what;  // the last draw
    }
}

TEST_F(EdgeHook, BurstCountdownsAreSetBeforeEachSpawn) {
    room(65);
    set8(rec(8), 1);
    set16(hk::player + hk::x, 374);
    tmpl(kProximity, 0x01, 0x15E0);
    script = {1, 3, 10, 29, 0, 5, 17};
    edge_pass();
    ASSERT_EQ(spawns.size(), 6u);
    const u8 want[6] = {3, 10, 29, 0, 5, 17};
    for (size_t i = 0; i < 6; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(spawns[i].countdowns[k], want[i]) << i;
}

TEST_F(EdgeHook, AFullTableStillFreesTheRecordAndDraws) {
    room(77);
    fill_records(10);
    set8(rec(7), 1);
    set16(hk::player + hk::x, 26);
    script = {1};
    edge_pass();
    EXPECT_EQ(b8(rec(7)), 0);
    EXPECT_EQ(spawns.size(), 6u);
    EXPECT_EQ(spawns_made(), 0);
    EXPECT_EQ(draws.size(), 7u);
}

TEST_F(EdgeHook, BurstLoopEntryTakesItsCount) {
    for (u16 cx : {u16{1}, u16{0}}) {
        room();
        spawn_fills = false;
        AX = 0x0009;
        BX = kProximity;
        CX = cx;
        enter(gm_01_1c74);
        EXPECT_EQ(spawns.size(), cx ? 1u : 65536u);
        EXPECT_EQ(b8(0x15EC), cx ? 9 : b8(0x15EC));
    }
}

// ---- the event code ----

TEST_F(EdgeHook, TheEventCodeHandsThePassOn) {
    struct Case {
        u8 story;
        bool chain;
        std::vector<u16> rect;
    };
    // The companion in state 1 at screen x 50: code 1 is rectangle A, code 7 writes nothing,
    // code 0 is the follow step's strip.
    const Case cases[] = {
        {0x08, true, {114, 0, 320, 199}}, {0x38, true, {0, 0, 0, 0}}, {0xC7, false, {270, 0, 400, 199}}};
    for (const Case& c : cases) {
        room();
        set16(hk::scroll_x, 64);
        set8(hk::companion, 1);
        set16(hk::companion + hk::x, 50);
        set16(hk::companion + hk::ch0, 0x14C4);
        set8(hk::story_state, c.story);
        script = {1};
        edge_pass();
        EXPECT_EQ(was_entered(gm_01_1e13), c.chain) << int(c.story);
        EXPECT_EQ(rect(), c.rect) << int(c.story);
        EXPECT_EQ(b8(hk::story_state), c.story);
    }
}

// ---- 1:1BA2, the byte before the hook run as code ----

TEST_F(EdgeHook, TheByteBeforeTheHookAddsAndRunsTheHookOnTheIncomingRange) {
    struct Case {
        u8 flag;
        u16 bx, si, di;
        u16 at;             // where the add lands (BX + SI + 0x14, wrapped)
        u16 before, after;  // the word there
    };
    const Case cases[] = {
        {0, 0x1000, 0x0200, 0x9999, 0x1214, 0x34F0, 0x3400},  // the byte plus BH 0x10
        {0, 0xFFF0, 0x0000, 0x9999, 0x0004, 0x1202, 0x1201},  // wraps in the segment: 0x02 + 0xFF
        {1, 0x1000, 0x0200, 0x0123, 0x1214, 0x1111, 0x1234},  // with the flag at 1: the word plus DI
    };
    for (const Case& c : cases) {
        room();
        WR8(code_lin(hk::cycle_end_flag), c.flag);
        set16(c.at, c.before);
        script = {1};
        AX = 7;
        BX = c.bx;
        SI = c.si;
        DI = c.di;
        enter(gm_01_1ba2);
        EXPECT_EQ(w16(c.at), c.after) << std::hex << c.at;
        EXPECT_EQ(draws, (std::vector<u16>{7})) << "the first range is the incoming AX";
    }
    // The incoming AX of 0: random(0) is 0, so the edge spawn follows and the pass finishes.
    room();
    AX = 0;
    BX = 0x2000;
    SI = 0;
    EXPECT_EQ(exit_code_of([&] { enter(gm_01_1ba2); }), -1);
    EXPECT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0], 0);
    EXPECT_EQ(spawns.size(), 1u);
    // A byte the game never writes there is no instruction the hook knows.
    room();
    WR8(code_lin(hk::cycle_end_flag), 0x90);
    EXPECT_EQ(exit_code_of([&] { enter(gm_01_1ba2); }), 4);
    EXPECT_TRUE(log_has("bad code at 1:1ba2")) << log_text();
}

// ---- 1:1C94 the companion's follow step ----

TEST_F(EdgeHook, FollowStepByTheCompanionsStream) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::function<void()> check;
    };
    auto no_channel_change = [] {
        EXPECT_EQ(ch(hk::companion + hk::ch0).index, 9);
        EXPECT_FALSE(b8(hk::story_state) & 0x08);
    };
    auto set_14e9 = [] {
        EXPECT_EQ(ch(hk::companion + hk::ch0), (Ch{0x14E9, 0, 1, 7}));
        EXPECT_EQ(ch(hk::companion + hk::ch1), (Ch{0x14EF, 0, 1, 7}));
        EXPECT_EQ(ch(hk::companion + hk::ch2), (Ch{0x14F3, 0, 1, 7}));
        EXPECT_EQ(b8(hk::story_state), 0xC1);
    };
    auto set_14c4 = [] {
        EXPECT_EQ(ch(hk::companion + hk::ch0), (Ch{0x14C4, 0, 1, 7}));
        EXPECT_EQ(ch(hk::companion + hk::ch1), (Ch{0x14D5, 0, 1, 7}));
        EXPECT_EQ(ch(hk::companion + hk::ch2), (Ch{0x14DF, 0, 1, 7}));
        EXPECT_EQ(ch(rec(3) + hk::ch0), (Ch{0x1A2F, 0, 7, 2}));
        EXPECT_EQ(b8(hk::story_state), 0xC9);
        EXPECT_EQ(w16(0x4E77), 0x54E1);
    };
    auto foot = [](int line) {  // the companion's foot line (y + height 40) at `line`
        return [line] { set16(hk::companion + hk::y, static_cast<u16>(line - 40)); };
    };
    auto waiting = [](s16 cx, u8 walk) {
        return [cx, walk] {
            set16(hk::player + hk::x, 100);
            set16(hk::companion + hk::ch0, 0x14E9);
            set16(hk::companion + hk::x, static_cast<u16>(cx));
            set8(hk::walk_enabled, walk);
        };
    };
    auto joint = [this] {
        EXPECT_TRUE(was_entered(gm_01_8822));
        EXPECT_EQ(ch(hk::companion + hk::ch0), (Ch{0x14F7, 0, 1, 7}));
        EXPECT_EQ(ch(hk::companion + hk::ch1), (Ch{0x14FC, 0, 1, 7}));
        EXPECT_EQ(ch(hk::companion + hk::ch2), (Ch{0x1501, 0, 1, 7}));
        EXPECT_EQ(ch(hk::player + hk::ch0), (Ch{0x14B8, 0, 1, 2}));
        EXPECT_EQ(ch(hk::player + hk::ch1), (Ch{0x14C1, 0, 1, 2}));
        EXPECT_EQ(ch(hk::player + hk::ch2), (Ch{0, 0, 1, 2}));
        EXPECT_EQ(b8(hk::walk_enabled), 0);
    };
    auto no_joint = [this] {
        EXPECT_FALSE(was_entered(gm_01_8822));
        EXPECT_EQ(ch(hk::companion + hk::ch0), (Ch{0x14E9, 9, 9, 7}));
    };
    // The player at screen x 100 (world 164 with scroll_x 64), 20 wide.
    const Case cases[] = {
        {"state 0", [] { set8(hk::companion, 0); }, no_channel_change},
        {"state 2", [] { set8(hk::companion, 2); }, no_channel_change},
        {"on its way to row 169", [] { set16(hk::companion + hk::ch0, 0x14C4); }, no_channel_change},
        {"caught up exactly", waiting(120, 1), joint},
        {"one pixel short", waiting(121, 1), no_joint},
        {"caught up, no control", waiting(110, 0), no_joint},
        {"idle, world x 201", [] { set16(hk::player + hk::x, 137); }, set_14e9},
        {"idle, world x 200, foot line 165", foot(165), set_14c4},
        {"idle, world x 200, foot line 173", foot(173), set_14c4},
        {"idle, world x 200, foot line 164", foot(164), set_14e9},
        {"idle, world x 200, foot line 174", foot(174), set_14e9},
        {"another stream: the foot-line step", [] { set16(hk::companion + hk::ch0, 0x3000); },
         [this] { EXPECT_TRUE(was_entered(gm_01_1dd4)); }},
    };
    for (const Case& c : cases) {
        room();
        set16(hk::scroll_x, 64);
        set8(hk::story_state, 0xC1);  // scene phase 3 and bit 0: no event code
        set8(hk::companion, 1);
        put(hk::companion, 150, 100, 30, 40);
        channel(hk::companion + hk::ch0, 0, 9, 9, 7);
        channel(hk::companion + hk::ch1, 0, 9, 9, 7);
        channel(hk::companion + hk::ch2, 0, 9, 9, 7);
        put(hk::player, 136, 100, 20, 40);  // world x 200
        set8(hk::walk_enabled, 1);
        c.setup();
        script = {1};
        edge_pass();
        EXPECT_EQ(rect(), (std::vector<u16>{270, 0, 400, 199})) << c.what;
        c.check();
    }
}

TEST_F(EdgeHook, FollowStepLateEntriesKeepWhatIsWritten) {
    channel(hk::companion + hk::ch0, 0x1111, 5, 5, 5);
    channel(hk::companion + hk::ch1, 0x2222, 6, 6, 6);
    enter(gm_01_1dbc);
    EXPECT_EQ(ch(hk::companion + hk::ch0), (Ch{0x1111, 5, 5, 5}));
    EXPECT_EQ(ch(hk::companion + hk::ch1), (Ch{0x2222, 6, 1, 6}));
    EXPECT_EQ(ch(hk::companion + hk::ch2), (Ch{0x14F3, 0, 1, 0}));
    enter(gm_01_1dac);
    EXPECT_EQ(ch(hk::companion + hk::ch0), (Ch{0x1111, 5, 1, 5}));
    EXPECT_EQ(ch(hk::companion + hk::ch1), (Ch{0x14EF, 0, 1, 6}));
}

// ---- 1:1DD4 the foot-line step ----

TEST_F(EdgeHook, FootLineStepMovesTowardThePlayersFootLine) {
    struct Case {
        u8 frame, countdown;
        s16 y;
        s16 want;
    };
    // The player's foot line at 140 (y 100, height 40); the companion 30 high.
    const Case cases[] = {
        {38, 0, 100, 100},   {42, 0, 100, 100}, {0xA7, 0, 100, 100}, {0xA8, 0, 100, 100},
        {0xA9, 0, 100, 100}, {40, 1, 100, 100}, {40, 0, 100, 102},   {40, 2, 100, 102},
        {39, 2, 110, 108},   {41, 2, 109, 111}, {41, 2, 1, 3},       {40, 2, 200, 198},
    };
    for (const Case& c : cases) {
        image();
        set8(hk::companion + hk::frame, c.frame);
        set8(hk::companion + hk::ch0 + 3, c.countdown);
        put(hk::companion, 0, c.y, 10, 30);
        AX = 0x1234;
        enter(gm_01_1dd4);
        EXPECT_EQ(s16at(hk::companion + hk::y), c.want) << int(c.frame) << " " << int(c.countdown) << " " << c.y;
        if (c.want == c.y) {
            EXPECT_EQ(static_cast<u16>(AX), 0x1234);
        }
    }
    // No clamp: up from y 1 with the foot lines level gives -1.
    image();
    set8(hk::companion + hk::frame, 40);
    put(hk::companion, 0, 1, 10, 139);
    enter(gm_01_1dd4);
    EXPECT_EQ(w16(hk::companion + hk::y), 0xFFFF);
    // 1:1E0B moves up whatever it finds.
    image();
    put(hk::companion, 0, 50, 10, 30);
    AX = 0x4321;
    enter(gm_01_1e0b);
    EXPECT_EQ(w16(hk::companion + hk::y), 48);
    EXPECT_EQ(static_cast<u16>(AX), 0x4321);
}

// ---- 1:1E13 the event-code chain ----

class EventChain : public HookMachine {
protected:
    void chain(u16 ax) {
        AX = ax;
        enter(gm_01_1e13);
    }
};

TEST_F(EventChain, Code1PlacesTheCompanionBehindTheBlock) {
    set16(hk::scroll_x, 32);
    set16(hk::player + hk::x, 238);  // world x 270
    chain(1);
    EXPECT_EQ(w16(hk::companion + hk::x), 290);
    EXPECT_EQ(w16(hk::companion + hk::y), 127);
    EXPECT_EQ(b8(hk::companion + hk::frame), 32);
    EXPECT_EQ(w16(hk::companion + hk::extra10), 200);
    EXPECT_EQ(ch(hk::companion + hk::ch0), (Ch{0x1506, 0, 1, 0}));
    EXPECT_EQ(ch(hk::companion + hk::ch1), (Ch{0x150C, 0, 1, 0}));
    EXPECT_EQ(ch(hk::companion + hk::ch2), (Ch{0x150F, 0, 1, 0}));
    // Rectangle A from the companion's new world x: x1 322 stands right of x2 320.
    EXPECT_EQ(rect(), (std::vector<u16>{322, 0, 320, 199}));
    EXPECT_EQ(static_cast<u16>(AX), 322);
    EXPECT_EQ(b8(hk::companion), 0);  // its state is not written
}

TEST_F(EventChain, CodesByRoomStateAndPosition) {
    enum Outcome { nothing, rect_a, rect_b, placed_a, placed_b, placed_2, placed_6 };
    struct Case {
        u16 ax, room;
        u8 state;
        s16 world_x;  // the player's
        u8 column;
        bool item;
        Outcome outcome;
        s16 companion_x = 0;  // the placement's world x
    };
    const Case cases[] = {
        {1, 3, 1, 0, 0, false, rect_a},           {1, 3, 0, 269, 0, false, nothing},
        {1, 3, 0, 270, 0, false, placed_a, 322},  {1, 3, 2, -32768, 0, false, nothing},
        {2, 65, 0, 0, 0, false, placed_2, 447},   {2, 65, 1, 0, 0, false, nothing},
        {2, 77, 0, 0, 0, false, nothing},         {3, 77, 1, 0, 0, false, rect_a},
        {3, 77, 0, 500, 0, false, nothing},       {3, 65, 1, 0, 0, false, nothing},
        {4, 77, 1, 0, 0, false, rect_a},          {4, 77, 0, 119, 0, false, nothing},
        {4, 77, 0, 120, 0, false, placed_a, 203}, {4, 65, 0, 120, 0, false, nothing},
        {5, 77, 1, 0, 0, false, rect_b},          {5, 77, 0, 349, 0, false, nothing},
        {5, 77, 0, 350, 0, false, placed_b, 273}, {6, 77, 0, 0, 8, true, placed_6, 458},
        {6, 77, 0, 0, 7, true, nothing},          {6, 77, 0, 0, 0x80, true, nothing},
        {6, 77, 0, 0, 8, false, nothing},         {6, 77, 1, 0, 8, true, nothing},
        {6, 65, 0, 0, 8, true, nothing},          {0, 77, 0, 500, 8, true, nothing},
        {7, 77, 0, 500, 8, true, nothing},        {0xFF04, 77, 0, 120, 0, false, placed_a, 203},  // AH plays no part
    };
    for (const Case& c : cases) {
        image();
        set16(hk::current_room, c.room);
        set8(hk::companion, c.state);
        set16(hk::scroll_x, 64);
        put(hk::companion, 90, 60, 25, 30);
        set16(hk::player + hk::x, static_cast<u16>(c.world_x - 64));
        set8(hk::scroll_column, c.column);
        for (int i = 0; i < 10; ++i) set16(static_cast<u16>(hk::inventory + 2 * i), 0xFFFF);
        if (c.item) set16(hk::inventory + 6, 0x00AB);
        const std::vector<u8> before = data();
        chain(c.ax);
        const std::string what = std::to_string(c.ax & 0xFF) + " in room " + std::to_string(c.room);
        switch (c.outcome) {
            case nothing:
                EXPECT_TRUE(changed(before).empty()) << what;
                if (c.ax == 6 && c.column == 8 && !c.item) {
                    EXPECT_EQ(static_cast<u16>(AX), 0x00AB);
                }
                break;
            case rect_a: EXPECT_EQ(rect(), (std::vector<u16>{154, 0, 320, 199})) << what; break;
            case rect_b: EXPECT_EQ(rect(), (std::vector<u16>{0, 0, 179, 199})) << what; break;
            case placed_a:
            case placed_b:
            case placed_2:
            case placed_6: EXPECT_EQ(s16at(hk::companion + hk::x), c.companion_x - 64) << what; break;
        }
        std::vector<u16> want_rect = {0, 0, 0, 0};
        if (c.outcome == placed_a) want_rect = {static_cast<u16>(c.companion_x), 0, 320, 199};
        if (c.outcome == placed_b) want_rect = {0, 0, static_cast<u16>(c.companion_x + 25), 199};
        if (c.outcome >= placed_a) {
            EXPECT_EQ(rect(), want_rect) << what;
        }
    }
}

TEST_F(EventChain, PlacementsWriteTheirFieldsAndStreams) {
    struct Case {
        u16 ax, room;
        s16 world_x;
        u8 column;
        s16 y;
        u16 streams[3];
        bool extra10;  // written 200 (code 1) or 0 (code 2)
    };
    const Case cases[] = {{2, 65, 0, 0, 101, {0x1515, 0x151A, 0x151F}, true},
                          {4, 77, 150, 0, 109, {0x1515, 0x151A, 0x151F}, false},
                          {5, 77, 400, 0, 93, {0x1524, 0x152C, 0x1532}, false},
                          {6, 77, 0, 9, 92, {0x154D, 0x156B, 0x1581}, false}};
    for (const Case& c : cases) {
        image();
        set16(hk::current_room, c.room);
        set16(hk::player + hk::x, static_cast<u16>(c.world_x));
        set8(hk::scroll_column, c.column);
        set16(hk::inventory, 0x00AB);
        set16(hk::companion + hk::extra10, 0x7777);
        for (u16 k = 0; k < 3; ++k) channel(static_cast<u16>(hk::companion + hk::ch0 + 5 * k), 0, 4, 4, 4);
        chain(c.ax);
        EXPECT_EQ(s16at(hk::companion + hk::y), c.y) << c.ax;
        EXPECT_EQ(b8(hk::companion + hk::frame), 0x1F) << c.ax;
        EXPECT_EQ(w16(hk::companion + hk::extra10), c.extra10 ? 0 : 0x7777) << c.ax;
        for (u16 k = 0; k < 3; ++k)
            EXPECT_EQ(ch(static_cast<u16>(hk::companion + hk::ch0 + 5 * k)), (Ch{c.streams[k], 0, 1, 4})) << c.ax;
        if (c.ax == 6) {
            EXPECT_EQ(ch(rec(6) + hk::ch0), (Ch{0x1597, 0, 5, 2}));
            EXPECT_EQ(ch(rec(6) + hk::ch2), (Ch{0x159B, 0, 5, 2}));
        }
    }
    // Code 2: the tests of codes 3 to 6 run on the low byte of the new x; a 3 there finds
    // room 65 and writes nothing more.
    image();
    set16(hk::current_room, 65);
    set16(hk::scroll_x, 188);
    chain(2);
    EXPECT_EQ(w16(hk::companion + hk::x), 0x0103);
    EXPECT_EQ(rect(), (std::vector<u16>{0, 0, 0, 0}));
}

TEST_F(EventChain, LateEntriesWriteOnlyTheirRest) {
    const std::vector<u8> before = data();
    enter(gm_01_20c7);
    EXPECT_EQ(changed(before), (std::vector<u16>{static_cast<u16>(rec(6) + hk::ch2 + 4)}));
    EXPECT_EQ(b8(rec(6) + hk::ch2 + 4), 2);

    image();
    put(hk::companion, 40, 0, 0, 0);
    set16(hk::scroll_x, 8);
    const std::vector<u8> before2 = data();
    enter(gm_01_1f0c);
    EXPECT_EQ(rect(), (std::vector<u16>{48, 0, 320, 199}));
    for (u16 at : changed(before2)) EXPECT_TRUE(at >= hk::x1 && at < hk::y2 + 2) << at;

    // The placements from their first write (1:1E2D, 1:1F4C) and from the scroll test (1:204E)
    // place the companion whatever the flags they are given (here those of a "less").
    struct Late {
        fn entry;
        bool carry_item;
        u16 x;
    };
    for (const Late& l : {Late{gm_01_1e2d, false, 322}, Late{gm_01_1f4c, false, 203}, Late{gm_01_204e, true, 458}}) {
        image();
        set8(hk::scroll_column, 8);
        if (l.carry_item) set16(hk::inventory, 0x00AB);
        cpu.sf = 1;
        cpu.of = 0;
        enter(l.entry);
        EXPECT_EQ(w16(hk::companion + hk::x), l.x);
    }
}

// ---- entries ----

// Every entry of the three routines against its head's run, from where its routine puts it.
// 1:1BA2 is no label of the hook's run (it runs an add before the hook and skips its first
// instruction): its own test above. The routines push nothing (the chain and the foot-line
// step are reached by jumps): every entry lies at depth 0.
TEST_F(EdgeHook, EntriesEndAsTheirRuns) {
    auto at = [](u16 label, fn entry, RegList takes, RegList sets, FirstEvent first, int pass = 1) {
        return EntryCase{label, entry, pass, nullptr, Place{0, takes, sets, first}};
    };
    const char* const kX1 = "store ds:18f5 word";
    const char* const kCompanionX = "store ds:2c4e word";
    const char* const kCompanionCh0 = "store ds:2c5c word";
    const char* const kDown = "store ds:2c50 word";  // the companion's y moved
    const std::vector<EntryFixture> fixtures = {
        {[this] {
             room(65);
             set8(rec(8), 1);
             set16(hk::player + hk::x, 374);
             set8(hk::companion, 1);
             set16(hk::companion + hk::ch0, 0x14E9);
             set16(hk::companion + hk::x, 380);
             set8(hk::walk_enabled, 1);
             script = {0, 20, 0, 1, 4, 5, 6, 7, 8, 9};
         },
         gm_01_1ba3,
         0x1ba3,
         // The left edge, record 8's burst, then the joint animation.
         {at(0x1bb3, gm_01_1bb3, "AX=0014", "AX", "store ds:15a2 word"),
          at(0x1bfa, gm_01_1bfa, "none", "BX", "call 8b6f"),
          at(0x1c74, gm_01_1c74, "AL=04 BX=15d7 CX=0006", "none", "store ds:15e8 byte", 1),
          at(0x1c74, gm_01_1c74, "AL=09 BX=15d7 CX=0001", "none", "store ds:15e8 byte", 6),
          at(0x1c94, gm_01_1c94, "none", "none", kX1),
          at(0x1cb0, gm_01_1cb0, "none", "AX", kCompanionCh0),
          at(0x1cbb, gm_01_1cbb, "none", "AX", kCompanionCh0),
          at(0x1cd3, gm_01_1cd3, "none", "none", kCompanionCh0),
          at(0x1cdd, gm_01_1cdd, "none", "none", kCompanionCh0)}},
        {[this] {
             room(65);
             set8(rec(9), 1);
             set8(hk::companion, 1);
             set16(hk::player + hk::x, 300);
             script = {0, 20, 1, 2};
         },
         gm_01_1ba3,
         0x1ba3,
         // The right edge, record 9 out of reach, the idle companion sent off with the 0x14E9 set.
         {at(0x1bd9, gm_01_1bd9, "none", "none", "store ds:15a0 word"),
          at(0x1c19, gm_01_1c19, "none", "AX BX SI", "store ds:15da word"),
          at(0x1d25, gm_01_1d25, "none", "AX", kCompanionCh0),
          at(0x1d2f, gm_01_1d2f, "none", "AX", kCompanionCh0),
          at(0x1da1, gm_01_1da1, "none", "none", kCompanionCh0),
          at(0x1dac, gm_01_1dac, "none", "none", "store ds:2c5f byte"),
          at(0x1dbc, gm_01_1dbc, "none", "none", "store ds:2c64 byte")}},
        {[this] {
             room(77);
             set8(rec(8), 1);
             script = {3};
         },
         gm_01_1ba3,
         0x1ba3,
         {at(0x1c2b, gm_01_1c2b, "none", "AX BX SI", "store ds:15da word"),
          at(0x1c3d, gm_01_1c3d, "none", "AX BX SI", "store ds:15da word")}},
        {[] {
             set8(hk::companion + hk::frame, 40);
             set8(hk::companion + hk::ch0 + 3, 2);
             put(hk::companion, 0, 100, 10, 40);
         },
         gm_01_1dd4,
         0x1dd4,
         // The foot lines level: the companion moves up.
         {at(0x1dde, gm_01_1dde, "none", "AX", kDown),
          at(0x1de8, gm_01_1de8, "none", "AX", kDown),
          at(0x1df2, gm_01_1df2, "none", "AX", kDown),
          at(0x1e0b, gm_01_1e0b, "none", "none", kDown)}},
        {[] {
             set8(hk::companion + hk::frame, 40);
             set8(hk::companion + hk::ch0 + 3, 1);
         },
         gm_01_1dd4,
         0x1dd4,
         {at(0x1def, gm_01_1def, "none", "none", "none")}},
        {[] { set16(hk::player + hk::x, 300); },
         gm_01_1e13,
         0x1e13,
         // Code 1: placement 1, then rectangle A.
         {at(0x1e2d, gm_01_1e2d, "none", "AX", kCompanionX),
          at(0x1e4e, gm_01_1e4e, "none", "none", "store ds:2c5e byte"),
          at(0x1f0c, gm_01_1f0c, "none", "AX", kX1)},
         1},
        {[] { set16(hk::current_room, 65); },
         gm_01_1e13,
         0x1e13,
         // Code 2 in room 65: placement 2, then the tests of codes 3 to 6 on AL = 0xBF, the low
         // byte of the companion's new x 447.
         {at(0x1e91, gm_01_1e91, "AL=02", "AX", kCompanionX),
          at(0x1e9f, gm_01_1e9f, "none", "AX", kCompanionX),
          at(0x1ea9, gm_01_1ea9, "none", "AX", kCompanionX),
          at(0x1ecf, gm_01_1ecf, "AL=bf", "none", "store ds:2c5f byte"),
          at(0x1f25, gm_01_1f25, "AL=bf", "none", "none"),
          at(0x1faa, gm_01_1faa, "AL=bf", "none", "none"),
          at(0x2033, gm_01_2033, "AL=bf", "none", "none")},
         2},
        {[] {
             set16(hk::current_room, 77);
             set8(hk::companion, 1);
         },
         gm_01_1e13,
         0x1e13,
         {at(0x1f02, gm_01_1f02, "none", "AX", kX1), at(0x1f0c, gm_01_1f0c, "none", "AX", kX1)},
         3},
        {[] {
             set16(hk::current_room, 77);
             set16(hk::player + hk::x, 150);
         },
         gm_01_1e13,
         0x1e13,
         // Code 4: placement 4, then rectangle A.
         {at(0x1f25, gm_01_1f25, "AL=04", "AX", kCompanionX),
          at(0x1f2c, gm_01_1f2c, "none", "AX", kCompanionX),
          at(0x1f36, gm_01_1f36, "none", "AX", kCompanionX),
          at(0x1f4c, gm_01_1f4c, "none", "AX", kCompanionX),
          at(0x1f56, gm_01_1f56, "none", "none", "store ds:2c50 word"),
          at(0x1f0c, gm_01_1f0c, "none", "AX", kX1)},
         4},
        {[] {
             set16(hk::current_room, 77);
             set16(hk::player + hk::x, 400);
         },
         gm_01_1e13,
         0x1e13,
         // Code 5: placement 5, then rectangle B.
         {at(0x1faa, gm_01_1faa, "AL=05", "AX", kCompanionX),
          at(0x1fb1, gm_01_1fb1, "none", "AX", kCompanionX),
          at(0x1fbb, gm_01_1fbb, "none", "AX", kCompanionX),
          at(0x1fd1, gm_01_1fd1, "none", "AX", kCompanionX),
          at(0x2006, gm_01_2006, "none", "none", "store ds:2c66 word")},
         5},
        {[] {
             set16(hk::current_room, 77);
             set8(hk::scroll_column, 8);
             set16(hk::inventory, 0x00AB);
         },
         gm_01_1e13,
         0x1e13,
         // Code 6: the item's test, then placement 6.
         {at(0x2033, gm_01_2033, "AL=06", "AX", "call 88bc"),
          at(0x203a, gm_01_203a, "none", "AX", "call 88bc"),
          at(0x2044, gm_01_2044, "none", "AX", "call 88bc"),
          at(0x204e, gm_01_204e, "none", "AX", "call 88bc"),
          at(0x2072, gm_01_2072, "none", "none", kCompanionCh0),
          at(0x20c7, gm_01_20c7, "none", "none", "store ds:2cee byte")},
         6},
    };
    check_entries(fixtures);
}

}  // namespace
