// The zone helpers of 1:8822 to 1:8AA5: stopping the player, the accept and refuse responses,
// the inventory's find, add and remove, the list of objects near the player and the route of a
// click walk; each routine's entries against its head's run.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "entry_equivalence.h"
#include "game_fixture.h"
#include "host.h"

using namespace test;
using namespace gm;

namespace {

constexpr u32 kArrivalAction = data_lin(0x0AD7);
constexpr u32 kWalkTarget = data_lin(0x0DFA);
constexpr u32 kScriptedTarget = data_lin(0x1A36);
constexpr u32 kPointer = data_lin(0x2C0A);  // record 0
constexpr u32 kPlayer = data_lin(0x2C2B);   // record 1
constexpr u32 kPlayerChannels = data_lin(0x2C3B);
constexpr u32 kEnables = data_lin(0x3594);  // walk, panel, zones
constexpr u32 kProximityDisabled = data_lin(0x3593);
constexpr u32 kWalkSteps = data_lin(0x359A);
constexpr u32 kInventory = data_lin(0x5225);
constexpr u32 kExtraItems = data_lin(0x5239);
constexpr u32 kSlots = data_lin(0xB620);
constexpr u32 kRouteBuffer = data_lin(0x9978);
constexpr u32 kNextObjectPtr = data_lin(0x99B4);
constexpr u32 kZoneSegment = code_lin(0x0018);

u32 record(int n) { return data_lin(0x2C0A + 33 * static_cast<u32>(n)); }
// The class byte of an object kind, at DS:524D + 2 x kind as the 16-bit offset wraps.
u32 class_byte(u16 kind) { return data_lin((0x524D + 2u * kind) & 0xFFFF); }

// Every flag as one word, for "kept" checks.
u32 flags() { return cpu.cf | cpu.zf << 1 | cpu.sf << 2 | cpu.of << 3 | cpu.pf << 4 | cpu.af << 5 | cpu.df << 6; }
void set_flags(u32 f) {
    cpu.cf = f & 1, cpu.zf = f >> 1 & 1, cpu.sf = f >> 2 & 1, cpu.of = f >> 3 & 1, cpu.pf = f >> 4 & 1,
    cpu.af = f >> 5 & 1, cpu.df = 0;
}

class Helpers : public GameMachine {
protected:
    void TearDown() override {
        rt_standin = nullptr;
        GameMachine::TearDown();
    }
    void prepare() {
        fresh();
        WR16(code_lin(0x0000), kData);
        set_marker_registers();
    }
    // The byte offsets of the data segment that differ from a copy taken before.
    static std::vector<u32> changed(const std::vector<u8>& before) {
        std::vector<u32> v;
        for (u32 i = 0; i < 0x10000; ++i)
            if (RD8(data_lin(i)) != before[i]) v.push_back(i);
        return v;
    }
    static std::vector<u8> data_copy() {
        std::vector<u8> v(0x10000);
        for (u32 i = 0; i < 0x10000; ++i) v[i] = static_cast<u8>(RD8(data_lin(i)));
        return v;
    }
    static void set_inventory(const std::vector<u16>& items) {
        for (u32 i = 0; i < 10; ++i) WR16(kInventory + 2 * i, i < items.size() ? items[i] : 0xFFFF);
    }
    static std::vector<u16> inventory() {
        std::vector<u16> v;
        for (u32 i = 0; i < 10; ++i) v.push_back(static_cast<u16>(RD16(kInventory + 2 * i)));
        return v;
    }
};

// ---- stopping the player and the two responses ----

TEST_F(Helpers, StopKeepsEveryRegisterAndFlag) {
    for (u32 f : {0x00u, 0x3Fu, 0x15u}) {
        prepare();
        for (u32 i = 0; i < 3; ++i) WR8(kEnables + i, 1);
        WR16(kWalkSteps, 0x1234);
        WR16(kWalkTarget, 0x9978);
        for (u32 i = 0; i < 15; ++i) WR8(kPlayerChannels + i, 0x40 + i);
        const auto before = data_copy();
        set_flags(f);
        const Regs r = regs();
        call(gm_01_8822);
        EXPECT_TRUE(same_regs(r, regs()));
        EXPECT_EQ(flags(), f);
        EXPECT_EQ(get(kEnables, 3), (std::vector<u8>{0, 0, 0}));
        EXPECT_EQ(RD16(kWalkSteps), 0u);
        EXPECT_EQ(RD16(kWalkTarget), 0u);
        // The stream words stay; index 0, countdown 1, period 2 in each channel.
        EXPECT_EQ(get(kPlayerChannels, 15),
                  (std::vector<u8>{0x40, 0x41, 0, 1, 2, 0x45, 0x46, 0, 1, 2, 0x4A, 0x4B, 0, 1, 2}));
        std::vector<u32> want = {0x0DFA, 0x0DFB, 0x2C3D, 0x2C3E, 0x2C3F, 0x2C42, 0x2C43, 0x2C44,
                                 0x2C47, 0x2C48, 0x2C49, 0x3594, 0x3595, 0x3596, 0x359A, 0x359B};
        std::vector<u32> got = changed(before);
        EXPECT_EQ(got, want);
    }
}

// Writes are the same when the player stands still and has no control already.
TEST_F(Helpers, StopWritesEvenWhenAlreadyStopped) {
    prepare();
    for (u32 i = 0; i < 15; ++i) WR8(kPlayerChannels + i, 0);
    call(gm_01_8822);
    EXPECT_EQ(get(kPlayerChannels, 15), (std::vector<u8>{0, 0, 0, 1, 2, 0, 0, 0, 1, 2, 0, 0, 0, 1, 2}));
}

const std::vector<u8> kPointerResponse = {0x76, 0x99, 0, 15, 1};

TEST_F(Helpers, AcceptWithoutAnArrivalAction) {
    prepare();
    WR16(kArrivalAction, 0);
    for (u32 i = 0; i < 3; ++i) WR8(kEnables + i, 1);
    WR16(kWalkSteps, 5);
    WR16(kWalkTarget, 0x9978);
    static int walks;
    walks = 0;
    rt_standin = [](fn f) {
        if (f != gm_01_0f5f) return false;
        ++walks;
        ret_near();
        return true;
    };
    const Regs r = regs();
    call(gm_01_886b);
    EXPECT_EQ(walks, 0);
    EXPECT_EQ(static_cast<u16>(AX), 1);
    EXPECT_EQ(cpu.cf, 1u);
    Regs want = r;
    want.r[R_AX] = 1;
    EXPECT_TRUE(same_regs(want, regs()));
    EXPECT_EQ(RD16(kWalkTarget), 0u);
    EXPECT_EQ(RD16(kWalkSteps), 0u);
    EXPECT_EQ(get(kEnables, 3), (std::vector<u8>{0, 0, 0}));
    EXPECT_EQ(RD8(kPointer + 1), 1u);
    EXPECT_EQ(get(kPointer + 16, 5), kPointerResponse);
}

// With an arrival action the walk set-up runs after the stop, from scripted_target, and its AX
// (the walk's step count) is the response's.
TEST_F(Helpers, AcceptWalksToTheScriptedTarget) {
    prepare();
    WR16(kArrivalAction, 0x96DE);
    for (u32 i = 0; i < 3; ++i) WR8(kEnables + i, 1);
    for (u32 i = 0; i < 15; ++i) WR8(kPlayerChannels + i, 0x40 + i);
    struct Seen {
        int walks = 0;
        u16 si = 0, target = 0, ret = 0;
        std::vector<u8> enables;
    };
    static Seen seen;
    seen = {};
    rt_standin = [](fn f) {
        if (f != gm_01_0f5f) return false;
        ++seen.walks;
        seen.si = SI;
        seen.target = static_cast<u16>(RD16(kWalkTarget));
        seen.ret = static_cast<u16>(RD16(cpu.sbase[SR_SS] + static_cast<u16>(SP)));
        for (u32 i = 0; i < 3; ++i) seen.enables.push_back(static_cast<u8>(RD8(kEnables + i)));
        // The walk set-up's contract: walk_steps and AX the step count, BX, CX, DX kept.
        WR16(kWalkSteps, 23);
        AX = 23;
        SI = 0x1111;
        ret_near();
        return true;
    };
    SI = 0x4242;
    call(gm_01_886b);
    EXPECT_EQ(seen.walks, 1);
    EXPECT_EQ(seen.si, 0x1A36);
    EXPECT_EQ(seen.target, 0x1A36);
    EXPECT_EQ(seen.ret, 0x8883);
    EXPECT_EQ(seen.enables, (std::vector<u8>{0, 0, 0})) << "the stop comes first";
    EXPECT_EQ(static_cast<u16>(AX), 23);
    EXPECT_EQ(static_cast<u16>(SI), 0x4242);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(RD16(kWalkTarget), 0x1A36u);
    EXPECT_EQ(get(kPlayerChannels, 5), (std::vector<u8>{0x40, 0x41, 0, 1, 2}));
    EXPECT_EQ(RD8(kPointer + 1), 1u);
    EXPECT_EQ(get(kPointer + 16, 5), kPointerResponse);
}

// The real walk set-up: the response's AX is its step count, at least 1.
TEST_F(Helpers, AcceptsAxIsTheRealWalkSetUps) {
    ASSERT_NE(find_fn(0x0F5F), nullptr) << "the walk set-up is in the function table";
    prepare();
    // The direction animation it starts needs the walk tables of the game image: stand in.
    static fn animation;
    animation = find_fn(0x0BF8);
    rt_standin = [](fn f) {
        if (f != animation) return false;
        ret_near();
        return true;
    };
    WR16(kArrivalAction, 0x96DE);
    WR16(kPlayer + 2, 100);
    WR16(kPlayer + 4, 50);
    WR16(kPlayer + 6, 21);
    WR16(kPlayer + 8, 40);
    WR16(kScriptedTarget + 2, 160);
    WR16(kScriptedTarget + 4, 96);
    call(gm_01_886b);
    const u16 steps = static_cast<u16>(RD16(kWalkSteps));
    EXPECT_NE(steps, 0);
    EXPECT_EQ(static_cast<u16>(AX), steps);
    EXPECT_EQ(cpu.cf, 1u);
}

TEST_F(Helpers, RefuseChangesOnlyThePointer) {
    for (u32 f : {0x00u, 0x3Eu}) {
        prepare();
        for (u32 i = 0; i < 3; ++i) WR8(kEnables + i, 1);
        WR16(kWalkSteps, 9);
        const auto before = data_copy();
        set_flags(f);
        const Regs r = regs();
        call(gm_01_88a0);
        EXPECT_TRUE(same_regs(r, regs()));
        EXPECT_EQ(flags(), f | 1) << "only CF changes";
        EXPECT_EQ(RD8(kPointer + 1), 2u);
        EXPECT_EQ(get(kPointer + 16, 5), kPointerResponse);
        EXPECT_EQ(changed(before), (std::vector<u32>{0x2C0B, 0x2C1A, 0x2C1B, 0x2C1D, 0x2C1E}));
    }
}

// ---- the inventory ----

TEST_F(Helpers, Inventory) {
    using Items = std::vector<u16>;
    const Items full = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const struct {
        const char* name;
        fn routine;
        Items before;
        u16 item;
        u32 cf;
        int zf;  // -1: no meaning
        Items after;
    } cases[] = {
        {"find in an empty list", gm_01_88bc, {}, 7, 1, 0, {}},
        {"add to an empty list", gm_01_88d9, {}, 7, 0, 1, {7}},
        {"remove from an empty list", gm_01_88f3, {}, 7, 1, 0, {}},
        {"find in slot 9", gm_01_88bc, full, 10, 0, 1, full},
        {"find a missing item", gm_01_88bc, full, 11, 1, 0, full},
        {"add to a full list", gm_01_88d9, full, 11, 1, 0, full},
        {"remove slot 0 of a full list", gm_01_88f3, full, 1, 0, 0, {2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"remove slot 9 of a full list", gm_01_88f3, full, 10, 0, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"add behind a removal", gm_01_88d9, {2, 3, 4, 5, 6, 7, 8, 9, 10}, 1, 0, 1, {2, 3, 4, 5, 6, 7, 8, 9, 10, 1}},
        {"an item may stand twice", gm_01_88d9, {4, 5}, 4, 0, 1, {4, 5, 4}},
        {"find a doubled item", gm_01_88bc, {9, 9, 4, 9, 9, 4}, 4, 0, 1, {9, 9, 4, 9, 9, 4}},
        {"remove the first of two", gm_01_88f3, {9, 9, 4, 9, 9, 4}, 4, 0, 0, {9, 9, 9, 9, 4}},
        {"find 0xFFFF: the first empty slot", gm_01_88bc, {3}, 0xFFFF, 0, 1, {3}},
        {"add 0xFFFF", gm_01_88d9, {3}, 0xFFFF, 0, 1, {3}},
        {"remove 0xFFFF", gm_01_88f3, {3}, 0xFFFF, 0, -1, {3}},
        {"find 0xFFFF in a full list", gm_01_88bc, full, 0xFFFF, 1, 0, full},
        {"add 0xFFFF to a full list", gm_01_88d9, full, 0xFFFF, 1, 0, full},
        {"remove 0xFFFF from a full list", gm_01_88f3, full, 0xFFFF, 1, 0, full},
    };
    for (const auto& k : cases) {
        prepare();
        set_inventory(k.before);
        WR16(kExtraItems, 0x5A5A);
        AX = k.item;
        rt_load_seg(SR_ES, 0x0777);
        const Regs r = regs();
        call(k.routine);
        Items want = k.after;
        want.resize(10, 0xFFFF);
        EXPECT_EQ(inventory(), want) << k.name;
        EXPECT_EQ(cpu.cf, k.cf) << k.name;
        if (k.zf >= 0) {
            EXPECT_EQ(cpu.zf, static_cast<u32>(k.zf)) << k.name;
        }
        EXPECT_TRUE(same_regs(r, regs())) << k.name << ": registers";
        EXPECT_EQ(RD16(kExtraItems), 0x5A5Au) << k.name << ": the word after the inventory";
    }
}

// Each routine's continuation entry against its head's run, found and not found.
TEST_F(Helpers, InventoryEntries) {
    const struct {
        fn head;
        u16 label;
        fn entry;
        std::vector<u16> items;
        u16 item;
        Place place;
    } cases[] = {
        // CX, DI and ES saved; the comparison left ZF = 1, and the entry clears CF itself.
        {gm_01_88bc, 0x88D4, gm_01_88d4, {5, 6, 7}, 7, {3, "ZF=1", "CF CX DI ES", "none"}},
        // CX and DI saved; DI at slot 3.
        {gm_01_88d9, 0x88ED, gm_01_88ed, {5, 6, 7}, 8, {2, "AX=0008 DI=522b ZF=1", "none", "store ds:[di] word"}},
        // CX, SI, DI and ES saved; slot 1 found with CX = 9, and slot 9 with CX = 1 (nothing moves).
        {gm_01_88f3,
         0x890C,
         gm_01_890c,
         {5, 6, 7, 8},
         6,
         {4, "CX=0009 DI=5227 CF=0 DF=0", "CX SI", "store es:[di] word"}},
        {gm_01_88f3,
         0x890C,
         gm_01_890c,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         10,
         {4, "CX=0001 DI=5237 CF=0 DF=0", "CX", "store ds:[di] word"}},
    };
    for (const auto& k : cases) {
        EntryEquivalence eq(
            [&] {
                prepare();
                set_inventory(k.items);
                AX = k.item;
            },
            [&] { call(k.head); });
        eq.check({{k.label, k.entry, 1, {}, k.place}});
    }
}

// ---- the list of objects near the player ----

struct Obj {
    u8 state;
    s16 x, y;
    u16 w, h;
    s16 reach;
    u16 kind;
};

class Nearby : public Helpers {
protected:
    // The player at (100, 50), 20 x 40: the box is x 95 to 124, y 82 to 93.
    void place(const std::vector<Obj>& objects, u8 class_bits = 0x01) {
        prepare();
        WR16(kPlayer + 2, 100);
        WR16(kPlayer + 4, 50);
        WR16(kPlayer + 6, 20);
        WR16(kPlayer + 8, 40);
        WR8(kPlayer, 1);
        for (int n = 2; n < 70; ++n) WR8(record(n), 0);
        for (size_t i = 0; i < objects.size(); ++i) {
            const u32 r = record(static_cast<int>(i) + 2);
            const Obj& o = objects[i];
            WR8(r, o.state);
            WR16(r + 2, static_cast<u16>(o.x));
            WR16(r + 4, static_cast<u16>(o.y));
            WR16(r + 6, o.w);
            WR16(r + 8, o.h);
            WR16(r + 12, static_cast<u16>(o.reach));
            WR16(r + 14, o.kind);
            WR8(class_byte(o.kind), class_bits);
        }
        for (u32 i = 0; i < 16; ++i) WR16(kSlots - 4 + 2 * i, 0xAAAA);
    }
    // Lists into the ten slots with mask DL; returns the ten words.
    std::vector<u16> list(u8 mask = 0x01, u16 words = 10, u16 at = 0xB620) {
        DL = mask;
        CX = words;
        DI = at;
        call(gm_01_891e);
        std::vector<u16> v;
        for (u32 i = 0; i < 10; ++i) v.push_back(static_cast<u16>(RD16(kSlots + 2 * i)));
        return v;
    }
};

// An object of kind 30 that the box meets, 10 x 10.
Obj near_obj(u16 kind = 30) { return {1, 110, 85, 10, 10, 0, kind}; }

std::vector<u16> ids(std::vector<u16> v) {
    v.resize(10, 0xFFFF);
    return v;
}

TEST_F(Nearby, Edges) {
    const struct {
        const char* name;
        Obj o;
        bool listed;
    } cases[] = {
        {"x on the box's right", {1, 124, 85, 10, 10, 0, 30}, true},
        {"x one past it", {1, 125, 85, 10, 10, 0, 30}, false},
        {"x + width on the box's left", {1, 85, 85, 10, 10, 0, 30}, false},
        {"x + width one past the left", {1, 86, 85, 10, 10, 0, 30}, true},
        {"y - reach on the box's bottom", {1, 110, 93, 10, 10, 0, 30}, true},
        {"y - reach below it", {1, 110, 94, 10, 10, 0, 30}, false},
        {"y + height + reach on the box's top", {1, 110, 62, 10, 10, 10, 30}, false},
        {"y + height + reach below the top", {1, 110, 63, 10, 10, 10, 30}, true},
        {"a reach stretches the box upwards", {1, 110, 100, 10, 10, 7, 30}, true},
        {"reach 0", {1, 110, 100, 10, 10, 0, 30}, false},
        {"without a reach", {1, 110, 70, 10, 15, 0, 30}, true},
        {"a negative reach shrinks the box", {1, 110, 70, 10, 15, -3, 30}, false},
        {"state 0x06", {6, 110, 85, 10, 10, 0, 30}, true},
        {"state 0x02", {2, 110, 85, 10, 10, 0, 30}, false},
        {"state 0x01", {1, 110, 85, 10, 10, 0, 30}, true},
        {"state 0", {0, 110, 85, 10, 10, 0, 30}, false},
        {"kind 0xFFFF", {1, 110, 85, 10, 10, 0, 0xFFFF}, false},
        {"kind 1024", {1, 110, 85, 10, 10, 0, 1024}, false},
        {"kind 1042", {1, 110, 85, 10, 10, 0, 1042}, false},
        {"kind 1023", {1, 110, 85, 10, 10, 0, 1023}, true},
        {"kind 0", {1, 110, 85, 10, 10, 0, 0}, true},
    };
    for (const auto& k : cases) {
        place({k.o});
        EXPECT_EQ(list(), k.listed ? ids({static_cast<u16>(k.o.kind + 26)}) : ids({})) << k.name;
    }
}

TEST_F(Nearby, ClassesOrderAndProximity) {
    // In table order; the class bits must meet the mask.
    place({near_obj(40), near_obj(41), near_obj(42)}, 0x02);
    WR8(class_byte(41), 0x05);
    EXPECT_EQ(list(0x02), ids({66, 68}));
    EXPECT_EQ(list(0x05), ids({67}));
    EXPECT_EQ(list(0x07), ids({66, 67, 68}));
    EXPECT_EQ(list(0x00), ids({})) << "a mask of 0 lists nothing";
    // proximity_disabled lists an object across the room.
    place({{1, 900, 10, 10, 10, 0, 50}, near_obj(51)});
    EXPECT_EQ(list(), ids({77}));
    WR8(kProximityDisabled, 1);
    EXPECT_EQ(list(), ids({76, 77}));
}

TEST_F(Nearby, ListWordsAndRegisters) {
    // Nothing near: ten 0xFFFF and AX = 0xFFFF; records 0 and 1 are never listed.
    place({});
    for (u32 r : {kPointer, kPlayer}) {  // both records in use, on the player's feet, of class 1
        WR8(r, 1);
        WR16(r + 14, r == kPointer ? 30 : 31);
    }
    WR16(kPointer + 2, 110);
    WR16(kPointer + 4, 85);
    WR16(kPointer + 6, 10);
    WR16(kPointer + 8, 10);
    WR8(class_byte(30), 1);
    WR8(class_byte(31), 1);
    BP = 0x7171;
    DX = 0x5501;
    std::vector<u16> got = list(0x01);
    EXPECT_EQ(got, ids({}));
    EXPECT_EQ(static_cast<u16>(AX), 0xFFFF);
    EXPECT_EQ(static_cast<u16>(CX), 0);
    EXPECT_EQ(static_cast<u16>(DI), 0xB634);
    EXPECT_EQ(static_cast<u16>(SI), 0x3510);
    EXPECT_EQ(static_cast<u16>(DX), 0x5501);
    EXPECT_EQ(static_cast<u16>(BP), 0x7171);
    EXPECT_EQ(static_cast<u16>(ES), kData);
    EXPECT_EQ(RD16(kSlots - 2), 0xAAAAu);
    EXPECT_EQ(RD16(kSlots + 20), 0xAAAAu);
    // A word of the caller's own in slot 0, nine words after it.
    place({near_obj(30)});
    WR16(kSlots, 0);
    EXPECT_EQ(list(0x01, 9, 0xB622),
              (std::vector<u16>{0, 56, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));
    // Exactly ten: no 0xFFFF, nothing past the list.
    std::vector<Obj> ten;
    std::vector<u16> want;
    for (u16 k = 0; k < 10; ++k) ten.push_back(near_obj(k)), want.push_back(k + 26);
    place(ten);
    EXPECT_EQ(list(), want);
    EXPECT_EQ(RD16(kSlots + 20), 0xAAAAu);
}

// More objects than words: the list stops at its CX words, nothing past DS:B633 is written (the
// game ran into interaction_kind and then filled the data segment), and a line is logged once.
TEST_F(Nearby, ElevenMatchesStopAtTheTenWords) {
    std::vector<Obj> eleven;
    for (u16 k = 0; k < 11; ++k) eleven.push_back(near_obj(k));
    place(eleven);
    const auto before = data_copy();
    std::vector<u16> want;
    for (u16 k = 0; k < 10; ++k) want.push_back(k + 26);
    EXPECT_EQ(list(), want);
    for (u32 i : changed(before)) EXPECT_TRUE(i >= 0xB620 && i < 0xB634) << std::hex << "DS:" << i;
    EXPECT_EQ(static_cast<u16>(CX), 0);
    list();
    int lines = 0;
    for (const std::string& l : log_lines())
        lines += l.find("nearby list: more objects than words") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// Kinds from 0x8000 pass the game's signed test; they are no object ids and are passed over.
TEST_F(Nearby, KindsFrom0x8000AreNotListed) {
    for (u16 kind : {0x8000, 0xC123, 0xFFFE}) {
        place({{1, 110, 85, 10, 10, 0, kind}, near_obj(30)});
        EXPECT_EQ(list(), ids({56})) << std::hex << kind;
    }
    const std::vector<std::string> lines = log_lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("nearby list: object kind fffe") != std::string::npos;
    }));
}

// ---- the route of a click walk ----

struct Area {
    s16 x1, y1, x2, y2;
};

class Route : public Helpers {
protected:
    // The player's foot point at (40, 100), the pointer at (250, 120); areas and a route table
    // in the zone block.
    void place(const std::vector<Area>& areas, const std::vector<std::vector<std::pair<s16, s16>>>& routes = {}) {
        prepare();
        zone_seg_ = alloc(0x200);
        WR16(kZoneSegment, zone_seg_);
        WR16(kPlayer + 2, 40);
        WR16(kPlayer + 4, 60);
        WR16(kPlayer + 8, 40);
        WR16(kPointer + 2, 250);
        WR16(kPointer + 4, 120);
        WR16(data_lin(0x0DF2), static_cast<u16>(areas.size()));
        WR16(data_lin(0x0DF6), 0x0100);  // walk_area_offset
        for (size_t i = 0; i < areas.size(); ++i) {
            const u32 a = lin(zone_seg_, 0x0100 + 8 * static_cast<u32>(i));
            WR16(a, static_cast<u16>(areas[i].x1));
            WR16(a + 2, static_cast<u16>(areas[i].y1));
            WR16(a + 4, static_cast<u16>(areas[i].x2));
            WR16(a + 6, static_cast<u16>(areas[i].y2));
        }
        // Route table at zone block 0x0400: row s at 0x10 * s, entry (s, t) at 0x100 + 0x40 * (4s + t).
        WR16(lin(zone_seg_, 0x0DF8), 0x0400);
        for (u32 s = 0; s < 4; ++s) {
            WR16(lin(zone_seg_, 0x0400 + 2 * s), 0x10 * s + 0x20);
            for (u32 t = 0; t < 4; ++t) {
                const u32 e = 0x100 + 0x40 * (4 * s + t);
                WR16(lin(zone_seg_, 0x0400 + 0x20 + 0x10 * s + 2 * t), e);
                const size_t k = 4 * s + t;
                const auto pts = k < routes.size() ? routes[k] : std::vector<std::pair<s16, s16>>{};
                WR16(lin(zone_seg_, 0x0400 + e), static_cast<u16>(pts.size()));
                for (size_t p = 0; p < pts.size(); ++p) {
                    WR16(lin(zone_seg_, 0x0400 + e + 2 + 4 * static_cast<u32>(p)), static_cast<u16>(pts[p].first));
                    WR16(lin(zone_seg_, 0x0400 + e + 4 + 4 * static_cast<u32>(p)), static_cast<u16>(pts[p].second));
                }
            }
        }
        for (u32 i = 0; i < 0x40; ++i) WR8(kRouteBuffer + i, 0xCC);
        rt_load_seg(SR_DS, kData);
        rt_load_seg(SR_ES, 0x0777);
    }
    // The route as {next, x, y} words from route_buffer, following the links.
    static std::vector<u16> route() {
        std::vector<u16> v;
        u16 at = static_cast<u16>(RD16(kWalkTarget));
        for (int i = 0; i < 12 && at != 0; ++i) {
            for (u32 k = 0; k < 3; ++k) v.push_back(static_cast<u16>(RD16(data_lin(at + 2 * k))));
            at = v[v.size() - 3];
        }
        return v;
    }
    u16 zone_seg_ = 0;
};

TEST_F(Route, SingleWaypointAndAreas) {
    using Pts = std::vector<std::pair<s16, s16>>;
    const std::vector<u16> direct = {0, 250, 120};
    const Pts two = {{100, 110}, {200, 115}};
    // Entry (0, 1) is the fifth of the table; (1, 0) the second.
    std::vector<Pts> routes(16);
    routes[1] = two;
    routes[4] = {{7, 7}};
    const struct {
        const char* name;
        std::vector<Area> areas;
        std::vector<u16> want;
    } cases[] = {
        {"no walk areas", {}, direct},
        {"the foot point in no area", {{0, 0, 10, 10}, {200, 0, 300, 200}}, direct},
        {"the pointer in no area", {{0, 0, 100, 200}, {300, 0, 400, 200}}, direct},
        {"both in one area", {{0, 0, 300, 200}}, direct},
        {"area 0 to area 1: two points",
         {{0, 0, 100, 200}, {200, 0, 300, 200}},
         {0x997E, 100, 110, 0x9984, 200, 115, 0, 250, 120}},
        {"the foot point on x2 and y2",
         {{0, 0, 40, 100}, {200, 0, 300, 200}},
         {0x997E, 100, 110, 0x9984, 200, 115, 0, 250, 120}},
        {"the lowest area wins", {{0, 0, 300, 200}, {0, 0, 100, 200}, {200, 0, 300, 200}}, direct},
        {"foot row just below the box",
         {{0, 100, 100, 200}, {200, 0, 300, 200}},
         {0x997E, 100, 110, 0x9984, 200, 115, 0, 250, 120}},
        {"foot point one row above an area", {{0, 101, 100, 200}, {200, 0, 300, 200}}, direct},
    };
    for (const auto& k : cases) {
        place(k.areas, routes);
        call(gm_01_89da);
        EXPECT_EQ(route(), k.want) << k.name;
        EXPECT_EQ(RD16(kWalkTarget), 0x9978u) << k.name;
        EXPECT_EQ(static_cast<u16>(AX), 0) << k.name;
        EXPECT_EQ(static_cast<u16>(BX), k.areas.size()) << k.name;
        EXPECT_EQ(static_cast<u16>(SI), 0x2C10) << k.name;
        EXPECT_EQ(static_cast<u16>(DI), 0x9978 + 6 * (k.want.size() / 3)) << k.name;
        EXPECT_EQ(static_cast<u16>(DS), kData);
        EXPECT_EQ(static_cast<u16>(ES), 0x0777);
    }
    // A route entry of no points: the single Waypoint.
    routes[1] = {};
    place({{0, 0, 100, 200}, {200, 0, 300, 200}}, routes);
    call(gm_01_89da);
    EXPECT_EQ(route(), direct);
}

// A route entry of more than nine points would run past route_buffer into next_object_ptr and
// joy_thresholds: nine are taken, then the pointer's position, and a line is logged once.
TEST_F(Route, TenPointsGiveNine) {
    std::vector<std::vector<std::pair<s16, s16>>> routes(16);
    for (s16 p = 0; p < 10; ++p) routes[1].push_back({static_cast<s16>(100 + p), static_cast<s16>(50 + p)});
    place({{0, 0, 100, 200}, {200, 0, 300, 200}}, routes);
    WR16(kNextObjectPtr, 0x1357);
    WR16(data_lin(0x99BA), 40);
    call(gm_01_89da);
    std::vector<u16> want;
    for (u16 p = 0; p < 9; ++p)
        want.insert(want.end(),
                    {static_cast<u16>(0x997E + 6 * p), static_cast<u16>(100 + p), static_cast<u16>(50 + p)});
    want.insert(want.end(), {0, 250, 120});
    EXPECT_EQ(route(), want);
    EXPECT_EQ(static_cast<u16>(DI), 0x99B4);
    EXPECT_EQ(RD16(kNextObjectPtr), 0x1357u);
    EXPECT_EQ(RD16(data_lin(0x99BA)), 40u);
    call(gm_01_89da);
    int lines = 0;
    for (const std::string& l : log_lines()) lines += l.find("route: 10 points") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(Route, EntriesEndAsTheHeadsRun) {
    std::vector<std::vector<std::pair<s16, s16>>> routes(16);
    routes[6] = {{100, 110}, {200, 115}};  // area 1 to area 2
    // The foot point in area 1 (area 0 fails), the pointer in area 2 (areas 0 and 1 fail).
    const std::vector<Area> areas = {{300, 0, 400, 200}, {0, 0, 100, 200}, {200, 0, 300, 200}};
    EntryEquivalence eq([&] { place(areas, routes); }, [&] { call(gm_01_89da); });
    // DS and ES pushed; the foot point (40, 100), the pointer (250, 120), the areas from offset 100h.
    eq.check(
        {{0x89F4, gm_01_89f4, 1, {}, Place{2, "BX=0003 DI=9978", "AX CX DX SI", "push"}},
         {0x8A20, gm_01_8a20, 1, {}, Place{2, "AX=0000 BX=0003 CX=0028 DX=0064 SI=0100 DI=9978 DS", "AX SI DS", "push"}},
         {0x8A2A, gm_01_8a2a, 1, {}, Place{2, "AX=0001 DS", "DS", "push"}},
         // Area 1 fails the pointer; area 2 holds it; the start area 1 waits on the stack.
         {0x8A87,
          gm_01_8a87,
          2,
          {},
          Place{3, "AX=0001 BX=0003 CX=00fa DX=0078 SI=0108 DI=9978 SP+0=0001", "AX CX DX SI", "store es:[di] word"}}});
    // The pointer in no area: the target scan runs out.
    EntryEquivalence none([&] { place({{0, 0, 100, 200}}); }, [&] { call(gm_01_89da); });
    none.check({{0x8A87, gm_01_8a87, 1, {}, Place{3, "AX=0000 BX=0001 DI=9978 DS", "DS", "store es:[di] word"}}});
}

// 1:89D9 lies inside the route builder's first bytes: nothing reaches it, and entering it ends
// the run as bad code.
TEST_F(Route, TheByteBeforeTheHeadIsBadCode) {
    prepare();
    EXPECT_EQ(exit_code_of([&] { call(gm_01_89d9); }), 4);
    EXPECT_TRUE(log_has("bad code at 1:89d9"));
}

}  // namespace
