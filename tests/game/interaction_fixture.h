// The machine of the interaction tests: the data-segment variables of the dispatch, the click
// handlers and the interaction handlers, stand-ins for the neighbours these routines call (the
// accept and refuse responses, the player's stop, the inventory routines, the nearby listing,
// the spawn), each a small model of what that routine does, and a recorder for the routines a
// dispatch ends in.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "entry_equivalence.h"
#include "game_fixture.h"
#include "gm.h"

namespace test {

namespace dv {
constexpr u16 cues = 0x009C, arrival0 = 0x0AD7, arrival1 = 0x0ADC, arrival2 = 0x0AE1;
constexpr u16 optional_objects = 0x0AD6, walk_target = 0x0DFA;
constexpr u16 target_next = 0x1A36, target_x = 0x1A38, target_y = 0x1A3A;
constexpr u16 first_dynamic_slot = 0x3588, player_bank = 0x358C, scroll_left_limit = 0x358D;
constexpr u16 scroll_x = 0x3591, walk_enabled = 0x3594, panel_enabled = 0x3595, zones_enabled = 0x3596;
constexpr u16 walk_steps = 0x359A, score = 0x35C7, story_flags = 0x35C9, story_state = 0x35CA;
constexpr u16 inventory = 0x5225, extra_items = 0x5239, class_flags = 0x524D;
constexpr u16 room_template_lists = 0x53B5, current_room = 0x8082;
constexpr u16 slot_ids = 0xB620, interaction_kind = 0xB634, click_handler = 0xB636, first_object = 0xB638;
constexpr u16 record(int n) { return static_cast<u16>(0x2C0A + 33 * n); }
constexpr u16 chan(int n, int c) { return static_cast<u16>(record(n) + 16 + 5 * c); }
}  // namespace dv

// An `AnimChannel` as memory holds it.
struct Channel {
    u16 stream;
    u8 index, countdown, period;
    bool operator==(const Channel&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Channel& c) {
    return o << std::hex << "{0x" << c.stream << ", " << std::dec << int(c.index) << ", " << int(c.countdown) << ", "
             << int(c.period) << "}";
}

// What a routine that a dispatch or handler ended in found: its offset (0 for one that the
// recorder does not know), AX, BX, ZF and SP.
struct Reached {
    u16 at = 0, ax = 0, bx = 0;
    u32 zf = 0;
    u16 sp = 0;
    bool operator==(const Reached&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Reached& r);

// The offset of a game function (the table's, the responses', the reaction 1:989E), 0 if none.
u16 offset_of(fn f);

// The neighbours' stand-ins: what they do is set here; `calls` lists them as they ran.
struct Neighbours {
    static inline int walk = 1;                // steps the walk set-up counts (0: none)
    static inline bool spawn_di_past = false;  // a spawn that finds no record leaves DI past the table
    static inline std::vector<u16> calls;
    static inline bool record_targets = false;  // stand in for every routine that is not listed
    static inline std::vector<Reached> reached;
    static inline std::vector<std::pair<u8, u16>> sounds;  // 1:5288's AL and SI, as it was called
    static void reset() {
        sounds.clear();
        walk = 1;
        spawn_di_past = false;
        calls.clear();
        record_targets = false;
        reached.clear();
    }
    static bool standin(fn f);
};

class InteractionMachine : public GameMachine {
protected:
    void SetUp() override {
        GameMachine::SetUp();
        reset();
    }
    void TearDown() override {
        rt_standin = nullptr;
        rt_entry_hook = nullptr;
        GameMachine::TearDown();
    }

    // A fresh machine with the stand-ins: an empty inventory and special-action list, no first
    // object, the records free with their channels clear, the cue list empty, no arrival action
    // and no walk, walking, the panel and the zones off, the player's bank 0, room 0 unscrolled,
    // the story at its start (no flag, state 0, score 0).
    void reset() {
        fresh();
        Neighbours::reset();
        rt_standin = Neighbours::standin;
        fill(data_lin(dv::record(0)), 70 * 33, 0);
        fill(data_lin(dv::cues), 70 * 10, 0);
        fill(data_lin(dv::arrival0), 15, 0);
        fill(data_lin(dv::target_next), 6, 0);
        for (u16 w : {dv::walk_target, dv::walk_steps, dv::scroll_x, dv::current_room, dv::score}) w16(w, 0);
        for (u16 b : {dv::walk_enabled, dv::panel_enabled, dv::zones_enabled, dv::player_bank, dv::story_flags,
                      dv::story_state})
            w8(b, 0);
        for (int i = 0; i < 10; ++i) {
            w16(dv::inventory + 2 * i, 0xFFFF);
            w16(dv::extra_items + 2 * i, 0xFFFF);
        }
        w16(dv::first_object, 0xFFFF);
        w16(dv::first_dynamic_slot, 16);
        w8(dv::optional_objects, 1);
        // The sound-effect dispatcher's table of back ends (the game image's); no device chosen.
        const u16 backends[5] = {0x52BD, 0x52BF, 0x52BD, 0x5307, 0x5376};
        for (int i = 0; i < 5; ++i) WR16(code_lin(0x52B2 + 2 * i), backends[i]);
    }

    static u16 r16(u16 off) { return static_cast<u16>(RD16(data_lin(off))); }
    static u8 r8(u16 off) { return static_cast<u8>(RD8(data_lin(off))); }
    static void w16(u16 off, u16 v) { WR16(data_lin(off), v); }
    static void w8(u16 off, u8 v) { WR8(data_lin(off), v); }
    static Channel channel(int rec, int c) {
        const u16 a = dv::chan(rec, c);
        return {r16(a), r8(a + 2), r8(a + 3), r8(a + 4)};
    }
    static void set_channel(int rec, int c, Channel v) {
        const u16 a = dv::chan(rec, c);
        w16(a, v.stream);
        w8(a + 2, v.index);
        w8(a + 3, v.countdown);
        w8(a + 4, v.period);
    }
    static std::vector<u16> inventory() {
        std::vector<u16> v;
        for (int i = 0; i < 10; ++i) v.push_back(r16(dv::inventory + 2 * i));
        return v;
    }
    static void set_inventory(const std::vector<u16>& items) {
        for (int i = 0; i < 10; ++i) w16(dv::inventory + 2 * i, i < static_cast<int>(items.size()) ? items[i] : 0xFFFF);
    }
    // The ten words of `ArrivalCue` entry i.
    static std::vector<u16> cue(int i) {
        std::vector<u16> v;
        for (int k = 0; k < 5; ++k) v.push_back(r16(static_cast<u16>(dv::cues + 10 * i + 2 * k)));
        return v;
    }
    // A click on slot `slot` showing panel id `id`: the handler h called as the panel calls it,
    // with the return offset 1:DE2D; returns CF.
    u32 click(fn h, int slot, u16 id) {
        w16(dv::slot_ids + 2 * slot, id);
        cpu.r[R_BX] = static_cast<u32>(slot);
        cpu.cf = cpu.zf = 0;
        call(h, 0xDE2D);
        return cpu.cf;
    }
    // The data-segment bytes that `run` changes, but those of the pointer's record (the
    // responses' pointer answer).
    std::vector<u16> writes_of(const std::function<void()>& run) {
        const std::vector<u8> before = get(data_lin(0), 0x10000);
        run();
        const std::vector<u8> after = get(data_lin(0), 0x10000);
        std::vector<u16> w;
        for (u32 a = 0; a < 0x10000; ++a)
            if (before[a] != after[a] && (a < dv::record(0) || a >= dv::record(1))) w.push_back(static_cast<u16>(a));
        return w;
    }
    // A click whose slot id is in place before `writes_of` looks.
    u32 click_in_place(fn h, int slot) {
        cpu.r[R_BX] = static_cast<u32>(slot);
        cpu.cf = cpu.zf = 0;
        call(h, 0xDE2D);
        return cpu.cf;
    }
    // SP as the panel's call leaves it inside the handler (its return offset pushed).
    static u16 handler_sp() { return static_cast<u16>(kStackTop - 2); }
};

}  // namespace test
