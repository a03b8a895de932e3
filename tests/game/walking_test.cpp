// The player's walking: the walk set-up of a leg in 8.8, the direction selection with the
// room-bank handlers of room 36 and the player-bank direction animations, on small images
// with the game's table mapping (walking_fixture.h).
#include <algorithm>
#include <cstdlib>

#include "entry_equivalence.h"
#include "synthetic_game.h"
#include "walking_fixture.h"

using namespace test;
using namespace gm;

namespace {

constexpr u16 kWaypoint = 0x1A36;  // `scripted_target`

class Walking : public WalkMachine {
protected:
    // The walk set-up with SI at a Waypoint at (x, y); BX, CX and DX hold markers.
    void walk_to(s16 x, s16 y) {
        WR16(data_lin(kWaypoint + 2), static_cast<u16>(x));
        WR16(data_lin(kWaypoint + 4), static_cast<u16>(y));
        set_marker_registers();
        SI = kWaypoint;
        call(gm_01_0f5f, 0x1663);
    }
    // The direction selection with SI = mask.
    void select(u16 mask) {
        set_marker_registers();
        SI = mask;
        call(gm_01_0bf8, 0x0870);
    }
    static void channels(u16 c0, u16 c1, u16 c2) {
        WR16(data_lin(walk::ch0), c0);
        WR16(data_lin(walk::ch1), c1);
        WR16(data_lin(walk::ch2), c2);
    }
    // The index, countdown and period bytes of the three channels.
    static std::vector<u8> timing() {
        std::vector<u8> v;
        for (u16 ch : {walk::ch0, walk::ch1, walk::ch2})
            for (u16 i = 2; i < 5; ++i) v.push_back(b8(ch + i));
        return v;
    }
    static void set_timing(u8 v) {
        for (u16 ch : {walk::ch0, walk::ch1, walk::ch2})
            for (u16 i = 2; i < 5; ++i) WR8(data_lin(ch + i), v);
    }
};

// ---- the walk set-up ----

TEST_F(Walking, LegsOfTheWalkSetUp) {
    struct Case {
        const char* what;
        s16 x, y;
        u8 frame, bank;
        u16 room;
        u16 steps;
        u16 step_x, step_x_frac, step_y, step_y_frac;
        u16 si_after;  // 2 x the mask of the animation
    };
    const Case cases[] = {
        {"level right", 214, 139, 0x12, 0xFF, 3, 25, 0, 0, 0x0001, 0x3300, 8},
        {"level right facing right", 214, 139, 0x85, 0xFF, 3, 26, 0, 0, 0x0001, 0x2700, 8},
        {"level left facing left", 14, 79, 0x05, 0xFF, 3, 26, 0, 0, 0xFFFE, 0xD900, 16},
        {"steep down", 124, 149, 0x0A, 0xFF, 3, 20, 0, 0x8000, 0, 0, 2},
        {"steep up facing up", 104, 69, 0x0A, 0xFF, 3, 21, 0xFFFF, 0x8700, 0, 0, 4},
        {"bank 20 level", 214, 139, 0x0A, 20, 3, 50, 0, 0, 0, 0x9900, 8},
        {"bank 20 steep", 124, 149, 0x0A, 20, 3, 40, 0, 0x4000, 0, 0, 2},
        {"room bank level", 214, 139, 0x85, 0xFE, 36, 100, 0, 0, 0, 0x4C00, 8},
        {"room bank steep", 124, 149, 0x12, 0xFE, 36, 80, 0, 0x2000, 0, 0, 2},
        {"room 36 default bank", 214, 139, 0x12, 0xFF, 36, 25, 0, 0, 0x0001, 0x3300, 8},
        {"room 0x124 room bank", 214, 139, 0x12, 0xFE, 0x0124, 25, 0, 0, 0x0001, 0x3300, 8},
        {"a tie is level", 116, 111, 0x12, 0xFF, 3, 1, 0, 0, 2, 0, 8},
        {"straight down", 114, 149, 0x00, 0xFF, 3, 20, 0, 0, 0, 0, 2},
        {"straight up", 114, 69, 0x00, 0xFF, 3, 20, 0, 0, 0, 0, 4},
    };
    for (const Case& c : cases) {
        image();
        player(100, 50, 30, 60, c.frame);
        WR8(data_lin(walk::player_bank), c.bank);
        WR16(data_lin(walk::current_room), c.room);
        for (u16 a = walk::steps; a < walk::steps + 20; ++a) WR8(data_lin(a), 0x5A);
        walk_to(c.x, c.y);
        EXPECT_EQ(w16(walk::steps), c.steps) << c.what;
        EXPECT_EQ(w16(walk::stall), 2) << c.what;
        EXPECT_EQ(w16(walk::step_x), c.step_x) << c.what;
        EXPECT_EQ(w16(walk::step_x_frac), c.step_x_frac) << c.what;
        EXPECT_EQ(w16(walk::step_y), c.step_y) << c.what;
        EXPECT_EQ(w16(walk::step_y_frac), c.step_y_frac) << c.what;
        EXPECT_EQ(w16(walk::x_start), 100) << c.what;
        EXPECT_EQ(w16(walk::y_start), 50) << c.what;
        EXPECT_EQ(w16(walk::x_frac), 0) << c.what;
        EXPECT_EQ(w16(walk::y_frac), 0) << c.what;
        EXPECT_EQ(static_cast<u16>(AX), c.steps) << c.what;
        EXPECT_EQ(static_cast<u16>(SI), c.si_after) << c.what;
        EXPECT_EQ(static_cast<u16>(BX), 0x4444) << c.what;
        EXPECT_EQ(static_cast<u16>(CX), 0x2222) << c.what;
        EXPECT_EQ(static_cast<u16>(DX), 0x3333) << c.what;
        EXPECT_EQ(cpu.cf, 0u) << c.what;
        EXPECT_EQ(static_cast<u16>(SP), kStackTop) << c.what;
        EXPECT_NE(w16(walk::ch0) | w16(walk::ch1) | w16(walk::ch2), 0) << c.what << ": the walk animation runs";
    }
}

// A leg that starts in the facing of its direction takes one step more: the facing's frame
// group, both ends included, and the frames just outside it.
TEST_F(Walking, ExtraStepForEachEndOfTheFacingsFrames) {
    const struct {
        const char* what;
        s16 x, y;  // from the foot point (114, 109): 100 pixels across or 40 up or down
        u16 steps;
        std::vector<u8> inside, outside;
    } legs[] = {
        {"left", 14, 109, 25, {0x00, 0x08}, {0x09, 0x80, 0xFF}},
        {"right", 214, 109, 25, {0x80, 0x88}, {0x7F, 0x89, 0x08}},
        {"up", 114, 69, 20, {0x09, 0x11}, {0x08, 0x12, 0x89}},
        {"down", 114, 149, 20, {0x12, 0x1A}, {0x11, 0x1B, 0x92}},
    };
    for (const auto& l : legs) {
        for (bool in : {true, false}) {
            for (u8 frame : in ? l.inside : l.outside) {
                image();
                player(100, 50, 30, 60, frame);
                walk_to(l.x, l.y);
                EXPECT_EQ(w16(walk::steps), l.steps + (in ? 1 : 0)) << l.what << ", frame " << int(frame);
            }
        }
    }
}

// A point that gives no step writes only the stall count: a running leg goes on.
TEST_F(Walking, APointWithoutStepsLeavesTheLegAlone) {
    struct Case {
        const char* what;
        s16 x, y;
        u16 room;
        u8 bank;
        u16 old_steps, ax;
    };
    const Case cases[] = {
        {"the foot point", 114, 109, 3, 0xFF, 7, 7},
        {"the foot point, no leg running", 114, 109, 3, 0xFF, 0, 1},
        {"one pixel right and down", 115, 110, 3, 0xFF, 7, 7},
        {"one pixel left", 113, 109, 3, 0xFF, 0, 1},
        {"the foot point, room bank", 114, 109, 36, 0xFE, 9, 9},
    };
    for (const Case& c : cases) {
        image();
        WR16(data_lin(walk::current_room), c.room);
        WR8(data_lin(walk::player_bank), c.bank);
        for (u16 a = walk::steps; a < walk::steps + 20; ++a) WR8(data_lin(a), 0x5A);
        WR16(data_lin(walk::steps), c.old_steps);
        channels(0x0A8A, 0, 0x0AB6);
        const std::vector<u8> before = get(data_lin(walk::steps), 20);
        walk_to(c.x, c.y);
        std::vector<u8> want = before;
        want[2] = 2, want[3] = 0;  // walk_stall_count
        EXPECT_EQ(get(data_lin(walk::steps), 20), want) << c.what;
        EXPECT_EQ(static_cast<u16>(AX), c.ax) << c.what;
        EXPECT_EQ(static_cast<u16>(SI), kWaypoint) << c.what;
        EXPECT_EQ(w16(walk::ch0), 0x0A8A) << c.what << ": no animation started";
        EXPECT_EQ(static_cast<u16>(BX), 0x4444) << c.what;
        EXPECT_EQ(static_cast<u16>(CX), 0x2222) << c.what;
        EXPECT_EQ(static_cast<u16>(DX), 0x3333) << c.what;
    }
}

TEST_F(Walking, AnOddWidthGivesTheFootPointOfTheEvenOne) {
    image();
    player(100, 50, 31, 60, 0x12);
    walk_to(214, 139);
    EXPECT_EQ(w16(walk::steps), 25);
    EXPECT_EQ(w16(walk::step_y_frac), 0x3300);
}

// A leg 32768 pixels across the minor axis overflows the 8.8 quotient; it is clamped, logged
// once, and the run goes on.
TEST_F(Walking, AQuotientPastSixteenBitsIsClamped) {
    struct Case {
        const char* what;
        s16 x, y;
        u16 steps, step_x, step_x_frac, step_y, step_y_frac;
        const char* line;
    };
    const Case cases[] = {
        {"dx -32768, steep", static_cast<s16>(114 - 32768), 149, 21, 0xFF80, 0, 0, 0,
         "walk leg past the 8.8 range: the step is clamped (1:10ac)"},
        {"dy -32768, level", 214, static_cast<s16>(109 - 32768), 25, 0, 0, 0xFF80, 0,
         "walk leg past the 8.8 range: the step is clamped (1:1026)"},
    };
    for (const Case& c : cases) {
        image();
        int code = exit_code_of([&] {
            walk_to(c.x, c.y);
            walk_to(c.x, c.y);
        });
        EXPECT_EQ(code, -1) << c.what;
        EXPECT_EQ(w16(walk::steps), c.steps) << c.what;
        EXPECT_EQ(w16(walk::step_x), c.step_x) << c.what;
        EXPECT_EQ(w16(walk::step_x_frac), c.step_x_frac) << c.what;
        EXPECT_EQ(w16(walk::step_y), c.step_y) << c.what;
        EXPECT_EQ(w16(walk::step_y_frac), c.step_y_frac) << c.what;
        EXPECT_TRUE(log_has(c.line)) << c.what << "\n" << log_text();
        const std::vector<std::string> lines = log_lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(c.line)), 1) << c.what;
    }
}

// The frame loop's stepping (the fraction words added, the carry into the whole words, once a
// pass for `walk_steps` passes) brings the minor axis to the point or one pixel short of it,
// never past it, for every leg on the screen.
TEST_F(Walking, SteppedLegsEndTheMinorAxisAtMostAPixelShort) {
    int legs = 0;
    for (u8 bank : {u8{0xFF}, u8{20}})
        for (s16 dx = -150; dx <= 150; dx += 7)
            for (s16 dy = -90; dy <= 90; dy += 5) {
                image();
                WR8(data_lin(walk::player_bank), bank);
                walk_to(static_cast<s16>(114 + dx), static_cast<s16>(109 + dy));
                const u16 n = w16(walk::steps);
                if (n == 0) continue;  // no leg
                const bool level = std::abs(dx) >= std::abs(dy);
                const u16 frac_off = level ? walk::step_y_frac : walk::step_x_frac;
                const u16 step_off = level ? walk::step_y : walk::step_x;
                const int target = level ? dy : dx;
                u16 frac = 0;
                int pos = 0;
                for (u16 i = 0; i < n; ++i) {
                    const u32 sum = u32{frac} + w16(frac_off);
                    frac = static_cast<u16>(sum);
                    pos += static_cast<s16>(w16(step_off)) + static_cast<int>(sum >> 16);
                }
                const int short_by = target >= 0 ? target - pos : pos - target;
                EXPECT_TRUE(short_by == 0 || short_by == 1)
                    << "dx " << dx << " dy " << dy << " bank " << int(bank) << ": ends at " << pos;
                ++legs;
            }
    EXPECT_GT(legs, 1000);
}

// ---- the direction selection and the player-bank animations ----

// Every mask from a running command stream that no family owns, at a frame outside every
// facing group: the table's routine for the mask.
TEST_F(Walking, EveryMaskReachesItsRoutine) {
    struct Want {
        u16 c0, c1, c2;
        u8 frame;
    };
    const Want stop{0, 0, 0, 0x12};
    const Want want[16] = {stop,
                           {0x0AA0, 0, 0x0AB6, 0x30},
                           {0x0AA9, 0, 0x0AB8, 0x30},
                           stop,
                           {0x0A8E, 0x0AB2, 0, 0x30},
                           {0x0A8E, 0x0AB2, 0x0AB6, 0x30},
                           {0x0A8E, 0x0AB2, 0x0AB8, 0x30},
                           stop,
                           {0x0A97, 0x0AB4, 0, 0x30},
                           {0x0A97, 0x0AB4, 0x0AB6, 0x30},
                           {0x0A97, 0x0AB4, 0x0AB8, 0x30},
                           stop,
                           stop,
                           stop,
                           stop,
                           stop};
    for (u16 m = 0; m < 16; ++m) {
        image();
        WR8(data_lin(walk::frame), 0x30);
        channels(0x1234, 0x5678, 0x9ABC);
        select(m);
        EXPECT_EQ(w16(walk::ch0), want[m].c0) << "mask " << m;
        EXPECT_EQ(w16(walk::ch1), want[m].c1) << "mask " << m;
        EXPECT_EQ(w16(walk::ch2), want[m].c2) << "mask " << m;
        EXPECT_EQ(b8(walk::frame), want[m].frame) << "mask " << m;
        EXPECT_EQ(static_cast<u16>(SI), 2 * m) << "mask " << m;
        const Regs r = regs();
        EXPECT_EQ(r.r[R_AX], 0x1111) << "mask " << m;
        EXPECT_EQ(r.r[R_CX], 0x2222) << "mask " << m;
        EXPECT_EQ(r.r[R_DX], 0x3333) << "mask " << m;
        EXPECT_EQ(r.r[R_BX], 0x4444) << "mask " << m;
        EXPECT_EQ(r.r[R_BP], 0x6666) << "mask " << m;
        EXPECT_EQ(r.r[R_DI], 0x8888) << "mask " << m;
        EXPECT_EQ(static_cast<u16>(SP), kStackTop) << "mask " << m;
    }
}

TEST_F(Walking, StopGivesTheStandingFrameOfTheFacing) {
    const u8 from[] = {0x00, 0x08, 0x09, 0x11, 0x12, 0x1A, 0x7F, 0x80, 0x89, 0xFF};
    const u8 to[] = {0x00, 0x00, 0x09, 0x09, 0x12, 0x12, 0x12, 0x80, 0x80, 0x80};
    for (size_t i = 0; i < sizeof from; ++i) {
        image();
        WR8(data_lin(walk::frame), from[i]);
        channels(0x0A7E, 0x0AB4, 0x0AB6);
        set_timing(0x33);
        select(0);
        EXPECT_EQ(b8(walk::frame), to[i]) << "frame " << int(from[i]);
        EXPECT_EQ(w16(walk::ch0) | w16(walk::ch1) | w16(walk::ch2), 0) << "frame " << int(from[i]);
        EXPECT_EQ(timing(), std::vector<u8>(9, 0x33)) << "frame " << int(from[i]);
    }
    // With the command channel idle nothing changes, not even the frame.
    image();
    WR8(data_lin(walk::frame), 0x11);
    channels(0, 0x0AB4, 0x0AB6);
    select(0);
    EXPECT_EQ(b8(walk::frame), 0x11);
    EXPECT_EQ(w16(walk::ch1), 0x0AB4);
    EXPECT_EQ(w16(walk::ch2), 0x0AB6);
}

// A walk started from an idle command channel: the family's stream by the facing, the motion
// countdowns of the family, and the restart.
TEST_F(Walking, WalksStartByTheFacing) {
    struct Case {
        const char* what;
        u16 mask;
        u8 frame;
        u16 c0, c1, c2;
        u8 cd1, cd2;  // the motion countdowns after the start (0x33: kept)
    };
    const Case cases[] = {
        {"left facing left", 8, 0x08, 0x0A7E, 0x0AB4, 0, 2, 0x33},
        {"left facing up", 8, 0x09, 0x0A97, 0x0AB4, 0, 1, 0x33},
        {"left-down facing left", 9, 0x00, 0x0A7E, 0x0AB4, 0x0AB6, 2, 0x33},
        {"right facing down", 4, 0x7F, 0x0A8E, 0x0AB2, 0, 1, 1},
        {"right mirrored 9", 4, 0x89, 0x0A8E, 0x0AB2, 0, 1, 1},
        {"right facing right", 4, 0x80, 0x0A82, 0x0AB2, 0, 2, 2},
        {"right-up facing right", 6, 0x88, 0x0A82, 0x0AB2, 0x0AB8, 2, 2},
        {"up facing left", 2, 0x08, 0x0AA9, 0, 0x0AB8, 0x33, 1},
        {"up facing down", 2, 0x12, 0x0AA9, 0, 0x0AB8, 0x33, 1},
        {"up facing up", 2, 0x09, 0x0A86, 0, 0x0AB8, 0x33, 2},
        {"up facing up at 0x11", 2, 0x11, 0x0A86, 0, 0x0AB8, 0x33, 2},
        {"down facing up", 1, 0x11, 0x0AA0, 0, 0x0AB6, 0x33, 1},
        {"down past the down group", 1, 0x1B, 0x0AA0, 0, 0x0AB6, 0x33, 1},
        {"down facing down", 1, 0x12, 0x0A8A, 0, 0x0AB6, 0x33, 2},
        {"down facing down at 0x1A", 1, 0x1A, 0x0A8A, 0, 0x0AB6, 0x33, 2},
    };
    for (const Case& c : cases) {
        image();
        WR8(data_lin(walk::frame), c.frame);
        channels(0, 0x5555, 0x6666);
        set_timing(0x33);
        select(c.mask);
        EXPECT_EQ(w16(walk::ch0), c.c0) << c.what;
        EXPECT_EQ(w16(walk::ch1), c.c1) << c.what;
        EXPECT_EQ(w16(walk::ch2), c.c2) << c.what;
        const std::vector<u8> want = {0, 1, 1, 0, c.cd1, 1, 0, c.cd2, 1};
        EXPECT_EQ(timing(), want) << c.what;
        EXPECT_EQ(b8(walk::frame), c.frame) << c.what;
    }
}

// A walk that already runs in the family's direction keeps its channels; a diagonal of the
// same family changes only the y stream.
TEST_F(Walking, ARunningWalkIsLeftAlone) {
    struct Case {
        const char* what;
        u16 mask, c0, c1, c2;
        u16 want_c2;
    };
    const Case cases[] = {
        {"left-up during the left walk", 10, 0x0A7E, 0x0AB4, 0, 0x0AB8},
        {"left during the turn to the left", 8, 0x0A97, 0x0AB4, 0x0AB8, 0},
        {"right-down during the right walk", 5, 0x0A82, 0x0AB2, 0, 0x0AB6},
        {"right during the turn to the right", 4, 0x0A8E, 0x0AB2, 0x0AB6, 0},
        {"up during the up walk", 2, 0x0A86, 0x7777, 0x0AB8, 0x0AB8},
        {"up during the turn up", 2, 0x0AA9, 0x7777, 0x0AB8, 0x0AB8},
        {"down during the down walk", 1, 0x0A8A, 0x7777, 0x0AB6, 0x0AB6},
        {"down during the turn down", 1, 0x0AA0, 0x7777, 0x0AB6, 0x0AB6},
    };
    for (const Case& c : cases) {
        image();
        channels(c.c0, c.c1, c.c2);
        set_timing(0x33);
        select(c.mask);
        EXPECT_EQ(w16(walk::ch0), c.c0) << c.what;
        EXPECT_EQ(w16(walk::ch1), c.c1) << c.what;
        EXPECT_EQ(w16(walk::ch2), c.want_c2) << c.what;
        EXPECT_EQ(timing(), std::vector<u8>(9, 0x33)) << c.what;
    }
}

// Bank 20 replaces the motion stream of the family's own axis.
TEST_F(Walking, TheSlowBankWalksSlowly) {
    struct Case {
        const char* what;
        u8 bank;
        u16 mask, c1, c2;
    };
    const Case cases[] = {
        {"left", 20, 8, 0x0ABC, 0},
        {"left-down", 20, 9, 0x0ABC, 0x0AB6},
        {"right", 20, 4, 0x0ABA, 0},
        {"right-up", 20, 6, 0x0ABA, 0x0AB8},
        {"up", 20, 2, 0, 0x0AC0},
        {"down", 20, 1, 0, 0x0ABE},
        {"left in bank 21", 21, 8, 0x0AB4, 0},
        {"down in bank 0xFF", 0xFF, 1, 0, 0x0AB6},
    };
    for (const Case& c : cases) {
        image();
        WR8(data_lin(walk::player_bank), c.bank);
        channels(0, 0, 0);
        select(c.mask);
        EXPECT_EQ(w16(walk::ch1), c.c1) << c.what;
        EXPECT_EQ(w16(walk::ch2), c.c2) << c.what;
    }
}

// Entries of the player-bank animations entered on their own.
TEST_F(Walking, InnerEntriesRunFromTheirStep) {
    // The slow right walk from 1:0EF5, whatever the bank.
    WR8(data_lin(walk::player_bank), 0);
    channels(0x0A82, 0x0AB2, 0);
    set_timing(0x33);
    push16(0x0870);
    rt_run(gm_01_0ef5);
    EXPECT_EQ(w16(walk::ch1), 0x0ABA);
    EXPECT_EQ(timing(), (std::vector<u8>{0, 1, 1, 0, 0x33, 1, 0, 0x33, 1}));
    // 1:0D68 stands the player facing right whatever it did.
    image();
    WR8(data_lin(walk::frame), 0x05);
    channels(0, 0x0AB4, 0x0AB6);
    push16(0x0870);
    rt_run(gm_01_0d68);
    EXPECT_EQ(b8(walk::frame), 0x80);
    EXPECT_EQ(w16(walk::ch1) | w16(walk::ch2), 0);
    // 1:0E07 only returns.
    image();
    const std::vector<u8> data = get(data_lin(0), 0x10000);
    set_marker_registers();
    const Regs before = regs();
    push16(0x0870);
    rt_run(gm_01_0e07);
    EXPECT_EQ(static_cast<u16>(SP), kStackTop);
    EXPECT_TRUE(same_regs(before, regs()));
    EXPECT_EQ(get(data_lin(0), 0x10000), data);
}

// ---- the room-bank set of room 36 ----

TEST_F(Walking, TheRoomBankSetNeedsRoom36AndTheRoomsBank) {
    struct Case {
        u16 room;
        u8 bank;
        u16 c0, c2;  // after mask 1 (down) facing down
    };
    const Case cases[] = {
        {36, 0xFE, 0, 0x0AC6}, {36, 0x14, 0x0A8A, 0x0ABE}, {0x0124, 0xFE, 0x0A8A, 0x0AB6}, {3, 0xFE, 0x0A8A, 0x0AB6}};
    for (const Case& c : cases) {
        image();
        WR16(data_lin(walk::current_room), c.room);
        WR8(data_lin(walk::player_bank), c.bank);
        channels(0, 0, 0);
        select(1);
        EXPECT_EQ(w16(walk::ch0), c.c0) << c.room << " " << int(c.bank);
        EXPECT_EQ(w16(walk::ch2), c.c2) << c.room << " " << int(c.bank);
    }
}

TEST_F(Walking, RoomBankHandlers) {
    struct Case {
        const char* what;
        u16 mask, c0, c1, c2;
        u16 want_c0, want_c1, want_c2;
        bool restart;
    };
    const Case cases[] = {
        {"none", 0, 0x1111, 0x0AC4, 0x0AC6, 0, 0, 0, false},
        {"down, y changes", 1, 0x1111, 0x0AC4, 0x0AC9, 0x1111, 0, 0x0AC6, true},
        {"down, y in place", 1, 0x1111, 0x0AC4, 0x0AC6, 0x1111, 0, 0x0AC6, false},
        {"up, y changes", 2, 0x1111, 0, 0, 0x1111, 0, 0x0AC9, true},
        {"first x alone, x in place", 4, 0x1111, 0x0AC4, 0x0AC6, 0x1111, 0x0AC4, 0x0ACC, false},
        {"first x alone, x changes", 4, 0x1111, 0, 0x0AC6, 0x1111, 0x0AC4, 0x0ACC, true},
        {"first x and up, only y changes", 6, 0x1111, 0x0AC4, 0x0AC6, 0x1111, 0x0AC4, 0x0AC9, false},
        {"first x and down, x changes", 5, 0x1111, 0x0AC2, 0x0AC6, 0x1111, 0x0AC4, 0x0AC6, true},
        {"second x alone, x changes", 8, 0x1111, 0x0AC4, 0, 0x1111, 0x0AC2, 0x0ACC, true},
        {"second x and up", 10, 0x1111, 0x0AC2, 0, 0x1111, 0x0AC2, 0x0AC9, false},
        {"second x and down, x changes", 9, 0x1111, 0, 0x0AC9, 0x1111, 0x0AC2, 0x0AC6, true},
    };
    for (const Case& c : cases) {
        image();
        WR16(data_lin(walk::current_room), 36);
        WR8(data_lin(walk::player_bank), 0xFE);
        channels(c.c0, c.c1, c.c2);
        set_timing(0x33);
        select(c.mask);
        EXPECT_EQ(w16(walk::ch0), c.want_c0) << c.what;
        EXPECT_EQ(w16(walk::ch1), c.want_c1) << c.what;
        EXPECT_EQ(w16(walk::ch2), c.want_c2) << c.what;
        const std::vector<u8> want =
            c.restart ? std::vector<u8>{0x33, 0x33, 0x33, 0, 2, 2, 0, 2, 2} : std::vector<u8>(9, 0x33);
        EXPECT_EQ(timing(), want) << c.what;
        EXPECT_EQ(static_cast<u16>(SI), 2 * c.mask) << c.what;
        EXPECT_EQ(static_cast<u16>(AX), 0x1111) << c.what;
        EXPECT_EQ(static_cast<u16>(DX), 0x3333) << c.what;
    }
}

// A table word is followed wherever it points: an inner entry runs and returns to the caller,
// a word without a function ends the run as missing code.
TEST_F(Walking, TableWordsOutsideTheHandlers) {
    WR16(code_lin(walk::walk_table + 2 * 4), 0x0E07);
    select(4);
    EXPECT_EQ(static_cast<u16>(SP), kStackTop);
    EXPECT_EQ(w16(walk::ch0), 0);

    struct Case {
        u16 room;
        u8 bank;
        u16 table;
        const char* line;
    };
    const Case cases[] = {
        {3, 0xFF, walk::walk_table, "MISSING CODE: jump to 1010:1234 from 1:0d0f - added to misses.txt"},
        {36, 0xFE, walk::room_bank_table, "MISSING CODE: jump to 1010:1234 from 1:0c0e - added to misses.txt"},
    };
    for (const Case& c : cases) {
        image();
        WR16(data_lin(walk::current_room), c.room);
        WR8(data_lin(walk::player_bank), c.bank);
        WR16(code_lin(c.table + 2 * 3), 0x1234);
        EXPECT_EQ(exit_code_of([&] { select(3); }), 3) << c.line;
        EXPECT_TRUE(log_has(c.line)) << log_text();
    }
}

// ---- the synthetic game ----

// The synthetic game's tables are the ones these tests use; its motion streams step 4 pixels
// a tick along x and 2 along y (half in bank 20) and hold their step; its player bank has the
// frames 0 to 0x1A that the command streams show.
TEST_F(Walking, TheSyntheticGameHoldsTheTablesAndStreams) {
    start_machine(synthetic::load_module());
    use_data_segment();
    for (u16 m = 0; m < 16; ++m) {
        EXPECT_EQ(RD16(code_lin(walk::walk_table + 2 * m)), kWalkAnimMapping[m]) << m;
        EXPECT_EQ(RD16(code_lin(walk::room_bank_table + 2 * m)), kRoomBankMapping[m]) << m;
    }
    for (u16 room = 0; room < 78; ++room) EXPECT_EQ(RD16(code_lin(walk::hook_table + 2 * room)), 0u) << room;
    struct Stream {
        u16 at;
        s8 step;
    };
    const Stream motion[] = {{0x0AB2, 4},  {0x0AB4, -4}, {0x0AB6, 2},  {0x0AB8, -2}, {0x0ABA, 2},
                             {0x0ABC, -2}, {0x0ABE, 1},  {0x0AC0, -1}, {0x0AC2, -4}, {0x0AC4, 4},
                             {0x0AC6, 2},  {0x0AC9, -2}, {0x0ACC, 0}};
    for (const Stream& m : motion) {
        EXPECT_EQ(static_cast<s8>(b8(m.at)), m.step) << std::hex << m.at;
        EXPECT_EQ(b8(m.at + 1), 0x79) << std::hex << m.at;
    }
    // Each command stream shows frames of its facing group (bit 7: mirrored) and loops.
    const u16 commands[] = {0x0A7E, 0x0A82, 0x0A86, 0x0A8A, 0x0A8E, 0x0A97, 0x0AA0, 0x0AA9};
    for (u16 at : commands) {
        const u8 first = b8(at);
        for (u16 i = 0; b8(at + i) != 0x7F && b8(at + i) != 0x7E; ++i) {
            ASSERT_LT(i, 9) << std::hex << at;
            const u8 f = b8(at + i);
            EXPECT_LE(f & 0x7F, 0x1A) << std::hex << at;
            EXPECT_EQ(f >= 0x80, first >= 0x80) << std::hex << at;
        }
    }
    std::vector<u8> man;
    for (const synthetic::DataFile& f : synthetic::data_files())
        if (f.name == "MAN.BNK") man = f.bytes;
    ASSERT_GE(man.size(), 0x36u);
    EXPECT_NE(man[0x34] | man[0x35], 0);  // frame 0x1A
}

// ---- entries ----

// Each entry, entered with the state the head's run has at its label, ends as that run.
TEST_F(Walking, EntriesOfTheDirectionSelectionEndAsItsRun) {
    struct Fixture {
        u16 room;
        u8 bank, frame;
        u16 mask, c0, c1, c2;
        std::vector<EntryCase> cases;
    };
    // Every entry lies in the routine's own frame (the handlers are reached by a jump), with
    // nothing pushed. The tests and the dispatches take the mask in SI, which the dispatch
    // doubles; each handler takes nothing and writes its first stream word (the restart its
    // channel 1 index); the player-bank dispatch enters its handler's function.
    const Place mask3_room{0, "SI=0003", "SI", "store ds:2c3b word"};
    const Place mask3_player{0, "SI=0003", "SI", "call 0d34"};
    const Place x_word{0, "none", "none", "store ds:2c40 word"};
    const Place y_word{0, "none", "none", "store ds:2c45 word"};
    const Place command_word{0, "none", "none", "store ds:2c3b word"};
    // The stop's tests of frame 0x85 end at the last step, which writes 0x80: an entry placed
    // past a test would take its outcome from the flags it is given.
    const Place frame_byte{0, "none", "none", "store ds:2c2c byte=80"};
    const Place room_restart{0, "none", "none", "store ds:2c42 byte"};
    const Place returns{0, "none", "none", "none"};
    // The slow-bank tests read the command word that the family's start wrote just before; the
    // set-up's word (0) sends a cold entry straight on to the restart.
    const Place slow_bank{0, "none", "none",
                          not_stated("the command word the tests read is the run's own, not the set-up's")};
    auto at = [](u16 label, fn entry, const Place& p) { return EntryCase{label, entry, 1, {}, p}; };
    const std::vector<Fixture> fixtures = {
        // Mask 3 (both vertical bits) goes where mask 0 goes in either table, and its doubling
        // shows in the table word read.
        {36,
         0xFE,
         0,
         3,
         1,
         1,
         1,
         {at(0x0c02, gm_01_0c02, mask3_room), at(0x0c0c, gm_01_0c0c, mask3_room),
          at(0x0c33, gm_01_0c33, command_word)}},
        {36,
         0xFE,
         0,
         4,
         1,
         0,
         0,
         {at(0x0c48, gm_01_0c48, y_word), at(0x0c79, gm_01_0c79, x_word), at(0x0cec, gm_01_0cec, room_restart)}},
        {36, 0xFE, 0, 6, 1, 0, 0, {at(0x0c50, gm_01_0c50, y_word), at(0x0c79, gm_01_0c79, x_word)}},
        {36, 0xFE, 0, 5, 1, 0, 0, {at(0x0c60, gm_01_0c60, y_word)}},
        {36,
         0xFE,
         0,
         8,
         1,
         0,
         0,
         {at(0x0c81, gm_01_0c81, y_word), at(0x0cb2, gm_01_0cb2, x_word), at(0x0cec, gm_01_0cec, room_restart)}},
        {36, 0xFE, 0, 10, 1, 0, 0, {at(0x0c89, gm_01_0c89, y_word)}},
        {36, 0xFE, 0, 9, 1, 0, 0, {at(0x0c99, gm_01_0c99, y_word)}},
        {36, 0xFE, 0, 1, 1, 5, 0, {at(0x0cba, gm_01_0cba, x_word), at(0x0ccb, gm_01_0ccb, y_word)}},
        {36,
         0xFE,
         0,
         2,
         1,
         5,
         0,
         {at(0x0cd3, gm_01_0cd3, x_word), at(0x0ce4, gm_01_0ce4, y_word), at(0x0cec, gm_01_0cec, room_restart)}},
        {36, 0x14, 0, 3, 1, 1, 1, {at(0x0c02, gm_01_0c02, mask3_player), at(0x0d0d, gm_01_0d0d, mask3_player)}},
        // The player-bank animations, reached through the table jump: the stop's tests write
        // the standing frame first, a left or right routine its y word, the start of a walk its
        // x word, the other-facing branch its command word, the slow-bank tests their motion
        // word; a walk that runs already returns with nothing written.
        {3,
         0xFF,
         0x85,
         0,
         1,
         1,
         1,
         {at(0x0d3e, gm_01_0d3e, frame_byte), at(0x0d4c, gm_01_0d4c, frame_byte), at(0x0d5a, gm_01_0d5a, frame_byte),
          at(0x0d68, gm_01_0d68, frame_byte)}},
        {3,
         0xFF,
         0x09,
         8,
         0,
         0,
         0,
         {at(0x0d82, gm_01_0d82, y_word), at(0x0da3, gm_01_0da3, x_word), at(0x0dae, gm_01_0dae, x_word),
          at(0x0dd0, gm_01_0dd0, command_word)}},
        {3, 0xFF, 0x00, 10, 0, 0, 0, {at(0x0d8a, gm_01_0d8a, y_word), at(0x0dae, gm_01_0dae, x_word)}},
        {3, 0xFF, 0x00, 9, 0x0A97, 0, 0, {at(0x0d92, gm_01_0d92, y_word)}},
        {3,
         0xFF,
         0x05,
         4,
         0,
         0,
         0,
         {at(0x0dde, gm_01_0dde, y_word), at(0x0dff, gm_01_0dff, x_word), at(0x0e0a, gm_01_0e0a, x_word),
          at(0x0e31, gm_01_0e31, command_word)}},
        {3,
         0xFF,
         0x80,
         6,
         0x0A82,
         0,
         0,
         {at(0x0de6, gm_01_0de6, y_word), at(0x0dff, gm_01_0dff, returns), at(0x0e07, gm_01_0e07, returns)}},
        {20,
         20,
         0x80,
         5,
         0,
         0,
         0,
         {at(0x0dee, gm_01_0dee, y_word), at(0x0e0a, gm_01_0e0a, x_word), at(0x0ef5, gm_01_0ef5, slow_bank)}},
        {3,
         20,
         0x00,
         2,
         0,
         0,
         0,
         {at(0x0e44, gm_01_0e44, x_word), at(0x0e4f, gm_01_0e4f, x_word), at(0x0e5a, gm_01_0e5a, x_word),
          at(0x0e81, gm_01_0e81, command_word), at(0x0ef5, gm_01_0ef5, slow_bank), at(0x0f0d, gm_01_0f0d, slow_bank)}},
        {3,
         20,
         0x30,
         1,
         0,
         0,
         0,
         {at(0x0e8e, gm_01_0e8e, x_word), at(0x0e99, gm_01_0e99, x_word), at(0x0ea4, gm_01_0ea4, x_word),
          at(0x0ecb, gm_01_0ecb, command_word), at(0x0f0d, gm_01_0f0d, slow_bank), at(0x0f25, gm_01_0f25, slow_bank)}},
    };
    for (const Fixture& f : fixtures) {
        EntryEquivalence eq(
            [&] {
                image();
                WR16(data_lin(walk::current_room), f.room);
                WR8(data_lin(walk::player_bank), f.bank);
                WR8(data_lin(walk::frame), f.frame);
                channels(f.c0, f.c1, f.c2);
                set_timing(0x33);
            },
            [&] { select(f.mask); });
        eq.check(f.cases);
    }
}

TEST_F(Walking, EntriesOfTheWalkSetUpEndAsItsRun) {
    struct Fixture {
        s16 x, y;
        u16 room;
        u8 bank, frame;
        std::vector<EntryCase> cases;
    };
    // Every entry lies below the three saved words of BX, CX and DX. An entry of the rules takes
    // A in AX, B in BX, dx in CX and dy in DX (the counts decide its way: the values are the
    // leg's), and writes `walk_steps` first; the entries of L2 and L4 decide on the flags they
    // come with; the direction entries load SI and call the selection; 1:10B1 takes the 8.8
    // step and writes walk_step_x first. Where B is doubled before the store is left open.
    const NotStated doubled =
        not_stated("the comments give B doubled, not the register that holds it before the store");
    auto at = [](u16 label, fn entry, Place p) { return EntryCase{label, entry, 1, {}, p}; };
    const Place select_call{3, "DX", "SI", "call 0bf8"};
    const Place step_x{3, "AX DH CL", "none", "store ds:35a8 word"};
    const std::vector<Fixture> fixtures = {
        {214,
         139,
         3,
         0xFF,
         0x85,
         {at(0x0fce, gm_01_0fce, {3, "AX=0064 BX=001e CX DX", "AX", "store ds:359a word"}),
          at(0x0fd5, gm_01_0fd5, {3, "AX=0064 CX DX", "AX", "store ds:359a word"}),
          at(0x0fe3, gm_01_0fe3, {3, "AX=0019 ZF=0 CX DX", "none", "store ds:359a word"}),
          at(0x0fe8, gm_01_0fe8, {3, "AX=0019 CX DX", "none", "store ds:359a word"}),
          at(0x0fed, gm_01_0fed, {3, "SF=0 OF=0 DX", "none", "store ds:359a word"}),
          at(0x1001, gm_01_1001, select_call)}},
        {14,
         79,
         3,
         0xFF,
         0x05,
         {at(0x0fed, gm_01_0fed, {3, "SF=1 OF=0 DX", "none", "store ds:359a word"}),
          at(0x1006, gm_01_1006, {3, "DX", "none", "store ds:359a word"})}},
        {124,
         149,
         3,
         0xFF,
         0x12,
         {at(0x0fce, gm_01_0fce, {3, "AX=000a BX=0028 CX DX", "AX", "store ds:359a word"}),
          at(0x105d, gm_01_105d, {3, "BX=0028 CX DX", "AX", "store ds:359a word"}), at(0x10b1, gm_01_10b1, step_x)}},
        {104,
         69,
         3,
         0xFF,
         0x0A,
         {at(0x105d, gm_01_105d, {3, "BX=0028 CX DX", "AX", "store ds:359a word"}),
          at(0x108c, gm_01_108c, {3, "DX", "none", "store ds:359a word"}), at(0x10b1, gm_01_10b1, step_x)}},
        {115, 110, 3, 0xFF, 0x12, {at(0x0fe3, gm_01_0fe3, {3, "AX=0000 ZF=1", "AX", "none"})}},
        {214,
         139,
         36,
         0xFE,
         0x12,
         {at(0x0fa1, gm_01_0fa1, {3, "AX=0064 BX=001e CX DX", "none", "store ds:359a word"}),
          at(0x0fac, gm_01_0fac, {3, "AX CX DX", "none", "store ds:359a word"}), at(0x1001, gm_01_1001, select_call)}},
        {14, 79, 36, 0xFE, 0x12, {at(0x0fac, gm_01_0fac, {3, "AX CX DX", "none", "store ds:359a word"})}},
        {124,
         149,
         36,
         0xFE,
         0x12,
         {at(0x0fa1, gm_01_0fa1, {3, "AX=000a BX=0028 CX DX", doubled, "store ds:359a word"}),
          at(0x0fb5, gm_01_0fb5, {3, "BX=0028 CX DX", doubled, "store ds:359a word"}),
          at(0x0fbc, gm_01_0fbc, {3, "BX CX DX", doubled, "store ds:359a word"}), at(0x0fcb, gm_01_0fcb, select_call),
          at(0x10b1, gm_01_10b1, step_x)}},
        {104,
         69,
         36,
         0xFE,
         0x12,
         {at(0x0fbc, gm_01_0fbc, {3, "BX CX DX", doubled, "store ds:359a word"}), at(0x0fc8, gm_01_0fc8, select_call)}},
        {114,
         109,
         36,
         0xFE,
         0x12,
         {at(0x0fa1, gm_01_0fa1, {3, "AX=0000 BX=0000 CX DX", "AX", "none"}),
          at(0x0fb9, gm_01_0fb9, {3, "none", "AX", "none"})}},
    };
    for (const Fixture& f : fixtures) {
        EntryEquivalence eq(
            [&] {
                image();
                WR16(data_lin(walk::current_room), f.room);
                WR8(data_lin(walk::player_bank), f.bank);
                WR8(data_lin(walk::frame), f.frame);
            },
            [&] { walk_to(f.x, f.y); });
        eq.check(f.cases);
    }
}

}  // namespace
