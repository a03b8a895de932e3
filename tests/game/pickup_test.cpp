// The pick-up click handler 1:563A with its two object chains up to the room test 1:5FFD. The
// routing of every entry is checked against a model of the chains written from their tables
// (a list of links with the road each gives, and the default road of an object no link takes),
// the bodies' writes against a table of them, and the examples with the real accept and refuse
// responses, inventory routines and approach routines; the walk set-up, the spawn and the group
// spawn are stand-ins, small models of those routines that record what each call is given.
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "interaction_fixture.h"
#include "synthetic_game.h"

using namespace test;
using namespace gm;

namespace {

using Items = std::vector<u16>;

Items items(std::initializer_list<u16> v) {
    Items r(v);
    r.resize(10, 0xFFFF);
    return r;
}

constexpr u16 kGroupTemplate = 0x9E3E, kGroupList7 = 0x9E6A, kGroupList8 = 0x9EA2;

// What a recorded routine found: its offset, AX, BX, SI and DI, and the return offset on top of
// the stack (0 when it was jumped to, the panel's return offset 1:DE2D then on top).
struct Xfer {
    u16 at, ax, bx, si, di, ret;
    bool operator==(const Xfer&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Xfer& x) {
    o << std::hex << "{1:" << x.at << " AX " << x.ax << " BX " << x.bx << " SI " << x.si << " DI " << x.di;
    if (x.ret) o << " called, returns to 1:" << x.ret;
    return o << "}" << std::dec;
}
using Road = std::vector<Xfer>;
std::ostream& operator<<(std::ostream& o, const Road& r) {
    for (const Xfer& x : r) o << x;
    return o;
}

// A group spawn call as the stand-in found it.
struct GroupCall {
    u16 ret;
    u8 al;
    u16 cx, bx, si, di;
    u8 state;    // the reference record's state at the call
    int placed;  // the members spawned
};

class Pickup : public InteractionMachine {
protected:
    // The routines that the routing runs record instead of running.
    static inline const std::pair<fn, u16> kRecorded[] = {
        {gm_01_615c, 0x615c}, {gm_01_61a7, 0x61a7}, {gm_01_61f2, 0x61f2}, {gm_01_6154, 0x6154},
        {gm_01_615a, 0x615a}, {gm_01_886b, 0x886b}, {gm_01_88a0, 0x88a0}, {gm_01_9f11, 0x9f11},
        {gm_01_623d, 0x623d}, {gm_01_6260, 0x6260}, {gm_01_6285, 0x6285}, {gm_01_6323, 0x6323}};
    static inline bool recording = false;
    static inline u16 steps = 1;  // AX from a recorded accept response
    static inline Road seen;
    static inline std::vector<GroupCall> groups;
    static inline std::vector<std::pair<u16, u16>> trail;  // every routine entered: offset, [SP]

    static u16 stack_top() { return static_cast<u16>(RD16(ss(SP))); }

    // 1:9F11 in small: for each of CX entries at SI (dx, dy, x stream, y
    // stream), the template at BX placed at the record DI's x + dx, y + dy with the entry's
    // streams in its MotionBlock, one spawn, the new record's countdown AL; AX, BX, DH, BP and DI
    // kept, CX = 0, DL = AL, SI past the list.
    static void group_spawn() {
        const u16 ax = AX, bx = BX, bp = BP, di = DI;
        const u8 dh = DH, al = AL;
        GroupCall g{stack_top(), al, CX, BX, SI, DI, static_cast<u8>(RD8(ds(DI))), 0};
        for (u16 n = CX; n != 0; --n) {
            WR16(ds(bx + 3), RD16(ds(di + 2)) + RD16(ds(SI)));
            WR16(ds(bx + 5), RD16(ds(di + 4)) + RD16(ds(SI + 2)));
            const u16 block = static_cast<u16>(RD16(ds(bx + 7)));
            WR16(ds(block + 10), RD16(ds(SI + 4)));
            WR16(ds(block + 14), RD16(ds(SI + 6)));
            BX = bx;
            call_near(gm_01_8b6f, 0x9F50);
            if (!cpu.cf) {
                WR8(ds(DI + 19), al);
                ++g.placed;
            }
            DI = di;
            SI += 8;
        }
        groups.push_back(g);
        AX = ax, BX = bx, BP = bp, DI = di, DH = dh, DL = al, CX = 0;
    }

    static bool standin(fn f) {
        trail.emplace_back(offset_of(f), stack_top());
        if (recording) {
            for (const auto& [r, at] : kRecorded) {
                if (r != f) continue;
                const bool jumped = SP == handler_sp();
                seen.push_back({at, static_cast<u16>(AX), static_cast<u16>(BX), static_cast<u16>(SI),
                                static_cast<u16>(DI), jumped ? u16{0} : stack_top()});
                if (f == gm_01_886b) AX = steps;
                if (f == gm_01_9f11) {
                    SI += 8 * CX;
                    DL = AL;
                    CX = 0;
                }
                if (jumped || f == gm_01_886b || f == gm_01_88a0 || f == gm_01_615a) cpu.cf = 1;
                ret_near();
                return true;
            }
        }
        if (f == gm_01_9f11) {
            group_spawn();
            ret_near();
            return true;
        }
        if (f == gm_01_0f5f) {
            // The walk set-up: `walk_steps` the walk's steps, AX the same or 1 for none.
            WR16(ds(dv::walk_steps), static_cast<u16>(Neighbours::walk));
            AX = Neighbours::walk == 0 ? 1 : Neighbours::walk;
            ret_near();
            return true;
        }
        if (f == gm_01_8b6f) return Neighbours::standin(f);
        return false;  // the replies, the inventory routines and the rest run as they are
    }

    void SetUp() override {
        InteractionMachine::SetUp();
        start();
    }
    void TearDown() override {
        recording = false;
        InteractionMachine::TearDown();
    }
    // A fresh machine with this test's stand-ins, in room 0, whose template list at DS:4000
    // makes records 2 to 69 from 68 entries of state 5.
    void start() {
        reset();
        rt_standin = standin;
        w16(dv::room_template_lists, 0x4000);
        for (int i = 0; i < 68; ++i) put(data_lin(static_cast<u16>(0x4000 + 9 * i)), {0x01, 5, 0, 0, 0, 0, 0, 0, 0});
        w8(0x4000 + 9 * 68, 0xFF);
        recording = false;
        steps = 1;
        seen.clear();
        groups.clear();
        trail.clear();
    }

    // The group spawn's template, its MotionBlock and the two lists of the game image: each
    // member dx = 10 x i, dy = -i, streams 0x7000 + i and 0x7100 + i.
    void group_data() {
        put(data_lin(kGroupTemplate), {0x01, 0x01, 0x05, 0, 0, 0, 0, 0x00, 0x9F});  // block DS:9F00
        w16(0x9F00 + 4, 500);                                                       // the kind
        for (int i = 0; i < 15; ++i) {
            const u16 at = static_cast<u16>(kGroupList7 + 8 * i);
            w16(at, static_cast<u16>(10 * i));
            w16(at + 2, static_cast<u16>(-i));
            w16(at + 4, static_cast<u16>(0x7000 + i));
            w16(at + 6, static_cast<u16>(0x7100 + i));
        }
    }
    void record_box(int rec, u16 x, u16 y, u16 h) {
        w16(dv::record(rec) + 2, x);
        w16(dv::record(rec) + 4, y);
        w16(dv::record(rec) + 8, h);
    }
    // The panel's call of the handler with slot 3 showing the object; CF.
    u32 pick(u16 object) {
        SI = 6;
        return click(gm_01_563a, 3, static_cast<u16>(object + 26));
    }
    static void pickup_byte(u16 object, u8 v) { w8(static_cast<u16>(dv::class_flags + 1 + 2 * object), v); }
    // The reply a run ended in: the last accept or refuse response entered.
    static u16 ended_in() {
        for (auto t = trail.rbegin(); t != trail.rend(); ++t)
            if (t->first == 0x886b || t->first == 0x88a0) return t->first;
        return 0;
    }
    static long entered(u16 at) {
        return std::count_if(trail.begin(), trail.end(), [at](const auto& t) { return t.first == at; });
    }
};

// ---- the model of the chains ----

constexpr u16 kBx = 0x5555, kSi = 0x7777, kDi = 0x8888;  // registers the runs enter with

struct In {
    u16 ax, bx, si, di;
};
using RoadOf = std::function<Road(const In&)>;

constexpr u16 rec(int n) { return dv::record(n); }

RoadOf approach(u16 routine, int record, u16 dx, u16 dy) {
    return [=](const In& in) { return Road{{routine, dx, dy, rec(record), in.di, 0}}; };
}
RoadOf call_approach(u16 callee, u16 ret, u16 routine, int record, u16 dx, u16 dy) {
    return [=](const In& in) {
        return Road{{callee, in.ax, in.bx, in.si, in.di, ret}, {routine, dx, dy, rec(record), in.di, 0}};
    };
}

// The default road: the room test outside room 56 and the chain's last stretch from 1:6062, in
// the routing state (records, the inventory and the streams all zero, an accept that returns
// 1 and writes nothing).
Road default_road(const In& in) {
    const u16 o = in.ax;
    auto second = [&](u16 ret, u16 routine, int record, u16 dy) {
        return Road{{0x6285, o, in.bx, in.si, in.di, ret}, {routine, 5, dy, rec(record), in.di, 0}};
    };
    switch (o) {
        case 150: return second(0x606A, 0x615c, 2, 0xFFFC);
        case 153: return second(0x607E, 0x615c, 2, 0xFFFB);
        case 145: return second(0x6092, 0x61f2, 4, 33);
        case 154: return second(0x60A6, 0x615c, 2, 0xFFFE);
        case 0xA1: return {{0x615c, 5, 0xFFFE, rec(2), in.di, 0}};
        case 0xA4: return {{0x886b, 0, 0x00A6, in.si, in.di, 0}};  // through 1:62CF: record 5's foot line
        case 0xA5: return {{0x886b, o, in.bx, in.si, in.di, 0}};
        case 0xAF: return {{0x61a7, 5, 1, rec(2), in.di, 0}};
        default: break;
    }
    const std::pair<u16, int> rows[] = {{0xAA, 11}, {0xA7, 12}, {0xA8, 13}, {0xA9, 14}, {0xAD, 10}, {0xAB, 9}};
    for (const auto& [object, record] : rows)
        if (o == object) return {{0x615c, 5, 0xFFFE, rec(record), in.di, 0}};
    return {{0x6154, o, in.bx, in.si, in.di, 0}};
}

struct Link {
    u16 at;
    std::vector<u16> objects;
    RoadOf road;
};

// The links in the order they compare, with the road of a match in the routing state.
std::vector<Link> chain_model() {
    const u16 j = 0;  // a jump
    std::vector<Link> m = {
        {0x5679,
         {1},
         [](const In& in) {
             return Road{{0x886b, 1, in.bx, in.si, in.di, j}};
         }},
        {0x56a1,
         {3},
         [](const In& in) {
             return Road{{0x886b, 3, in.bx, in.si, in.di, j}};
         }},
        {0x56cb, {5}, approach(0x615c, 6, 5, 0xFFFE)},
        {0x56dc,
         {6},
         [](const In& in) {
             return Road{{0x886b, 11, in.bx, in.si, in.di, j}};
         }},
        {0x574e,
         {9},
         [](const In& in) {
             return Road{{0x886b, 44, in.bx, in.si, in.di, j}};
         }},
        {0x577b, {10}, approach(0x615c, 9, 5, 0xFFFE)},
        {0x578c, {11}, approach(0x615c, 10, 5, 0xFFFE)},
        {0x579d, {12}, approach(0x615c, 11, 5, 0xFFF9)},
        {0x57ae,
         {13},
         [](const In& in) {
             return Road{{0x623d, 13, in.bx, rec(12), in.di, 0x57B9}, {0x886b, 12, in.bx, rec(12), in.di, j}};
         }},
        {0x57e0, {14}, approach(0x615c, 13, 5, 0xFFFE)},
        {0x57f1, {17}, approach(0x615c, 5, 5, 0xFFFE)},
        {0x5802, {18}, approach(0x615c, 6, 5, 0xFFFE)},  // record 6 still
        {0x5827, {23}, approach(0x615c, 14, 5, 0xFFFE)},
        {0x5838, {26}, approach(0x615c, 11, 5, 0xFFFE)},
    };
    const int first_rows[] = {2, 3, 4, 5, 2, 3, 4, 5, 6};  // objects 27 to 35
    u16 at = 0x5849;
    for (int i = 0; i < 9; ++i, at = static_cast<u16>(at + 0x11))
        m.push_back({at, {static_cast<u16>(27 + i)}, approach(0x615c, first_rows[i], 5, 0xFFFE)});
    m.push_back({0x58e2, {37}, approach(0x615c, 12, 5, 0xFFFE)});  // neither item carried
    const int rows_38[] = {2, 3, 4, 5, 6, 2, 3, 4, 5, 6};          // objects 38 to 47
    at = 0x590b;
    for (int i = 0; i < 10; ++i, at = static_cast<u16>(at + 0x11))
        m.push_back({at, {static_cast<u16>(38 + i)}, approach(0x615c, rows_38[i], 5, 0xFFFE)});
    m.push_back({0x59b5, {49}, approach(0x61a7, 4, 5, 0xFFF7)});
    m.push_back({0x59cc, {51}, [](const In& in) {
                     (void)in;
                     return Road{{0x9f11, 1, kGroupTemplate, kGroupList8, rec(4), 0x59E2},
                                 {0x886b, 1, kGroupTemplate, kGroupList8 + 64, rec(4), 0x5A30},
                                 {0x615a, 1, kGroupTemplate, kGroupList8 + 64, rec(4), j}};
                 }});
    m.push_back({0x5a47, {52}, [](const In&) {
                     return Road{{0x9f11, 1, kGroupTemplate, kGroupList8, rec(5), 0x5A5D},
                                 {0x9f11, 1, kGroupTemplate, kGroupList7, rec(1), 0x5A6B},
                                 {0x886b, 1, kGroupTemplate, kGroupList7 + 56, rec(1), j}};
                 }});
    m.push_back({0x5a79, {53}, approach(0x615c, 6, 5, 0xFFFE)});  // record 6 not at frame 17

    // The second chain.
    m.push_back({0x5b60, {56}, [](const In& in) {
                     return Road{{0x886b, 2, in.bx, in.si, in.di, 0x5BA6}, {0x615a, 6, in.bx, in.si, in.di, j}};
                 }});
    m.push_back({0x5bb1, {57}, [](const In& in) { return Road{{0x886b, 57, in.bx, rec(3), in.di, j}}; }});
    m.push_back({0x5bde, {64}, [](const In& in) {
                     return Road{{0x886b, 42, in.bx, in.si, in.di, 0x5C26}, {0x615a, 1, in.bx, in.si, in.di, j}};
                 }});
    m.push_back({0x5c2e, {61}, approach(0x615c, 5, 5, 0xFFFC)});
    m.push_back({0x5c44, {75}, [](const In& in) {
                     return Road{{0x886b, 0, in.bx, in.si, in.di, 0x5C87}, {0x615a, 7, in.bx, in.si, in.di, j}};
                 }});
    m.push_back({0x5c8f, {76}, approach(0x61a7, 4, 5, 1)});  // room 0
    m.push_back({0x5caf, {79}, [](const In& in) {
                     return Road{{0x886b, 79, in.bx, in.si, in.di, 0x5CEE}, {0x615a, 7, in.bx, in.si, in.di, j}};
                 }});
    m.push_back({0x5cf6, {86}, approach(0x61a7, 3, 4, 1)});
    m.push_back({0x5d07, {87}, approach(0x61a7, 4, 5, 2)});
    m.push_back({0x5d1e, {95}, approach(0x615c, 16, 5, 0xFFFE)});
    m.push_back({0x5d2f, {100}, approach(0x615c, 11, 15, 0xFFFC)});
    m.push_back({0x5d40, {101}, approach(0x615c, 10, 35, 0xFFFC)});
    m.push_back({0x5d51, {109}, approach(0x615c, 9, 45, 0xFFFC)});
    m.push_back({0x5d62, {99}, approach(0x61a7, 7, 5, 1)});
    m.push_back({0x5d78, {105}, approach(0x61a7, 7, 3, 1)});
    m.push_back({0x5d89, {108}, approach(0x615c, 3, 45, 0xFFEA)});  // the companion's record free
    m.push_back({0x5da4, {111, 112}, approach(0x61a7, 2, 7, 1)});
    m.push_back({0x5dba, {110}, approach(0x615c, 9, 45, 0xFFF4)});
    m.push_back({0x5dcb, {115}, approach(0x615c, 4, 5, 0xFFFE)});
    auto pair_body = [](int record) {
        return [record](const In& in) {
            return Road{{0x886b, 2, in.bx, rec(record), in.di, 0x5E3E}, {0x615a, 9, in.bx, rec(record), in.di, 0}};
        };
    };
    m.push_back({0x5ddc, {117}, pair_body(2)});
    m.push_back({0x5df4, {118}, pair_body(3)});
    m.push_back({0x5e46, {119}, approach(0x615c, 4, 5, 0xFFFE)});
    m.push_back({0x5e57, {120}, approach(0x61a7, 15, 5, 1)});
    m.push_back({0x5e68, {121}, [](const In& in) {
                     return Road{{0x623d, 121, in.bx, rec(2), in.di, 0x5E73},
                                 {0x886b, 121, in.bx, rec(2), in.di, 0x5E8F},
                                 {0x615a, 6, in.bx, rec(2), in.di, j}};
                 }});
    m.push_back({0x5e9a, {124}, approach(0x61a7, 9, 5, 1)});
    m.push_back({0x5eab, {125}, [](const In& in) { return Road{{0x886b, 0x215, 0x00A6, in.si, in.di, j}}; }});
    m.push_back({0x5f06, {128}, approach(0x615c, 3, 5, 0xFFFE)});  // record 3 idle
    m.push_back({0x5f20, {127}, approach(0x615c, 5, 15, 0xFFF9)});
    m.push_back({0x5f31, {132}, approach(0x615c, 4, 5, 0xFFFE)});
    m.push_back({0x5f42, {131}, call_approach(0x6323, 0x5F4A, 0x615c, 7, 5, 0xFFFE)});
    m.push_back({0x5f56, {134}, approach(0x615c, 3, 5, 0xFFFE)});
    m.push_back({0x5f67, {140}, approach(0x61f2, 2, 5, 25)});
    m.push_back({0x5f8e, {141}, approach(0x61a7, 7, 9, 3)});
    m.push_back({0x5f9f, {144}, call_approach(0x6285, 0x5FA7, 0x61f2, 5, 5, 33)});
    m.push_back({0x5fb3, {147}, approach(0x615c, 4, 5, 0xFFFC)});
    m.push_back({0x5fc4, {149}, call_approach(0x6285, 0x5FCC, 0x615c, 2, 5, 0xFFF0)});
    m.push_back({0x5fd8, {151}, approach(0x615c, 2, 5, 0xFFFC)});
    m.push_back({0x5fe9, {152}, call_approach(0x6285, 0x5FF1, 0x615c, 2, 5, 0xFFFC)});
    m.push_back({0x5ffd, {}, default_road});
    return m;
}

// The entries inside links and bodies, with their roads in the routing state.
std::map<u16, RoadOf> body_entries() {
    const u16 j = 0;
    return {
        {0x5780, approach(0x615c, 9, 5, 0xFFFE)},
        {0x581e,
         [](const In& in) {
             return Road{{0x615c, 5, 0xFFFE, in.si, in.di, j}};
         }},
        {0x58f4, approach(0x615c, 12, 5, 0xFFFE)},
        {0x5a81, approach(0x615c, 6, 5, 0xFFFE)},
        {0x5a8b,
         [](const In&) {
             return Road{{0x9f11, 1, kGroupTemplate, kGroupList7, rec(3), 0x5AA7},
                         {0x9f11, 1, kGroupTemplate, kGroupList8, rec(6), 0x5AF7},
                         {0x886b, 1, kGroupTemplate, kGroupList8 + 64, rec(6), j}};
         }},
        {0x5b4f, approach(0x615c, 6, 5, 0xFFFE)},
        {0x5bf0,
         [](const In& in) {
             return Road{{0x886b, 42, in.bx, in.si, in.di, 0x5C26}, {0x615a, 1, in.bx, in.si, in.di, j}};
         }},
        {0x5d98, approach(0x615c, 3, 45, 0xFFEA)},
        {0x5def,
         [](const In& in) {
             return Road{{0x886b, 2, in.bx, rec(2), in.di, 0x5E3E}, {0x615a, 9, in.bx, rec(2), in.di, j}};
         }},
        {0x5e07,
         [](const In& in) {
             return Road{{0x886b, 2, in.bx, rec(3), in.di, 0x5E3E}, {0x615a, 9, in.bx, rec(3), in.di, j}};
         }},
        {0x5f0b, approach(0x615c, 3, 5, 0xFFFE)},
        {0x5f17,
         [](const In& in) {
             return Road{{0x615c, 5, 0xFFFE, in.si, in.di, j}};
         }},
    };
}

class PickupRouting : public Pickup {
protected:
    std::vector<Link> model = chain_model();
    std::map<u16, RoadOf> bodies = body_entries();
    std::vector<u8> data;  // the routing state of the data segment

    void SetUp() override {
        Pickup::SetUp();
        recording = true;
        data = get(data_lin(0), 0x10000);
    }

    // The model's road from link entry `at` (or a head that goes on at 1:5679).
    Road model_road(u16 at, const In& in) {
        size_t first = 0;
        while (model[first].at != at) ++first;
        for (size_t i = first; i < model.size(); ++i) {
            const auto& o = model[i].objects;
            if (std::find(o.begin(), o.end(), in.ax) != o.end()) return model[i].road(in);
        }
        return default_road(in);
    }
    // The entry at `at` run from the routing state with AX, BX, SI and DI, the panel's return
    // offset pushed: the recorded routines, and whether the run popped exactly that word.
    Road run(u16 at, const In& in) {
        put(data_lin(0), data);
        Neighbours::reset();
        seen.clear();
        trail.clear();
        AX = in.ax, BX = in.bx, SI = in.si, DI = in.di;
        cpu.cf = cpu.zf = 0;
        SP = kStackTop;
        call(find_fn(at), 0xDE2D);
        EXPECT_EQ(static_cast<u16>(SP), kStackTop) << "1:" << std::hex << at << " AX " << in.ax;
        EXPECT_EQ(cpu.cf, 1u) << "1:" << std::hex << at << " AX " << in.ax;
        return seen;
    }
    void expect_road(u16 at, const In& in, const Road& want) {
        const Road got = run(at, in);
        if (got != want)
            ADD_FAILURE() << "1:" << std::hex << at << " AX " << in.ax << ": " << got << ", the chains say " << want;
    }
};

std::vector<u16> objects() {
    std::vector<u16> v;
    for (u16 i = 0; i <= 200; ++i) v.push_back(i);
    v.push_back(0x0129);  // the low byte of object 41
    v.push_back(0x0184);  // the low byte of object 132
    return v;
}

// Every entry of 1:563A to 1:5FFD with objects 0 to 200, 0x0129 and 0x0184: the routines each
// reaches, with AX, BX, SI, DI and the stack; a link's entry acts as the head for the objects
// whose link lies at or after it and takes the default road for the others.
TEST_F(PickupRouting, EveryEntryReachesWhatTheChainsSay) {
    for (u16 o : objects()) {
        // The head from slot 3 (BX = 3, SI = 6): the object goes into the inventory (its pick-up
        // byte is 0) and BX becomes 2 x the object, but for the objects 47, 51 and 52.
        const bool own_bx = o == 47 || o == 51 || o == 52;
        const In head{o, own_bx ? u16{6} : static_cast<u16>(2 * o), 6, kDi};
        w16(dv::slot_ids + 6, static_cast<u16>(o + 26));
        data = get(data_lin(0), 0x10000);
        expect_road(0x563a, {static_cast<u16>(o + 26), 3, 6, kDi}, model_road(0x5679, head));
        expect_road(0x5663, {o, static_cast<u16>(2 * o), kSi, kDi},
                    model_road(0x5679, {o, static_cast<u16>(2 * o), kSi, kDi}));
        expect_road(0x5671, {o, kBx, kSi, kDi}, model_road(0x5679, {o, kBx, kSi, kDi}));
        const In in{o, kBx, kSi, kDi};
        for (const Link& l : model) expect_road(l.at, in, model_road(l.at, in));
        for (const auto& [at, road] : bodies) expect_road(at, in, road(in));
    }
}

// The routing state's runs change nothing but the inventory, for the objects without a body.
TEST_F(PickupRouting, ApproachLinksWriteNothing) {
    const u16 approaches[] = {5, 10, 12, 14, 17, 26, 29, 35, 41, 47, 86, 95, 100, 109, 110, 115, 127, 141, 151};
    for (u16 o : approaches) {
        put(data_lin(0), data);
        const std::vector<u16> w = writes_of([&] { run(0x5679, {o, kBx, kSi, kDi}); });
        EXPECT_TRUE(w.empty()) << o << ": DS:" << std::hex << (w.empty() ? 0 : w[0]);
    }
}

// ---- the bodies' writes ----

// A write of `width` bytes.
struct W {
    u16 off;
    int width;
    u16 value;
};
using Ws = std::vector<W>;

// Channel c of record r: the fields given (a negative one is not written).
Ws chw(int r, int c, int stream, int index, int countdown, int period) {
    const u16 a = dv::chan(r, c);
    Ws w;
    if (stream >= 0) w.push_back({a, 2, static_cast<u16>(stream)});
    if (index >= 0) w.push_back({static_cast<u16>(a + 2), 1, static_cast<u16>(index)});
    if (countdown >= 0) w.push_back({static_cast<u16>(a + 3), 1, static_cast<u16>(countdown)});
    if (period >= 0) w.push_back({static_cast<u16>(a + 4), 1, static_cast<u16>(period)});
    return w;
}
Ws operator+(Ws a, const Ws& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The bodies entered at the first link with the data segment filled with 0xC3 (records, flags,
// the room), an empty inventory, the exits and called routines recorded (the accept returning
// 0x0105): every byte each writes, and the routines it calls and ends in. The same writes in
// rooms 3 and 9: the bodies write fixed records whatever the room.
TEST_F(Pickup, BodiesWriteWhatTheirResponsesSay) {
    using Road2 = std::vector<std::pair<u16, u16>>;  // routine, return offset (0: jumped to)
    struct Case {
        const char* what;
        u16 object;
        std::function<void()> setup;
        Ws writes;
        Road2 road;
    };
    const u16 tx = dv::target_x, ty = dv::target_y, a0 = dv::arrival0, a1 = dv::arrival1, a2 = dv::arrival2;
    const u16 inv = dv::inventory;
    auto r = [](int n) { return dv::record(n); };
    auto ch = [](int n, int c) { return dv::chan(n, c); };
    auto none = [] {};
    auto full = [] { set_inventory({1, 2, 3, 4, 5, 8, 9, 10, 11, 12}); };
    const Ws w53 = Ws{{0x3593, 1, 0}, {r(3), 1, 0}} + chw(6, 0, 0x97BB, 0, 1, 1) + chw(6, 1, 0x97C0, 0, 1, 1) +
                   chw(6, 2, 0x97C2, 0, 1, 1) + Ws{{0x3D4E, 1, 1}, {0x3D4F, 1, 21}, {0x3D50, 2, 188}, {0x3D52, 2, 151}};
    const Ws w64 = {{0x3F11, 1, 0},  {r(6), 1, 0},    {tx, 2, 2},    {ty, 2, 40},
                    {a0, 2, 0x1AE1}, {a1, 2, 0x1AF3}, {0x3596, 1, 1}};
    auto at10 = [&] {
        w16(r(10) + 2, 0xFFFE);
        w16(r(10) + 4, 0xFFFE);
    };
    const Ws w117 = Ws{{tx, 2, 135}, {ty, 2, 62}, {a0, 2, 0x97EE}, {a1, 2, 0x97FA}, {a2, 2, 0x9801}};
    const std::vector<Case> cases = {
        {"object 1",
         1,
         none,
         Ws{{0x3622, 1, 0}} + chw(11, 0, 0x1A2E, 0, 3, 1) + Ws{{ch(1, 0), 2, 0x9723}},
         {{0x886b, 0}}},
        {"object 3",
         3,
         none,
         {{0x3610, 1, 0}, {r(9), 1, 0}, {tx, 2, 200}, {ty, 2, 157}, {a0, 2, 0x972C}, {a1, 2, 0x9738}},
         {{0x886b, 0}}},
        {"object 6",
         6,
         [&] {
             w16(r(2) + 2, 0xFFEC);
             w8(ch(6, 0) + 3, 5);
             w8(ch(6, 0) + 4, 2);
             w8(ch(6, 2) + 2, 6);
         },
         Ws{{inv, 2, 7}, {0x3690, 1, 0}} + chw(6, 1, 0x97A2, 2, 5, 2) + Ws{{0x366C, 1, 0}, {0x3675, 1, 0}} +
             chw(2, 0, 0x1A2E, 0, 6, -1) + chw(3, 0, 0x1A2E, 0, 6, -1) +
             Ws{{tx, 2, 0xFFF7}, {ty, 2, 171}, {a0, 2, 0x96DE}, {a1, 2, 0x96E7}},
         {{0x886b, 0}}},
        {"object 6, no slot for item 0x07", 6, full, {}, {{0x6154, 0}}},
        {"object 6 scored 1, no slot for item 0x07: the 1 taken back",
         6,
         [&] {
             full();
             pickup_byte(6, 31);
         },
         {{dv::score, 2, 0xC3C2}},
         {{0x88a0, 0}}},
        {"object 6 scored 2, no slot for item 0x07: the 2 taken back",
         6,
         [&] {
             full();
             pickup_byte(6, 34);
         },
         {{dv::score, 2, 0xC3C1}},
         {{0x88a0, 0}}},
        {"object 9",
         9,
         [&] {
             w16(r(8) + 2, 0x1234);
             w16(r(8) + 4, 0xFFE0);
         },
         {{0x36A2, 1, 0}, {r(8), 1, 0}, {tx, 2, 0x1234}, {ty, 2, 12}, {a0, 2, 0x96DE}, {a1, 2, 0x96E7}},
         {{0x886b, 0}}},
        {"object 13",
         13,
         [&] { record_box(12, 100, 50, 30); },
         {{r(12), 1, 0}, {tx, 2, 105}, {ty, 2, 92}, {a0, 2, 0x96CF}, {a1, 2, 0x96D8}},
         {{0x623d, 0x57B9}, {0x886b, 0}}},
        {"object 13, player bank 20",
         13,
         [&] {
             record_box(12, 100, 50, 30);
             w8(dv::player_bank, 20);
         },
         {{r(12), 1, 0}, {tx, 2, 105}, {ty, 2, 92}, {a0, 2, 0x96CF}, {a1, 2, 0x96D8}},
         {{0x623d, 0x57B9}, {0x886b, 0}}},
        {"object 18, record 6 busy",
         18,
         [&] {
             set_inventory({0x12, 5});
         },
         {{inv, 2, 5}, {inv + 2, 2, 0xFFFF}},
         {{0x88a0, 0}}},
        {"object 18, record 6 still",
         18,
         [&] {
             for (int c = 0; c < 3; ++c) w16(ch(6, c), 0);
         },
         {},
         {{0x615c, 0}}},
        {"object 37 without items 0x40 and 0x49", 37, none, {}, {{0x615c, 0}}},
        {"object 37 with items 0x40 and 0x49",
         37,
         [&] {
             set_inventory({0x49, 0x40});
         },
         {},
         {{0x6260, 0x58F2}, {0x615c, 0}}},
        {"object 37 with item 0x49", 37, [&] { set_inventory({0x49}); }, {}, {{0x6260, 0x58FF}, {0x615c, 0}}},
        {"object 49", 49, none, {{r(3) + 14, 2, 48}}, {{0x61a7, 0}}},
        {"object 51",
         51,
         none,
         chw(4, 0, 0x97A7, 0, 1, 1) + chw(4, 1, 0x97AE, 0, 1, 1) + chw(4, 2, 0x97B0, 0, 1, 1) +
             chw(1, 0, 0x973D, -1, 9, 1) + chw(1, 1, 0x974B, -1, 9, 1),
         {{0x9f11, 0x59E2}, {0x886b, 0x5A30}, {0x615a, 0}}},
        {"object 52",
         52,
         none,
         {{r(5), 1, 0}, {ch(1, 0), 2, 0x974E}},
         {{0x9f11, 0x5A5D}, {0x9f11, 0x5A6B}, {0x886b, 0}}},
        {"object 53 at frame 17",
         53,
         [&] {
             w8(r(6) + 1, 17);
             set_inventory({0x35});
         },
         w53 + Ws{{inv, 2, 0xFFFF}, {r(4), 1, 0}, {r(5), 1, 0}},
         {{0x9f11, 0x5AA7}, {0x9f11, 0x5AC9}, {0x9f11, 0x5AE6}, {0x9f11, 0x5AF7}, {0x886b, 0}}},
        {"object 53 at frame 17, records 4 and 5 free",
         53,
         [&] {
             w8(r(6) + 1, 17);
             w8(r(4), 0);
             w8(r(5), 0);
         },
         w53,
         {{0x9f11, 0x5AA7}, {0x9f11, 0x5AF7}, {0x886b, 0}}},
        {"object 53 at frame 0x91", 53, [&] { w8(r(6) + 1, 0x91); }, {{0x3D4E, 1, 0}}, {{0x615c, 0}}},
        {"object 56",
         56,
         [&] {
             w16(r(2) + 2, 0xFFFE);
             w16(r(2) + 4, 0x0010);
             w16(dv::walk_steps, 0x00FA);
         },
         Ws{{0x52BD, 1, 0xC1}, {0x3593, 1, 1}} + chw(2, 0, 0x1A34, 0, 0, 1) +
             Ws{{tx, 2, 3}, {ty, 2, 0x12}, {a0, 2, 0x975A}, {a1, 2, 0x9765}, {a2, 2, 0x976B}},
         {{0x886b, 0x5BA6}, {0x615a, 0}}},
        {"object 57",
         57,
         none,
         Ws{{0x3E84, 1, 0}} + chw(3, 0, 0x1A2E, 0, 6, 1) + Ws{{ch(1, 0), 2, 0x96ED}, {ch(1, 1), 2, 0x96C9}},
         {{0x886b, 0}}},
        {"object 64 without items 0x25 and 0x48", 64, at10, w64, {{0x886b, 0x5C26}, {0x615a, 0}}},
        {"object 64 with items 0x25 and 0x48",
         64,
         [&] {
             at10();
             set_inventory({0x48, 0x25});
         },
         w64,
         {{0x6260, 0x5BEE}, {0x886b, 0x5C26}, {0x615a, 0}}},
        {"object 64 with item 0x48",
         64,
         [&] {
             at10();
             set_inventory({0x48});
         },
         w64,
         {{0x6260, 0x5BFB}, {0x886b, 0x5C26}, {0x615a, 0}}},
        {"object 61", 61, none, {{0x52C7, 1, 0xC1}}, {{0x615c, 0}}},
        {"object 61, its byte all set", 61, [&] { w8(0x52C7, 0xFF); }, {{0x52C7, 1, 0xFD}}, {{0x615c, 0}}},
        {"object 75",
         75,
         [&] { record_box(3, 10, 20, 30); },
         Ws{{r(2) + 10, 2, 0xFFE7}, {r(3) + 10, 2, 0}} + chw(3, 0, 0x1A2E, 0, 0x0B, 1) +
             Ws{{tx, 2, 14}, {ty, 2, 50}, {a0, 2, 0x9771}, {a1, 2, 0x977F}},
         {{0x886b, 0x5C87}, {0x615a, 0}}},
        {"object 76", 76, none, {{0x4132, 1, 0}}, {{0x61a7, 0}}},
        {"object 79",
         79,
         none,
         Ws{{r(3), 1, 0}, {0x41EC, 1, 0}, {0x41F5, 1, 0}} + chw(2, 0, 0x97D7, 0, 0x0B, 2) +
             Ws{{tx, 2, 128}, {ty, 2, 151}, {a0, 2, 0x96DE}, {a1, 2, 0x96E7}},
         {{0x886b, 0x5CEE}, {0x615a, 0}}},
        {"object 87", 87, none, {{r(4) + 14, 2, 0xFFFF}}, {{0x61a7, 0}}},
        {"object 99", 99, none, {{0x5314, 1, 0x90}}, {{0x61a7, 0}}},
        {"object 108, the companion's record in use", 108, none, {}, {{0x6154, 0}}},
        {"object 108, the companion's record free", 108, [&] { w8(r(2), 0); }, {}, {{0x615c, 0}}},
        {"object 117",
         117,
         [&] {
             w16(r(2) + 2, 100);
             w16(r(2) + 4, 60);
         },
         w117 + chw(2, 0, 0x1A34, 0, 0x0D, 2),
         {{0x886b, 0x5E3E}, {0x615a, 0}}},
        {"object 117, item 118 carried", 117, [&] { set_inventory({118}); }, {}, {{0x6154, 0}}},
        {"object 118",
         118,
         [&] {
             w16(r(3) + 2, 100);
             w16(r(3) + 4, 60);
         },
         w117 + chw(3, 0, 0x1A34, 0, 0x0D, 2),
         {{0x886b, 0x5E3E}, {0x615a, 0}}},
        {"object 118, item 117 carried", 118, [&] { set_inventory({117}); }, {}, {{0x6154, 0}}},
        {"object 121",
         121,
         [&] { w16(dv::walk_steps, 0x0105); },
         chw(2, 0, 0x1A2E, 0, 0x0B, 1) + Ws{{ch(1, 0), 2, 0x9808}, {ch(1, 1), 2, 0x9814}},
         {{0x623d, 0x5E73}, {0x886b, 0x5E8F}, {0x615a, 0}}},
        {"object 125",
         125,
         [&] { w16(dv::scroll_x, 0x40); },
         {{0x4857, 1, 0},
          {tx, 2, 0x1D5},
          {ty, 2, 146},
          {a0, 2, 0x9789},
          {a1, 2, 0x9796},
          {a2, 2, 0x979C},
          {0x9C, 2, r(3)},
          {0x9E, 2, 0x0207},
          {0xA0, 2, 0x1A2E},
          {0xA6, 2, r(4)},
          {0xA8, 2, 0x0209},
          {0xAA, 2, 0x97E2},
          {0xAC, 2, 0x97E6},
          {0xAE, 2, 0x97EA}},
         {{0x886b, 0}}},
        {"object 128, record 3's command running", 128, none, {}, {{0x6154, 0}}},
        {"object 128, record 3's command idle", 128, [&] { w16(ch(3, 0), 0); }, {}, {{0x615c, 0}}},
        {"object 140",
         140,
         none,
         {{0x9C, 2, r(8)}, {0x9E, 2, 0x0109}, {0xA0, 2, 0x9819}, {0xA4, 2, 0x981C}},
         {{0x61f2, 0}}},
        {"object 131", 131, none, {}, {{0x6323, 0x5F4A}, {0x615c, 0}}},
        {"object 144", 144, none, {}, {{0x6285, 0x5FA7}, {0x61f2, 0}}},
        {"object 149", 149, none, {}, {{0x6285, 0x5FCC}, {0x615c, 0}}},
        {"object 152", 152, none, {}, {{0x6285, 0x5FF1}, {0x615c, 0}}},
    };
    for (const Case& c : cases) {
        for (u16 room : {3, 9}) {
            start();
            fill(data_lin(0), 0x10000, 0xC3);
            set_inventory({});
            w16(dv::current_room, room);
            c.setup();
            const std::vector<u8> before = get(data_lin(0), 0x10000);
            recording = true;
            steps = 0x0105;
            AX = c.object;
            BX = kBx;
            SI = kSi;
            DI = kDi;
            call(gm_01_5679, 0xDE2D);
            recording = false;
            const std::vector<u8> after = get(data_lin(0), 0x10000);
            std::map<u16, u8> want, got;
            for (const W& w : c.writes)
                for (int i = 0; i < w.width; ++i) {
                    const u16 a = static_cast<u16>(w.off + i);
                    const u8 v = static_cast<u8>(w.value >> (8 * i));
                    if (before[a] != v) want[a] = v;
                }
            for (u32 a = 0; a < 0x10000; ++a)
                if (before[a] != after[a]) got[static_cast<u16>(a)] = after[a];
            for (const auto& [a, v] : want)
                if (!got.count(a) || got[a] != v)
                    ADD_FAILURE() << c.what << " (room " << room << "): DS:" << std::hex << a << " is " << int(after[a])
                                  << ", expected " << int(v);
            for (const auto& [a, v] : got)
                if (!want.count(a))
                    ADD_FAILURE() << c.what << " (room " << room << "): DS:" << std::hex << a << " written ("
                                  << int(before[a]) << " -> " << int(v) << ")";
            Road2 road;
            for (const Xfer& x : seen) road.emplace_back(x.at, x.ret);
            EXPECT_EQ(road, c.road) << c.what;
            EXPECT_EQ(static_cast<u16>(SP), kStackTop) << c.what;
            EXPECT_EQ(cpu.cf, 1u) << c.what;
        }
    }
}

// ---- the examples, with the interaction fixture's replies and inventory ----

// The panel's own call: `rt_call_far` through the function table with 1:DE2D pushed; each road
// pops exactly that word and returns CF = 1.
TEST_F(Pickup, ThePanelsCallReturnsWithItsOneWord) {
    group_data();
    for (u16 o : {29, 58, 51, 52, 53, 6, 64, 117, 150, 0x0184}) {
        start();
        group_data();
        w16(dv::slot_ids + 10, static_cast<u16>(o + 26));
        BX = 5;
        SI = 10;
        cpu.cf = 0;
        SP = kStackTop;
        push16(0xDE2D);
        trail.clear();
        rt_call_far(load_seg, 0x563A, AT(0xDE2B));
        EXPECT_EQ(static_cast<u16>(SP), kStackTop) << o;
        EXPECT_EQ(cpu.cf, 1u) << o;
        ASSERT_FALSE(trail.empty());
        EXPECT_EQ(trail[0], (std::pair<u16, u16>{0x563a, 0xDE2D})) << "entered through the table";
    }
}

TEST_F(Pickup, PickUpBytes31And34RaiseTheScoreInstead) {
    struct Case {
        u16 object;
        u8 rule;
        u16 score, score_after;
        Items after;
        u16 ends;
    };
    const Case cases[] = {
        {58, 31, 100, 101, items({3}), 0x88a0},     // refused: the raise stands
        {58, 34, 0xFFFF, 1, items({3}), 0x88a0},    // modulo 0x10000
        {58, 0x90, 100, 100, items({3}), 0x88a0},   // stored, then taken out again
        {29, 34, 100, 102, items({3}), 0x886b},     // the approach runs
        {29, 0, 100, 100, items({3, 29}), 0x886b},  // into the inventory
        {29, 33, 100, 100, items({3, 29}), 0x886b},
        {47, 31, 100, 100, items({3, 47}), 0x886b},  // object 47: the inventory whatever its byte
        {51, 31, 100, 100, items({3}), 0x886b},      // 51 and 52: neither
        {52, 34, 100, 100, items({3}), 0x886b},
    };
    for (const Case& c : cases) {
        start();
        group_data();
        set_inventory({3});
        pickup_byte(c.object, c.rule);
        w16(dv::score, c.score);
        EXPECT_EQ(pick(c.object), 1u);
        EXPECT_EQ(r16(dv::score), c.score_after) << c.object << " with " << int(c.rule);
        EXPECT_EQ(inventory(), c.after) << c.object << " with " << int(c.rule);
        EXPECT_EQ(ended_in(), c.ends) << c.object << " with " << int(c.rule);
    }
}

// An object number from the slot's id wraps at 16 bits, and so does the offset of its pick-up
// byte: object 0xFFF0 (id 0x000A) reads DS:524E + 0xFFE0 = DS:522E.
TEST_F(Pickup, PickUpByteOffsetsWrapInTheDataSegment) {
    w8(0x522E, 34);
    WR8(data_lin(0x524E) + 0xFFE0, 31);  // where an offset that did not wrap would read
    w16(dv::score, 10);
    const Items before = inventory();  // the byte lies in slot 4's high byte
    SI = 6;
    EXPECT_EQ(click(gm_01_563a, 3, 0x000A), 1u);
    EXPECT_EQ(r16(dv::score), 12);
    EXPECT_EQ(inventory(), before) << "scored, not stored";
    EXPECT_EQ(ended_in(), 0x88a0) << "no link: the final miss";
}

// Ten items carried: every object that the head stores is refused at once; no link runs and
// nothing but the pointer's answer changes. Objects 51 and 52 and a scoring object go on.
TEST_F(Pickup, TenItemsCarried) {
    const Items ten = {1, 2, 3, 4, 5, 7, 8, 9, 10, 11};
    for (u16 o : {29, 6, 37, 47, 53, 58, 64, 117, 150}) {
        start();
        set_inventory(ten);
        w8(dv::record(6) + 1, 17);
        w16(dv::slot_ids + 6, static_cast<u16>(o + 26));
        const std::vector<u16> w = writes_of([&] { EXPECT_EQ(click_in_place(gm_01_563a, 3), 1u); });
        EXPECT_TRUE(w.empty()) << o << ": DS:" << std::hex << (w.empty() ? 0 : w[0]);
        EXPECT_EQ(ended_in(), 0x88a0) << o;
        EXPECT_EQ(static_cast<u16>(SP), kStackTop);
        EXPECT_EQ(entered(0x88a0), 1) << o;
        EXPECT_EQ(entered(0x8822), 0) << o << ": the player not stopped";
    }
    for (u16 o : {51, 52}) {
        start();
        group_data();
        set_inventory(ten);
        pick(o);
        EXPECT_EQ(inventory(), ten);
        EXPECT_EQ(ended_in(), 0x886b) << o;
        EXPECT_FALSE(groups.empty()) << o;
    }
    start();
    set_inventory(ten);
    pickup_byte(29, 31);
    record_box(4, 60, 100, 40);
    pick(29);
    EXPECT_EQ(r16(dv::score), 1);
    EXPECT_EQ(inventory(), ten);
    EXPECT_EQ(r16(dv::target_x), 65) << "the approach of record 4 runs";
}

TEST_F(Pickup, AnObjectAlreadyCarriedIsStoredTwice) {
    set_inventory({29});
    pick(29);
    EXPECT_EQ(inventory(), items({29, 29}));
    start();
    set_inventory({7});
    pick(6);
    EXPECT_EQ(inventory(), items({7, 6, 7}));
    EXPECT_EQ(ended_in(), 0x886b);
}

// The mended object 6: without a slot for item 0x07 the pick-up is refused and leaves nothing
// written, the first step undone (the object out of the inventory again, the score it added
// taken back), however often the player tries.
TEST_F(Pickup, Object6WithoutRoomForItem07IsRefused) {
    struct Case {
        const char* what;
        Items before;
        u8 rule;
        u16 score;
    };
    const Case cases[] = {
        {"full after the first step", {1, 2, 3, 4, 5, 8, 9, 10, 11}, 0, 0x0123},
        {"full before, object 6 scoring 1", {1, 2, 3, 4, 5, 8, 9, 10, 11, 12}, 31, 0x0123},
        {"full before with item 6 carried, object 6 scoring 2", {6, 2, 3, 4, 5, 8, 9, 10, 11, 12}, 34, 0x0123},
        {"full before, object 6 scoring 1 on a score of 0xFFFF", {1, 2, 3, 4, 5, 8, 9, 10, 11, 12}, 31, 0xFFFF},
        {"full before, object 6 scoring 2 on a score of 0xFFFE", {1, 2, 3, 4, 5, 8, 9, 10, 11, 12}, 34, 0xFFFE},
    };
    for (const Case& c : cases) {
        start();
        set_inventory(c.before);
        pickup_byte(6, c.rule);
        record_box(2, 40, 100, 40);
        const u16 score = c.score;
        w16(dv::score, score);
        w16(dv::slot_ids + 6, 6 + 26);
        w8(0x3690, 9);
        for (int attempt = 1; attempt <= 3; ++attempt) {
            const std::vector<u16> w = writes_of([&] { EXPECT_EQ(click_in_place(gm_01_563a, 3), 1u); });
            EXPECT_EQ(w, std::vector<u16>{}) << c.what << ", attempt " << attempt;
            EXPECT_EQ(r16(dv::score), score) << c.what << ", attempt " << attempt;
            std::vector<u16> want_inv = c.before;
            want_inv.resize(10, 0xFFFF);
            EXPECT_EQ(inventory(), want_inv) << c.what;
            EXPECT_EQ(ended_in(), 0x88a0) << c.what;
            EXPECT_EQ(r8(0x3690), 9) << c.what << ": record 6's template untouched";
        }
    }
    // With room for both the response runs.
    start();
    set_inventory({1});
    record_box(2, 40, 100, 40);
    w8(0x3690, 9);
    pick(6);
    EXPECT_EQ(inventory(), items({1, 6, 7}));
    EXPECT_EQ(r8(0x3690), 0);
    EXPECT_EQ(r16(dv::target_x), 51);
    EXPECT_EQ(r16(dv::target_y), 171);
    EXPECT_EQ(ended_in(), 0x886b);
}

TEST_F(Pickup, Object37CallsAndReturnOffsets) {
    struct Case {
        Items carried;
        std::vector<u16> rets;  // the return offsets of the link's calls
        bool room9;
    };
    const Case cases[] = {
        {{}, {0x58ED, 0x58FA}, false},
        {{0x40}, {0x58ED, 0x58F2}, true},
        {{0x49, 0x40}, {0x58ED, 0x58F2}, true},
        {{0x49}, {0x58ED, 0x58FA, 0x58FF}, true},
    };
    for (const Case& c : cases) {
        start();
        set_inventory(c.carried);
        w16(0x53C7, 0x4400);  // room 9's list
        for (int i = 0; i < 6; ++i) w8(static_cast<u16>(0x4400 + 9 * i + 1), 7);
        record_box(12, 100, 50, 30);
        pick(37);
        std::vector<u16> rets;
        for (const auto& [at, ret] : trail)
            if (ret >= 0x58E2 && ret < 0x590B) rets.push_back(ret);
        EXPECT_EQ(rets, c.rets);
        const u8 want[] = {0, 3, 3, 3, 3, 7};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(r8(static_cast<u16>(0x4400 + 9 * i + 1)), c.room9 ? want[i] : 7) << i;
        Items inv = c.carried;
        inv.push_back(37);
        inv.resize(10, 0xFFFF);
        EXPECT_EQ(inventory(), inv) << "the link's searches change nothing";
        EXPECT_EQ(r16(dv::target_x), 105);
        EXPECT_EQ(r16(dv::target_y), 78);
        EXPECT_EQ(r8(0x4000 + 9 * 10 + 1), 0) << "record 12's template entry";
    }
    // Entered at 1:58F4: item 0x40 is not searched.
    start();
    set_inventory({0x40});
    AX = 37;
    call(gm_01_58f4, 0xDE2D);
    EXPECT_EQ(entered(0x6260), 0);
}

// Object 53 at record 6's frame 17: four groups around records 3, 4, 5 and 6 with 31 members,
// records 4 and 5 freed before their groups; the template at DS:3D4D written.
TEST_F(Pickup, Object53AtFrame17SpawnsFourGroups) {
    group_data();
    for (int r = 3; r <= 6; ++r) {
        w8(dv::record(r), 1);
        record_box(r, static_cast<u16>(40 * r), 100, 20);
    }
    w8(dv::record(6) + 1, 17);
    w8(0x3593, 1);
    set_inventory({7});
    EXPECT_EQ(pick(53), 1u);
    ASSERT_EQ(groups.size(), 4u);
    const u16 di[] = {dv::record(3), dv::record(4), dv::record(5), dv::record(6)};
    const u16 cx[] = {7, 8, 8, 8}, list[] = {kGroupList7, kGroupList8, kGroupList8, kGroupList8};
    const u16 ret[] = {0x5AA7, 0x5AC9, 0x5AE6, 0x5AF7};
    const u8 state[] = {1, 0, 0, 1};
    int placed = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(groups[i].di, di[i]) << i;
        EXPECT_EQ(groups[i].cx, cx[i]) << i;
        EXPECT_EQ(groups[i].si, list[i]) << i;
        EXPECT_EQ(groups[i].bx, kGroupTemplate) << i;
        EXPECT_EQ(groups[i].al, 1) << i;
        EXPECT_EQ(groups[i].ret, ret[i]) << i;
        EXPECT_EQ(groups[i].state, state[i]) << i << ": the record's state at its group";
        placed += groups[i].placed;
    }
    EXPECT_EQ(placed, 31);
    EXPECT_NE(r8(dv::record(16 + 30)), 0);
    EXPECT_EQ(r8(dv::record(16 + 31)), 0);
    EXPECT_EQ(r8(dv::chan(16, 0) + 3), 1) << "each member's countdown";
    EXPECT_EQ(get(data_lin(0x3D4E), 6), (std::vector<u8>{0x01, 0x15, 0xBC, 0x00, 0x97, 0x00}));
    for (int r = 3; r <= 5; ++r) EXPECT_EQ(r8(dv::record(r)), 0) << r;
    EXPECT_EQ(r8(dv::record(6)), 1);
    EXPECT_EQ(channel(6, 0), (Channel{0x97BB, 0, 1, 1}));
    EXPECT_EQ(channel(6, 1), (Channel{0x97C0, 0, 1, 1}));
    EXPECT_EQ(channel(6, 2), (Channel{0x97C2, 0, 1, 1}));
    EXPECT_EQ(r8(0x3593), 0);
    EXPECT_EQ(inventory(), items({7})) << "object 53 used at once";
    EXPECT_EQ(ended_in(), 0x886b);
    EXPECT_EQ(r16(kGroupTemplate + 3), 240 + 140) << "the template keeps the last member's place";
    EXPECT_EQ(r16(kGroupTemplate + 5), 100 - 14);
}

TEST_F(Pickup, Object53AtFrame0x91ApproachesRecord6) {
    group_data();
    record_box(6, 200, 60, 50);
    w8(dv::record(6) + 1, 0x91);
    put(data_lin(0x3D4E), {0x55, 0x66, 0x77, 0x88, 0x99, 0xAA});
    set_inventory({7});
    pick(53);
    EXPECT_TRUE(groups.empty());
    EXPECT_EQ(get(data_lin(0x3D4E), 6), (std::vector<u8>{0x00, 0x66, 0x77, 0x88, 0x99, 0xAA}));
    EXPECT_EQ(r16(dv::target_x), 205);
    EXPECT_EQ(r16(dv::target_y), 108);
    EXPECT_EQ(inventory(), items({7, 53})) << "object 53 stays carried";
    EXPECT_EQ(ended_in(), 0x886b);
}

// The approach links with the real approach routines: the record and the two offsets.
TEST_F(Pickup, ApproachLinksWalkToTheirRecords) {
    struct Case {
        u16 object;
        int record;
        s16 dx, dy;
        u16 pair0;  // the arrival stream of channel 0 the approach routine gives
    };
    const Case cases[] = {
        {100, 11, 15, -4, 0x96C0}, {12, 11, 5, -7, 0x96C0}, {26, 11, 5, -2, 0x96C0},   {49, 4, 5, -9, 0x96CF},
        {29, 4, 5, -2, 0x96C0},    {140, 2, 5, 25, 0x96DE}, {108, 3, 45, -22, 0x96C0}, {86, 3, 4, 1, 0x96CF},
        {144, 5, 5, 33, 0x96DE},   {111, 2, 7, 1, 0x96CF},  {112, 2, 7, 1, 0x96CF},    {127, 5, 15, -7, 0x96C0},
    };
    for (const Case& c : cases) {
        start();
        for (int r = 2; r <= 16; ++r) record_box(r, static_cast<u16>(10 * r), static_cast<u16>(100 + r), 30);
        w8(dv::record(2), 0);  // the companion's record free (object 108)
        pick(c.object);
        const u16 rec = dv::record(c.record);
        EXPECT_EQ(r16(dv::target_x), static_cast<u16>(r16(rec + 2) + c.dx)) << c.object;
        EXPECT_EQ(r16(dv::target_y), static_cast<u16>(r16(rec + 4) + 30 + c.dy)) << c.object;
        EXPECT_EQ(r16(dv::arrival0), c.pair0) << c.object;
        EXPECT_EQ(channel(c.record, 0).stream, 0x1A2E) << c.object;
        EXPECT_EQ(r8(static_cast<u16>(0x4000 + 9 * (c.record - 2) + 1)), 0) << c.object << ": template entry";
        EXPECT_EQ(ended_in(), 0x886b);
    }
}

TEST_F(Pickup, Objects117And118ExcludeEachOther) {
    struct Case {
        u16 object;
        Items carried;
        int record;  // 0: refused
    };
    const Case cases[] = {{117, {118}, 0}, {117, {}, 2}, {117, {117}, 2},
                          {118, {117}, 0}, {118, {}, 3}, {118, {118}, 3}};
    for (const Case& c : cases) {
        start();
        record_box(2, 100, 60, 40);
        record_box(3, 150, 70, 40);
        set_channel(2, 0, {0x1111, 1, 1, 1});
        set_channel(3, 0, {0x1111, 1, 1, 1});
        Neighbours::walk = 20;
        set_inventory(c.carried);
        w16(dv::slot_ids + 6, static_cast<u16>(c.object + 26));
        const std::vector<u16> w = writes_of([&] { click_in_place(gm_01_563a, 3); });
        if (c.record == 0) {
            EXPECT_TRUE(w.empty()) << c.object << ": DS:" << std::hex << (w.empty() ? 0 : w[0]);
            EXPECT_EQ(ended_in(), 0x88a0);
            continue;
        }
        Items inv = c.carried;
        inv.push_back(c.object);
        inv.resize(10, 0xFFFF);
        EXPECT_EQ(inventory(), inv);
        const u16 rec = dv::record(c.record);
        EXPECT_EQ(r16(dv::target_x), r16(rec + 2) + 35);
        EXPECT_EQ(r16(dv::target_y), r16(rec + 4) + 2);
        EXPECT_EQ(r16(dv::arrival0), 0x97EE);
        EXPECT_EQ(r16(dv::arrival1), 0x97FA);
        EXPECT_EQ(r16(dv::arrival2), 0x9801);
        EXPECT_EQ(channel(c.record, 0), (Channel{0x1A34, 0, 28, 2}));
        EXPECT_EQ(channel(5 - c.record, 0), (Channel{0x1111, 1, 1, 1})) << "the other record untouched";
    }
}

TEST_F(Pickup, Object125WalksToAPointOfTheRoom) {
    for (auto [scroll, x] : {std::pair<u16, u16>{0, 533}, {0x40, 0x1D5}, {320, 213}, {0xFFF0, 549}}) {
        start();
        w16(dv::scroll_x, scroll);
        put(data_lin(0x9C), std::vector<u8>(30, 0x44));
        pick(125);
        EXPECT_EQ(r16(dv::target_x), x) << scroll;
        EXPECT_EQ(r16(dv::target_y), 146);
        EXPECT_EQ(cue(0), (std::vector<u16>{dv::record(3), 0x0207, 0x1A2E, 0x4444, 0x4444}));
        EXPECT_EQ(cue(1), (std::vector<u16>{dv::record(4), 0x0209, 0x97E2, 0x97E6, 0x97EA}));
        EXPECT_EQ(cue(2)[0], 0x4444) << "the third entry untouched";
        EXPECT_EQ(r16(dv::walk_target), dv::target_next) << "the accept response walks";
    }
}

// Room 56: an object that no link took is looked for in records 6, 7 and 9 by `kind`, else
// record 8 is taken; the four room-56 objects approach that record.
TEST_F(Pickup, Room56TakesTheRecordByKind) {
    struct Case {
        u16 object;
        u16 kinds[4];  // records 6 to 9
        int record;    // the record approached, 0: refused
    };
    const Case cases[] = {
        {150, {0, 0x96, 0, 0}, 7}, {150, {0x96, 0x96, 0, 0}, 6}, {150, {0, 0, 0, 0x96}, 9},
        {150, {0, 0, 0x99, 0}, 8}, {153, {1, 2, 3, 4}, 8},       {145, {0x91, 0, 0, 0}, 6},
        {58, {58, 0, 0, 0}, 0},    {29, {29, 0, 0, 0}, 4},  // a link of its own comes first
    };
    for (const Case& c : cases) {
        start();
        w16(dv::current_room, 56);
        w16(dv::room_template_lists + 2 * 56, 0x4000);
        for (int r = 4; r <= 9; ++r) record_box(r, static_cast<u16>(20 * r), 90, 40);
        for (int i = 0; i < 4; ++i) w16(static_cast<u16>(dv::record(6 + i) + 14), c.kinds[i]);
        set_inventory({3});
        pick(c.object);
        if (c.record == 0) {
            EXPECT_EQ(inventory(), items({3})) << c.object;
            EXPECT_EQ(ended_in(), 0x88a0) << c.object;
            continue;
        }
        const u16 rec = dv::record(c.record);
        const bool own = c.object == 29;
        EXPECT_EQ(r16(dv::target_x), r16(rec + 2) + 5) << c.object;
        EXPECT_EQ(r16(dv::target_y), static_cast<u16>(r16(rec + 4) + 40 + (own ? -2 : 1))) << c.object;
        EXPECT_EQ(r16(dv::arrival0), own ? 0x96C0 : 0x96CF) << c.object;
    }
}

// The record streams that start after the walk: the step count (or `walk_steps`) plus 6 or 8
// as an 8-bit sum.
TEST_F(Pickup, CountdownsAfterTheWalkAreEightBitSums) {
    struct Case {
        u16 object;
        int record;
        u8 counts[3];  // after walks of 0, 0xFA and 0x105 steps
    };
    const Case cases[] = {
        {75, 3, {7, 0, 0x0B}}, {79, 2, {7, 0, 0x0B}}, {117, 2, {9, 2, 0x0D}}, {118, 3, {9, 2, 0x0D}},
        {56, 2, {6, 0, 0x0B}}, {29, 4, {7, 0, 0x0B}}, {121, 2, {6, 0, 0x0B}},
    };
    const int walks[] = {0, 0xFA, 0x105};
    for (const Case& c : cases)
        for (int i = 0; i < 3; ++i) {
            start();
            Neighbours::walk = walks[i];
            if (c.object == 121) w16(dv::arrival0, 0x9000);  // a walk still pending
            pick(c.object);
            EXPECT_EQ(channel(c.record, 0).countdown, c.counts[i]) << c.object << " after " << walks[i] << " steps";
        }
    // Object 121 with no walk pending: none starts.
    start();
    pick(121);
    EXPECT_EQ(channel(2, 0), (Channel{0x1A2E, 0, 6, 1}));
    EXPECT_EQ(r16(dv::walk_target), 0);
}

TEST_F(Pickup, Object18WhileRecord6Runs) {
    for (int c = 0; c < 3; ++c) {
        start();
        set_channel(6, c, {0x2222, 4, 4, 4});
        set_inventory({5});
        w16(dv::slot_ids + 6, 18 + 26);
        const std::vector<u16> w = writes_of([&] { click_in_place(gm_01_563a, 3); });
        EXPECT_TRUE(w.empty()) << "channel " << c << ": DS:" << std::hex << (w.empty() ? 0 : w[0]);
        EXPECT_EQ(ended_in(), 0x88a0);
    }
    start();
    record_box(6, 80, 40, 60);
    pick(18);
    EXPECT_EQ(inventory(), items({18}));
    EXPECT_EQ(r16(dv::target_x), 85);
    EXPECT_EQ(r16(dv::target_y), 98);
    // 1:581E entered with SI = record 6 approaches it as the still path does.
    start();
    record_box(6, 80, 40, 60);
    SI = dv::record(6);
    call(gm_01_581e, 0xDE2D);
    EXPECT_EQ(r16(dv::target_x), 85);
    EXPECT_EQ(r16(dv::target_y), 98);
    EXPECT_EQ(channel(6, 0).stream, 0x1A2E);
}

// ---- the entries ----

TEST_F(Pickup, EntriesEndAsTheHeadRun) {
    struct Fixture {
        u16 object;
        std::function<void()> prepare;
        std::vector<Pin> labels;
    };
    auto none = [] {};
    // Object 58 has no link: every link it passes takes the object in AX and goes on down the
    // chains, through the room test outside room 56 and the second list of the tail, to the
    // final miss; the head's entries take it too (1:5663 with twice the object in BX) and put it
    // into the inventory first.
    const Place passed{0, "AX=003a", "none", "call 6154"};
    // The entries inside the bodies: each loads what its approach or item test is given.
    const Place record_9{0, "none", "SI AX BX", "call 615c"};
    const Place second_item{0, "none", "AX", "call 88bc"};
    const Place still{0, "SI=2cd0", "AX BX", "call 615c"};
    // The pair's walk beside record SI: the target is reckoned in AX (the accept reply is given
    // the target y in it), x first.
    const Place pair_walk{0, "none", "SI AX", "store ds:1a38 word"};
    std::vector<Fixture> fixtures = {
        {58,
         none,
         {{0x5663, {0, "AX=003a BX=0074", "none", "call 88d9"}}, {0x5671, {0, "AX=003a", "none", "call 88d9"}}}},
        {10, none, {{0x5780, record_9}}},
        {18, none, {{0x581e, still}}},
        {37, none, {{0x58f4, second_item}}},
        {53,
         [this] {
             group_data();
             w8(dv::record(6) + 1, 17);
             w8(dv::record(4), 1);
             w8(dv::record(5), 1);
         },
         // Object 53 with record 6 at frame 17: the test of the frame, then the full response,
         // whose first store opens the nearby-object listing again.
         {{0x5a81, {0, "AX=0035", "none", "store ds:3593 byte"}}, {0x5a8b, {0, "none", "none", "store ds:3593 byte"}}}},
        // Object 53 at another frame: the template's state byte, then the approach of record 6.
        {53, none, {{0x5b4f, {0, "none", "none", "store ds:3d4e byte"}}}},
        {64, none, {{0x5bf0, second_item}}},
        {108, none, {{0x5d98, {0, "none", "AX BX SI", "call 615c"}}}},
        {117, none, {{0x5def, pair_walk}}},
        {118, none, {{0x5e07, pair_walk}}},
        // Object 128 with record 3 idle: from the load of SI (the object in AX for a refusal),
        // then the approach of record SI.
        {128, none, {{0x5f0b, {0, "AX=0080", "SI AX BX", "call 615c"}}, {0x5f17, {0, "SI=2c6d", "AX BX", "call 615c"}}}},
    };
    for (const Link& l : chain_model()) fixtures[0].labels.push_back({l.at, passed});
    std::set<u16> covered = {0x563a};
    for (const Fixture& f : fixtures) {
        EntryEquivalence eq(
            [&] {
                start();
                f.prepare();
                Neighbours::walk = 9;
                w16(dv::slot_ids + 6, static_cast<u16>(f.object + 26));
                cpu.r[R_BX] = 3;
                cpu.r[R_SI] = 6;
            },
            [&] { call(gm_01_563a, 0xDE2D); });
        std::vector<EntryCase> cases;
        for (const Pin& p : f.labels) {
            cases.push_back({p.label, find_fn(p.label), 1, {}, p.place});
            covered.insert(p.label);
        }
        eq.check(cases);
    }
    int n = 0;
    for (int i = 0; i < gm_nfuncs; ++i) {
        const u16 at = static_cast<u16>(gm_functab[i].addr);
        if (at >= 0x563a && at <= 0x5ffd) {
            ++n;
            EXPECT_TRUE(covered.count(at)) << "entry 1:" << std::hex << at << " unchecked";
        }
    }
    EXPECT_EQ(n, 92);
    EXPECT_EQ(covered.size(), 92u);
}

// ---- the synthetic game's room 0 ----

// The synthetic image's objects 29 and 58 in records 4 and 5 (as their templates and boxes
// make them): picking object 29 walks the player to the foot point the frame dumps are checked
// at, with the arrival pair of the image; object 58 is refused and leaves the inventory as it
// was.
TEST_F(Pickup, SyntheticRoom0Objects) {
    const std::vector<u8> module = synthetic::load_module();
    const std::vector<u8> image(module.begin() + synthetic::kCodeParas * 16, module.end());
    const synthetic::PickupProbes probes = synthetic::pickup_probes();
    for (int i = 0; i < 2; ++i) {
        const u16 object = i == 0 ? 29 : 58;
        start();
        put(data_lin(0), image);
        set_inventory({175, 177});
        // Room 0's list: A, the overlay and B, then the two objects' templates.
        const u16 list = r16(dv::room_template_lists);
        w16(dv::current_room, 0);
        w16(dv::room_template_lists, 0x4000);
        for (int k = 0; k < 2; ++k) {
            const auto& b = probes.objects[k];
            const u16 t = static_cast<u16>(list + 9 * (3 + k)), r = dv::record(4 + k);
            w8(r, r8(t + 1));
            w8(r + 1, r8(t + 2));
            w16(r + 2, r16(t + 3));
            w16(r + 4, r16(t + 5));
            EXPECT_EQ(r16(r + 2), b.x0);
            EXPECT_EQ(r16(r + 4), b.y0);
            w16(r + 6, static_cast<u16>(b.x1 - b.x0 + 1));
            w16(r + 8, static_cast<u16>(b.y1 - b.y0 + 1));
            w16(r + 14, r16(static_cast<u16>(r16(t + 7) + 4)));  // the kind of its MotionBlock
        }
        EXPECT_EQ(r16(dv::record(4 + i) + 14), object);
        EXPECT_NE(r8(static_cast<u16>(dv::class_flags + 2 * object)) & 0x02, 0) << "listed by the pick-up command";
        EXPECT_EQ(r16(0xB686 + 2 * 3), 0xDFFC) << "the pick-up command in slot 3";
        pick(object);
        if (object == 29) {
            EXPECT_EQ(inventory(), items({175, 177, 29}));
            EXPECT_EQ(r16(dv::target_x), probes.foot_x);
            EXPECT_EQ(r16(dv::target_y), probes.foot_y);
            EXPECT_EQ(r16(dv::arrival0), 0x96C0);
            EXPECT_EQ(get(data_lin(0x96C0), 2), (std::vector<u8>{0xFD, 0x7C})) << "walking, panel and zones back";
            EXPECT_EQ(channel(4, 0).stream, 0x1A2E) << "the stream that removes record 4";
            EXPECT_EQ(ended_in(), 0x886b);
        } else {
            EXPECT_EQ(inventory(), items({175, 177}));
            EXPECT_EQ(ended_in(), 0x88a0);
        }
    }
}

}  // namespace
