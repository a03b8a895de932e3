// The tail of the pick-up chain (1:600F to 1:6153), the approach routines and reply tails
// (1:6154 to 1:625F) and the item and flag routines (1:6260 to 1:6344).
#include <set>
#include <tuple>

#include "host.h"
#include "interaction_fixture.h"

using namespace test;
using namespace gm;

namespace {

using Items = std::vector<u16>;

Items items(std::initializer_list<u16> v) {
    Items r(v);
    r.resize(10, 0xFFFF);
    return r;
}

class PickupTail : public InteractionMachine {
protected:
    // What the routine entered at `at` with AX and SI transferred to: the routines it called
    // and then jumped to, each with AX, BX and SI.
    struct Transfer {
        u16 at, ax, bx, si;
        bool operator==(const Transfer&) const = default;
    };
    static inline std::vector<Transfer> transfers;
    std::vector<Transfer> follow(u16 at, u16 ax, u16 si = 0x7777, u16 bx = 0x5555) {
        return follow(find_fn(at), ax, si, bx);
    }
    std::vector<Transfer> follow(fn entry, u16 ax, u16 si = 0x7777, u16 bx = 0x5555) {
        transfers.clear();
        static bool first = true;
        first = true;
        rt_standin = [](fn f) {
            if (first) {
                first = false;
                return false;
            }
            transfers.push_back({offset_of(f), static_cast<u16>(AX), static_cast<u16>(BX), static_cast<u16>(SI)});
            AX = 0x0BAD;  // the called routines change AX
            cpu.cf = 0;
            ret_near();
            return true;
        };
        AX = ax;
        BX = bx;
        SI = si;
        call(entry, 0xDE2D);
        rt_standin = Neighbours::standin;
        return transfers;
    }
    // Records 6 to 9 with the kinds given.
    void kinds(u16 k6, u16 k7, u16 k8, u16 k9) {
        w16(dv::record(6) + 14, k6);
        w16(dv::record(7) + 14, k7);
        w16(dv::record(8) + 14, k8);
        w16(dv::record(9) + 14, k9);
    }
};

TEST_F(PickupTail, Room56FindsTheRecordOfTheFourObjects) {
    using T = std::vector<Transfer>;
    kinds(0x96, 0x96, 0x99, 0x99);
    EXPECT_EQ(follow(0x600f, 0x96), (T{{0x61a7, 5, 1, dv::record(7)}})) << "found in record 7, 1:6285 not called";
    EXPECT_EQ(follow(0x600f, 0x99), (T{{0x61a7, 5, 1, dv::record(9)}}));
    kinds(0, 0, 0, 0);
    EXPECT_EQ(follow(0x600f, 0x99), (T{{0x61a7, 5, 1, dv::record(8)}})) << "in none of 6, 7, 9: record 8";
    EXPECT_EQ(follow(0x601a, 0x91), (T{{0x61a7, 5, 1, dv::record(8)}}));
    EXPECT_EQ(follow(0x6025, 0x9A), (T{{0x61a7, 5, 1, dv::record(8)}}));
    EXPECT_EQ(follow(0x6036, 0x9A, 0x1234), (T{{0x61a7, 5, 1, 0x1234}})) << "SI as it came";
    EXPECT_EQ(follow(0x6052, 0x96), (T{{0x6154, 0x96, 0x5555, 0x7777}}));
    // Object 0xA7 in room 56: the second list from 0xA1 on.
    EXPECT_EQ(follow(0x600f, 0xA7), (T{{0x615c, 5, 0xFFFE, dv::record(12)}}));
    EXPECT_EQ(follow(gm_01_6060, 0x96, 0x4444), (T{{0x6154, 0x96, 0x5555, 0x4444}}))
        << "the second list's links for the four objects are not run in room 56";
}

TEST_F(PickupTail, SecondListBindsObjectsToRecords) {
    using T = std::vector<Transfer>;
    struct Case {
        u16 object;
        T want;
    };
    const Case cases[] = {
        {0x96, {{0x6285, 0x96, 0x5555, 0x7777}, {0x615c, 5, 0xFFFC, dv::record(2)}}},
        {0x99, {{0x6285, 0x99, 0x5555, 0x7777}, {0x615c, 5, 0xFFFB, dv::record(2)}}},
        {0x91, {{0x6285, 0x91, 0x5555, 0x7777}, {0x61f2, 5, 33, dv::record(4)}}},
        {0x9A, {{0x6285, 0x9A, 0x5555, 0x7777}, {0x615c, 5, 0xFFFE, dv::record(2)}}},
        {0xA1, {{0x62c9, 0xA1, 0x5555, 0x7777}, {0x615c, 5, 0xFFFE, dv::record(2)}}},
        {0xA4, {{0x62cf, 0xA4, 0x5555, 0x7777}}},
        {0xA5, {{0x886b, 0xA5, 0x5555, 0x7777}}},
        {0xAA, {{0x615c, 5, 0xFFFE, dv::record(11)}}},
        {0xA7, {{0x615c, 5, 0xFFFE, dv::record(12)}}},
        {0xA8, {{0x615c, 5, 0xFFFE, dv::record(13)}}},
        {0xA9, {{0x615c, 5, 0xFFFE, dv::record(14)}}},
        {0xAD, {{0x615c, 5, 0xFFFE, dv::record(10)}}},
        {0xAB, {{0x615c, 5, 0xFFFE, dv::record(9)}}},
        {0xAF, {{0x633f, 0xAF, 0x5555, 0x7777}, {0x61a7, 5, 1, dv::record(2)}}},
        {0xB0, {{0x6154, 0xB0, 0x5555, 0x7777}}},
        {0x00, {{0x6154, 0x00, 0x5555, 0x7777}}},
        {0x01A1, {{0x6154, 0x01A1, 0x5555, 0x7777}}},
    };
    for (const Case& c : cases) EXPECT_EQ(follow(0x6062, c.object), c.want) << std::hex << c.object;
    // A later link entered directly: the links before it are not run.
    EXPECT_EQ(follow(0x6121, 0xA7), (T{{0x6154, 0xA7, 0x5555, 0x7777}}));
    const T last_link = follow(0x6141, 0xAF);
    ASSERT_FALSE(last_link.empty());
    EXPECT_EQ(last_link.back().at, 0x61a7);

    // Object 0xA5: record 3 removed from the picture, the player's stream 0x9858.
    reset();
    w8(dv::record(3), 5);
    set_channel(1, 0, {0x1111, 3, 3, 3});
    AX = 0xA5;
    call(gm_01_6062, 0xDE2D);
    EXPECT_EQ(r8(dv::record(3)), 0);
    EXPECT_EQ(channel(1, 0), (Channel{0x9858, 0, 1, 2}));
    EXPECT_EQ(cpu.cf, 1u);
}

// Object 0xA1 brings item 0xA2; when it took the last slot, 0xA2 would be lost for good: the
// request is undone and refused instead.
TEST_F(PickupTail, ObjectA1WithoutRoomForItemA2IsRefused) {
    set_inventory({5, 0xA1});
    w16(dv::record(2) + 2, 40);
    AX = 0xA1;
    call(gm_01_60b2, 0xDE2D);
    EXPECT_EQ(inventory(), items({5, 0xA1, 0xA2}));
    ASSERT_FALSE(Neighbours::reached.empty()) << "through the approach to record 2";
    EXPECT_EQ(Neighbours::reached.back().at, 0x886b) << "through the approach to record 2";
    EXPECT_EQ(r16(dv::target_x), 45);

    reset();
    const Items full = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xA1};
    set_inventory(full);
    AX = 0xA1;
    call(gm_01_60b2, 0xDE2D);
    EXPECT_EQ(inventory(), items({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_FALSE(Neighbours::reached.empty());
    EXPECT_EQ(Neighbours::reached.back().at, 0x88a0);
    EXPECT_EQ(r16(dv::target_x), 0) << "no approach";
    EXPECT_EQ(cpu.cf, 1u);
}

TEST_F(PickupTail, EntriesEndAsTheHeadRun) {
    std::set<u16> covered;
    struct Fixture {
        u16 head, room, object;
        std::vector<Pin> labels;
    };
    // Object 0x9A in room 56, in none of records 7 and 9: the tests of the kinds pick record 8,
    // whose approach the four-object test loads; those test entries take the record in SI. An
    // entry that skipped record 9's test would go by the flags it came with: record 9 in SI.
    const Place to_record_8{0, "AX=009a", "SI AX BX", "call 61a7 AX=0005 BX=0001 SI=2d12"};
    const Place from_record_8{0, "AX=009a SI=2d12", "AX BX", "call 61a7"};
    const Place to_record_12{0, "AX=00a7 SI=2d12", "AX BX SI", "call 615c"};
    // Object 0xB0 has no link: each link it passes takes it in AX and goes on to the final miss.
    const Place passed{0, "AX=00b0", "none", "call 6154"};
    const std::vector<Fixture> fixtures = {
        {0x600f,
         56,
         0x9A,
         {{0x601a, to_record_8}, {0x6025, to_record_8}, {0x6052, from_record_8}}},
        // Object 0xA7 in room 56: none of the four objects, so the tests for 0x99 and 0x91 pass it
        // on to the second list, whose link for 0xA7 approaches record 12.
        {0x600f, 56, 0xA7, {{0x6036, to_record_12}, {0x6044, to_record_12}}},
        {0x600f,
         56,
         0xB0,
         {{0x6060, passed},
          {0x60b2, passed},
          {0x60c6, passed},
          {0x60ce, passed},
          {0x60e1, passed},
          {0x60f1, passed},
          {0x6101, passed},
          {0x6111, passed},
          {0x6121, passed},
          {0x6131, passed},
          {0x6141, passed}}},
        {0x6062, 3, 0xB0, {{0x6076, passed}, {0x608a, passed}, {0x609e, passed}}},
    };
    for (const Fixture& f : fixtures) {
        EntryEquivalence eq(
            [&] {
                reset();
                w16(dv::current_room, f.room);
                set_inventory({f.object});
            },
            [&] {
                AX = f.object;
                call(find_fn(f.head), 0xDE2D);
            });
        std::vector<EntryCase> cases;
        for (const Pin& p : f.labels) {
            cases.push_back({p.label, find_fn(p.label), 1, {}, p.place});
            covered.insert(p.label);
        }
        eq.check(cases);
    }
    covered.insert({0x600f, 0x6062});  // the heads of the runs: entered by the room test 1:5FFD
    for (int i = 0; i < gm_nfuncs; ++i) {
        const u16 at = static_cast<u16>(gm_functab[i].addr);
        if (at >= 0x600f && at <= 0x6141) {
            EXPECT_TRUE(covered.count(at)) << "entry 1:" << std::hex << at << " unchecked";
        }
    }
}

// ---- the approach routines ----

struct Approach {
    fn f;
    u16 cont;
    u16 pair[2], pair20[2];
};
const Approach kApproaches[] = {{gm_01_615c, 0x6191, {0x96C0, 0x96C9}, {0x96F6, 0x96FF}},
                                {gm_01_61a7, 0x61dc, {0x96CF, 0x96D8}, {0x9705, 0x970E}},
                                {gm_01_61f2, 0x6227, {0x96DE, 0x96E7}, {0x96DE, 0x96E7}}};

class ApproachRoutine : public InteractionMachine {
protected:
    // Room 7's template list at DS:4000: 68 objects with state 5.
    void room_list(int n = 68) {
        w16(dv::current_room, 7);
        w16(dv::room_template_lists + 14, 0x4000);
        for (int i = 0; i < n; ++i) put(data_lin(static_cast<u16>(0x4000 + 9 * i)), {0x01, 5, 0, 0, 0, 0, 0, 0, 0});
        w8(static_cast<u16>(0x4000 + 9 * n), 0xFF);
    }
    void approach(const Approach& a, u8 bank, int walk) {
        reset();
        room_list();
        w8(dv::player_bank, bank);
        w16(dv::record(12) + 2, 100);
        w16(dv::record(12) + 4, 50);
        w16(dv::record(12) + 8, 30);
        set_channel(12, 0, {0x2222, 9, 9, 9});
        w16(dv::target_next, 0x1A3C);  // an earlier response's second Waypoint
        Neighbours::walk = walk;
        AX = 5;
        BX = 0xFFFE;
        SI = dv::record(12);
        call(a.f, 0xDE2D);
    }
};

TEST_F(ApproachRoutine, WalksToTheRecordAndTakesItsObjectOut) {
    for (const Approach& a : kApproaches) {
        for (u8 bank : {3, 20}) {
            approach(a, bank, 40);
            EXPECT_EQ(r16(dv::target_x), 105);
            EXPECT_EQ(r16(dv::target_y), 78);
            EXPECT_EQ(r8(0x4000 + 9 * 10 + 1), 0) << "template entry 10";
            EXPECT_EQ(r8(0x4000 + 9 * 9 + 1), 5);
            EXPECT_EQ(r8(0x4000 + 9 * 11 + 1), 5);
            EXPECT_EQ(channel(12, 0), (Channel{0x1A2E, 0, 46, 1}));
            const u16* pair = bank == 20 ? a.pair20 : a.pair;
            EXPECT_EQ(r16(dv::arrival0), pair[0]);
            EXPECT_EQ(r16(dv::arrival1), pair[1]);
            EXPECT_EQ(r16(dv::walk_target), dv::target_next);
            EXPECT_EQ(r16(dv::target_next), 0x1A3C) << "only x and y are written: the walk goes on along the chain";
            EXPECT_EQ(cpu.cf, 1u);
            EXPECT_EQ(static_cast<u16>(SI), dv::record(12));
            EXPECT_EQ(static_cast<u16>(BX), 0x4000 + 90) << "BX, CX, DX as the template routine left them";
            EXPECT_EQ(static_cast<u16>(CX), 33);
            EXPECT_EQ(static_cast<u16>(DX), 0);
            EXPECT_EQ(static_cast<u8>(AL), 46);
        }
        // The countdown's 8-bit sum, and a walk without steps.
        approach(a, 3, 250);
        EXPECT_EQ(channel(12, 0).countdown, 0);
        approach(a, 3, 0);
        EXPECT_EQ(channel(12, 0).countdown, 7);
    }
}

TEST_F(ApproachRoutine, EntriesEndAsTheHeadRun) {
    // The continuation writes the routine's second pair for the record in SI, channel 0's word
    // of the arrival first, then goes on to the walk.
    const struct {
        fn head;
        EntryCase entry;
    } runs[] = {
        {gm_01_615c,
         {0x6191, gm_01_6191, 1, {}, Place{0, "SI=2d96", "none", "store ds:0ad7 word=96f6, store ds:0adc word=96ff"}}},
        {gm_01_61a7,
         {0x61dc, gm_01_61dc, 1, {}, Place{0, "SI=2d96", "none", "store ds:0ad7 word=9705, store ds:0adc word=970e"}}},
        {gm_01_61f2,
         {0x6227, gm_01_6227, 1, {}, Place{0, "SI=2d96", "none", "store ds:0ad7 word=96de, store ds:0adc word=96e7"}}},
    };
    for (const auto& r : runs) {
        EntryEquivalence run(
            [&] {
                reset();
                room_list();
                w8(dv::player_bank, 20);
                Neighbours::walk = 12;
            },
            [&] {
                AX = 5;
                BX = 1;
                SI = dv::record(12);
                call(r.head, 0xDE2D);
            });
        run.check({r.entry});
    }
}

// ---- the template entry of a record ----

class TemplateEntry : public ApproachRoutine {
protected:
    // Record k's entry removed; the bytes of the list that changed.
    std::vector<u16> remove(int k) {
        SI = dv::record(k);
        return writes_of([this] { call(gm_01_623d); });
    }
};

TEST_F(TemplateEntry, CountsEntriesAsTheRoomSetUpDoes) {
    // Objects first, optional objects on: the byte of entry k - 2.
    room_list();
    for (int k : {2, 3, 69}) {
        EXPECT_EQ(remove(k), (std::vector<u16>{static_cast<u16>(0x4000 + 9 * (k - 2) + 1)})) << k;
        EXPECT_EQ(static_cast<u16>(AX), 0x4000 + 9 * (k - 2));
        EXPECT_EQ(static_cast<u16>(BX), 0x4000 + 9 * (k - 2));
        EXPECT_EQ(static_cast<u16>(CX), 33);
        EXPECT_EQ(static_cast<u16>(DX), 0);
        EXPECT_EQ(static_cast<u16>(SI), dv::record(k));
    }
    // An overlay (flags 0) and an optional entry with optional objects off take no record: the
    // entry of record 3 lies two entries further on.
    reset();
    room_list(10);
    w8(0x4000 + 9, 0x00);
    w8(0x4000 + 18, 0x80);
    w8(dv::optional_objects, 0);
    EXPECT_EQ(remove(3), (std::vector<u16>{0x4000 + 27 + 1}));
    EXPECT_EQ(static_cast<u16>(BX), 0x4000 + 27);
    w8(dv::optional_objects, 1);
    EXPECT_EQ(remove(3), (std::vector<u16>{0x4000 + 18 + 1})) << "the optional entry makes record 3";
}

// Records that no entry made: nothing is written (the game would write past the list's end or
// 18 and 9 bytes before it, or divide out of range), one log line each.
TEST_F(TemplateEntry, RecordsWithoutAnEntryChangeNothing) {
    room_list(4);
    for (int k : {6, 30, 0, 1}) {
        EXPECT_TRUE(remove(k).empty()) << k;
        EXPECT_EQ(static_cast<u16>(CX), 33);
    }
    EXPECT_TRUE(log_has("record 6 has no entry in room 7's template list; nothing removed")) << log_text();
    EXPECT_TRUE(log_has("record 0 has no entry in room 7's template list; nothing removed"));
    SI = 0x2000;
    int code = 0;
    EXPECT_TRUE(writes_of([&] { code = exit_code_of([this] { call(gm_01_623d); }); }).empty());
    EXPECT_EQ(code, -1) << "no divide error";
    EXPECT_TRUE(log_has("record DS:2000 is no record of the object table; no template entry changed"));
    const size_t lines = log_lines().size();
    remove(6);
    EXPECT_EQ(log_lines().size(), lines) << "logged once";
}

// ---- the reply tails ----

TEST_F(InteractionMachine, RemoveAndRefuseAndTheCarryReturn) {
    set_inventory({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    AX = 4;
    call(gm_01_6154);
    EXPECT_EQ(inventory(), items({1, 2, 3, 5, 6, 7, 8, 9, 10}));
    ASSERT_FALSE(Neighbours::reached.empty());
    EXPECT_EQ(Neighbours::reached.back().at, 0x88a0);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(static_cast<u16>(AX), 4);
    AX = 44;
    call(gm_01_6154);
    EXPECT_EQ(inventory(), items({1, 2, 3, 5, 6, 7, 8, 9, 10}));
    ASSERT_FALSE(Neighbours::reached.empty());
    EXPECT_EQ(Neighbours::reached.back().at, 0x88a0);
    cpu.cf = 0;
    call(gm_01_615a);
    EXPECT_EQ(cpu.cf, 1u);
}

// ---- the item and flag routines ----

TEST_F(InteractionMachine, Room9Templates) {
    w16(0x53C7, 0x4100);
    for (int i = 0; i < 6; ++i) w8(static_cast<u16>(0x4100 + 9 * i + 1), 7);
    w16(dv::current_room, 3);
    call(gm_01_6260);
    const u8 want[] = {0, 3, 3, 3, 3, 7};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r8(static_cast<u16>(0x4100 + 9 * i + 1)), want[i]) << i;
    EXPECT_EQ(static_cast<u16>(BX), 0x4100 + 36);
}

TEST_F(InteractionMachine, SetOfSevenTakesItem8D) {
    const Items seven = {0x99, 0x9A, 0x98, 0x95, 0x96, 0x90, 0x91};
    struct Case {
        Items carried;
        u16 ax;
        u32 cf;
        int finds;
        Items after;
        u8 flag;
    };
    const Case cases[] = {
        {{0x99, 0x9A, 0x98, 0x95, 0x96, 0x90}, 0x91, 1, 7, items({0x99, 0x9A, 0x98, 0x95, 0x96, 0x90}), 0},
        {{0x9A}, 0x99, 1, 1, items({0x9A}), 0},
        {{0x8D, 0x99, 0x9A, 0x98, 0x95, 0x96, 0x90, 0x91},
         0x8D,
         0,
         7,
         items({0x99, 0x9A, 0x98, 0x95, 0x96, 0x90, 0x91}),
         1},
        {seven, 0x8D, 1, 7, items({0x99, 0x9A, 0x98, 0x95, 0x96, 0x90, 0x91}), 1},
    };
    for (const Case& c : cases) {
        reset();
        set_inventory(c.carried);
        Neighbours::calls.clear();
        call(gm_01_6285);
        EXPECT_EQ(static_cast<u16>(AX), c.ax);
        EXPECT_EQ(cpu.cf, c.cf);
        EXPECT_EQ(std::count(Neighbours::calls.begin(), Neighbours::calls.end(), 0x88bc), c.finds);
        EXPECT_EQ(inventory(), c.after);
        EXPECT_EQ(r8(0x4BAE), c.flag);
    }
}

TEST_F(InteractionMachine, ItemA2Object0xA4AndItem83) {
    set_inventory({1});
    call(gm_01_62c9);
    EXPECT_EQ(inventory(), items({1, 0xA2}));
    EXPECT_EQ(cpu.cf, 0u);
    set_inventory({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    call(gm_01_62c9);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(static_cast<u16>(AX), 0xA2);

    reset();
    w8(dv::story_flags, 0x11);
    w16(dv::record(5) + 2, 200);
    w16(dv::record(5) + 4, 120);
    w16(dv::record(5) + 8, 40);
    call(gm_01_62cf);
    EXPECT_EQ(r8(dv::story_flags), 0x15);
    EXPECT_EQ(r8(0x41EC), 3);
    EXPECT_EQ(r16(dv::target_x), 202);
    EXPECT_EQ(r16(dv::target_y), 160);
    EXPECT_EQ(r16(dv::arrival0), 0x985F);
    EXPECT_EQ(r16(dv::arrival1), 0x9872);
    EXPECT_EQ(r16(dv::arrival2), 0x9878);
    EXPECT_EQ(cue(0), (std::vector<u16>{dv::record(5), 0x0107, 0x1A2E, 0, 0}));
    EXPECT_EQ(cue(1), (std::vector<u16>{dv::record(9), 0x0211, 0x987C, 0, 0}));
    EXPECT_EQ(cue(2)[0], 0);
    ASSERT_FALSE(Neighbours::reached.empty());
    EXPECT_EQ(Neighbours::reached.back(), (Reached{0x886b, 160, 0x00A6, Neighbours::reached.back().zf, handler_sp()}));
    EXPECT_EQ(cpu.cf, 1u);

    struct Case {
        bool carried;
        u8 b490f, b4948, want;
    };
    for (const Case& c :
         {Case{true, 0, 0x12, 1}, Case{true, 0, 0x13, 0}, Case{true, 1, 0x12, 0}, Case{false, 0, 0x12, 0}}) {
        reset();
        set_inventory(c.carried ? Items{7, 0x83} : Items{7});
        w8(0x490F, c.b490f);
        w8(0x4948, c.b4948);
        call(gm_01_6323);
        EXPECT_EQ(r8(0x484E), c.want);
        EXPECT_EQ(static_cast<u16>(AX), 0x83);
    }
}

TEST_F(InteractionMachine, ClassBitForObjectB0) {
    w8(0x53AD, 0x44);
    for (int i = 0; i < 2; ++i) {
        cpu.cf = 1, cpu.zf = 0, cpu.sf = 1, cpu.pf = 0;
        AX = 0x1234;
        call(gm_01_633f);
        EXPECT_EQ(r8(0x53AD), 0x45);
        EXPECT_EQ(cpu.cf, 1u);
        EXPECT_EQ(cpu.zf, 0u);
        EXPECT_EQ(cpu.sf, 1u);
        EXPECT_EQ(cpu.pf, 0u);
        EXPECT_EQ(static_cast<u16>(AX), 0x1234);
    }
}

}  // namespace
