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
    const std::vector<Fixture> fixtures = {
        {36, 0xFE, 0, 0, 1, 1, 1, {{0x0c02, gm_01_0c02}, {0x0c0c, gm_01_0c0c}, {0x0c33, gm_01_0c33}}},
        {36, 0xFE, 0, 4, 1, 0, 0, {{0x0c48, gm_01_0c48}, {0x0c79, gm_01_0c79}, {0x0cec, gm_01_0cec}}},
        {36, 0xFE, 0, 6, 1, 0, 0, {{0x0c50, gm_01_0c50}, {0x0c79, gm_01_0c79}}},
        {36, 0xFE, 0, 5, 1, 0, 0, {{0x0c60, gm_01_0c60}}},
        {36, 0xFE, 0, 8, 1, 0, 0, {{0x0c81, gm_01_0c81}, {0x0cb2, gm_01_0cb2}, {0x0cec, gm_01_0cec}}},
        {36, 0xFE, 0, 10, 1, 0, 0, {{0x0c89, gm_01_0c89}}},
        {36, 0xFE, 0, 9, 1, 0, 0, {{0x0c99, gm_01_0c99}}},
        {36, 0xFE, 0, 1, 1, 5, 0, {{0x0cba, gm_01_0cba}, {0x0ccb, gm_01_0ccb}}},
        {36, 0xFE, 0, 2, 1, 5, 0, {{0x0cd3, gm_01_0cd3}, {0x0ce4, gm_01_0ce4}, {0x0cec, gm_01_0cec}}},
        {36, 0x14, 0, 0, 1, 1, 1, {{0x0c02, gm_01_0c02}, {0x0d0d, gm_01_0d0d}}},
        // The player-bank animations, reached through the table jump.
        {3,
         0xFF,
         0x85,
         0,
         1,
         1,
         1,
         {{0x0d3e, gm_01_0d3e}, {0x0d4c, gm_01_0d4c}, {0x0d5a, gm_01_0d5a}, {0x0d68, gm_01_0d68}}},
        {3,
         0xFF,
         0x09,
         8,
         0,
         0,
         0,
         {{0x0d82, gm_01_0d82}, {0x0da3, gm_01_0da3}, {0x0dae, gm_01_0dae}, {0x0dd0, gm_01_0dd0}}},
        {3, 0xFF, 0x00, 10, 0, 0, 0, {{0x0d8a, gm_01_0d8a}, {0x0dae, gm_01_0dae}}},
        {3, 0xFF, 0x00, 9, 0x0A97, 0, 0, {{0x0d92, gm_01_0d92}}},
        {3,
         0xFF,
         0x05,
         4,
         0,
         0,
         0,
         {{0x0dde, gm_01_0dde}, {0x0dff, gm_01_0dff}, {0x0e0a, gm_01_0e0a}, {0x0e31, gm_01_0e31}}},
        {3, 0xFF, 0x80, 6, 0x0A82, 0, 0, {{0x0de6, gm_01_0de6}, {0x0dff, gm_01_0dff}, {0x0e07, gm_01_0e07}}},
        {20, 20, 0x80, 5, 0, 0, 0, {{0x0dee, gm_01_0dee}, {0x0e0a, gm_01_0e0a}, {0x0ef5, gm_01_0ef5}}},
        {3,
         20,
         0x00,
         2,
         0,
         0,
         0,
         {{0x0e44, gm_01_0e44},
          {0x0e4f, gm_01_0e4f},
          {0x0e5a, gm_01_0e5a},
          {0x0e81, gm_01_0e81},
          {0x0ef5, gm_01_0ef5},
          {0x0f0d, gm_01_0f0d}}},
        {3,
         20,
         0x30,
         1,
         0,
         0,
         0,
         {{0x0e8e, gm_01_0e8e},
          {0x0e99, gm_01_0e99},
          {0x0ea4, gm_01_0ea4},
          {0x0ecb, gm_01_0ecb},
          {0x0f0d, gm_01_0f0d},
          {0x0f25, gm_01_0f25}}},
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
    const std::vector<Fixture> fixtures = {
        {214,
         139,
         3,
         0xFF,
         0x85,
         {{0x0fce, gm_01_0fce},
          {0x0fd5, gm_01_0fd5},
          {0x0fe3, gm_01_0fe3},
          {0x0fe8, gm_01_0fe8},
          {0x0fed, gm_01_0fed},
          {0x1001, gm_01_1001}}},
        {14, 79, 3, 0xFF, 0x05, {{0x0fed, gm_01_0fed}, {0x1006, gm_01_1006}}},
        {124, 149, 3, 0xFF, 0x12, {{0x0fce, gm_01_0fce}, {0x105d, gm_01_105d}, {0x10b1, gm_01_10b1}}},
        {104, 69, 3, 0xFF, 0x0A, {{0x105d, gm_01_105d}, {0x108c, gm_01_108c}, {0x10b1, gm_01_10b1}}},
        {115, 110, 3, 0xFF, 0x12, {{0x0fe3, gm_01_0fe3}}},
        {214, 139, 36, 0xFE, 0x12, {{0x0fa1, gm_01_0fa1}, {0x0fac, gm_01_0fac}, {0x1001, gm_01_1001}}},
        {14, 79, 36, 0xFE, 0x12, {{0x0fac, gm_01_0fac}}},
        {124,
         149,
         36,
         0xFE,
         0x12,
         {{0x0fa1, gm_01_0fa1},
          {0x0fb5, gm_01_0fb5},
          {0x0fbc, gm_01_0fbc},
          {0x0fcb, gm_01_0fcb},
          {0x10b1, gm_01_10b1}}},
        {104, 69, 36, 0xFE, 0x12, {{0x0fbc, gm_01_0fbc}, {0x0fc8, gm_01_0fc8}}},
        {114, 109, 36, 0xFE, 0x12, {{0x0fa1, gm_01_0fa1}, {0x0fb9, gm_01_0fb9}}},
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
