// The item joins 1:A1D4 to 1:A3B7 (the combining family with its tail, the item set of 1:A2D8,
// 1:A383) and the responses 1:A3B8 to 1:A598 (room 13, record 5 at y 76, item 0x56, the four
// toggles with their tail, item 0x57); and their entries.
#include <cstdio>

#include "response_fixture.h"

using namespace test;
using namespace gm;

namespace {

using Items = std::vector<u16>;

// Pads the list with 0xFFFF to the ten slots that inventory() is compared in, so an expected value
// checks the empty slots as well as the carried items: items({9, 0x47}) is 9, 0x47 and eight times
// 0xFFFF. A list longer than ten would be cut by the resize.
Items items(std::initializer_list<u16> v) {
    Items r(v);
    r.resize(10, 0xFFFF);
    return r;
}

class JoinResponses : public ResponseMachine {};

// One combining response: the two items it takes and the item it gives. The first is the one
// removed first, as the pinned "call 88f3" with AX = first shows further down.
struct Join {
    fn head;
    u16 first, second, gift;
};
// Three items, 0x25, 0x40 and 0x31, join in any order. Each pair gives its own half product (0x47,
// 0x48, 0x49), and that product with the remaining item gives 0x4A: 0x25 + 0x40 = 0x47, then 0x31
// + 0x47 = 0x4A. The order of the rows matters, because the entry test matches them by index with
// its list of step addresses.
const Join kJoins[] = {{gm_01_a1d4, 0x25, 0x40, 0x47}, {gm_01_a1fa, 0x25, 0x31, 0x48}, {gm_01_a220, 0x40, 0x31, 0x49},
                       {gm_01_a245, 0x31, 0x47, 0x4A}, {gm_01_a26a, 0x40, 0x48, 0x4A}, {gm_01_a28f, 0x25, 0x49, 0x4A}};

TEST_F(JoinResponses, TheJoinsNeedBank14OrWalking) {
    for (const Join& j : kJoins) {
        const std::string what = "join into " + std::to_string(j.gift) + " from " + std::to_string(j.first);
        reset();
        w8(dv::player_bank, 3);
        w8(dv::walk_enabled, 0);
        // Item 9 between the two is a bystander. It must survive a refusal in its place, and after
        // an accepted join it must move up to the first slot with the gift behind it.
        set_inventory({j.first, 9, j.second});
        expect_refused(j.head, what + ", bank 3 without walking", j.second, j.first);
        EXPECT_EQ(inventory(), items({j.first, 9, j.second}));
        struct Way {
            u8 bank, walking;
        };
        // Either condition is enough alone: bank 14 without walking, or walking in another bank.
        // Bank 0xFF needs its own case because the join then starts a different stream in channel
        // (1, 0) and also one in channel (1, 1).
        for (const Way& w : {Way{14, 0}, Way{3, 1}, Way{0xFF, 1}}) {
            reset();
            w8(dv::player_bank, w.bank);
            w8(dv::walk_enabled, w.walking);
            set_inventory({j.first, 9, j.second});
            // A marker in channel (1, 1): outside bank 0xFF the join must leave it alone, so
            // 0x4444 has to be there still afterwards.
            set_channel(1, 1, {0x4444, 4, 4, 4});
            expect_accepted(j.head, what, j.second, j.first);
            EXPECT_EQ(inventory(), items({9, j.gift})) << what;
            EXPECT_EQ(r16(dv::score), 5) << what;
            EXPECT_EQ(channel(1, 0).stream, w.bank == 0xFF ? 0x9FD6 : 0x9FED) << what;
            EXPECT_EQ(channel(1, 1).stream, w.bank == 0xFF ? 0x9FE3 : 0x4444) << what;
        }
        // Neither item carried: the gift and the score all the same; a full inventory loses it.
        reset();
        w8(dv::walk_enabled, 1);
        set_inventory({1, 2, 3});
        expect_accepted(j.head, what + ", nothing carried");
        EXPECT_EQ(inventory(), items({1, 2, 3, j.gift}));
        EXPECT_EQ(r16(dv::score), 5);
        reset();
        w8(dv::walk_enabled, 1);
        // Ten items fill every slot and none of them belongs to a join, so no removal frees a
        // place for the gift. The list needs no padding by items().
        const Items full = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        set_inventory(full);
        expect_accepted(j.head, what + ", a full inventory");
        EXPECT_EQ(inventory(), full);
    }
}

TEST_F(JoinResponses, TheItemSetOf4A) {
    // Item 0x4A is carried here, so the bank is what refuses: the two neighbours of 14, and 0xFF,
    // which the joins do accept when walking.
    for (u8 bank : {13, 15, 0xFF}) {
        reset();
        w8(dv::player_bank, bank);
        set_inventory({0x4A, 0x1B});
        expect_refused(gm_01_a2d8, "bank " + std::to_string(bank), 0x4A);
    }
    reset();
    pattern();
    w8(dv::player_bank, 14);
    // All ten slots are used, with the items to be taken mixed among three that stay. Seven go
    // (0x4A, 0x1B, 0x2E, 0x01, 0x2C, 0x22, 0x2D), and 0x24, 0x25 and 0x30 must close up in their
    // old order.
    set_inventory({0x24, 0x4A, 0x25, 0x1B, 0x2E, 0x01, 0x2C, 0x30, 0x22, 0x2D});
    // Read after pattern() and before the run, so the expected store is relative to whatever score
    // is in memory; the cast lets the sum wrap at 16 bits as the word in memory does.
    const u16 score = r16(dv::score);
    expect_stores(
        [&] { expect_accepted(gm_01_a2d8, "bank 14", 0x4A); },
        cat({C(1, 0, 0x9FF8), C(1, 2, 0xA00A), C(2, 2, 0xA016, 0, 21, 2), {W(dv::score, static_cast<u16>(score + 5))}}),
        "1:A2D8");
    EXPECT_EQ(inventory(), items({0x24, 0x25, 0x30}));
    // None carried: the streams and the score all the same.
    reset();
    w8(dv::player_bank, 14);
    expect_accepted(gm_01_a2d8, "nothing carried", 0x4A);
    EXPECT_EQ(r16(dv::score), 5);
    EXPECT_EQ(channel(2, 2), (Channel{0xA016, 0, 21, 2}));
}

TEST_F(JoinResponses, Items39And37Into46) {
    reset();
    w8(dv::walk_enabled, 0);
    set_inventory({0x39, 0x37});
    expect_refused(gm_01_a383, "walking off");
    reset();
    // Walking is now on and 0x37 is carried, so the missing 0x39 alone causes the refusal. The
    // 0x37 must not be lost on the way, which means 0x39 has to be tried first.
    w8(dv::walk_enabled, 1);
    set_inventory({0x37});
    expect_refused(gm_01_a383, "no item 0x39");
    EXPECT_EQ(inventory(), items({0x37}));
    // Only 0x39 is required. The second pair lacks 0x37 and still gets 0x46, with the same score
    // and streams.
    for (const auto& [before, after] :
         {std::pair<Items, Items>{{0x37, 5, 0x39}, items({5, 0x46})}, {{0x39}, items({0x46})}}) {
        reset();
        w8(dv::walk_enabled, 1);
        set_inventory(before);
        expect_accepted(gm_01_a383, "item 0x39");
        EXPECT_EQ(inventory(), after);
        EXPECT_EQ(r16(dv::score), 5);
        EXPECT_EQ(channel(1, 0), (Channel{0x9FD6, 0, 1, 2}));
        EXPECT_EQ(channel(1, 1).stream, 0x9FE3);
    }
}

// ---- 1:A3B8 to 1:A598 ----

TEST_F(JoinResponses, Room13Record4) {
    // The neighbours of room 13, and 0x010D, whose low byte is 13: it would pass if only a byte of
    // the room word were compared.
    for (u16 room : {12, 14, 0x010D}) {
        reset();
        w16(dv::current_room, room);
        expect_refused(gm_01_a3b8, "room " + std::to_string(room));
    }
    // Both states are accepted, but only a nonzero one gives the item. State 0 plays the response
    // without the gift, the score or the clearing of record 4, so repeating the response after a
    // gift brings nothing more.
    for (u8 st : {0, 3}) {
        reset();
        pattern();
        w16(dv::current_room, 13);
        w8(dv::record(4), st);
        place(3, 50, 60);
        const u16 score = r16(dv::score);
        std::vector<Store> stores = cat({T(69, 102), A(0xA018, 0xA02A)});
        // The three further stores belong to the nonzero state alone. Clearing record 4's state
        // byte is what turns the next run into the state 0 case.
        if (st) stores = cat({stores, {B(0x3ED9, 0), B(dv::record(4), 0), W(dv::score, static_cast<u16>(score + 5))}});
        expect_stores([&] { EXPECT_EQ(run(gm_01_a3b8), 1u); }, stores, "state " + std::to_string(st));
        EXPECT_EQ(reply(), 0x886b);
        EXPECT_EQ(r8(dv::zones_enabled), 1) << "the zones on again after the accept response";
        EXPECT_EQ(inventory()[0], st ? 0x3F : 0xFFFF);
        EXPECT_EQ(Scripted::walks.size(), 1u);
    }
}

TEST_F(JoinResponses, Record5AtY76) {
    // One off on each side, and 0x014C, whose low byte is 76: the whole word has to match.
    for (u16 y : {75, 77, 0x004C + 0x100}) {
        reset();
        w16(dv::record(5) + 4, y);
        expect_refused(gm_01_a406, "y " + std::to_string(y));
    }
    reset();
    pattern();
    w16(dv::record(5) + 4, 76);
    // A scroll beyond 453 makes the first value of T negative: 453 - 500 = -47, stored as 0xFFD1.
    // The subtraction must wrap instead of stopping at 0.
    w16(dv::scroll_x, 500);
    const u16 score = r16(dv::score);
    expect_stores([&] { expect_accepted(gm_01_a406, "y 76"); },
                  cat({T(static_cast<u16>(453 - 500), 113),
                       A(0xA035, 0xA04D),
                       Q(dv::cues, 5, 0x0205, 0xA0D2, 0xA0DC, 0xA0ED),
                       Q(dv::cues + 10, 21, 0x0229, 0xA196, 0xA19A, 0xA19E),
                       {W(dv::score, static_cast<u16>(score + 5))}}),
                  "1:A406");
    // The two cues are ten bytes apart, and BX is left on the second one, not behind it.
    EXPECT_EQ(static_cast<u16>(BX), dv::cues + 10);
}

TEST_F(JoinResponses, Item56) {
    // The difference companion - player is accepted up to 40: 140 - 100 = 40 passes and 141 - 100
    // = 41 does not. It is taken in 16 bits, so 0x7FFF - 0xFFFF = 0x8000 counts as -32768 and
    // passes, while 0x7FFF - 0 = 32767 is refused.
    struct Case {
        u16 companion, player;
        bool accepted;
    };
    // Signed: the companion left of the player by any amount passes, 0x8000 apart too.
    for (const Case& c : {Case{140, 100, true}, Case{141, 100, false}, Case{0, 1000, true}, Case{0x7FFF, 0xFFFF, true},
                          Case{0x7FFF, 0x0000, false}, Case{0x0028, 0x8000, true}}) {
        reset();
        pattern();
        w16(dv::record(2) + 2, c.companion);
        w16(dv::record(1) + 2, c.player);
        // The 910 expected below is 974 less this scroll of 64.
        w16(dv::scroll_x, 64);
        set_inventory({0x56});
        const std::string what = std::to_string(c.companion) + " against " + std::to_string(c.player);
        if (!c.accepted) {
            expect_refused(gm_01_a46a, what);
            continue;
        }
        const u16 score = r16(dv::score);
        expect_stores([&] { expect_accepted(gm_01_a46a, what); },
                      cat({T(910, 122), A(0xA061, 0xA072), {W(dv::score, static_cast<u16>(score + 5))}}), what);
        EXPECT_EQ(inventory()[0], 0xFFFF);
    }
}

// The four heads differ only in their bit of story_flags and their record; each flips its bit and
// then queues the same kinds of cue through the shared tail.
TEST_F(JoinResponses, Toggles) {
    struct Toggle {
        fn head;
        u8 bit;
        int rec;
    };
    const Toggle toggles[] = {
        {gm_01_a4a3, 0x08, 9}, {gm_01_a4ad, 0x10, 10}, {gm_01_a4b7, 0x20, 11}, {gm_01_a4c1, 0x40, 12}};
    for (const Toggle& t : toggles)
        for (u8 flags : {0x00, 0x58, 0x50, 0x87, 0xFF, 0x18}) {
            // Frame 20 selects stream 0xA105 and the others 0xA107. 0x94 is 20 with the top bit
            // set and must count as another frame, so the full byte is compared.
            for (u8 f : {20, 0x94, 3}) {
                reset();
                pattern();
                w8(dv::story_flags, flags);
                w8(dv::record(t.rec) + 1, f);
                // The x of 0xFFFE wraps: T is expected at 0xFFFE + 4 = 2, and at 30 + 19 = 49 for
                // y.
                place(t.rec, 0xFFFE, 30);
                const u8 after = static_cast<u8>(flags ^ t.bit);
                // Bits 3 to 6 after the flip must read 1011. From 0x50 the 0x08 toggle gives 0x58,
                // and 0x58 >> 3 is 11; from 0xFF the 0x20 toggle gives 0xDF, which matches too
                // because bit 7 is masked away. Starting at 0x58 any toggle breaks the pattern, so
                // the second cue must not appear.
                const bool pattern_1011 = ((after >> 3) & 0x0F) == 11;
                std::vector<Store> stores = cat({{B(dv::story_flags, after)},
                                                 T(2, 49),
                                                 A(0xA082, 0xA08C),
                                                 Q(dv::cues, t.rec, 0x0107, f == 20 ? 0xA105 : 0xA107)});
                if (pattern_1011) stores = cat({stores, Q(dv::cues + 10, 8, 0x020B, 0xA12C)});
                const std::string what =
                    "bit " + std::to_string(t.bit) + " from " + std::to_string(flags) + ", frame " + std::to_string(f);
                expect_stores([&] { expect_accepted(t.head, what); }, stores, what);
            }
        }
    // Twice restores the bit; the score never changes.
    reset();
    // 0x21 becomes 0x31 and then 0x21 again; bits 0 and 5 belong to neither run and must stay.
    w8(dv::story_flags, 0x21);
    run(gm_01_a4ad);
    run(gm_01_a4ad);
    EXPECT_EQ(r8(dv::story_flags), 0x21);
    EXPECT_EQ(r16(dv::score), 0);
}

TEST_F(JoinResponses, Item57) {
    // The distance may be 30 on either side: 130 and 70 against 100 pass, 131 and 69 do not.
    // 0xFFF0 - 0x000A wraps to -26, hence 26, and passes. 0x8000 negated is 0x8000 again, which
    // only an unsigned comparison sees as 32768 and refuses.
    struct Case {
        u16 rec15, player;
        bool accepted;
    };
    // Unsigned against 30 after the signed difference is made positive: 0x8000 apart is refused.
    for (const Case& c : {Case{130, 100, true}, Case{70, 100, true}, Case{131, 100, false}, Case{69, 100, false},
                          Case{0x8000, 0x0000, false}, Case{0xFFF0, 0x000A, true}}) {
        reset();
        w16(dv::record(15) + 2, c.rec15);
        w16(dv::record(1) + 2, c.player);
        set_inventory({0x57});
        const std::string what = std::to_string(c.rec15) + " against " + std::to_string(c.player);
        if (!c.accepted) {
            expect_refused(gm_01_a52b, what);
            // A refusal must come before the item is taken.
            EXPECT_EQ(inventory()[0], 0x57);
            continue;
        }
        EXPECT_EQ(run(gm_01_a52b), 1u) << what;
        EXPECT_EQ(inventory()[0], 0xFFFF) << what;
    }
    // The second value is the third field expected in channel (4, 0). It is the walk plus 4 kept
    // to a byte: 20 gives 24, 252 gives 256 and so 0, 256 gives 260 and so 4. A walk of 0 is the
    // exception and gives 5, not 4.
    for (const auto& [walk, cd] : {std::pair<int, u8>{20, 24}, {252, 0}, {256, 4}, {0, 5}}) {
        reset();
        pattern();
        place(15, 300, 0);
        // Ten away from record 15 at 300, well inside the limit of 30, so the run reaches the
        // stores.
        w16(dv::record(1) + 2, 290);
        w16(dv::scroll_x, 1000);
        Scripted::walk = walk;
        const u16 score = r16(dv::score);
        expect_stores(
            [&] { EXPECT_EQ(run(gm_01_a52b), 1u); },
            cat({T(302, 114),
                 A(0xA09A, 0xA09F),
                 {W(dv::record(4) + 2, 354), W(dv::record(4) + 4, 92), W(dv::record(4) + 10, 100), B(dv::record(4), 3)},
                 C(4, 0, 0x1A2C, 0, cd, 1),
                 {W(dv::score, static_cast<u16>(score + 5))}}),
            "walk " + std::to_string(walk));
        EXPECT_EQ(reply(), 0x886b);
    }
}

// ---- entries ----

TEST_F(JoinResponses, EntriesTakeTheRegistersAndFlagsTheyAreGiven) {
    // The registers and ZF are what the code before the entry would have left there. The stores
    // are compared with memory after the call, so an empty list leaves the inventory, stack and
    // carry checks to decide the case.
    struct Case {
        const char* name;
        fn entry;
        u16 ax, bx, si;
        u32 zf;
        std::vector<Store> stores;
        Items inventory_after;
    };
    const Case cases[] = {
        {"1:A240 gives AX", gm_01_a240, 0x0123, 0, 0, 0, {}, items({5, 0x0123})},
        {"1:A265 gives AX", gm_01_a265, 0x0321, 0, 0, 0, {}, items({5, 0x0321})},
        {"1:A309 takes AX", gm_01_a309, 5, 0, 0, 0, {}, items({})},
        {"1:A30F takes AX", gm_01_a30f, 5, 0, 0, 0, {}, items({})},
        {"1:A390 takes AX", gm_01_a390, 5, 0, 0, 0, {}, items({0x46})},
        {"1:A3ED ZF = 0 gives item 0x3F",
         gm_01_a3ed,
         0,
         0,
         0,
         0,
         {B(0x3ED9, 0), B(dv::record(4), 0)},
         items({5, 0x3F})},
        {"1:A3ED ZF = 1", gm_01_a3ed, 0, 0, 0, 1, {}, items({5})},
        {"1:A42F BX = 0x00B0", gm_01_a42f, 0, 0x00B0, 0, 0,
         cat({Q(0x00B0, 5, 0x0205, 0xA0D2, 0xA0DC, 0xA0ED), Q(0x00BA, 21, 0x0229, 0xA196, 0xA19A, 0xA19E)}),
         items({5})},
        {"1:A438 BX = 0x00B0", gm_01_a438, 0, 0x00B0, 0, 0,
         cat({{W(0x00B4, 0xA0D2), W(0x00B6, 0xA0DC), W(0x00B8, 0xA0ED)},
              Q(0x00BA, 21, 0x0229, 0xA196, 0xA19A, 0xA19E)}),
         items({5})},
        {"1:A447 BX = 0x00B0", gm_01_a447, 0, 0x00B0, 0, 0, Q(0x00BA, 21, 0x0229, 0xA196, 0xA19A, 0xA19E), items({5})},
        {"1:A46D AX = 1000", gm_01_a46d, 1000, 0, 0, 0, {}, items({5})},  // 1000 - 100 > 40: refused
        {"1:A482 AX = 200", gm_01_a482, 200, 0, 0, 0, T(136, 122), items({5})},
        {"1:A4EC BX = 0x00B0, SI = record 12", gm_01_a4ec, 0, 0x00B0, dv::record(12), 0, Q(0x00B0, 12, 0x0107, 0xA107),
         items({5})},
        {"1:A500 BX = 0x00B0", gm_01_a500, 0, 0x00B0, 0, 0, {W(0x00B4, 0xA107)}, items({5})},
        {"1:A517 BX = 0x00B0", gm_01_a517, 0, 0x00B0, 0, 0, Q(0x00BA, 8, 0x020B, 0xA12C), items({5})},
    };
    // All cases share one starting state, and several expected values rest on it: player x 100
    // makes AX = 1000 too far for 1:A46D, scroll 64 turns AX = 200 into 136 at 1:A482, and record
    // 4 starts at 3 so that its clearing at 1:A3ED can be seen.
    for (const Case& c : cases) {
        reset();
        set_inventory({5});
        w8(dv::record(4), 3);
        w16(dv::record(1) + 2, 100);
        w16(dv::scroll_x, 64);
        w8(dv::walk_enabled, 1);
        // AX = 5 takes the place of item 0x39 here. With 0x37 also carried, both removals have
        // something to remove and only the gift 0x46 is left.
        if (c.entry == gm_01_a390) set_inventory({5, 0x37});
        cpu.zf = c.zf;
        AX = c.ax;
        BX = c.bx;
        SI = c.si;
        // Emptied so that the reply checked below comes from this entry.
        Scripted::replies.clear();
        call(c.entry, 0xDE2D);
        // An entry in the middle of a response must leave the stack as balanced as the head does,
        // and end with carry set even where it refuses, as 1:A46D does.
        EXPECT_EQ(static_cast<u16>(SP), kStackTop) << c.name;
        EXPECT_EQ(cpu.cf, 1u) << c.name;
        for (const Store& s : c.stores)
            EXPECT_EQ(s.width == 1 ? r8(s.at) : r16(s.at), s.value) << c.name << ": DS:" << std::hex << s.at;
        EXPECT_EQ(inventory(), c.inventory_after) << c.name;
        if (c.entry == gm_01_a46d) {
            EXPECT_EQ(reply(), 0x88a0) << c.name;
        }
    }
    // 1:A390 with an item that is not carried refuses.
    reset();
    // 1:A390 does the removal and the test in one: when AX's item is not found, the response turns
    // to the refusal and nothing is given or lost.
    set_inventory({5});
    AX = 6;
    call(gm_01_a390, 0xDE2D);
    EXPECT_EQ(reply(), 0x88a0);
    EXPECT_EQ(inventory(), items({5}));
}

TEST_F(JoinResponses, EntriesEndAsTheHeadRun) {
    // A response runs in the panel's call and pushes nothing before its entries. A removal or a
    // gift loads AX with its item unless the entry takes it; the cue entries take BX = 009Ch.
    auto P = [](u16 label, const char* takes, const char* sets, const char* first) {
        // The strings say which registers the entry needs and with what values, which ones it
        // loads itself, and the first call or store that must follow it.
        return Pin{label, {0, takes, sets, first}};
    };
    // Each address lies 0x11 after the head at the same index of kJoins, such as 0xA1D4 + 0x11 =
    // 0xA1E5, so both lists must keep the same order and length.
    const u16 steps[] = {0xa1e5, 0xa20b, 0xa231, 0xa256, 0xa27b, 0xa2a0};
    for (size_t i = 0; i < 6; ++i) {
        const Join& j = kJoins[i];
        char first[32];
        // The expected event carries the item number in four hex digits, for example "call 88f3
        // AX=0025", so a step paired with the wrong join fails.
        std::snprintf(first, sizeof first, "call 88f3 AX=%04x", j.first);
        check_entries(j.head, {{[&] {
                                    w8(dv::walk_enabled, 1);
                                    set_inventory({j.first, j.second});
                                },
                                {P(steps[i], "none", "AX", first)}}});
    }
    check_entries(gm_01_a220, {{[&] {
                                    // Both items are carried but neither walking nor bank 14 is
                                    // set, which sends the head to the refusal at 88a0.
                                    set_inventory({0x40, 0x31});
                                },
                                {P(0xa22e, "none", "none", "call 88a0")}},
                               {[&] {
                                    w8(dv::player_bank, 14);
                                    set_inventory({0x40});
                                },
                                {P(0xa240, "AX=0049", "none", "call 88d9")}}});
    check_entries(gm_01_a245, {{[&] { w8(dv::player_bank, 14); }, {P(0xa265, "AX=004a", "none", "call 88d9")}}});
    // The shared tail of the joins chooses its stream by bank alone: 0xFF leads to 0x9FD6, and the
    // state left by the plain setup leads to 0x9FED.
    check_entries(gm_01_a2b4, {{[&] { w8(dv::player_bank, 0xFF); }, {P(0xa2c0, "none", "none", "store ds:2c3b word=9fd6")}},
                               {[] {}, {P(0xa2cf, "none", "none", "store ds:2c3b word=9fed")}}});
    check_entries(gm_01_a2d8, {{[&] {
                                    w8(dv::player_bank, 14);
                                    // 0x2B and 0x1C do not occur in the item set test above; 0x2B
                                    // and 0x2E are the items that two of these entries expect in
                                    // AX.
                                    set_inventory({0x2B, 0x1C, 0x2E, 0x4A});
                                },
                                {P(0xa2e2, "none", "AX", "call 88f3 AX=004a"), P(0xa306, "none", "AX", "call 88f3"),
                                 P(0xa309, "AX=002b", "none", "call 88f3"), P(0xa30c, "none", "AX", "call 88f3"),
                                 P(0xa30f, "AX=002e", "none", "call 88f3"), P(0xa312, "none", "AX", "call 88f3")}}});
    check_entries(gm_01_a383, {{[&] {
                                    w8(dv::walk_enabled, 1);
                                    set_inventory({0x39, 0x37});
                                },
                                {P(0xa38d, "none", "AX", "call 88f3"), P(0xa390, "AX=0039", "none", "call 88f3"),
                                 P(0xa398, "none", "AX", "call 88f3")}}});
    check_entries(gm_01_a3b8,
                  {{[&] {
                        w16(dv::current_room, 13);
                        // A nonzero state is needed to arrive at 1:A3ED with ZF = 0, the way that
                        // leads to the gift.
                        w8(dv::record(4), 1);
                    },
                    {P(0xa3c2, "none", "none", "store ds:1a38 word"), P(0xa3ed, "ZF=0", "AX", "call 88d9")}}});
    check_entries(
        gm_01_a406,
        {{[&] { w16(dv::record(5) + 4, 76); },
          {P(0xa410, "none", "none", "store ds:1a38 word"), P(0xa42f, "BX=009c", "none", "store ds:[bx] word"),
           P(0xa438, "BX=009c", "none", "store ds:[bx+4] word"), P(0xa447, "BX=009c", "BX", "store ds:00a6 word"),
           P(0xa467, "none", "none", "call 886b")}}});
    // Record 2 20 right of the player: AX is record 2's x before the player's is taken off.
    check_entries(gm_01_a46a, {{[&] {
                                    // 30 - 10 = 20 is within the limit of 40, so the run goes on
                                    // past 1:A46D to the removal. At 1:A482 AX is 0x03CE, which is
                                    // 974, still without the scroll taken off.
                                    set_inventory({0x56});
                                    place(2, 30, 0);
                                    place(1, 10, 0);
                                },
                                {P(0xa46d, "AX=001e", "AX", "call 88f3"), P(0xa479, "none", "AX", "call 88f3"),
                                 P(0xa482, "AX=03ce", "AX", "store ds:1a38 word")}}});
    check_entries(gm_01_a4cb, {{[&] {
                                    // The tail is entered without a toggle head, so the setup has
                                    // to supply the record in SI. Flags of 0x58 hold the 1011
                                    // pattern and bring the run to 1:A517, the second cue.
                                    SI = dv::record(10);
                                    w8(dv::story_flags, 0x58);
                                },
                                {P(0xa4ec, "BX=009c SI=2d54", "none", "store ds:[bx] word"),
                                 P(0xa517, "BX=009c", "BX", "store ds:00a6 word")}},
                               {[&] { SI = dv::record(10); }, {P(0xa500, "BX=009c", "none", "store ds:[bx+4] word")}}});
    check_entries(gm_01_a52b, {{[&] { set_inventory({0x57}); }, {P(0xa53e, "none", "AX", "call 88f3")}}});
    // The list names the heads of the range together with the two shared tails, 0xA2B4 and 0xA4CB;
    // the entries inside them are the ones pinned above.
    expect_entries_covered(0xA1D4, 0xA598,
                           {0xa1d4, 0xa1fa, 0xa220, 0xa245, 0xa26a, 0xa28f, 0xa2b4, 0xa2d8, 0xa383, 0xa3b8, 0xa406,
                            0xa46a, 0xa4a3, 0xa4ad, 0xa4b7, 0xa4c1, 0xa4cb, 0xa52b});
}

}  // namespace
