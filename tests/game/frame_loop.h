// The frame loop's test machine: a small image (GameMachine) with the loop's variables as a
// room leaves them, and a recording stand-in, through the trampoline's stand-in seam, for every
// routine the loop calls. A stand-in records its call (return offset, registers), does the
// little the loop needs of it by default and then what the test asks; the screen update's
// stand-in counts the passes and holds Ctrl and C from a chosen pass on, so that every run ends
// through the quit path.
#pragma once

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "game_fixture.h"

namespace test {

// Offsets of the data segment the loop works on.
namespace fl {
constexpr u16 message_box = 0x008B, arrival_cues = 0x009C, joystick_allowed = 0x0AD1, mouse_present = 0x0AD2;
constexpr u16 input_device = 0x0AD5, arrival_action = 0x0AD7, pass_start_x = 0x0AE6, pass_start_y = 0x0AE8;
constexpr u16 zone_test_y = 0x0AEA, palette = 0x0AEF, walk_target = 0x0DFA, pause_flag = 0x0DFC;
constexpr u16 scripted_target = 0x1A36;
constexpr u16 pointer_state = 0x2C0A, pointer_frame = 0x2C0B, pointer_x = 0x2C0C, pointer_y = 0x2C0E;
constexpr u16 pointer_stream = 0x2C1A, pointer_bank = 0x2C29;
constexpr u16 player = 0x2C2B, player_x = 0x2C2D, player_y = 0x2C2F, player_width = 0x2C31;
constexpr u16 player_height = 0x2C33, player_channels = 0x2C3B, player_y_stream = 0x2C45;
constexpr u16 player_bank = 0x358C, scroll_x = 0x3591;
constexpr u16 walk_enabled = 0x3594, panel_enabled = 0x3595, zones_enabled = 0x3596;
constexpr u16 walk_steps = 0x359A, walk_stall_count = 0x359C, walk_x_frac = 0x359E, walk_x_int = 0x35A0;
constexpr u16 walk_y_frac = 0x35A2, walk_y_int = 0x35A4, walk_x_step_frac = 0x35A6, walk_x_step_int = 0x35A8;
constexpr u16 walk_y_step_frac = 0x35AA, walk_y_step_int = 0x35AC, x_history = 0x35B3;
constexpr u16 key_down = 0x988D, mouse_x = 0x9912, mouse_y = 0x9914, pending_exit = 0x9975;
constexpr u16 route_buffer = 0x9978;
// The code segment's byte of the nudge.
constexpr u16 nudge_armed = 0x0BF6;
// Scan codes.
constexpr u8 Esc = 0x01, P = 0x19, Ctrl = 0x1D, S = 0x1F, J = 0x24, K = 0x25, C = 0x2E, M = 0x32;
constexpr u8 Space = 0x39, Up = 0x48, Left = 0x4B, Right = 0x4D, Down = 0x50;
}  // namespace fl

// The routines the loop calls.
enum Callee : int {
    kScreenUpdate,  // 1:EAD5
    kDirection,     // 1:0BF8, the direction animation
    kLeg,           // 1:0F5F, the leg set-up
    kObjectUpdate,  // 1:10EC, with the room hook
    kZoneTest,      // 1:254A
    kRoomChange,    // 1:4AF0
    kRoomRelease,   // 1:525F
    kEventZone,     // 1:53B4
    kMouseButtons,  // 1:6ADC
    kMouseMotion,   // 1:6AF7
    kSetPointer,    // 1:6B46
    kFade,          // 1:77E4
    kObjectTick,    // 1:83DE
    kRoute,         // 1:89DA
    kJoystick,      // 1:8C98
    kMessageBox,    // 1:D623
    kStartRelease,  // 1:D855, the start-up loader's blocks
    kPanel,         // 1:DAE2
    kCallees
};

inline const std::array<std::pair<u16, fn>, kCallees> kCalleeFns = {{
    {0xEAD5, gm_01_ead5},
    {0x0BF8, gm_01_0bf8},
    {0x0F5F, gm_01_0f5f},
    {0x10EC, gm_01_10ec},
    {0x254A, gm_01_254a},
    {0x4AF0, gm_01_4af0},
    {0x525F, gm_01_525f},
    {0x53B4, gm_01_53b4},
    {0x6ADC, gm_01_6adc},
    {0x6AF7, gm_01_6af7},
    {0x6B46, gm_01_6b46},
    {0x77E4, gm_01_77e4},
    {0x83DE, gm_01_83de},
    {0x89DA, gm_01_89da},
    {0x8C98, gm_01_8c98},
    {0xD623, gm_01_d623},
    {0xD855, gm_01_d855},
    {0xDAE2, gm_01_dae2},
}};

// One call of a stand-in: the callee's offset, the return offset on the stack, the registers
// and the direction flag it found, and the polls made before it.
struct LoopCall {
    u16 off, ret;
    u16 ax, bx, cx, dx, si, di, es;
    u32 df;
    long polls;
};

// A callee and the return offset of its call.
using CallAt = std::pair<u16, u16>;

class FrameLoop : public GameMachine {
protected:
    // Thrown when a run polls without end (a wait that nothing ends).
    struct Runaway {};

    void SetUp() override {
        GameMachine::SetUp();
        current() = this;
        prepare();
    }
    void TearDown() override {
        rt_standin = nullptr;
        current() = nullptr;
        GameMachine::TearDown();
    }

    // A fresh machine: the loop's variables as a room leaves them (keyboard control, walking,
    // the panel and the zones off, no walk, no exit posted), the player 21 x 40 at (100, 50),
    // every stand-in in place and idle, the poll quiet and Ctrl+C held from pass 2 on.
    void prepare() {
        fresh();
        next_frame = next_timer = 1e9;
        rt_standin = stand_in;
        dos_clock_hook = counted_clock;
        polls = 0;
        WR16(code_lin(0x0000), kData);  // game_ds
        // Everything the loop reads, stated: no key down, keyboard control with no joystick and
        // no mouse, walking, the panel and the zones off, no pause, no walk and no arrival
        // action or cue, the room unscrolled, the x history empty.
        fill(data_lin(fl::key_down), 0x80, 0);
        for (u16 b : {fl::input_device, fl::joystick_allowed, fl::mouse_present, fl::walk_enabled, fl::panel_enabled,
                      fl::zones_enabled, fl::pause_flag, fl::pointer_state, fl::pointer_frame})
            set_b(b, 0);
        for (u16 w : {fl::walk_steps, fl::walk_target, fl::scroll_x, fl::walk_x_frac, fl::walk_x_int, fl::walk_y_frac,
                      fl::walk_y_int, fl::walk_x_step_frac, fl::walk_x_step_int, fl::walk_y_step_frac,
                      fl::walk_y_step_int, fl::player_y_stream, fl::player_bank, fl::pass_start_x, fl::pass_start_y,
                      fl::zone_test_y})
            set_w(w, 0);
        fill(data_lin(fl::arrival_action), 15, 0);
        fill(data_lin(fl::arrival_cues), 70 * 10, 0);
        fill(data_lin(fl::x_history), 20, 0);
        fill(data_lin(kTrace), kTraceSum + 2 - kTrace, 0);
        WR8(code_lin(fl::nudge_armed), 0);
        set_b(fl::pending_exit, 0xFF);
        set_w(fl::player_x, 100);
        set_w(fl::player_y, 50);
        set_w(fl::player_width, 21);
        set_w(fl::player_height, 40);
        set_w(fl::walk_stall_count, 2);
        set_w(fl::mouse_x, 160);
        set_w(fl::mouse_y, 100);
        calls.clear();
        recording = true;
        passes = 0;
        quit_pass = 2;
        max_passes = 200;
        act = {};
        real = {};
        at_pass = nullptr;
        at_poll = nullptr;
        keep_return = false;
    }

    // Runs `entry` as the start-up's call of the main routine would (return offset 0x01C3) until
    // the quit path returns; -1 then, or the exit code of a run that ended the process.
    int run(fn entry) {
        const u16 sp = static_cast<u16>(cpu.r[R_SP]);
        int code = -2;
        try {
            code = exit_code_of([&] { call(entry, 0x01C3); });
        } catch (const Runaway&) {
            ADD_FAILURE() << "the run polls without end";
            return -2;
        }
        if (code == -1) {
            EXPECT_EQ(static_cast<u16>(cpu.r[R_SP]), sp) << "the quit path's return";
            EXPECT_EQ(RD16(cpu.sbase[SR_SS] + static_cast<u16>(sp - 2)), 0x01C3u);
        }
        return code;
    }

    static u16 dw(u16 off) { return static_cast<u16>(RD16(data_lin(off))); }
    static u8 db(u16 off) { return static_cast<u8>(RD8(data_lin(off))); }
    static void set_w(u16 off, u16 v) { WR16(data_lin(off), v); }
    static void set_b(u16 off, u8 v) { WR8(data_lin(off), v); }
    static void key(u8 scan, bool down = true) { set_b(static_cast<u16>(fl::key_down + scan), down ? 0xFF : 0); }

    // The calls of pass n: from its screen update (included) to the next one.
    std::vector<LoopCall> pass_calls(int n) const {
        std::vector<LoopCall> out;
        int seen = 0;
        for (const LoopCall& c : calls) {
            if (c.off == 0xEAD5) ++seen;
            if (seen == n) out.push_back(c);
            if (seen > n) break;
        }
        return out;
    }
    // The calls of pass n after its screen update, as callee and return offset.
    std::vector<CallAt> pass_path(int n) const {
        std::vector<CallAt> out;
        for (const LoopCall& c : pass_calls(n))
            if (c.off != 0xEAD5) out.emplace_back(c.off, c.ret);
        return out;
    }
    std::vector<CallAt> path() const {
        std::vector<CallAt> out;
        for (const LoopCall& c : calls) out.emplace_back(c.off, c.ret);
        return out;
    }
    // The calls of one callee.
    std::vector<LoopCall> calls_of(u16 off) const {
        std::vector<LoopCall> out;
        for (const LoopCall& c : calls)
            if (c.off == off) out.push_back(c);
        return out;
    }

    // What each stand-in does besides its default, and which callees run for real.
    std::array<std::function<void()>, kCallees> act{};
    std::array<bool, kCallees> real{};
    std::vector<LoopCall> calls;
    bool recording = true;
    int passes = 0;     // screen updates so far
    int quit_pass = 2;  // Ctrl and C are held from this pass's screen update on (0: never)
    int max_passes = 200;
    std::function<void(int)> at_pass;  // the test's input at the screen update of pass n
    std::function<void()> at_poll;     // at every poll (the clock is read once a poll)
    long polls = 0;
    bool keep_return = false;  // set by a stand-in's work that leaves the return to a jump's target

private:
    // Where the stand-ins leave what they found: a part of the data segment the loop leaves alone.
    static constexpr u16 kTrace = 0xF000, kTraceSum = 0xF200;

    static FrameLoop*& current() {
        static FrameLoop* loop = nullptr;
        return loop;
    }
    static double counted_clock() {
        FrameLoop* t = current();
        if (++t->polls > 5000000) throw Runaway{};
        if (t->at_poll) t->at_poll();
        return Machine::now;
    }
    static bool stand_in(fn f) {
        FrameLoop* t = current();
        for (int i = 0; i < kCallees; ++i)
            if (kCalleeFns[static_cast<size_t>(i)].second == f) {
                if (t->real[static_cast<size_t>(i)]) return false;
                t->stand(i);
                return true;
            }
        return false;
    }

    void stand(int i) {
        using namespace gm;
        if (recording)
            calls.push_back(LoopCall{kCalleeFns[static_cast<size_t>(i)].first, static_cast<u16>(RD16(ss(SP))), AX, BX,
                                     CX, DX, SI, DI, ES, cpu.df, polls});
        // What the callee found goes into memory too, so that a comparison of two runs' memory
        // sees every call's registers and flags: a running sum, and the callee's last call.
        {
            const u16 regs[] = {static_cast<u16>(RD16(ss(SP))), AX, BX, CX, DX, SI, DI, ES, flags_word()};
            u16 sum = static_cast<u16>(RD16(data_lin(kTraceSum)));
            for (size_t r = 0; r < std::size(regs); ++r) {
                sum = static_cast<u16>(sum * 31 + regs[r]);
                WR16(data_lin(static_cast<u16>(kTrace + 18 * i + 2 * r)), regs[r]);
            }
            WR16(data_lin(kTraceSum), sum);
        }
        switch (i) {
            case kScreenUpdate: screen_update(); break;
            case kMouseButtons: BX = 0; break;
            case kMouseMotion:  // the game pointer as it stands
                CX = dw(fl::mouse_x);
                DX = dw(fl::mouse_y);
                break;
            case kSetPointer:  // the game pointer where the loop puts it
                set_w(fl::mouse_x, CX);
                set_w(fl::mouse_y, DX);
                break;
            case kJoystick:  // the stick centred, no new button
                CX = 0;
                DX = 0;
                BX = 0;
                cpu.cf = 0;
                break;
            case kZoneTest: AX = 0; break;
            case kRoute:  // straight to the pointer
                set_w(fl::route_buffer, 0);
                set_w(fl::route_buffer + 2, dw(fl::pointer_x));
                set_w(fl::route_buffer + 4, dw(fl::pointer_y));
                set_w(fl::walk_target, fl::route_buffer);
                break;
            default: break;
        }
        if (act[static_cast<size_t>(i)]) act[static_cast<size_t>(i)]();
        if (keep_return)  // the work armed a jump whose target returns for the callee
            keep_return = false;
        else
            ret_near();
    }

    // The screen update keeps DS, BP and SP only: the stand-in leaves the other registers and
    // the flags changed, as the loop must not rely on them.
    void screen_update() {
        using namespace gm;
        ++passes;
        AX = 0xE5E5;
        BX = 0xB5B5;
        CX = 0xC5C5;
        DX = 0xD5D5;
        SI = 0x5E5E;
        DI = 0xD1D1;
        ES = 0xA587;
        cpu.cf = 1, cpu.zf = 0, cpu.sf = 1, cpu.of = 1, cpu.pf = 0, cpu.af = 1;
        if (at_pass) at_pass(passes);
        if ((quit_pass && passes >= quit_pass) || passes > max_passes) {
            if (passes == max_passes + 1) ADD_FAILURE() << "the run goes on past pass " << max_passes;
            key(fl::Ctrl);
            key(fl::C);
        }
    }
};

}  // namespace test
