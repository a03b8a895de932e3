// A long game on a small host stack: a million passes of the frame loop on a thread with a
// 256 KB stack, the stand-ins steering every road that hands over inside the loop (click walks
// through 1:08DF, walk ends through 1:0A54, the zones into 1:0B82, room changes and panel calls
// back to the top) and the object update jumping into a room hook by a computed jump, the
// whole run entered by a computed call; then Ctrl+C. The host stack and the emulated SP are
// the same at the top of every pass, and the run returns through the quit path.
#include <pthread.h>

#include "frame_loop.h"

using namespace test;
using namespace gm;

namespace {

constexpr int kPasses = 1000000;
constexpr u16 kHook = 0xC0DE;  // the room hook's offset in the test's function table

int g_hooks = 0;
void room_hook() {
    ++g_hooks;
    RET();
}

class FrameLoopLong : public FrameLoop {
protected:
    struct Counts {
        long panels = 0, walks = 0, stands = 0, arrivals = 0, rooms = 0, events = 0, nudges = 0;
    } counts;
    const void* top_frame = nullptr;  // the host frame of the screen update's stand-in
    u16 top_sp = 0;
    long frame_moves = 0, sp_moves = 0;
    int code = -2;

    void steer() {
        recording = false;
        quit_pass = kPasses + 1;
        max_passes = kPasses + 2;
        set_b(fl::input_device, 1);
        set_b(fl::mouse_present, 1);
        set_b(fl::joystick_allowed, 1);
        set_b(fl::walk_enabled, 1);
        set_b(fl::panel_enabled, 1);
        set_b(fl::zones_enabled, 1);
        auto phase = [this] { return passes % 16; };
        act[kScreenUpdate] = [this, phase] {
            const void* frame = __builtin_frame_address(0);
            if (passes == 1) top_frame = frame, top_sp = SP;
            if (frame != top_frame) ++frame_moves;
            if (SP != top_sp) ++sp_moves;
            zone_calls = 0;
            switch (phase()) {
                case 0:  // back where the cycle starts
                    set_w(fl::player_x, 100);
                    set_w(fl::player_y, 50);
                    break;
                case 5: key(fl::Esc); break;
                case 10:  // the next click's walk ends in an arrival with a cue
                    set_w(fl::arrival_action, 0x1234);
                    set_w(fl::arrival_cues, 0x2D12);
                    set_w(fl::arrival_cues + 2, 0x0101);
                    set_w(fl::arrival_cues + 4, 0x1A2F);
                    break;
                case 12: key(fl::J); break;
                case 14: key(fl::M); break;
                default: break;
            }
        };
        act[kMouseButtons] = [this, phase] {
            if (phase() == 1) BX = 2;
            if (phase() == 2 || phase() == 10) BX = 1;
        };
        act[kJoystick] = [this, phase] {
            if (phase() == 13) BX = 1;
        };
        act[kPanel] = [this] { ++counts.panels; };
        act[kLeg] = [this] {
            ++counts.walks;
            set_w(fl::walk_steps, 2);
            set_w(fl::walk_x_step_int, 1);
        };
        act[kDirection] = [this] {
            if (static_cast<u16>(RD16(ss(SP))) == 0x0A59) ++counts.stands;
        };
        act[kObjectTick] = [this, phase] {
            if (phase() == 7) set_b(fl::pending_exit, 3);
            if (phase() == 8) {
                set_w(fl::player_x, static_cast<u16>(dw(fl::player_x) + 1));
                set_w(fl::player_y, static_cast<u16>(dw(fl::player_y) + 1));
            }
            if (dw(0x2D12 + 16) == 0x1A2F) {
                ++counts.arrivals;
                set_w(0x2D12 + 16, 0);
            }
        };
        act[kZoneTest] = [this, phase] {
            const int k = zone_calls++;
            AX = 0;
            if (phase() == 6) AX = 2, BL = 6;
            if (phase() == 9) AX = 8, BL = 1;
            if (phase() == 8 && k < 3) {
                AX = 1;
                BL = k == 0 ? 2 : 3;
                if (k == 0) ++counts.nudges;
            }
        };
        act[kEventZone] = [this] { ++counts.events; };
        act[kRoomChange] = [this] {
            ++counts.rooms;
            set_w(fl::player_x, 100);
            set_w(fl::player_y, 50);
            set_w(fl::walk_steps, 0);
            set_w(fl::walk_target, 0);
        };
        act[kObjectUpdate] = [this] {
            if (passes % 3) return;
            rt_jump(kHook, AT(0x17A0));  // the hook's return comes back to 1:0BC4
            keep_return = true;
        };
    }

    static void* long_run(void* arg) {
        auto* t = static_cast<FrameLoopLong*>(arg);
        t->code = exit_code_of([] {
            try {
                push16(0x01C3);
                rt_call_far(load_seg, 0x0B82, AT(0x01C0));
            } catch (const Runaway&) {
                throw ProcessExit{-3};
            }
        });
        return nullptr;
    }

private:
    int zone_calls = 0;
};

TEST_F(FrameLoopLong, MillionPassesOnASmallStack) {
    Table t;
    t.add(0x0B82, gm_01_0b82).add(kHook, room_hook).install();
    g_hooks = 0;
    steer();
    const u16 sp = SP;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
    pthread_t th;
    ASSERT_EQ(pthread_create(&th, &attr, long_run, this), 0);
    pthread_join(th, nullptr);
    pthread_attr_destroy(&attr);

    EXPECT_EQ(code, -1) << "the run returns through the quit path";
    EXPECT_EQ(passes, kPasses + 1);
    EXPECT_EQ(SP, sp);
    EXPECT_EQ(frame_moves, 0) << "the host stack at the top of a pass";
    EXPECT_EQ(sp_moves, 0) << "the emulated SP at the top of a pass";
    const long cycles = kPasses / 16;
    EXPECT_GE(counts.panels, 3 * cycles);  // the right button, Esc and the joystick's button
    EXPECT_GE(counts.walks, 2 * cycles);
    EXPECT_GE(counts.stands, cycles);
    EXPECT_GE(counts.arrivals, cycles);
    EXPECT_GE(counts.rooms, 2 * cycles);  // an exit zone and a posted exit
    EXPECT_GE(counts.events, cycles);
    EXPECT_GE(counts.nudges, cycles);
    EXPECT_GE(g_hooks, kPasses / 5);  // a third of the passes that reach the object update
}

}  // namespace
