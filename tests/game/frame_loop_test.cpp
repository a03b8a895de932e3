// The frame loop on small images, its callees stood in for: the top of a pass and Ctrl+C, the
// Escape key and the panel calls, the keyboard commands and the pause, the arrow keys, the
// mouse and the joystick, walking to a clicked point, the walk step and the arrival with its
// cues, the object tick and a posted exit, the zones and their outcomes (the nudge and the
// restore of a blocked player), the end of the pass and the quit path.
#include "frame_loop.h"
#include "host.h"

using namespace test;
using namespace gm;

namespace {

std::vector<CallAt> tail() { return {{0x83DE, 0x0A5C}, {0x10EC, 0x0BC4}}; }
std::vector<CallAt> with_tail(std::vector<CallAt> v) {
    for (const CallAt& c : tail()) v.push_back(c);
    return v;
}
const CallAt kQuit[] = {{0x525F, 0x0BCF}, {0xD855, 0x0BD2}};

// ---- the top of a pass ----

TEST_F(FrameLoop, CtrlAndCTogetherQuitAtTheTopOfAPass) {
    const struct {
        const char* what;
        bool ctrl, c;
    } cases[] = {{"neither", false, false}, {"Ctrl", true, false}, {"C", false, true}, {"both", true, true}};
    for (const auto& k : cases) {
        prepare();
        quit_pass = 3;
        set_w(fl::pass_start_x, 0x1111);
        set_w(fl::pass_start_y, 0x2222);
        u8 ctrl_at_2 = 0, c_at_2 = 0;
        at_pass = [&](int n) {
            if (n == 2) ctrl_at_2 = db(fl::key_down + fl::Ctrl), c_at_2 = db(fl::key_down + fl::C);
            if (n != 1) return;
            if (k.ctrl) key(fl::Ctrl);
            if (k.c) key(fl::C);
        };
        EXPECT_EQ(run(gm_01_0b82), -1) << k.what;
        EXPECT_EQ(dw(fl::pass_start_x), 100) << k.what;
        EXPECT_EQ(dw(fl::pass_start_y), 50) << k.what;
        const bool both = k.ctrl && k.c;
        EXPECT_EQ(passes, both ? 1 : 3) << k.what;
        if (both) {
            EXPECT_EQ(pass_path(1), std::vector<CallAt>(std::begin(kQuit), std::end(kQuit))) << k.what;
            const LoopCall q = calls_of(0x525F).at(0);
            EXPECT_EQ(q.ax, 50) << "AX = the player's y at the hand-over";
            EXPECT_EQ(q.bx, fl::key_down) << k.what;
        } else {
            EXPECT_EQ(pass_path(1), tail()) << k.what;
            // The top only reads the two bytes: one key held alone is still down a pass later.
            EXPECT_EQ(ctrl_at_2, k.ctrl ? 0xFF : 0) << k.what;
            EXPECT_EQ(c_at_2, k.c ? 0xFF : 0) << k.what;
        }
        EXPECT_EQ(db(fl::key_down + fl::Ctrl), 0xFF) << k.what;
    }
}

// ---- one pass's keys: the Escape key, the keyboard commands ----

struct KeyCase {
    const char* what;
    std::vector<u8> keys;  // held at pass 1's screen update
    u8 input;
    std::vector<CallAt> path;                     // pass 1 after its screen update
    std::vector<std::pair<u16, u8>> bytes;        // data bytes after the run
    std::vector<std::pair<u16, u16>> words = {};  // data words after the run
    u8 mouse_present = 1, joystick_allowed = 1, panel = 1;
};

TEST_F(FrameLoop, KeysOfOnePass) {
    auto kd = [](u8 scan) { return static_cast<u16>(fl::key_down + scan); };
    auto then = [](std::vector<CallAt> first, const std::vector<CallAt>& rest) {
        first.insert(first.end(), rest.begin(), rest.end());
        return first;
    };
    const auto keyboard = with_tail({{0x0BF8, 0x0870}});
    const auto joystick = with_tail({{0x8C98, 0x08EF}, {0x0BF8, 0x096D}});
    const auto mouse = with_tail({{0x6ADC, 0x087A}, {0x6AF7, 0x087D}});
    const CallAt mouse_m = {0x6B46, 0x081B};
    const std::vector<std::pair<u16, u16>> at_m = {{fl::pointer_x, 0x98}, {fl::pointer_y, 0x5C}, {fl::mouse_x, 0x98}};
    const std::vector<KeyCase> cases = {
        {"nothing", {}, 0, keyboard, {}},
        {"P", {fl::P}, 0, then({{0xD623, 0x0798}}, keyboard), {{kd(fl::P), 0}}},
        {"Space while running", {fl::Space}, 0, keyboard, {{kd(fl::Space), 0xFF}, {fl::pause_flag, 0}}},
        {"J", {fl::J}, 0, joystick, {{kd(fl::J), 0}, {fl::input_device, 2}, {fl::pointer_state, 0}}},
        {"J, joystick_allowed 2", {fl::J}, 0, keyboard, {{kd(fl::J), 0}, {fl::input_device, 0}}, {}, 1, 2},
        {"M",
         {fl::M},
         0,
         then({mouse_m}, mouse),
         {{kd(fl::M), 0}, {fl::input_device, 1}, {fl::pointer_state, 1}, {fl::pointer_frame, 0}},
         at_m},
        {"M in mouse mode", {fl::M}, 1, mouse, {{kd(fl::M), 0}, {fl::input_device, 1}}},
        {"M without a mouse", {fl::M}, 0, keyboard, {{kd(fl::M), 0}, {fl::input_device, 0}}, {}, 0},
        {"K in mouse mode", {fl::K}, 1, keyboard, {{kd(fl::K), 0}, {fl::input_device, 0}, {fl::pointer_state, 0}}},
        {"J and M", {fl::J, fl::M}, 0, then({mouse_m}, mouse), {{fl::input_device, 1}, {kd(fl::J), 0}}, at_m},
        {"M and K",
         {fl::M, fl::K},
         0,
         then({mouse_m}, keyboard),
         {{fl::input_device, 0}, {fl::pointer_state, 0}},
         {{fl::mouse_x, 0x98}}},
        {"Esc, the panel off", {fl::Esc}, 0, keyboard, {{kd(fl::Esc), 0xFF}}, {}, 1, 1, 0},
        {"Esc, mouse", {fl::Esc}, 1, {{0xDAE2, 0x0732}, {0x6B46, 0x0750}}, {{kd(fl::Esc), 0}}},
        {"Esc, keyboard", {fl::Esc}, 0, {{0xDAE2, 0x075F}}, {{kd(fl::Esc), 0}, {fl::pointer_state, 0}}},
        {"Esc and P", {fl::Esc, fl::P}, 0, {{0xDAE2, 0x075F}}, {{kd(fl::Esc), 0}, {kd(fl::P), 0xFF}}},
        {"Esc, joystick", {fl::Esc}, 2, {{0xDAE2, 0x075F}}, {{kd(fl::Esc), 0}}},
    };
    for (const KeyCase& c : cases) {
        prepare();
        set_b(fl::input_device, c.input);
        set_b(fl::mouse_present, c.mouse_present);
        set_b(fl::joystick_allowed, c.joystick_allowed);
        set_b(fl::panel_enabled, c.panel);
        set_b(fl::walk_enabled, 1);
        set_b(fl::pointer_state, 1);
        set_b(fl::pointer_frame, 3);
        at_pass = [&](int n) {
            if (n == 1)
                for (u8 s : c.keys) key(s);
        };
        EXPECT_EQ(run(gm_01_0b82), -1) << c.what;
        EXPECT_EQ(pass_path(1), c.path) << c.what;
        for (const auto& [off, v] : c.bytes) EXPECT_EQ(db(off), v) << c.what << ": byte DS:" << std::hex << off;
        for (const auto& [off, v] : c.words) EXPECT_EQ(dw(off), v) << c.what << ": word DS:" << std::hex << off;
        for (const LoopCall& m : calls_of(0xD623)) EXPECT_EQ(m.si, fl::message_box) << c.what;
        for (const LoopCall& m : calls_of(0x6B46)) {
            if (m.ret == 0x081B) {
                EXPECT_EQ(std::make_pair(m.cx, m.dx), std::make_pair(u16{0x98}, u16{0x5C})) << c.what;
            }
        }
    }
}

// Every key test reads [BX + code]: the message box does not keep BX, and the loop loads it
// again after it.
TEST_F(FrameLoop, MessageBoxLeavesBxToTheLoop) {
    set_b(fl::walk_enabled, 1);
    at_pass = [&](int n) {
        if (n == 1) key(fl::P), key(fl::K);
    };
    act[kMessageBox] = [] { BX = 0x1234; };
    set_b(fl::input_device, 1);
    EXPECT_EQ(run(gm_01_0b82), -1);
    EXPECT_EQ(db(fl::key_down + fl::K), 0);
    EXPECT_EQ(db(fl::input_device), 0);
    EXPECT_EQ(calls_of(0x0BF8).at(0).bx, fl::key_down);
}

// The panel calls keep the pointer figure: the mouse form saves its frame and place on the
// stack and puts them back, the keyboard form shows it only while the panel is open.
TEST_F(FrameLoop, EscapePanelCallsAndThePointerFigure) {
    const struct {
        const char* what;
        u8 input;
        int panel_frame;  // what the panel leaves in the figure's frame (-1: as it found it)
        u8 state, frame;  // the figure afterwards
        u16 stream;       // its channel 0 stream afterwards
    } cases[] = {
        {"mouse, the panel leaves frame 0", 1, -1, 1, 3, 0x4444},
        {"mouse, the panel leaves frame 2", 1, 2, 1, 2, 0x4444},
        {"keyboard, the panel leaves frame 0", 0, -1, 0, 0, 0x4444},
        {"keyboard, the panel leaves frame 1", 0, 1, 1, 1, 0x1A2E},
    };
    for (const auto& c : cases) {
        prepare();
        set_b(fl::input_device, c.input);
        set_b(fl::panel_enabled, 1);
        set_b(fl::pointer_state, 1);
        set_b(fl::pointer_frame, 3);
        set_w(fl::pointer_x, 400);  // outside the pointer's limits: the figure keeps it
        set_w(fl::pointer_y, 0xFFF0);
        set_w(fl::pointer_stream, 0x4444);
        set_w(fl::pointer_stream + 2, 0x0707);
        set_b(fl::pointer_stream + 4, 9);
        AX = 0xAB00;
        at_pass = [&](int n) {
            if (n == 1) key(fl::Esc);
        };
        u8 state_in = 0, frame_in = 0xEE;
        std::vector<u16> stack;  // above the return offset
        act[kPanel] = [&] {
            state_in = db(fl::pointer_state);
            frame_in = db(fl::pointer_frame);
            for (u16 i = 1; i <= 3; ++i) stack.push_back(static_cast<u16>(RD16(ss(SP + 2 * i))));
            set_w(fl::pointer_x, 5);
            set_w(fl::pointer_y, 6);
            if (c.panel_frame >= 0) set_b(fl::pointer_frame, static_cast<u8>(c.panel_frame));
        };
        EXPECT_EQ(run(gm_01_0b82), -1) << c.what;
        EXPECT_EQ(state_in, 1) << c.what;
        EXPECT_EQ(frame_in, 0) << c.what;
        EXPECT_EQ(db(fl::pointer_state), c.state) << c.what;
        EXPECT_EQ(db(fl::pointer_frame), c.frame) << c.what;
        EXPECT_EQ(dw(fl::pointer_stream), c.stream) << c.what;
        const LoopCall panel = calls_of(0xDAE2).at(0);
        if (c.input == 1) {
            // AX, x and y on the stack above the return offset; then the figure back where it
            // was and the game pointer on it.
            ASSERT_EQ(stack.size(), 3u);
            EXPECT_EQ(stack[0], 0xFFF0) << c.what;
            EXPECT_EQ(stack[1], 400) << c.what;
            EXPECT_EQ(stack[2], 0x0003) << c.what;  // AL the frame, AH the high byte of the player's y
            EXPECT_EQ(dw(fl::pointer_x), 400) << c.what;
            EXPECT_EQ(dw(fl::pointer_y), 0xFFF0) << c.what;
            const LoopCall set = calls_of(0x6B46).at(0);
            EXPECT_EQ(set.cx, 400) << c.what;
            EXPECT_EQ(set.dx, 0xFFF0) << c.what;
        } else {
            EXPECT_EQ(dw(fl::pointer_x), 5) << c.what;
            EXPECT_TRUE(calls_of(0x6B46).empty()) << c.what;
            if (c.stream == 0x1A2E) {
                EXPECT_EQ(db(fl::pointer_stream + 2), 0) << c.what;
                EXPECT_EQ(db(fl::pointer_stream + 3), 0x0F) << c.what;
                EXPECT_EQ(db(fl::pointer_stream + 4), 1) << c.what;
            } else {
                EXPECT_EQ(dw(fl::pointer_stream + 2), 0x0707) << c.what;
            }
        }
        EXPECT_EQ(panel.ret, c.input == 1 ? 0x0732 : 0x075F) << c.what;
        EXPECT_EQ(pass_path(1).size(), c.input == 1 ? 2u : 1u) << c.what;  // then the next pass
    }
}

// The loop takes Esc once; a panel that closes on a held Esc leaves its byte set, and the next
// pass opens the panel again.
TEST_F(FrameLoop, EscapeIsTakenOnceUnlessThePanelLeavesItDown) {
    for (bool held : {false, true}) {
        prepare();
        set_b(fl::panel_enabled, 1);
        quit_pass = 4;
        at_pass = [&](int n) {
            if (n == 1) key(fl::Esc);
        };
        if (held) act[kPanel] = [] { key(fl::Esc); };
        EXPECT_EQ(run(gm_01_0b82), -1);
        EXPECT_EQ(calls_of(0xDAE2).size(), held ? 3u : 1u) << held;
    }
}

// ---- the pause ----

TEST_F(FrameLoop, PauseWaitsForSOrOnePassOfSpace) {
    set_b(fl::walk_enabled, 1);
    quit_pass = 0;
    at_pass = [&](int n) {
        if (n == 1) key(fl::S);
        if (n == 3) key(fl::Ctrl), key(fl::C);
    };
    // Pass 1 stops in the wait; Space pressed and released runs it; pass 2 stops again until S.
    at_poll = [&] {
        if (polls == 100) key(fl::Space);
        if (polls == 150) key(fl::Space, false);
        if (polls == 300) key(fl::S);
    };
    EXPECT_EQ(run(gm_01_0b82), -1);
    const auto p1 = pass_calls(1), p2 = pass_calls(2);
    ASSERT_EQ(p1.size(), 4u);
    EXPECT_GE(p1[1].polls, 150);  // the direction call after Space's release
    EXPECT_LT(p1[3].polls, 300);
    ASSERT_EQ(p2.size(), 4u);
    EXPECT_GE(p2[1].polls, 300);
    EXPECT_EQ(db(fl::pause_flag), 0);
    EXPECT_EQ(db(fl::key_down + fl::S), 0);
    EXPECT_EQ(db(fl::key_down + fl::Space), 0);
}

TEST_F(FrameLoop, PauseToggles) {
    const struct {
        const char* what;
        u8 flag_before;
        std::vector<u8> keys;
        u8 flag_after;
        bool waits;  // the pass stands still until Space is pressed and released
    } cases[] = {
        {"S while running", 0, {fl::S}, 1, true},
        {"S while paused", 1, {fl::S}, 0, false},
        {"S and Space while paused: S first", 1, {fl::S, fl::Space}, 0, false},
        {"an image byte 5 counts as paused", 5, {}, 5, true},
        {"S maps 5 to 0xFC, still paused", 5, {fl::S}, 0xFC, true},
    };
    for (const auto& c : cases) {
        prepare();
        set_b(fl::pause_flag, c.flag_before);
        at_pass = [&](int n) {
            if (n == 1)
                for (u8 s : c.keys) key(s);
        };
        at_poll = [&] {
            if (polls == 50) key(fl::Space);
            if (polls == 60) key(fl::Space, false);
        };
        EXPECT_EQ(run(gm_01_0b82), -1) << c.what;
        EXPECT_EQ(pass_calls(1).at(1).polls >= 60, c.waits) << c.what;
        EXPECT_EQ(db(fl::pause_flag), c.flag_after) << c.what;
        EXPECT_EQ(db(fl::key_down + fl::S), 0) << c.what;
    }
}

// ---- the arrow keys ----

TEST_F(FrameLoop, ArrowKeysGiveTheDirectionCode) {
    const struct {
        std::vector<u8> keys;
        u16 code;
    } cases[] = {
        {{}, 0x0},
        {{fl::Down}, 0x1},
        {{fl::Up}, 0x2},
        {{fl::Up, fl::Down}, 0x3},
        {{fl::Right}, 0x4},
        {{fl::Right, fl::Down}, 0x5},
        {{fl::Left, fl::Up}, 0xA},
        {{fl::Left, fl::Right}, 0xC},
        {{fl::Left, fl::Right, fl::Up, fl::Down}, 0xF},
    };
    for (const auto& c : cases) {
        prepare();
        set_b(fl::walk_enabled, 1);
        at_pass = [&](int n) {
            if (n == 1)
                for (u8 s : c.keys) key(s);
        };
        EXPECT_EQ(run(gm_01_0b82), -1);
        const LoopCall d = calls_of(0x0BF8).at(0);
        EXPECT_EQ(d.si, c.code) << "code " << c.code;
        EXPECT_EQ(d.bx, fl::key_down);
        EXPECT_EQ(d.ret, 0x0870);
        for (u8 s : c.keys) EXPECT_EQ(db(fl::key_down + s), 0xFF) << "arrow bytes are only read";
    }
    // Walking off, or a device that is neither keyboard, mouse nor joystick: no direction.
    for (u8 input : {0, 3}) {
        prepare();
        set_b(fl::input_device, input);
        set_b(fl::walk_enabled, input == 3);
        at_pass = [&](int n) {
            if (n == 1) key(fl::Left);
        };
        EXPECT_EQ(run(gm_01_0b82), -1);
        EXPECT_EQ(pass_path(1), tail()) << "input " << int(input);
    }
}

// ---- the mouse ----

TEST_F(FrameLoop, MouseButtonsAndThePointer) {
    const CallAt read[] = {{0x6ADC, 0x087A}, {0x6AF7, 0x087D}};
    auto after_read = [&](std::vector<CallAt> v) {
        v.insert(v.begin(), std::begin(read), std::end(read));
        return v;
    };
    const struct {
        const char* what;
        u16 buttons;
        u8 panel, walk;
        bool route_leaves_no_target;
        std::vector<CallAt> path;
    } cases[] = {
        {"no button", 0, 1, 1, false, after_read(tail())},
        {"right, the panel on", 2, 1, 1, false, after_read({{0xDAE2, 0x08A1}, {0x6B46, 0x08BF}})},
        {"right, the panel off", 2, 0, 1, false, after_read(tail())},
        {"left", 1, 1, 1, false, after_read(with_tail({{0x89DA, 0x08D2}, {0x0F5F, 0x08DD}}))},
        {"left, walking off", 1, 1, 0, false, after_read(tail())},
        {"both, the panel on", 3, 1, 1, false, after_read({{0xDAE2, 0x08A1}, {0x6B46, 0x08BF}})},
        {"both, the panel off", 3, 0, 1, false, after_read(with_tail({{0x89DA, 0x08D2}, {0x0F5F, 0x08DD}}))},
        {"left, no walk target", 1, 1, 1, true, after_read(with_tail({{0x89DA, 0x08D2}}))},
    };
    for (const auto& c : cases) {
        prepare();
        set_b(fl::input_device, 1);
        set_b(fl::panel_enabled, c.panel);
        set_b(fl::walk_enabled, c.walk);
        set_b(fl::pointer_frame, 3);
        set_w(fl::mouse_x, 123);
        set_w(fl::mouse_y, 45);
        act[kMouseButtons] = [&] {
            if (passes == 1) BX = c.buttons;
            CX = 0x0C0C, DX = 0x0D0D;
        };
        u8 frame_in = 0;
        act[kPanel] = [&] {
            frame_in = db(fl::pointer_frame);
            set_w(fl::pointer_x, 1);
            set_w(fl::pointer_y, 2);
        };
        if (c.route_leaves_no_target) act[kRoute] = [] { set_w(fl::walk_target, 0); };
        act[kLeg] = [] { set_w(fl::walk_steps, 3); };
        EXPECT_EQ(run(gm_01_0b82), -1) << c.what;
        EXPECT_EQ(pass_path(1), c.path) << c.what;
        EXPECT_EQ(dw(fl::pointer_x), 123) << c.what;
        EXPECT_EQ(dw(fl::pointer_y), 45) << c.what;
        EXPECT_EQ(db(fl::pointer_frame), 3) << c.what;  // the right click leaves the frame alone
        if (!calls_of(0xDAE2).empty()) {
            EXPECT_EQ(frame_in, 3) << c.what;
        }
        for (const LoopCall& l : calls_of(0x0F5F)) EXPECT_EQ(l.si, fl::route_buffer) << c.what;
        for (const LoopCall& r : calls_of(0x89DA)) {
            EXPECT_EQ(std::make_pair(r.cx, r.dx), std::make_pair(u16{123}, u16{45})) << c.what;
            EXPECT_EQ(r.bx, c.buttons) << c.what;
        }
    }
}

// A left click walks to the pointer in the pass of the click: the walk step of that pass takes
// the new leg's first step.
TEST_F(FrameLoop, ClickedWalkTakesItsFirstStepInThePassOfTheClick) {
    set_b(fl::input_device, 1);
    set_b(fl::walk_enabled, 1);
    act[kMouseButtons] = [&] { BX = passes == 1 ? 1 : 0; };
    std::vector<u16> x_at_tick;
    act[kLeg] = [] {
        set_w(fl::walk_steps, 4);
        set_w(fl::walk_x_step_int, 2);
    };
    act[kObjectTick] = [&] { x_at_tick.push_back(dw(fl::player_x)); };
    quit_pass = 3;
    EXPECT_EQ(run(gm_01_0b82), -1);
    EXPECT_EQ(x_at_tick, (std::vector<u16>{102, 104}));
    EXPECT_EQ(dw(fl::walk_steps), 2);
}

// ---- the joystick ----

TEST_F(FrameLoop, JoystickDirectionsAndButtons) {
    const struct {
        const char* what;
        u16 cx, dx, bx;
        u32 cf;
        u8 walk, panel;
        int panel_frame;  // -1: none left
        std::vector<CallAt> path;
        int code;  // the direction passed (-1: none)
    } cases[] = {
        {"centred", 0, 0, 0, 0, 1, 1, -1, with_tail({{0x8C98, 0x08EF}, {0x0BF8, 0x096D}}), 0},
        {"left and down", 0xFFFF, 1, 0, 0, 1, 1, -1, with_tail({{0x8C98, 0x08EF}, {0x0BF8, 0x096D}}), 9},
        {"right and up", 1, 0xFFFF, 0, 0, 1, 1, -1, with_tail({{0x8C98, 0x08EF}, {0x0BF8, 0x096D}}), 6},
        {"up", 0, 0xFFFF, 0, 0, 1, 1, -1, with_tail({{0x8C98, 0x08EF}, {0x0BF8, 0x096D}}), 2},
        {"signs only", 0x8000, 0x7FFF, 0, 0, 1, 1, -1, with_tail({{0x8C98, 0x08EF}, {0x0BF8, 0x096D}}), 9},
        {"walking off", 1, 1, 0, 0, 0, 1, -1, with_tail({{0x8C98, 0x08EF}}), -1},
        {"button 1, the panel on", 1, 0, 1, 0, 1, 1, -1, {{0x8C98, 0x08EF}, {0xDAE2, 0x0912}}, -1},
        {"button 2, the panel leaves frame 2", 0, 0, 2, 0, 1, 1, 2, {{0x8C98, 0x08EF}, {0xDAE2, 0x0912}}, -1},
        {"button 1, the panel off", 1, 0, 1, 0, 1, 0, -1, with_tail({{0x8C98, 0x08EF}, {0x0BF8, 0x096D}}), 4},
        {"a lost joystick", 1, 1, 0, 1, 1, 1, -1, with_tail({{0x8C98, 0x08EF}, {0x0BF8, 0x096D}}), 0},
    };
    for (const auto& c : cases) {
        prepare();
        set_b(fl::input_device, 2);
        set_b(fl::walk_enabled, c.walk);
        set_b(fl::panel_enabled, c.panel);
        set_w(fl::pointer_stream, 0x4444);
        act[kJoystick] = [&] {
            CX = c.cx, DX = c.dx, BX = c.bx;
            cpu.cf = c.cf;
        };
        u8 state_in = 0;
        act[kPanel] = [&] {
            state_in = db(fl::pointer_state);
            if (c.panel_frame >= 0) set_b(fl::pointer_frame, static_cast<u8>(c.panel_frame));
        };
        EXPECT_EQ(run(gm_01_0b82), -1) << c.what;
        EXPECT_EQ(pass_path(1), c.path) << c.what;
        const auto d = calls_of(0x0BF8);
        if (c.code >= 0) {
            EXPECT_EQ(d.at(0).si, c.code) << c.what;
        } else {
            EXPECT_TRUE(d.empty()) << c.what;
        }
        EXPECT_EQ(db(fl::input_device), c.cf ? 0 : 2) << c.what;
        if (!calls_of(0xDAE2).empty()) {
            EXPECT_EQ(state_in, 1) << c.what;
            EXPECT_EQ(db(fl::pointer_state), c.panel_frame >= 0) << c.what;
            EXPECT_EQ(dw(fl::pointer_stream), c.panel_frame >= 0 ? 0x1A2E : 0x4444) << c.what;
        }
    }
}

// Joystick control without a joystick (the game port reads 0xF0): the joystick link times the
// axes out and stores the low thresholds, which read as centre, so every pass hands direction 0
// to the direction animation and the player stands.
TEST_F(FrameLoop, JoystickModeWithoutAJoystickStandsThePlayer) {
    use_data_segment();
    call(gm_01_8c26);  // the joystick link into the timer chain, as at start-up
    real[kJoystick] = true;
    set_b(fl::joystick_allowed, 1);
    set_b(fl::walk_enabled, 1);
    for (u16 i = 0; i < 4; ++i) set_w(static_cast<u16>(0x99BA + 2 * i), i & 1 ? 80 : 40);  // thresholds
    set_w(0x99C4, 60);                                                                     // the last sample: centre
    set_w(0x99C6, 60);
    quit_pass = 5;
    at_pass = [&](int n) {
        if (n == 1) key(fl::J);
    };
    act[kScreenUpdate] = [] {  // one timer tick in the pace's wait
        next_timer = 0;
        irq_poll();
        next_timer = 1e9;
    };
    EXPECT_EQ(run(gm_01_0b82), -1);
    EXPECT_EQ(db(fl::input_device), 2);
    const auto d = calls_of(0x0BF8);
    ASSERT_EQ(d.size(), 4u);
    for (const LoopCall& c : d) {
        EXPECT_EQ(c.si, 0) << "the direction code";
        EXPECT_EQ(c.ret, 0x096D);
    }
    EXPECT_EQ(dw(0x99C4), 40);  // timed out: the low thresholds
    EXPECT_EQ(dw(0x99C6), 40);
    EXPECT_EQ(std::make_pair(dw(fl::player_x), dw(fl::player_y)), std::make_pair(u16{100}, u16{50}));
}

// A device byte that selects no steering device reads nothing: no joystick read either.
TEST_F(FrameLoop, NoSteeringDeviceReadsNothing) {
    for (u8 input : {0, 3, 0xFF}) {
        prepare();
        set_b(fl::input_device, input);
        EXPECT_EQ(run(gm_01_0b82), -1);
        EXPECT_EQ(pass_path(1), tail()) << int(input);
    }
}

// ---- the walk step, the chain of Waypoints and the arrival ----

// A step of -0.5 pixel a pass (0xFFFF:0x8000) from a fraction of 0.
TEST_F(FrameLoop, WalkStepAddsTheFixedPointStep) {
    set_w(fl::walk_steps, 5);
    set_w(fl::walk_x_step_int, 0xFFFF);
    set_w(fl::walk_x_step_frac, 0x8000);
    set_w(fl::walk_y_step_int, 0);
    set_w(fl::walk_y_step_frac, 0x4000);
    std::vector<std::pair<u16, u16>> at_tick;
    act[kObjectTick] = [&] { at_tick.emplace_back(dw(fl::player_x), dw(fl::player_y)); };
    quit_pass = 3;
    EXPECT_EQ(run(gm_01_08df), -1);
    const std::vector<std::pair<u16, u16>> want = {{99, 50}, {99, 50}, {98, 50}};
    EXPECT_EQ(at_tick, want);
    EXPECT_EQ(dw(fl::walk_steps), 2);
    EXPECT_EQ(dw(fl::walk_x_frac), 0x8000);
    EXPECT_EQ(dw(fl::walk_y_frac), 0xC000);
}

// The last step of a leg and the start of the next one come in one pass; the next leg's first
// step in the next pass; the end of the chain without an arrival action stands the player.
TEST_F(FrameLoop, ChainOfWaypoints) {
    set_w(fl::walk_steps, 1);
    set_w(fl::walk_x_step_int, 1);
    set_w(fl::walk_target, 0x1A36);
    set_w(0x1A36, 0x1A3C);
    set_w(0x1A3C, 0x1A42);
    set_w(0x1A42, 0);
    set_w(fl::arrival_action + 5, 0x5555);  // no action: the other images wait
    set_w(fl::arrival_cues, 0x2D12);
    act[kLeg] = [] {
        set_w(fl::walk_steps, 1);
        set_w(fl::walk_x_step_int, 1);
    };
    quit_pass = 4;
    EXPECT_EQ(run(gm_01_08df), -1);
    const auto legs = calls_of(0x0F5F);
    ASSERT_EQ(legs.size(), 2u);
    EXPECT_EQ(legs[0].si, 0x1A3C);
    EXPECT_EQ(legs[0].ret, 0x09B2);
    EXPECT_EQ(legs[1].si, 0x1A42);
    EXPECT_EQ(pass_path(1), with_tail({{0x0F5F, 0x09B2}}));
    EXPECT_EQ(pass_path(2), with_tail({{0x0BF8, 0x0A59}}));
    ASSERT_FALSE(calls_of(0x0BF8).empty());
    EXPECT_EQ(calls_of(0x0BF8).back().si, 0);
    EXPECT_EQ(dw(fl::walk_target), 0);
    EXPECT_EQ(dw(fl::player_x), 103);  // three steps; the end keeps the position
    EXPECT_EQ(dw(fl::arrival_action + 5), 0x5555);
    EXPECT_EQ(dw(fl::arrival_cues), 0x2D12);
}

// The arrival on (120, 90) of a 21 x 40 player: it stands at (111, 51), its channels are the
// three images, their stream words are cleared, and the cue starts record 8's channel 0.
TEST_F(FrameLoop, ArrivalPutsThePlayerOnTheWaypointAndStartsTheCues) {
    set_w(fl::walk_steps, 1);
    set_w(fl::walk_target, fl::route_buffer);
    put(data_lin(fl::route_buffer), {0, 0, 120, 0, 90, 0});
    std::vector<u8> action(15);
    for (u8 i = 0; i < 15; ++i) action[i] = static_cast<u8>(0x31 + i);
    put(data_lin(fl::arrival_action), action);
    put(data_lin(fl::arrival_cues), {0x12, 0x2D, 0x05, 0x28, 0x2F, 0x1A, 0, 0, 0, 0});
    fill(data_lin(0x2D12 + 16), 15, 0x99);
    LoopCall tick{};
    act[kObjectTick] = [&] {
        if (passes == 0) tick = calls.back();
    };
    quit_pass = 1;
    EXPECT_EQ(run(gm_01_08df), -1);
    EXPECT_EQ(dw(fl::player_x), 111);
    EXPECT_EQ(dw(fl::player_y), 51);
    std::vector<u8> channels = action;
    EXPECT_EQ(get(data_lin(fl::player_channels), 15), channels);
    for (u16 i : {0, 5, 10}) {
        action[i] = action[i + 1u] = 0;
    }
    EXPECT_EQ(get(data_lin(fl::arrival_action), 15), action);
    // The cue: record and stream words cleared, the timing word kept.
    EXPECT_EQ(get(data_lin(fl::arrival_cues), 10), (std::vector<u8>{0, 0, 0x05, 0x28, 0, 0, 0, 0, 0, 0}));
    std::vector<u8> rec(15, 0x99);
    rec[0] = 0x2F, rec[1] = 0x1A, rec[2] = 0, rec[3] = 0x05, rec[4] = 0x28;
    EXPECT_EQ(get(data_lin(0x2D12 + 16), 15), rec);
    EXPECT_EQ(dw(fl::walk_target), 0);
    EXPECT_TRUE(calls_of(0x0BF8).empty());
    // The registers the object tick finds.
    EXPECT_EQ(tick.es, kData);
    EXPECT_EQ(tick.di, 0x2C4A);
    EXPECT_EQ(tick.si, 0x00A6);
    EXPECT_EQ(tick.cx, 69);
    EXPECT_EQ(tick.bx, 0);
    EXPECT_EQ(tick.dx, 0x2805);
    EXPECT_EQ(tick.ax, 0);
}

TEST_F(FrameLoop, ArrivalCues) {
    struct Cue {
        u16 record, timing, s0, s1, s2;
    };
    const struct {
        const char* what;
        std::vector<Cue> cues;
        // Expected: (DS offset, word) pairs after the arrival.
        std::vector<std::pair<u16, u16>> words;
    } cases[] = {
        {"no cue", {}, {}},
        {"a cue without streams", {{0x2D12, 0x0302, 0, 0, 0}}, {{0x2D22, 0x9999}, {0x2D27, 0x9999}, {0x2D2C, 0x9999}}},
        {"the player, after its action",
         {{0x2C2B, 0x0302, 0, 0x7777, 0}},
         {{0x2C3B, 0x3231}, {0x2C40, 0x7777}, {0x2C42, 0x0200}, {0x2C44, 0x3B03}, {0x2C45, 0x3C3B}}},
        {"two cues for one record: the later wins",
         {{0x2D12, 0x0302, 0x1111, 0x2222, 0}, {0x2D12, 0x0504, 0, 0x3333, 0x4444}},
         {{0x2D22, 0x1111}, {0x2D25, 0x0302}, {0x2D27, 0x3333}, {0x2D2A, 0x0504}, {0x2D2C, 0x4444}, {0x2D2F, 0x0504}}},
        // A record word from a save file: every write stays inside the data segment.
        {"record 0xFFF5", {{0xFFF5, 0x0302, 0x1111, 0, 0}}, {{0x0005, 0x1111}, {0x0007, 0x0200}, {0x0009, 0x9903}}},
        {"record 0xFFEF", {{0xFFEF, 0x0302, 0x1234, 0, 0}}, {{0xFFFE, 0x3499}, {0x0000, 0x0012}, {0x0002, 0x0302}}},
    };
    for (const auto& c : cases) {
        prepare();
        set_w(fl::walk_target, fl::route_buffer);
        put(data_lin(fl::route_buffer), {0, 0, 120, 0, 90, 0});
        for (u8 i = 0; i < 15; ++i) set_b(static_cast<u16>(fl::arrival_action + i), static_cast<u8>(0x31 + i));
        fill(data_lin(0x2D12 + 16), 15, 0x99);
        fill(data_lin(0), 12, 0x99);
        fill(data_lin(0xFFFC), 4, 0x99);
        u16 at = fl::arrival_cues;
        for (const Cue& q : c.cues) {
            for (u16 v : {q.record, q.timing, q.s0, q.s1, q.s2}) set_w(at, v), at += 2;
        }
        set_w(at, 0);
        const std::vector<u8> beyond = get(data_lin(0) + 0x10000, 16);
        quit_pass = 1;
        EXPECT_EQ(run(gm_01_09b5), -1) << c.what;
        for (const auto& [off, v] : c.words) EXPECT_EQ(dw(off), v) << c.what << ": DS:" << std::hex << off;
        EXPECT_EQ(get(data_lin(0) + 0x10000, 16), beyond) << c.what << ": past the data segment";
        for (u16 e = 0; e < c.cues.size(); ++e) {
            const u16 a = static_cast<u16>(fl::arrival_cues + 10 * e);
            EXPECT_EQ(dw(a), 0) << c.what;
            EXPECT_EQ(dw(a + 2), c.cues[e].timing) << c.what;
            EXPECT_EQ(dw(a + 4) | dw(a + 6) | dw(a + 8), 0) << c.what;
        }
        const LoopCall tick = calls_of(0x83DE).at(0);
        EXPECT_EQ(tick.si, fl::arrival_cues + 10 * c.cues.size()) << c.what;
        EXPECT_EQ(tick.cx, 70 - c.cues.size()) << c.what;
        if (c.cues.empty()) {
            EXPECT_EQ(tick.ax, kData) << c.what;
            EXPECT_EQ(tick.bx, 0) << c.what;
        }
    }
}

// All 70 entries in use: the count ends the list, with a poll between two entries; the word
// behind the list is not read.
TEST_F(FrameLoop, ArrivalCueListOfSeventy) {
    set_w(fl::walk_target, fl::route_buffer);
    put(data_lin(fl::route_buffer), {0, 0, 120, 0, 90, 0});
    set_w(fl::arrival_action, 0x0100);
    for (u16 e = 0; e < 70; ++e) {
        const u16 a = static_cast<u16>(fl::arrival_cues + 10 * e);
        set_w(a, static_cast<u16>(0x2C4C + 33 * (e % 68)));
        set_w(a + 2, static_cast<u16>(0x0100 + e));
        set_w(a + 4, static_cast<u16>(0x4000 + e));
    }
    set_w(0x0358, 0x2C4C);  // not a cue
    set_w(0x035C, 0x7777);
    long polls_before = 0;
    act[kScreenUpdate] = [&] {
        if (passes == 1) polls_before = polls;
    };
    quit_pass = 2;
    EXPECT_EQ(run(gm_01_0b82), -1);
    const LoopCall tick = calls_of(0x83DE).at(0);
    EXPECT_EQ(tick.polls - polls_before, 69);
    EXPECT_EQ(tick.si, 0x0358);
    EXPECT_EQ(tick.cx, 0);
    EXPECT_EQ(tick.bx, 0x2C4C + 33 * 1);
    EXPECT_EQ(tick.dx, 0x0100 + 69);
    EXPECT_EQ(dw(0x0358), 0x2C4C);
    EXPECT_EQ(dw(0x2C4C + 16), 0x4000 + 68);  // record 2: entries 0 and 68, the later wins
    EXPECT_EQ(dw(0x2C4C + 33 + 16), 0x4000 + 69);
}

// ---- the object tick and a posted exit ----

TEST_F(FrameLoop, PostedExitChangesTheRoomInTheSamePass) {
    const struct {
        const char* what;
        u8 exit;
        u8 zones;
    } cases[] = {{"exit 5, zones off", 5, 0}, {"exit 5, zones on", 5, 1}, {"exit 0", 0, 1}, {"exit 254", 254, 1}};
    for (const auto& c : cases) {
        prepare();
        set_b(fl::zones_enabled, c.zones);
        act[kObjectTick] = [&] {
            if (passes == 1) set_b(fl::pending_exit, c.exit);
            BX = 0x7700;  // BH is cleared for the room change
        };
        quit_pass = 2;
        EXPECT_EQ(run(gm_01_0b82), -1) << c.what;
        const CallAt want[] = {{0x83DE, 0x0A5C}, {0x4AF0, 0x0AEC}};
        EXPECT_EQ(pass_path(1), std::vector<CallAt>(std::begin(want), std::end(want))) << c.what;
        const LoopCall room = calls_of(0x4AF0).at(0);
        EXPECT_EQ(room.bx, c.exit) << c.what;
        EXPECT_EQ(room.ax & 0xFF, 0) << c.what;
        EXPECT_EQ(db(fl::pending_exit), 0xFF) << c.what;
    }
}

// ---- the zones ----

// The foot box: x + scroll_x + inset to x + scroll_x + width - 1 - inset, the bottom rows.
TEST_F(FrameLoop, FootBox) {
    const struct {
        u16 x, y, width, height, scroll;
        u8 bank;
        u16 left, top, right, bottom;
    } cases[] = {
        {100, 50, 21, 40, 64, 0xFF, 170, 86, 178, 89},
        {100, 50, 21, 40, 64, 0x14, 167, 88, 181, 89},
        {100, 50, 24, 40, 64, 0xFE, 170, 86, 181, 89},
        {100, 50, 24, 40, 64, 0x14, 167, 88, 184, 89},
        {10, 5, 5, 8, 0, 3, 16, 9, 8, 12},  // narrower than the insets: the edges as computed
        {0xFFF0, 0xFFFE, 21, 40, 0, 3, 0xFFF6, 34, 0xFFFE, 37},
    };
    for (const auto& c : cases) {
        prepare();
        set_b(fl::zones_enabled, 1);
        set_w(fl::player_x, c.x);
        set_w(fl::player_y, c.y);
        set_w(fl::player_width, c.width);
        set_w(fl::player_height, c.height);
        set_w(fl::scroll_x, c.scroll);
        set_b(fl::player_bank, c.bank);
        EXPECT_EQ(run(gm_01_0b82), -1);
        const LoopCall z = calls_of(0x254A).at(0);
        EXPECT_EQ(z.ret, 0x0ABD);
        EXPECT_EQ(z.ax, c.left) << c.x << "," << c.width;
        EXPECT_EQ(z.bx, c.top) << c.x << "," << c.width;
        EXPECT_EQ(z.cx, c.right) << c.x << "," << c.width;
        EXPECT_EQ(z.dx, c.bottom) << c.x << "," << c.width;
        EXPECT_EQ(z.si, c.bank == 0x14 ? 3 : 6);
        EXPECT_EQ(z.di, c.bank == 0x14 ? 2 : 4);
        EXPECT_EQ(dw(fl::zone_test_y), c.y);
        EXPECT_EQ(RD8(code_lin(fl::nudge_armed)), 1u);
    }
}

// One zone-test result after another, as the stand-in gives them, and what the pass makes of
// them: an event zone, the end zone, an exit, a blocking zone with its nudge.
struct ZoneResult {
    u16 ax;
    u8 bl;
};

TEST_F(FrameLoop, ZoneOutcomes) {
    const CallAt test = {0x254A, 0x0ABD}, update = {0x10EC, 0x0BC4}, event = {0x53B4, 0x0ACB};
    const CallAt fade = {0x77E4, 0x0ADE}, room = {0x4AF0, 0x0AEC};
    // A leg is under way that does not move the player, one pass from its stuck end.
    const struct {
        const char* what;
        std::vector<ZoneResult> results;
        u16 y_stream;
        std::vector<CallAt> path;  // after the object tick
        u16 y;                     // the player's y afterwards (pass_start_y and zone_test_y with it)
        u16 stall, steps;
        bool armed;  // the nudge still armed afterwards
    } cases[] = {
        {"nothing", {{0, 0}}, 0, {test, update}, 50, 2, 0, true},
        {"an event zone", {{8, 4}}, 0, {test, event, update}, 50, 2, 6, true},
        {"the end zone", {{4, 1}}, 0, {test, fade, kQuit[0], kQuit[1]}, 50, 1, 6, true},
        {"an exit", {{2, 7}}, 0, {test, room}, 50, 1, 6, true},
        {"blocked by id 1: a nudge down", {{1, 1}, {0, 0}}, 0, {test, test, update}, 51, 2, 0, false},
        {"blocked by id 2: a nudge up", {{1, 2}, {0, 0}}, 0, {test, test, update}, 49, 2, 0, false},
        {"id 1 with the y channel running", {{1, 1}}, 0x1234, {test, update}, 50, 2, 0, false},
        {"id 3: no nudge", {{1, 3}}, 0, {test, update}, 50, 2, 0, false},
        {"id 1 twice: one nudge", {{1, 1}, {1, 1}}, 0, {test, test, update}, 51, 2, 0, false},
        {"a nudge up into an exit", {{1, 2}, {2, 9}}, 0, {test, test, room}, 49, 1, 6, false},
        {"a nudge down into the end zone",
         {{1, 1}, {4, 0}},
         0,
         {test, test, fade, kQuit[0], kQuit[1]},
         51,
         1,
         6,
         false},
        {"AH only", {{0x0100, 0}}, 0, {test, update}, 50, 2, 0, true},
        {"event and end zone bits: the event", {{0x0C, 2}}, 0, {test, event, update}, 50, 2, 6, true},
        {"exit and blocking bits: the exit", {{0x03, 6}}, 0, {test, room}, 50, 1, 6, true},
    };
    for (const auto& c : cases) {
        prepare();
        set_b(fl::zones_enabled, 1);
        set_w(fl::player_y_stream, c.y_stream);
        set_w(fl::walk_steps, 7);
        at_pass = [&](int n) {
            if (n == 1) set_w(fl::walk_stall_count, 1);
        };
        size_t next = 0;
        act[kZoneTest] = [&] {
            const ZoneResult r = next < c.results.size() ? c.results[next] : ZoneResult{0, 0};
            ++next;
            AX = r.ax;
            BX = 0x5500 | r.bl;  // BH as the zone test leaves it
        };
        quit_pass = 2;
        EXPECT_EQ(run(gm_01_0b82), -1) << c.what;
        std::vector<CallAt> want{{0x83DE, 0x0A5C}};
        want.insert(want.end(), c.path.begin(), c.path.end());
        EXPECT_EQ(pass_path(1), want) << c.what;
        EXPECT_EQ(next, c.results.size()) << c.what << ": zone tests";
        EXPECT_EQ(dw(fl::player_y), c.y) << c.what;
        EXPECT_EQ(dw(fl::pass_start_y), c.y) << c.what;
        EXPECT_EQ(dw(fl::zone_test_y), c.y) << c.what;
        EXPECT_EQ(dw(fl::walk_stall_count), c.stall) << c.what;
        EXPECT_EQ(dw(fl::walk_steps), c.steps) << c.what;
        EXPECT_EQ(RD8(code_lin(fl::nudge_armed)), c.armed ? 1u : 0u) << c.what;
        for (const LoopCall& e : calls_of(0x53B4)) {
            EXPECT_EQ(e.ax, c.results[0].ax) << c.what;
            EXPECT_EQ(e.bx & 0xFF, c.results[0].bl) << c.what;
        }
        for (const LoopCall& f : calls_of(0x77E4)) {
            EXPECT_EQ(f.ax, 0x0020) << c.what;
            EXPECT_EQ(f.bx, 0x0100) << c.what;
            EXPECT_EQ(f.si, fl::palette) << c.what;
            EXPECT_EQ(passes, 1) << c.what;
        }
        for (const LoopCall& r : calls_of(0x4AF0)) {
            EXPECT_EQ(r.bx, c.results.back().bl) << c.what << ": BH cleared";
            EXPECT_EQ(r.ax & 0xFF, 0) << c.what;
            EXPECT_EQ(db(fl::pending_exit), 0xFF) << c.what;
        }
    }
}

// Exit numbers go to the room loader as they come, the zone test's and a script's alike.
TEST_F(FrameLoop, ExitNumbersArePassedAsTheyCome) {
    for (u8 exit : {0, 125, 126, 200, 255}) {
        prepare();
        set_b(fl::zones_enabled, 1);
        act[kZoneTest] = [&] {
            AX = 2;
            BL = exit;
        };
        EXPECT_EQ(run(gm_01_0b82), -1);
        EXPECT_EQ(calls_of(0x4AF0).at(0).bx, exit);
    }
}

// The restore of a blocked player by what the pass moved, the zone test blocking with id 3 (no
// nudge): the positions each test sees, where the player ends and the walk words written.
TEST_F(FrameLoop, BlockedPlayerSlidesOrGoesBack) {
    using Pos = std::pair<u16, u16>;
    constexpr u16 kept = 0x1234;
    const struct {
        const char* what;
        s16 dx, dy;   // the pass's movement (by the object tick)
        int free_at;  // the test that finds nothing (0: none)
        std::vector<Pos> tested;
        Pos end;
        u16 x_frac, x_int, y_frac, y_int;
    } cases[] = {
        {"diagonal, blocked every time", 1, 1, 0, {{101, 51}, {101, 50}, {100, 51}}, {100, 50}, 0, 100, 0, 50},
        {"diagonal, free with y back", 1, 1, 2, {{101, 51}, {101, 50}}, {101, 50}, kept, kept, 0, 50},
        {"diagonal, free with x back", 1, 1, 3, {{101, 51}, {101, 50}, {100, 51}}, {100, 51}, 0, 100, 0, 51},
        {"horizontal", -1, 0, 0, {{99, 50}, {100, 50}}, {100, 50}, 0, 100, 0, 50},
        {"vertical", 0, 1, 0, {{100, 51}}, {100, 50}, kept, kept, 0, 50},
        {"not moved", 0, 0, 0, {{100, 50}}, {100, 50}, kept, kept, kept, kept},
    };
    for (const auto& c : cases) {
        prepare();
        set_b(fl::zones_enabled, 1);
        for (u16 off : {fl::walk_x_frac, fl::walk_x_int, fl::walk_y_frac, fl::walk_y_int}) set_w(off, kept);
        act[kObjectTick] = [&] {
            set_w(fl::player_x, static_cast<u16>(100 + c.dx));
            set_w(fl::player_y, static_cast<u16>(50 + c.dy));
        };
        std::vector<Pos> tested;
        act[kZoneTest] = [&] {
            tested.emplace_back(dw(fl::player_x), dw(fl::player_y));
            const bool free = c.free_at && static_cast<int>(tested.size()) == c.free_at;
            AX = free ? 0 : 1;
            BL = 3;
        };
        quit_pass = 2;
        EXPECT_EQ(run(gm_01_0b82), -1) << c.what;
        EXPECT_EQ(tested, c.tested) << c.what;
        EXPECT_EQ(std::make_pair(dw(fl::player_x), dw(fl::player_y)), c.end) << c.what;
        EXPECT_EQ(dw(fl::walk_x_frac), c.x_frac) << c.what;
        EXPECT_EQ(dw(fl::walk_x_int), c.x_int) << c.what;
        EXPECT_EQ(dw(fl::walk_y_frac), c.y_frac) << c.what;
        EXPECT_EQ(dw(fl::walk_y_int), c.y_int) << c.what;
    }
}

// A nudge moves the pass's start with the player, so the restore after a second blocked test
// keeps the nudge's pixel.
TEST_F(FrameLoop, RestoreAfterANudgeKeepsItsPixel) {
    set_b(fl::zones_enabled, 1);
    act[kObjectTick] = [] {
        set_w(fl::player_x, 101);
        set_w(fl::player_y, 52);
    };
    std::vector<std::pair<u16, u16>> tested;
    act[kZoneTest] = [&] {
        tested.emplace_back(dw(fl::player_x), dw(fl::player_y));
        AX = 1;
        BL = 1;
    };
    EXPECT_EQ(run(gm_01_0b82), -1);
    const std::vector<std::pair<u16, u16>> want = {{101, 52}, {101, 53}, {101, 51}, {100, 53}};
    EXPECT_EQ(tested, want);
    EXPECT_EQ(dw(fl::player_x), 100);
    EXPECT_EQ(dw(fl::player_y), 51);  // the pass's start, one pixel down
}

// ---- the end of the pass ----

TEST_F(FrameLoop, StuckWalkCount) {
    const struct {
        const char* what;
        u16 count;
        bool moved;
        u8 zones;
        u16 count_after, steps_after;
    } cases[] = {
        {"2, unchanged", 2, false, 1, 1, 6}, {"1, unchanged", 1, false, 1, 2, 0},
        {"0, unchanged", 0, false, 1, 2, 0}, {"0x8000, unchanged", 0x8000, false, 1, 2, 0},
        {"3, unchanged", 3, false, 1, 2, 6}, {"1, y changed", 1, true, 1, 2, 6},
        {"1, zones off", 1, false, 0, 1, 6},
    };
    for (const auto& c : cases) {
        prepare();
        set_w(fl::walk_steps, 7);  // a leg whose steps move nothing
        at_pass = [&](int n) {
            if (n != 1) return;
            set_b(fl::zones_enabled, c.zones);
            set_w(fl::walk_stall_count, c.count);
        };
        act[kObjectTick] = [&] {
            if (c.moved && passes == 1) set_w(fl::player_y, 51);
        };
        EXPECT_EQ(run(gm_01_0b82), -1) << c.what;
        EXPECT_EQ(dw(fl::walk_stall_count), c.count_after) << c.what;
        EXPECT_EQ(dw(fl::walk_steps), c.steps_after) << c.what;
    }
}

// A leg stuck for two passes ends; the next pass takes it as done and goes on along the chain.
TEST_F(FrameLoop, StuckLegEndsAndTheChainGoesOn) {
    set_b(fl::zones_enabled, 1);  // the count runs only on the zone test's road
    set_w(fl::walk_steps, 9);
    set_w(fl::walk_target, 0x1A36);
    set_w(0x1A36, 0x1A3C);
    set_w(0x1A3C, 0);
    quit_pass = 4;
    EXPECT_EQ(run(gm_01_0b82), -1);
    const CallAt tick = {0x83DE, 0x0A5C}, test = {0x254A, 0x0ABD}, update = {0x10EC, 0x0BC4};
    const std::vector<CallAt> plain = {tick, test, update};
    EXPECT_EQ(pass_path(1), plain);
    EXPECT_EQ(pass_path(2), plain);  // the leg ends at the end of this pass
    EXPECT_EQ(pass_path(3), (std::vector<CallAt>{{0x0F5F, 0x09B2}, tick, test, update}));
    EXPECT_EQ(calls_of(0x0F5F).at(0).si, 0x1A3C);
}

TEST_F(FrameLoop, HistoryOfThePlayersX) {
    for (u8 zones : {0, 1}) {
        prepare();
        at_pass = [&](int n) {
            if (n != 1) return;
            set_b(fl::zones_enabled, zones);
            for (u16 i = 0; i < 10; ++i) set_w(static_cast<u16>(fl::x_history + 2 * i), static_cast<u16>(10 + i));
        };
        set_w(fl::x_history - 2, 0xAAAA);
        set_w(fl::x_history + 20, 0xBBBB);
        act[kObjectTick] = [] { set_w(fl::player_x, 20); };
        quit_pass = 2;
        EXPECT_EQ(run(gm_01_0b82), -1);
        std::vector<u16> h;
        for (u16 i = 0; i < 10; ++i) h.push_back(dw(static_cast<u16>(fl::x_history + 2 * i)));
        EXPECT_EQ(h, (std::vector<u16>{20, 10, 11, 12, 13, 14, 15, 16, 17, 18})) << int(zones);
        EXPECT_EQ(dw(fl::x_history - 2), 0xAAAA);
        EXPECT_EQ(dw(fl::x_history + 20), 0xBBBB);
        // The object update gets DS = ES = game_ds (the screen update left ES changed), DF = 0.
        const LoopCall u = calls_of(0x10EC).at(1);
        EXPECT_EQ(u.es, kData);
        EXPECT_EQ(u.df, 0u);
        EXPECT_EQ(u.ax, 20);
        EXPECT_EQ(u.cx, 0);
        EXPECT_EQ(u.si, 0x35B1);
        EXPECT_EQ(u.di, 0x35B1);
    }
}

// ---- the quit path ----

TEST_F(FrameLoop, QuitPathFreesItsFourBlocksAndReturns) {
    WR16(code_lin(0x000E), 0x1111);
    WR16(code_lin(0x0010), 0x2222);
    WR16(code_lin(0x0014), 0x3333);
    set_w(fl::pointer_bank, 0x4444);
    struct Free {
        u16 es;
        std::string line;
    };
    static std::vector<Free>* frees = nullptr;
    std::vector<Free> seen;
    frees = &seen;
    host_log_hook = [](const char* line) { frees->push_back({static_cast<u16>(ES), line}); };
    ScopedEnv trace("BRAK_TRACE21", "1");
    u16 ds_at_release = 0;
    act[kRoomRelease] = [&] { ds_at_release = DS; };
    rt_load_seg(SR_DS, 0x0555);
    AL = 0x77;
    quit_pass = 0;
    EXPECT_EQ(run(gm_01_0bc7), -1);
    host_log_hook = nullptr;
    EXPECT_EQ(path(), std::vector<CallAt>(std::begin(kQuit), std::end(kQuit)));
    EXPECT_EQ(ds_at_release, kData);
    ASSERT_EQ(seen.size(), 4u);
    const Free want[] = {{0x4444, "int21 49 at 10bd8"},
                         {0x1111, "int21 49 at 10be1"},
                         {0x2222, "int21 49 at 10bea"},
                         {0x3333, "int21 49 at 10bf3"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i].es, want[i].es) << i;
        EXPECT_EQ(seen[i].line, want[i].line) << i;
    }
    EXPECT_EQ(static_cast<u16>(DS), kData);
    EXPECT_EQ(static_cast<u16>(ES), 0x3333);
    EXPECT_EQ(static_cast<u16>(AX), 0x4977);
    EXPECT_EQ(cpu.cf, 0u);
}

// The quit path with the routines that free the room's and the start-up loader's blocks: twelve
// frees in the game's order, each with ES the block's word, then the return to the shutdown.
TEST_F(FrameLoop, QuitFreesTwelveBlocksInOrder) {
    real[kRoomRelease] = real[kStartRelease] = true;
    const struct {
        u32 word;  // linear address of the segment word
        const char* at;
    } frees[] = {
        {code_lin(0x0016), "15266"}, {code_lin(0x4AEE), "1526f"}, {code_lin(0x5286), "15278"},
        {code_lin(0x0018), "15281"}, {code_lin(0xD57C), "1d85c"}, {code_lin(0xD57A), "1d865"},
        {code_lin(0xD580), "1d86e"}, {code_lin(0xD586), "1d877"}, {data_lin(fl::pointer_bank), "10bd8"},
        {code_lin(0x000E), "10be1"}, {code_lin(0x0010), "10bea"}, {code_lin(0x0014), "10bf3"},
    };
    std::vector<u16> segs;
    for (const auto& f : frees) {
        // No room SampleBank and the image's 0 at CS:0014: those two frees find no block.
        const bool none = f.word == code_lin(0x5286) || f.word == code_lin(0x0014);
        segs.push_back(none ? 0 : alloc(0x10));
        WR16(f.word, segs.back());
    }
    const u16 kept = alloc(0x10);  // a block the quit path does not free
    static std::vector<std::pair<u16, std::string>>* seen = nullptr;
    std::vector<std::pair<u16, std::string>> log;
    seen = &log;
    host_log_hook = [](const char* line) { seen->emplace_back(static_cast<u16>(ES), line); };
    ScopedEnv trace("BRAK_TRACE21", "1");
    quit_pass = 0;
    EXPECT_EQ(run(gm_01_0bc7), -1);
    host_log_hook = nullptr;
    ASSERT_EQ(log.size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(log[i].second, std::string("int21 49 at ") + frees[i].at) << i;
        EXPECT_EQ(log[i].first, segs[i]) << i;
    }
    auto in_use = [](u16 seg) {
        for (int i = 0; i < nblk; ++i)
            if (blk[i].used && blk[i].seg == seg) return true;
        return false;
    };
    for (u16 seg : segs) {
        if (seg) {
            EXPECT_FALSE(in_use(seg)) << std::hex << seg;
        }
    }
    EXPECT_TRUE(in_use(kept));
    EXPECT_EQ(static_cast<u16>(DS), kData);
    EXPECT_EQ(cpu.cf, 0u);
}

}  // namespace
