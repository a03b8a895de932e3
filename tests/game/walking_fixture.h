// The machine of the walking and object-update tests: a small image with the two direction
// tables of the game's mapping in its code segment, the player record and the variables the
// routines read, and recording stand-ins for the routines they call (the spawn, the stop of the
// player, the scripted reaction, the random numbers).
#pragma once

#include <functional>
#include <vector>

#include "game_fixture.h"

namespace test {

// Offsets of the data segment the walking routines read and write.
namespace walk {
constexpr u16 player = 0x2C2B, frame = 0x2C2C, x = 0x2C2D, y = 0x2C2F, width = 0x2C31, height = 0x2C33;
constexpr u16 ch0 = 0x2C3B, ch1 = 0x2C40, ch2 = 0x2C45;  // stream words; index, countdown, period follow
constexpr u16 current_room = 0x8082, player_bank = 0x358C, walk_enabled = 0x3594, walk_target = 0x0DFA;
constexpr u16 steps = 0x359A, stall = 0x359C, x_frac = 0x359E, x_start = 0x35A0, y_frac = 0x35A2, y_start = 0x35A4;
constexpr u16 step_x_frac = 0x35A6, step_x = 0x35A8, step_y_frac = 0x35AA, step_y = 0x35AC;
constexpr u16 room_bank_table = 0x0C13, walk_table = 0x0D14, hook_table = 0x17A3;  // CS
}  // namespace walk

// The handlers each mask selects: the player-bank mapping of the game image, and a room-bank
// mapping of ours that gives every handler a mask (the first x stream goes right).
inline constexpr u16 kWalkAnimMapping[16] = {0x0D34, 0x0E8E, 0x0E44, 0x0D34, 0x0DDE, 0x0DEE, 0x0DE6, 0x0D34,
                                             0x0D82, 0x0D92, 0x0D8A, 0x0D34, 0x0D34, 0x0D34, 0x0D34, 0x0D34};
inline constexpr u16 kRoomBankMapping[16] = {0x0C33, 0x0CBA, 0x0CD3, 0x0C33, 0x0C48, 0x0C60, 0x0C50, 0x0C33,
                                             0x0C81, 0x0C99, 0x0C89, 0x0C33, 0x0C33, 0x0C33, 0x0C33, 0x0C33};

// One call of a stood-in routine: which, the registers it saw, the template bytes it saw (the
// spawn's frame, x and y at DS:BX + 2, + 3, + 5).
struct StoodIn {
    u16 off;
    Regs regs;
    u8 tmpl_frame = 0;
    u16 tmpl_x = 0, tmpl_y = 0;
};

class WalkMachine : public GameMachine {
protected:
    void SetUp() override {
        GameMachine::SetUp();
        image();
    }
    void TearDown() override {
        rt_standin = nullptr;
        g_self = nullptr;
        GameMachine::TearDown();
    }

    // A fresh machine with the tables and a player at (100, 50), 30 x 60, frame 0x12, room 3,
    // the default bank, walking enabled; every other record free, no walk under way, no room
    // with a hook.
    void image() {
        fresh();
        fill(data_lin(0x2C0A), 70 * 33, 0);
        fill(data_lin(walk::steps), walk::step_y + 2 - walk::steps, 0);
        WR16(data_lin(walk::walk_target), 0);
        for (u16 room = 0; room < 78; ++room) WR16(code_lin(walk::hook_table + 2 * room), 0);
        for (u16 m = 0; m < 16; ++m) {
            WR16(code_lin(walk::walk_table + 2 * m), kWalkAnimMapping[m]);
            WR16(code_lin(walk::room_bank_table + 2 * m), kRoomBankMapping[m]);
        }
        player(100, 50, 30, 60, 0x12);
        WR16(data_lin(walk::current_room), 3);
        WR8(data_lin(walk::player_bank), 0xFF);
        WR8(data_lin(walk::walk_enabled), 1);
    }
    static void player(s16 x, s16 y, u16 w, u16 h, u8 frame) {
        WR8(data_lin(walk::player), 1);
        WR8(data_lin(walk::frame), frame);
        WR16(data_lin(walk::x), static_cast<u16>(x));
        WR16(data_lin(walk::y), static_cast<u16>(y));
        WR16(data_lin(walk::width), w);
        WR16(data_lin(walk::height), h);
    }
    static u16 w16(u16 off) { return static_cast<u16>(RD16(data_lin(off))); }
    static u8 b8(u16 off) { return static_cast<u8>(RD8(data_lin(off))); }

    // Stand-ins: the spawn 1:8B6F (CF = 0), the stop 1:8822 (its documented writes, or only the
    // return with stop_writes false), the scripted reaction 1:C4DC, and, with `random` set,
    // 1:788E returning the next of `random` (cycling; the bound in AX recorded). Every call is
    // recorded in `calls`.
    std::vector<StoodIn> calls;
    std::vector<u16> random;
    size_t next_random = 0;
    bool stop_writes = true;
    void stand_in() {
        g_self = this;
        rt_standin = [](fn f) { return g_self->stood_in(f); };
    }
    std::vector<StoodIn> calls_of(u16 off) const {
        std::vector<StoodIn> v;
        for (const StoodIn& c : calls)
            if (c.off == off) v.push_back(c);
        return v;
    }

private:
    static inline WalkMachine* g_self = nullptr;
    bool stood_in(fn f) {
        u16 off;
        if (f == gm_01_8b6f)
            off = 0x8b6f;
        else if (f == gm_01_8822)
            off = 0x8822;
        else if (f == gm_01_c4dc)
            off = 0xc4dc;
        else if (f == gm_01_788e && !random.empty())
            off = 0x788e;
        else
            return false;
        StoodIn c{off, regs()};
        const u16 bx = static_cast<u16>(cpu.r[R_BX]);
        c.tmpl_frame = static_cast<u8>(RD8(data_lin(bx + 2)));
        c.tmpl_x = static_cast<u16>(RD16(data_lin(static_cast<u16>(bx + 3))));
        c.tmpl_y = static_cast<u16>(RD16(data_lin(static_cast<u16>(bx + 5))));
        calls.push_back(c);
        if (off == 0x8b6f) cpu.cf = 0;
        if (off == 0x788e) {
            cpu.r[R_AX] = (cpu.r[R_AX] & 0xFFFF0000u) | random[next_random++ % random.size()];
        }
        if (off == 0x8822 && stop_writes) {
            for (u16 a : {0x3594, 0x3595, 0x3596}) WR8(data_lin(a), 0);
            WR16(data_lin(walk::steps), 0);
            WR16(data_lin(walk::walk_target), 0);
            for (u16 ch : {walk::ch0, walk::ch1, walk::ch2}) {
                WR8(data_lin(ch + 2), 0);
                WR8(data_lin(ch + 3), 1);
                WR8(data_lin(ch + 4), 2);
            }
        }
        gm::ret_near();
        return true;
    }
};

}  // namespace test
