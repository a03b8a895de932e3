// Branches of the frame loop that the loop's own tests leave alone: the carries of the walk
// step on both axes, the upward nudge held back by a running y stream, a poll at every
// backward jump of a pass (and none elsewhere), and the entries inside the end-zone fade, the
// nudge's arming and the event-zone branch run from what they find in the register file.
#include "frame_loop.h"

using namespace test;
using namespace gm;

namespace {

// ---- the walk step ----

// One step of the 8.8 walk on each axis: the fraction's carry goes into the player's x or y,
// a negative step's carry takes a pixel back.
TEST_F(FrameLoop, WalkStepCarriesEachFraction) {
    const struct {
        const char* what;
        u16 frac, step_frac, step_int;  // the same on the axis under test, 0 on the other
        u16 frac_after;
        s16 moved;
    } cases[] = {
        {"no carry", 0x4000, 0x3000, 1, 0x7000, 1},
        {"a carry", 0xC000, 0x8000, 1, 0x4000, 2},
        {"a carry into a fraction of 0", 0x8000, 0x8000, 0, 0x0000, 1},
        {"-0.5 with a carry", 0x8000, 0x8000, 0xFFFF, 0x0000, 0},
        {"-0.5 without a carry", 0x4000, 0x8000, 0xFFFF, 0xC000, -1},
        {"0xFFFF plus 1", 0xFFFF, 0x0001, 0, 0x0000, 1},
    };
    for (const auto& c : cases) {
        for (bool y_axis : {false, true}) {
            prepare();
            const u16 frac = y_axis ? fl::walk_y_frac : fl::walk_x_frac;
            const u16 other_frac = y_axis ? fl::walk_x_frac : fl::walk_y_frac;
            set_w(fl::walk_steps, 3);
            set_w(frac, c.frac);
            set_w(other_frac, 0xFFFF);  // the other axis's step adds nothing, so no carry either
            set_w(y_axis ? fl::walk_y_step_frac : fl::walk_x_step_frac, c.step_frac);
            set_w(y_axis ? fl::walk_y_step_int : fl::walk_x_step_int, c.step_int);
            std::pair<u16, u16> at_tick{};
            act[kObjectTick] = [&] {
                if (passes == 0) at_tick = {dw(fl::player_x), dw(fl::player_y)};
            };
            quit_pass = 1;
            const std::string what = std::string(c.what) + (y_axis ? " in y" : " in x");
            EXPECT_EQ(run(gm_01_08df), -1) << what;
            const u16 x = static_cast<u16>(100 + (y_axis ? 0 : c.moved));
            const u16 y = static_cast<u16>(50 + (y_axis ? c.moved : 0));
            EXPECT_EQ(at_tick, std::make_pair(x, y)) << what;
            EXPECT_EQ(dw(frac), c.frac_after) << what;
            EXPECT_EQ(dw(other_frac), 0xFFFF) << what;
            EXPECT_EQ(dw(fl::walk_steps), 2) << what;
        }
    }
}

// ---- the nudge ----

// A blocking area of id 1 or 2 nudges only while the player's y stream is idle; with the
// stream running nothing moves, the restore finds the player unmoved and the pass ends there.
TEST_F(FrameLoop, NudgeOnlyWithTheYStreamIdle) {
    const struct {
        u8 id;
        u16 y_stream;
        u16 y;  // the player's y, pass_start_y and zone_test_y afterwards
        int tests;
    } cases[] = {
        {1, 0, 51, 2}, {1, 0x1234, 50, 1}, {2, 0, 49, 2}, {2, 0x1234, 50, 1}, {2, 0x0100, 50, 1}, {2, 0x0001, 50, 1},
    };
    for (const auto& c : cases) {
        prepare();
        set_b(fl::zones_enabled, 1);
        set_w(fl::player_y_stream, c.y_stream);
        int tests = 0;
        act[kZoneTest] = [&] {
            AX = ++tests == 1 ? 1 : 0;
            BX = 0x5500 | c.id;
        };
        quit_pass = 2;
        const std::string what = "id " + std::to_string(c.id) + ", stream " + std::to_string(c.y_stream);
        EXPECT_EQ(run(gm_01_0b82), -1) << what;
        EXPECT_EQ(tests, c.tests) << what;
        EXPECT_EQ(dw(fl::player_y), c.y) << what;
        EXPECT_EQ(dw(fl::pass_start_y), c.y) << what;
        EXPECT_EQ(dw(fl::zone_test_y), c.y) << what;
        EXPECT_EQ(dw(fl::walk_y_frac), 0) << what << ": no restore of y";
        EXPECT_EQ(RD8(code_lin(fl::nudge_armed)), 0u) << what;
        std::vector<CallAt> want = {{0x83DE, 0x0A5C}, {0x254A, 0x0ABD}, {0x10EC, 0x0BC4}};
        if (c.tests == 2) want.insert(want.begin() + 1, CallAt{0x254A, 0x0ABD});
        EXPECT_EQ(pass_path(1), want) << what;
    }
}

// ---- the polls ----

// A call of pass 1 (or the screen update of pass 2) and the polls made since pass 1's screen
// update.
struct Polled {
    u16 off, ret;
    long polls;
    bool operator==(const Polled&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Polled& p) {
    return o << std::hex << p.off << "@" << p.ret << std::dec << " after " << p.polls << " polls";
}

// Every backward jump of a pass polls once, and nothing else of a pass polls: a pass's calls
// by the polls made before each, up to the screen update of the next pass.
TEST_F(FrameLoop, EveryBackwardJumpPollsOnce) {
    struct ZoneAnswer {
        u16 ax;
        u8 bl;
    };
    const Polled next_pass = {0xEAD5, 0x06E8, 0};
    const Polled tick = {0x83DE, 0x0A5C, 0}, test = {0x254A, 0x0ABD, 0}, update = {0x10EC, 0x0BC4, 0};
    auto at = [](Polled p, long n) {
        p.polls = n;
        return p;
    };
    const struct Case {
        const char* what;
        std::vector<ZoneAnswer> zone;  // the zone test's answers in turn (then 0)
        s16 dx, dy;                    // the player moved by the object tick
        u8 input, panel, keys, buttons;
        std::vector<Polled> want;
    } cases[] = {
        {"a plain pass", {}, 0, 0, 0, 0, 0, 0, {tick, update, at(next_pass, 1)}},
        {"Esc, the mouse", {}, 0, 0, 1, 1, fl::Esc, 0, {{0xDAE2, 0x0732, 0}, {0x6B46, 0x0750, 0}, at(next_pass, 1)}},
        {"Esc, the keyboard", {}, 0, 0, 0, 1, fl::Esc, 0, {{0xDAE2, 0x075F, 0}, at(next_pass, 1)}},
        {"the right button",
         {},
         0,
         0,
         1,
         1,
         0,
         2,
         {{0x6ADC, 0x087A, 0}, {0x6AF7, 0x087D, 0}, {0xDAE2, 0x08A1, 0}, {0x6B46, 0x08BF, 0}, at(next_pass, 1)}},
        {"joystick button 1", {}, 0, 0, 2, 1, 0, 1, {{0x8C98, 0x08EF, 0}, {0xDAE2, 0x0912, 0}, at(next_pass, 1)}},
        {"an exit zone", {{2, 4}}, 0, 0, 0, 0, 0, 0, {tick, test, {0x4AF0, 0x0AEC, 0}, at(next_pass, 1)}},
        {"an event zone", {{8, 1}}, 0, 0, 0, 0, 0, 0, {tick, test, {0x53B4, 0x0ACB, 0}, update, at(next_pass, 1)}},
        {"a nudge down", {{1, 1}}, 0, 0, 0, 0, 0, 0, {tick, test, at(test, 1), at(update, 1), at(next_pass, 2)}},
        {"a nudge up", {{1, 2}}, 0, 0, 0, 0, 0, 0, {tick, test, at(test, 1), at(update, 1), at(next_pass, 2)}},
        {"the restore of y, then of x",
         {{1, 3}, {1, 3}, {1, 3}},
         1,
         1,
         0,
         0,
         0,
         0,
         {tick, test, at(test, 1), at(test, 2), at(update, 2), at(next_pass, 3)}},
        {"the restore of x",
         {{1, 3}, {1, 3}},
         1,
         0,
         0,
         0,
         0,
         0,
         {tick, test, at(test, 1), at(update, 1), at(next_pass, 2)}},
        {"a nudge, then both restores",
         {{1, 1}, {1, 1}, {1, 1}, {1, 1}},
         1,
         1,
         0,
         0,
         0,
         0,
         {tick, test, at(test, 1), at(test, 2), at(test, 3), at(update, 3), at(next_pass, 4)}},
    };
    for (const Case& c : cases) {
        prepare();
        set_b(fl::input_device, c.input);
        set_b(fl::mouse_present, 1);
        set_b(fl::panel_enabled, c.panel);
        set_b(fl::zones_enabled, c.zone.empty() ? 0 : 1);
        long base = 0;
        at_pass = [&](int n) {
            if (n != 1) return;
            base = polls;
            if (c.keys) key(c.keys);
        };
        act[kMouseButtons] = [&] {
            if (passes == 1) BX = c.buttons;
        };
        act[kJoystick] = [&] {
            if (passes == 1) BX = c.buttons;
        };
        act[kObjectTick] = [&] {
            if (passes != 1) return;
            set_w(fl::player_x, static_cast<u16>(100 + c.dx));
            set_w(fl::player_y, static_cast<u16>(50 + c.dy));
        };
        size_t answer = 0;
        act[kZoneTest] = [&] {
            const ZoneAnswer a = answer < c.zone.size() ? c.zone[answer] : ZoneAnswer{0, 0};
            ++answer;
            AX = a.ax;
            BL = a.bl;
        };
        quit_pass = 2;
        EXPECT_EQ(run(gm_01_0b82), -1) << c.what;
        std::vector<Polled> got;
        for (const LoopCall& l : pass_calls(1))
            if (l.off != 0xEAD5) got.push_back({l.off, l.ret, l.polls - base});
        const std::vector<LoopCall> second = pass_calls(2);
        if (!second.empty()) got.push_back({second[0].off, second[0].ret, second[0].polls - base});
        EXPECT_EQ(got, c.want) << c.what;
    }
}

// The pause: S pressed while the pass waits polls once on its way back to the toggle; the
// wait for Space's release polls at each look.
TEST_F(FrameLoop, PauseWaitsPollAtTheirJumps) {
    for (bool by_space : {false, true}) {
        prepare();
        set_b(fl::walk_enabled, 1);
        long base = 0;
        at_pass = [&](int n) {
            if (n != 1) return;
            base = polls;
            key(fl::S);
        };
        at_poll = [&] {
            if (passes != 1) return;
            const long n = polls - base;
            if (by_space && n == 5) key(fl::Space);
            if (by_space && n == 9) key(fl::Space, false);
            if (!by_space && n == 7) key(fl::S);
        };
        quit_pass = 2;
        EXPECT_EQ(run(gm_01_0b82), -1) << by_space;
        const LoopCall d = calls_of(0x0BF8).at(0);
        EXPECT_EQ(d.ret, 0x0870);
        EXPECT_EQ(d.polls - base, by_space ? 9 : 8) << (by_space ? "Space" : "S");
        EXPECT_EQ(db(fl::pause_flag), by_space ? 1 : 0);
    }
}

// ---- entries inside the zone outcomes ----

// 1:0AD5 takes the fade's steps from AX as it finds it, sets the rest of the fade's arguments
// and quits whatever the fade's carry says.
TEST_F(FrameLoop, EndZoneFadeEntryTakesItsStepsFromAx) {
    for (u32 cf : {0u, 1u}) {
        for (u16 steps : {u16{0x0020}, u16{0x0001}, u16{0x1234}}) {
            prepare();
            AX = steps;
            BX = 0x7777;
            SI = 0x6666;
            CX = 0x4444;
            DX = 0x5555;
            act[kFade] = [cf] { cpu.cf = cf; };
            quit_pass = 0;
            EXPECT_EQ(run(gm_01_0ad5), -1) << steps;
            EXPECT_EQ(path(), (std::vector<CallAt>{{0x77E4, 0x0ADE}, {0x525F, 0x0BCF}, {0xD855, 0x0BD2}}))
                << steps << " " << cf;
            const LoopCall f = calls_of(0x77E4).at(0);
            EXPECT_EQ(f.ax, steps);
            EXPECT_EQ(f.bx, 0x0100);
            EXPECT_EQ(f.si, fl::palette);
            EXPECT_EQ(f.cx, 0x4444);
            EXPECT_EQ(f.dx, 0x5555);
            EXPECT_EQ(passes, 0);
        }
    }
}

// 1:0A7E arms the nudge and leaves zone_test_y as the last pass through 1:0A78 left it: a
// nudge of that pass moves the old value.
TEST_F(FrameLoop, NudgeArmingEntryKeepsTheLastZoneTestY) {
    for (u8 id : {0, 1, 2}) {
        prepare();
        set_b(fl::zones_enabled, 1);
        set_w(fl::zone_test_y, 0x7777);
        WR8(code_lin(fl::nudge_armed), 0);
        u16 y_at_test = 0;
        u8 armed_at_test = 0xEE;
        int tests = 0;
        act[kZoneTest] = [&] {
            if (++tests == 1) {
                y_at_test = dw(fl::zone_test_y);
                armed_at_test = static_cast<u8>(RD8(code_lin(fl::nudge_armed)));
            }
            AX = tests == 1 && id ? 1 : 0;
            BL = id;
        };
        quit_pass = 1;
        EXPECT_EQ(run(gm_01_0a7e), -1) << int(id);
        EXPECT_EQ(y_at_test, 0x7777) << int(id);
        EXPECT_EQ(armed_at_test, 1) << int(id);
        const u16 want = id == 1 ? 0x7778 : id == 2 ? 0x7776 : 0x7777;
        EXPECT_EQ(dw(fl::zone_test_y), want) << int(id);
        EXPECT_EQ(tests, id == 0 ? 1 : 2) << int(id);
    }
}

// 1:0AC6 branches on the zero flag alone: set, no event (AL's other bits then decide); clear,
// the event handler whatever AX holds.
TEST_F(FrameLoop, EventBranchEntryTakesTheZeroFlag) {
    const CallAt event = {0x53B4, 0x0ACB}, update = {0x10EC, 0x0BC4}, room = {0x4AF0, 0x0AEC};
    const CallAt fade = {0x77E4, 0x0ADE};
    const struct {
        const char* what;
        u32 zf;
        u16 ax;
        std::vector<CallAt> path;  // up to the next pass's screen update
        u16 stall, steps;          // stall_countdown and walk_steps afterwards, from 1 and 5
    } cases[] = {
        // Through 1:0B82 with the player where the pass began: the leg ends, the count is 2 again.
        {"ZF set, AX 8", 1, 0x0008, {update}, 2, 0},
        {"ZF set, AX 2", 1, 0x0002, {room}, 1, 5},
        {"ZF set, AX 4", 1, 0x0004, {fade, {0x525F, 0x0BCF}, {0xD855, 0x0BD2}}, 1, 5},
        // The event sets the count to 2 and passes the stuck-walk test by.
        {"ZF clear, AX 0", 0, 0x0000, {event, update}, 2, 5},
        {"ZF clear, AX 4", 0, 0x0004, {event, update}, 2, 5},
        {"ZF clear, AX 8", 0, 0x0008, {event, update}, 2, 5},
    };
    for (const auto& c : cases) {
        prepare();
        set_w(fl::walk_stall_count, 1);
        set_w(fl::walk_steps, 5);
        set_w(fl::pass_start_x, 100);
        set_w(fl::pass_start_y, 50);
        AX = c.ax;
        BX = 0x0009;
        cpu.zf = c.zf;
        quit_pass = 1;
        EXPECT_EQ(run(gm_01_0ac6), -1) << c.what;
        std::vector<CallAt> got;
        for (const LoopCall& l : calls) {
            if (l.off == 0xEAD5) break;
            got.emplace_back(l.off, l.ret);
        }
        EXPECT_EQ(got, c.path) << c.what;
        for (const LoopCall& e : calls_of(0x53B4)) {
            EXPECT_EQ(e.ax, c.ax) << c.what;
            EXPECT_EQ(e.bx & 0xFF, 9) << c.what;
        }
        EXPECT_EQ(dw(fl::walk_stall_count), c.stall) << c.what;
        EXPECT_EQ(dw(fl::walk_steps), c.steps) << c.what;
    }
}

}  // namespace
