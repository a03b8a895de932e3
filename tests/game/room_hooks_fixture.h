// The machine of the room-hook tests. A pass runs a hook as the object update loop's dispatch
// enters it: the bytes DS:18F3 to DS:18FC cleared, BX = the hook's offset, CX = 0, SI = 0x3510,
// CF = ZF = OF = 0, DF = 0, the frame loop's return offset 0x0BC4 on top of the stack; after
// the pass SP must be back with that word popped.
//
// Stand-ins record what the hooks call. The spawn 1:8B6F keeps its contract (the animation
// engine's): an optional template while `optional_objects` is 0 is refused, otherwise the first
// record from `first_dynamic_slot` to 69 whose state is 0 is filled from the template and its
// MotionBlock and comes back in DI with CF = 0; with no free record CF = 1 and DI is unchanged.
// The random numbers come from a script when one is given (each draw's bound is recorded),
// otherwise from the game's own generator. Every function the trampoline enters is listed.
#pragma once

#include <functional>
#include <vector>

#include "entry_equivalence.h"
#include "game_fixture.h"
#include "walking_fixture.h"  // the direction tables the walk set-up jumps through

namespace test {

namespace hk {
constexpr u16 rec(int n) { return static_cast<u16>(0x2C0A + 33 * n); }
constexpr u16 state = 0, frame = 1, x = 2, y = 4, width = 6, height = 8, extra10 = 10, kind = 14;
constexpr u16 ch0 = 16, ch1 = 21, ch2 = 26;  // stream words; index, countdown, period follow
constexpr u16 player = 0x2C2B, companion = 0x2C4C;
constexpr u16 block_pad = 0x18F3, block_id = 0x18F4, x1 = 0x18F5, y1 = 0x18F7, x2 = 0x18F9, y2 = 0x18FB;
constexpr u16 screen_shake = 0x0DEF, walk_target = 0x0DFA, scripted_target = 0x1A36;
constexpr u16 first_dynamic_slot = 0x3588, player_bank = 0x358C, left_limit = 0x358D, right_limit = 0x358F;
constexpr u16 scroll_x = 0x3591, listing_disabled = 0x3593, walk_enabled = 0x3594, panel_enabled = 0x3595;
constexpr u16 zones_enabled = 0x3596, scroll_column = 0x3597, walk_steps = 0x359A, history = 0x35B3;
constexpr u16 story_flags = 0x35C9, story_state = 0x35CA, dwell_counter = 0x35CE, inventory = 0x5225;
constexpr u16 optional_objects = 0x0AD6, current_room = 0x8082, room_timer = 0xADCE;
constexpr u16 cycle_end_flag = 0x1BA2, hook_table = 0x17A3, rng_state = 0x78DE;  // CS
}  // namespace hk

// One spawn: the template and what it held at the call, and what the spawn did.
struct Spawn {
    u16 tmpl = 0;
    u8 frame = 0;
    u16 x = 0, y = 0;
    u8 countdowns[3] = {};  // the template's MotionBlock bytes +8, +12, +16
    bool made = false;
    u16 record = 0;
};

inline constexpr u16 kEffectDispatch[5] = {0x52BD, 0x52BF, 0x52BD, 0x5307, 0x5376};

class HookMachine : public GameMachine {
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

    // A fresh machine: the game's state 0 (the records, the variables of the walk, the scroll,
    // the panel, the zones and the story, the room, its timer and the inventory words, the
    // screen shake, the block of the pass, the hooks' code-segment bytes) but the walk set-up's
    // direction tables, the spawn's records from slot 16 on, optional objects allowed, the
    // player at (100, 100), 20 x 40 in state 1, the stand-ins in place.
    void image() {
        fresh();
        fill(data_lin(hk::rec(0)), 70 * 33, 0);
        fill(data_lin(0x3580), 0x80, 0);
        fill(data_lin(hk::block_pad), 10, 0);
        fill(data_lin(hk::scripted_target), 6, 0);
        fill(data_lin(hk::inventory), 20, 0);
        for (u16 w : {hk::screen_shake, hk::walk_target, hk::current_room, hk::room_timer}) set16(w, 0);
        WR8(code_lin(hk::cycle_end_flag), 0);
        WR16(code_lin(hk::rng_state), 0);
        for (u16 m = 0; m < 16; ++m) {
            WR16(code_lin(walk::walk_table + 2 * m), kWalkAnimMapping[m]);
            WR16(code_lin(walk::room_bank_table + 2 * m), kRoomBankMapping[m]);
        }
        // The sound effect's dispatch by `effects_device` (0 here: none).
        for (u16 i = 0; i < 5; ++i) WR16(code_lin(0x52B2 + 2 * i), kEffectDispatch[i]);
        set16(hk::first_dynamic_slot, 16);
        set8(hk::optional_objects, 1);
        set8(hk::player, 1);
        put(hk::player, 100, 100, 20, 40);
        script.clear();
        next_script = 0;
        draws.clear();
        spawns.clear();
        entered.clear();
        effects.clear();
        g_self = this;
        rt_standin = [](fn f) { return g_self->stood_in(f); };
    }

    using GameMachine::put;
    static void set8(u16 off, u8 v) { WR8(data_lin(off), v); }
    static void set16(u16 off, u16 v) { WR16(data_lin(off), v); }
    static u8 b8(u16 off) { return static_cast<u8>(RD8(data_lin(off))); }
    static u16 w16(u16 off) { return static_cast<u16>(RD16(data_lin(off))); }
    static s16 s16at(u16 off) { return static_cast<s16>(w16(off)); }
    static void put(u16 record, s16 x, s16 y, u16 w, u16 h) {
        set16(record + hk::x, static_cast<u16>(x));
        set16(record + hk::y, static_cast<u16>(y));
        set16(record + hk::width, w);
        set16(record + hk::height, h);
    }
    static void channel(u16 at, u16 stream, u8 index, u8 countdown, u8 period) {
        set16(at, stream);
        set8(at + 2, index);
        set8(at + 3, countdown);
        set8(at + 4, period);
    }
    // The five bytes of a channel as {stream, index, countdown, period}.
    struct Ch {
        u16 stream;
        u8 index, countdown, period;
        bool operator==(const Ch&) const = default;
    };
    static Ch ch(u16 at) { return {w16(at), b8(at + 2), b8(at + 3), b8(at + 4)}; }
    // A template: flags, state, frame, x, y, its MotionBlock.
    static void tmpl(u16 at, u8 flags, u16 block) {
        set8(at, flags);
        set8(at + 1, 1);
        set16(at + 7, block);
    }
    // Every record from `first` to 69 in use, so that spawns are refused.
    static void fill_records(int first = 2) {
        for (int r = first; r < 70; ++r) WR8(data_lin(hk::rec(r)), 1);
    }

    // The data segment, and the offsets whose bytes differ from an earlier copy of it.
    static std::vector<u8> data() {
        std::vector<u8> v(0x10000);
        for (u32 i = 0; i < 0x10000; ++i) v[i] = static_cast<u8>(RD8(data_lin(i)));
        return v;
    }
    static std::vector<u16> changed(const std::vector<u8>& before) {
        std::vector<u16> v;
        for (u32 i = 0; i < 0x10000; ++i)
            if (RD8(data_lin(i)) != before[i]) v.push_back(static_cast<u16>(i));
        return v;
    }
    // `block_rect` as x1, y1, x2, y2.
    static std::vector<u16> rect() { return {w16(hk::x1), w16(hk::y1), w16(hk::x2), w16(hk::y2)}; }

    // One pass of the hook at `off` under the contract; AX as the update loop left it.
    void pass(fn hook, u16 off, u16 ax = 0x5A5A) {
        fill(data_lin(hk::block_pad), 10, 0);
        cpu.r[R_AX] = ax;
        cpu.r[R_BX] = off;
        cpu.r[R_CX] = 0;
        cpu.r[R_SI] = 0x3510;
        cpu.cf = cpu.zf = cpu.of = cpu.df = 0;
        cpu.sf = off >> 15;
        cpu.r[R_SP] = kStackTop;
        call(hook, 0x0BC4);
        EXPECT_EQ(static_cast<u16>(cpu.r[R_SP]), kStackTop) << "the hook's return";
        EXPECT_EQ(RD16(cpu.sbase[SR_SS] + kStackTop - 2), 0x0BC4u);
    }
    // Enters an entry function as its own call, with the registers as they stand.
    void enter(fn f) {
        cpu.r[R_SP] = kStackTop;
        call(f, 0x0BC4);
        EXPECT_EQ(static_cast<u16>(cpu.r[R_SP]), kStackTop) << "the entry's return";
    }

    // The random numbers: the next values of `script` while it lasts (its end then goes on
    // with the game's generator); every draw's bound in `draws`.
    std::vector<u16> script;
    size_t next_script = 0;
    std::vector<u16> draws;
    std::vector<Spawn> spawns;
    std::vector<fn> entered;  // every function the trampoline entered
    std::vector<u8> effects;  // the effect numbers 1:5288 was called with
    bool spawn_fills = true;  // false: every spawn is refused as with a full table

    int spawns_made() const {
        int n = 0;
        for (const Spawn& s : spawns) n += s.made;
        return n;
    }
    bool was_entered(fn f) const {
        for (fn e : entered)
            if (e == f) return true;
        return false;
    }

    // The polls from here on, counted by the test clock's readings.
    static inline int polls = 0;
    void count_polls() {
        irq_poll();
        polls = 0;
        dos_clock_hook = [] {
            ++polls;
            return 0.0;
        };
    }

    // Entry equivalence over fixtures: each builds its image on a fresh one, then the hook's
    // pass from its head is the run every case is compared with.
    struct EntryFixture {
        std::function<void()> build;
        fn head;
        u16 off;
        std::vector<EntryCase> cases;
        u16 ax = 0x5A5A;  // AX at the head, as the update loop left it
    };
    void check_entries(const std::vector<EntryFixture>& fixtures) {
        for (const EntryFixture& f : fixtures) {
            EntryEquivalence eq(
                [&] {
                    image();
                    f.build();
                },
                [&] { pass(f.head, f.off, f.ax); });
            eq.check(f.cases);
        }
    }

private:
    static inline HookMachine* g_self = nullptr;

    bool stood_in(fn f) {
        entered.push_back(f);
        if (f == gm_01_788e) {
            draws.push_back(static_cast<u16>(cpu.r[R_AX]));
            if (next_script >= script.size()) return false;
            cpu.r[R_AX] = (cpu.r[R_AX] & 0xFFFF0000u) | script[next_script++];
            gm::ret_near();
            return true;
        }
        if (f == gm_01_5288) {
            effects.push_back(static_cast<u8>(cpu.r[R_AX]));
            return false;
        }
        if (f == gm_01_8b6f) {
            spawn();
            gm::ret_near();
            return true;
        }
        return false;
    }

    void spawn() {
        const u16 t = static_cast<u16>(cpu.r[R_BX]);
        const u16 block = w16(static_cast<u16>(t + 7));
        Spawn s{t,
                b8(t + 2),
                w16(static_cast<u16>(t + 3)),
                w16(static_cast<u16>(t + 5)),
                {b8(static_cast<u16>(block + 8)), b8(static_cast<u16>(block + 12)), b8(static_cast<u16>(block + 16))}};
        cpu.cf = 1;
        if ((b8(t) & 0x80) && b8(hk::optional_objects) == 0) {
            spawns.push_back(s);
            return;
        }
        for (int r = w16(hk::first_dynamic_slot); spawn_fills && r < 70; ++r) {
            const u16 at = hk::rec(r);
            if (b8(at) != 0) continue;
            for (u16 i = 0; i < 33; ++i) set8(static_cast<u16>(at + i), 0);
            set8(at, b8(t + 1));
            set8(at + hk::frame, s.frame);
            set16(at + hk::x, static_cast<u16>(s.x - w16(0x99B8)));
            set16(at + hk::y, s.y);
            for (u16 i = 0; i < 6; ++i) set8(static_cast<u16>(at + 10 + i), b8(static_cast<u16>(block + i)));
            for (u16 c = 0; c < 3; ++c) {
                const u16 from = static_cast<u16>(block + 6 + 4 * c), to = static_cast<u16>(at + 16 + 5 * c);
                set16(to, w16(from));
                set8(to + 3, b8(static_cast<u16>(from + 2)));
                set8(to + 4, b8(static_cast<u16>(from + 3)));
            }
            cpu.cf = 0;
            cpu.r[R_DI] = (cpu.r[R_DI] & 0xFFFF0000u) | at;
            cpu.r[R_AX] = (cpu.r[R_AX] & 0xFFFF0000u) | at;
            s.made = true;
            s.record = at;
            break;
        }
        spawns.push_back(s);
    }
};

}  // namespace test
