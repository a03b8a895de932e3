// The responses 1:A599 to 1:AB47: the five spawns of item 0x5E with their countdowns from the
// walk, full tables and an optional template; items 0x5F, 0x6E, 0x6A, 0x64, 0x68, 0x6F and 0x70
// with their boxes, templates and the walk round record 8; and their entries.
#include "response_fixture.h"

using namespace test;
using namespace gm;

namespace {

using Items = std::vector<u16>;

// Pads the list with 0xFFFF up to ten entries, so that a short list of expected items compares
// equal to the full inventory. A list of ten passes through unchanged, as in the item 0x63 case
// below; a longer one would be cut to ten.
Items items(std::initializer_list<u16> v) {
    Items r(v);
    r.resize(10, 0xFFFF);
    return r;
}

// The template and its block are tied by address: item5e() writes kBlock, low byte first, into
// bytes 7 and 8 of the template. Moving either constant moves the data with it, but the entry pin
// "BX=a17b" further down repeats the template's address as text.
constexpr u16 kTemplate = 0xA17B, kBlock = 0xA190;
// This is the address just past record 69. Record 19 starts at 0x2E7D and a record takes 33 bytes,
// so record 70 would start at 0x2E7D + 51 * 33 = 0x3510. A countdown written through a pointer one
// record too far lands here, which is why the tests compare these bytes before and after a run.
constexpr u16 kOverlays = 0x3510;

// Holds the one setup that several tests share, the scene for item 0x5E. The other responses need
// only a few fields, which their tests set themselves after reset().
class LaterResponses : public ResponseMachine {
protected:
    // The player at world x `world` (scroll 1000), item 0x5E carried; the template DS:A17B with
    // its MotionBlock; `free` records free from record 30 on.
    void item5e(int world, int free, u8 flags = 0x01) {
        // The record holds a screen position, so the scroll is subtracted from the world x: world
        // x 1361 is stored as 361, and the response has to add the 1000 back.
        w16(dv::scroll_x, 1000);
        w16(dv::record(1) + 2, static_cast<u16>(world - 1000));
        set_inventory({0x5E});
        // The words at offsets 3 and 5 are the x and y of the next spawn. They start at zero
        // because the response writes them before it spawns; after an accepted run they still hold
        // the last spawn's 386 and 70.
        put(data_lin(kTemplate), {flags, 1, 4, 0, 0, 0, 0, static_cast<u8>(kBlock), static_cast<u8>(kBlock >> 8)});
        // The word 0x77 ends up at offset 14 of a spawned record. The three groups of four bytes
        // are its channels, at 0x7100, 0x7110 and 0x7120. Their own countdown of 3 differs from
        // the values the tests expect, so a countdown that was never replaced shows up.
        put(data_lin(kBlock), {0, 0, 0, 0, 0x77, 0, 0x00, 0x71, 3, 1, 0x10, 0x71, 3, 1, 0x20, 0x71, 3, 1});
        // Spawns search from record 30, so with `free` at 3 the first three spawns take records
        // 30, 31 and 32 and the other two find the table full. Records below 30 are left alone
        // here.
        w16(dv::first_dynamic_slot, 30);
        for (int r = 30; r <= 69; ++r) w8(dv::record(r), r < 30 + free ? 0 : 1);
    }
};

// ---- 1:A599 ----

TEST_F(LaterResponses, Item5ENearWorldX1361) {
    // The accepted range is 30 either way of 1361 with both ends included: 1331 and 1391 pass,
    // 1330 and 1392 do not.
    for (const auto& [world, accepted] :
         {std::pair<int, bool>{1330, false}, {1331, true}, {1391, true}, {1392, false}, {1361, true}}) {
        reset();
        item5e(world, 10);
        const std::string what = "world x " + std::to_string(world);
        if (!accepted) {
            expect_refused(gm_01_a599, what);
            // A refusal must leave the item with the player, since the removal belongs to the
            // accepted road only.
            EXPECT_EQ(inventory(), items({0x5E}));
            continue;
        }
        EXPECT_EQ(run(gm_01_a599), 1u) << what;
        // 0x886B is the reply of an accepted response; a refused one replies 0x88A0, as the entry
        // tests further down show.
        EXPECT_EQ(reply(), 0x886b);
        EXPECT_EQ(inventory(), items({}));
    }
}

TEST_F(LaterResponses, Item5EStoresAndTheSpawnedCountdowns) {
    // `walk` is what the scripted walk gives back and L is the base of the countdowns. The two
    // differ only for a walk of 0, which counts as 1, so the shortest countdown here is 1 + 6 = 7
    // and not 6.
    for (const auto& [walk, L] : {std::pair<int, u8>{240, 240}, {10, 10}, {0, 1}}) {
        reset();
        pattern();
        item5e(1361, 10);
        Scripted::walk = walk;
        // Read before the run, because the expected store is this value plus 5, cut to 16 bits.
        const u16 score = r16(dv::score);
        // Countdowns are bytes, so the sum wraps: with L = 240 the offset 24 gives 264, which is
        // stored as 8, while the offset 16 gives 256, which is stored as 0.
        const auto cd = [&](int add) { return static_cast<u8>(L + add); };
        std::vector<Store> stores =
            cat({T(368, 113),
                 A(0xA0A4, 0xA0AF),
                 {W(dv::record(15) + 2, 388), W(dv::record(15) + 4, 87), B(dv::record(15), 3)},
                 C(15, 0, 0xA136, 0, cd(6), 1),
                 C(15, 1, 0xA146, 0, cd(6), 1),
                 C(15, 2, 0xA152, 0, cd(6), 1),
                 C(6, 1, 0xA163, 0, cd(10), 1),
                 C(6, 2, 0xA169, 0, cd(10), 1),
                 C(23, 0, 0xA1AE, 0, cd(16), 2),
                 C(23, 1, 0xA1B6, 0, cd(16), 2),
                 C(23, 2, 0xA1BA, 0, cd(16), 2),
                 {W(dv::record(19) + 2, 372), W(dv::record(19) + 4, 112), W(dv::record(20) + 2, 457),
                  W(dv::record(20) + 4, 111)},
                 C(19, 0, 0xA196, 0, cd(24), 2),
                 C(19, 1, 0xA1A6, 0, cd(24), 2),
                 C(19, 2, 0xA1A2, 0, cd(24), 2),
                 C(20, 0, 0xA196, 0, cd(24), 2),
                 C(20, 1, 0xA1AA, 0, cd(24), 2),
                 C(20, 2, 0xA1A2, 0, cd(24), 2),
                 {W(kTemplate + 3, 386), W(kTemplate + 5, 70), W(dv::score, static_cast<u16>(score + 5))}});
        // The five spawned records, filled from the template at its place of each spawn.
        const u16 xs[5] = {378, 445, 406, 433, 386}, ys[5] = {55, 67, 80, 79, 70};
        // The offsets fall from spawn to spawn because the records' addresses wait on the stack:
        // the first one pushed is popped last, when the running countdown is highest. With L = 10
        // the records 30 to 34 get 28, 26, 24, 22 and 20.
        const int adds[5] = {18, 16, 14, 12, 10};
        for (int k = 0; k < 5; ++k) {
            const int r = 30 + k;
            // Each spawned record takes its position from xs and ys, while its other fields come
            // from the template and block that item5e() wrote. Only the countdown depends on the
            // walk.
            stores = cat({stores,
                          {B(dv::record(r), 1), B(dv::record(r) + 1, 4), W(dv::record(r) + 2, xs[k]),
                           W(dv::record(r) + 4, ys[k]), W(dv::record(r) + 10, 0), W(dv::record(r) + 12, 0),
                           W(dv::record(r) + 14, 0x77)},
                          C(r, 0, 0x7100, 0, cd(adds[k]), 1),
                          C(r, 1, 0x7110, 0, cd(adds[k]), 1),
                          C(r, 2, 0x7120, 0, cd(adds[k]), 1)});
        }
        expect_stores([&] { EXPECT_EQ(run(gm_01_a599), 1u); }, stores, "walk " + std::to_string(walk));
        // The records' addresses share the stack with the return address, so one push without its
        // pop would send the return to a record's address.
        EXPECT_EQ(static_cast<u16>(SP), kStackTop) << "the five pushes popped";
        EXPECT_EQ(reply(), 0x886b);
    }
    // L = 240: records 19 and 20 at 8 (264 wraps), record 15 at 246.
    reset();
    item5e(1361, 10);
    Scripted::walk = 240;
    run(gm_01_a599);
    EXPECT_EQ(countdowns(19), (std::vector<u8>{8, 8, 8}));
    EXPECT_EQ(countdowns(20), (std::vector<u8>{8, 8, 8}));
    EXPECT_EQ(countdowns(15), (std::vector<u8>{246, 246, 246}));
}

// A spawn that makes no record gets no countdowns: the game wrote them through a stale DI (the
// record before, or DS:3510 inside the overlay table); the other records get theirs.
TEST_F(LaterResponses, Item5EWithoutRecordsForItsSpawns) {
    struct Case {
        // `free` limits how many spawns find a record. `flags` and `optional` together can stop a
        // spawn even with records free, and `di_past` picks which stale value DI holds after a
        // failed spawn.
        int free;
        u8 flags, optional;
        bool di_past;
    };
    // Three free records make spawns four and five fail, and none free makes the five fail; both
    // are run with either stale DI. The last case has ten records free, but bit 0x80 of the
    // template's flags marks the object as optional and optional objects are off, so again nothing
    // is spawned.
    for (const Case& c : {Case{3, 0x01, 1, true}, Case{3, 0x01, 1, false}, Case{0, 0x01, 1, true},
                          Case{0, 0x01, 1, false}, Case{10, 0x81, 0, true}}) {
        reset();
        item5e(1361, c.free, c.flags);
        w8(dv::optional_objects, c.optional);
        // Must be set before the run, since it decides what the scripted full table leaves in DI.
        // The expected result is the same for both settings: nothing may be written through that
        // DI.
        Scripted::full_table_di = c.di_past;
        Scripted::walk = 20;
        DI = dv::record(3);  // as the chain leaves it
        // The three copies are taken after the setup and before the run, so that a difference
        // found later was made by the response. The second covers the 40 records from 30 to 69 at
        // 33 bytes each.
        const std::vector<u8> overlays = get(data_lin(kOverlays), 0x70);
        const std::vector<u8> records = get(data_lin(dv::record(30)), 33 * 40);
        const std::vector<u8> rec3 = get(data_lin(dv::record(3)), 33);
        EXPECT_EQ(run(gm_01_a599), 1u);
        EXPECT_EQ(static_cast<u16>(SP), kStackTop);
        // With optional objects off the count is zero whatever `free` says; otherwise the spawns
        // succeed in order until the free records run out.
        const int made = c.optional ? c.free : 0;
        for (int k = 0; k < 5; ++k) {
            const int r = 30 + k;
            if (k < made) {
                // With a walk of 20 and three free records, spawns one to three get 38, 36 and 34.
                // They keep the offsets of a full run, so a later spawn that fails does not shift
                // the countdowns of the earlier ones.
                EXPECT_EQ(countdowns(r), (std::vector<u8>(3, static_cast<u8>(20 + 18 - 2 * k)))) << "spawn " << k + 1;
            } else if (r < 70) {
                // Compares the whole record and not just its countdowns, so a spawn that failed
                // halfway would be noticed too. The offsets into the copy start at record 30,
                // hence r - 30.
                EXPECT_EQ(get(data_lin(dv::record(r)), 33),
                          std::vector<u8>(records.begin() + 33 * (r - 30), records.begin() + 33 * (r - 29)))
                    << "record " << r;
            }
        }
        EXPECT_EQ(get(data_lin(kOverlays), 0x70), overlays);
        EXPECT_EQ(get(data_lin(dv::record(3)), 33), rec3);
        // The fixed records do not depend on the spawns: 20 + 24 = 44 in each case, and the score
        // still rises by 5.
        EXPECT_EQ(countdowns(19), (std::vector<u8>{44, 44, 44}));
        EXPECT_EQ(r16(dv::score), 5);
    }
}

// ---- 1:A7BC to 1:AB47 ----

TEST_F(LaterResponses, Item5FNearWorldX1567) {
    // The range is 40 either way of 1567 with both ends included. The scroll of 1500 makes the
    // player's stored x run from 26 to 108.
    for (const auto& [world, accepted] :
         {std::pair<int, bool>{1527, true}, {1526, false}, {1607, true}, {1608, false}}) {
        reset();
        pattern();
        w16(dv::scroll_x, 1500);
        w16(dv::record(1) + 2, static_cast<u16>(world - 1500));
        set_inventory({0x5F});
        const std::string what = "world x " + std::to_string(world);
        if (!accepted) {
            expect_refused(gm_01_a7bc, what);
            continue;
        }
        const u16 score = r16(dv::score);
        // Records what an accepted run writes: two words of record 18, the walk target, the
        // player's animation, one cue for record 18 and the score.
        expect_stores([&] { expect_accepted(gm_01_a7bc, what); },
                      cat({{W(dv::record(18) + 14, 96), W(dv::record(18) + 12, 30)},
                           T(74, 112),
                           A(0xA0B9, 0xA0C7),
                           Q(dv::cues, 18, 0x0109, 0xA179),
                           {W(dv::score, static_cast<u16>(score + 5))}}),
                      what);
    }
}

TEST_F(LaterResponses, Objects102And110UnlessAtRecord4) {
    struct Case {
        // The two fields are distances from the limits, so 0 is the limit itself. The response
        // refuses only when `right` is at least 0 and `feet` is below 0. The case of 40 and -30 is
        // refused although the player's edge is past record 4's width of 30, so there is no limit
        // on the far side.
        int right, feet;  // the player's right edge - 6 - record 4 x; its feet - record 4 y - height
        bool accepted;
    };
    for (const Case& c : {Case{0, -1, false}, Case{0, 0, true}, Case{-1, -1, true}, Case{-1, -50, true},
                          Case{40, -30, false}, Case{40, 5, true}}) {
        reset();
        pattern();
        place(4, 200, 100, 30, 40);
        // Turns the two distances back into a place. For right = 0 the x is 190, the right edge
        // 206, and less 6 that is record 4's x of 200. For feet = 0 the height is 60 and the feet
        // are at 80 + 60 = 140, the bottom of record 4 at 100 + 40.
        place(1, static_cast<u16>(200 + c.right + 6 - 16), 80, 16, static_cast<u16>(60 + c.feet));
        w16(dv::scroll_x, 32);
        set_inventory({0x6E});
        const std::string what = "right " + std::to_string(c.right) + ", feet " + std::to_string(c.feet);
        if (!c.accepted) {
            expect_refused(gm_01_a81a, what);
            continue;
        }
        // The response moves the words at 0x450D and 0x450F by +55 and -39 from what they held, so
        // their old values are needed for the expectation.
        const u16 score = r16(dv::score), x = r16(0x450D), y = r16(0x450F);
        expect_stores(
            [&] { expect_accepted(gm_01_a81a, what); },
            cat({{B(0x45E7, 0)},
                 T(300, 141),
                 A(0xA1BE, 0xA1CC),
                 {B(dv::record(5), 0), B(dv::record(6), 0), B(0x450C, 29), W(0x450D, static_cast<u16>(x + 55)),
                  W(0x450F, static_cast<u16>(y - 39)), B(0x4514, 0), B(0x451D, 0)},
                 Q(dv::cues, 4, 0x0115, 0xA1D6, 0xA1FC, 0xA215),
                 {W(dv::score, static_cast<u16>(score + 5))}}),
            what);
    }
}

TEST_F(LaterResponses, Objects98With105And106) {
    pattern();
    w16(dv::scroll_x, 100);
    set_inventory({3});
    // This response has no score store in its list, and the inventory check after it shows that
    // the item stays with the player.
    expect_stores([&] { expect_accepted(gm_01_a8ae, "1:A8AE"); },
                  cat({T(41, 165), A(0x96DE, 0x96E7), Q(dv::cues, 8, 0x2805, 0x1A2F)}), "1:A8AE");
    EXPECT_EQ(inventory(), items({3}));
    // The whole byte is compared with 4: 0x84, which differs from 4 only in its top bit, takes the
    // same road as 3.
    for (u8 f : {4, 3, 0x84}) {
        reset();
        pattern();
        w16(dv::scroll_x, 100);
        w8(dv::record(2) + 1, f);
        // The inventory is full on purpose. Item 0x63 can be given only because item 0x6A was
        // removed first; with the two steps the other way round there would be no slot for it.
        set_inventory({0x6A, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        const u16 score = r16(dv::score);
        const bool four = f == 4;
        std::vector<Store> stores =
            cat({{B(0x44F9, 0)},
                 T(41, 165),
                 A(0x96DE, 0x96E7),
                 Q(dv::cues, 2, 0x020D, four ? 0xA22E : 0xA245, four ? 0xA23B : 0xA265, four ? 0xA240 : 0xA27F),
                 {W(dv::score, static_cast<u16>(score + 5))}});
        // 99 is 0x63, the item given on this road, so its class flags change only when it is
        // handed over. The flags take two bytes per number and this is the second of them.
        if (four) stores.push_back(B(dv::class_flags + 2 * 99 + 1, 0x90));
        expect_stores([&] { expect_accepted(gm_01_a8df, "frame " + std::to_string(f)); }, stores,
                      "frame " + std::to_string(f));
        // Removal closes the gap, so items 1 to 9 move up by one and 0x63 goes in last. In the
        // other frames nothing is given and the tenth slot is left empty.
        const Items after = four ? Items{1, 2, 3, 4, 5, 6, 7, 8, 9, 0x63} : items({1, 2, 3, 4, 5, 6, 7, 8, 9});
        EXPECT_EQ(inventory(), after) << "item 0x6A's slot takes item 0x63";
    }
}

TEST_F(LaterResponses, Items64For68) {
    pattern();
    w16(dv::scroll_x, 0);
    set_inventory({0x64});
    const u16 score = r16(dv::score);
    // There is no position test here: the item is swapped for 0x68 wherever the player stands.
    expect_stores([&] { expect_accepted(gm_01_a952, "1:A952"); },
                  cat({T(552, 163), A(0xA2C0, 0xA2CF), {W(dv::score, static_cast<u16>(score + 5))}}), "1:A952");
    EXPECT_EQ(inventory(), items({0x68}));
}

TEST_F(LaterResponses, Item68InRoom33) {
    struct Case {
        u16 room;
        int d;
        bool accepted;
    };
    // The distance of 40 is included on both sides and 41 is not. 0x0121 has 33 as its low byte,
    // so its refusal shows that the room is compared as a whole word.
    for (const Case& c : {Case{33, 40, true}, Case{33, -40, true}, Case{33, 41, false}, Case{33, -41, false},
                          Case{32, 0, false}, Case{0x0121, 0, false}}) {
        reset();
        pattern();
        w16(dv::current_room, c.room);
        place(2, 500, 100);
        w16(dv::record(1) + 2, static_cast<u16>(500 + c.d));
        w16(dv::scroll_x, 300);
        set_inventory({0x68});
        const std::string what = "room " + std::to_string(c.room) + ", distance " + std::to_string(c.d);
        if (!c.accepted) {
            expect_refused(gm_01_a982, what);
            continue;
        }
        // Three of the expected words are relative to what was there before (-2, +21 and +24), so
        // they are read once the setup is done.
        const u16 score = r16(dv::score), a = r16(0x457B), b = r16(0x457D), y = r16(0x4586);
        // Five cues are queued, ten bytes apart, for records 2 to 6.
        expect_stores([&] { expect_accepted(gm_01_a982, what); },
                      cat({{B(0x457A, 19), W(0x457B, static_cast<u16>(a - 2)), W(0x457D, static_cast<u16>(b + 21)),
                            W(0x457F, 0xA314), B(0x4582, 1), W(0x4586, static_cast<u16>(y + 24))},
                           T(60, 154),
                           A(0xA299, 0xA2A8, 0xA2B4),
                           {W(dv::record(2) + 14, 0xFFFF)},
                           Q(dv::cues, 2, 0x010D, 0xA2DB, 0xA2E6, 0xA2EF),
                           Q(dv::cues + 10, 3, 0x0121, 0xA2F8, -1, 0xA2FE),
                           Q(dv::cues + 20, 4, 0x0121, 0xA306, -1, 0xA309),
                           Q(dv::cues + 30, 5, 0x0121, 0xA30C, -1, 0xA30F),
                           Q(dv::cues + 40, 6, 0x0121, 0xA312),
                           {W(dv::score, static_cast<u16>(score + 5))}}),
                      what);
    }
}

TEST_F(LaterResponses, Items6FAnd6DFor70) {
    // Item 0x6D alone is not enough, and the refusal must not take it. Item 0x6F is the one that
    // is needed.
    set_inventory({0x6D});
    expect_refused(gm_01_aa6c, "no item 0x6F");
    EXPECT_EQ(inventory(), items({0x6D}));
    reset();
    pattern();
    set_inventory({0x6D, 0x6F});
    const u16 score = r16(dv::score);
    expect_stores([&] { expect_accepted(gm_01_aa6c, "1:AA6C"); },
                  cat({{W(0x4625, 0xA33D), W(dv::record(2) + 14, 112)},
                       C(1, 0, 0x96DE),
                       C(1, 1, 0x96E7),
                       {W(dv::score, static_cast<u16>(score + 5))}}),
                  "1:AA6C");
    // Both items are gone and one new item stands in the first slot, so the two removals come
    // before the gift.
    EXPECT_EQ(inventory(), items({0x70}));
}

TEST_F(LaterResponses, Objects112And114WalkRoundRecord8) {
    // Record 8 at (200, 100), 40 x 50 (its bottom at 150); the player 16 x 30.
    struct Case {
        // `points` is the number of places the walk passes through, and it selects the list of
        // expected stores below.
        const char* name;
        u16 px, py;
        int points;  // 0: no target written, 1, 2 or 3 points
    };
    // For y 120 the feet are at 150, level with record 8's bottom, and 150 - 120 = 30 is not below
    // the height of 30, so the walk must go round. It has three points while the player overlaps
    // record 8 sideways, from x 184 (right edge 200) up to but not including x 240, and two points
    // elsewhere.
    const Case cases[] = {
        {"at y 161", 100, 161, 0},
        {"at y 160, feet below record 8's bottom", 100, 160, 1},
        {"feet at the bottom, left of record 8", 100, 120, 2},
        {"the right edge on record 8's x", 184, 120, 3},
        {"over record 8", 220, 120, 3},
        {"x - record 8 x at its width", 240, 120, 2},
        {"the right edge one left of it", 183, 120, 2},
    };
    for (const Case& c : cases) {
        reset();
        pattern();
        place(8, 200, 100, 40, 50);
        place(1, c.px, c.py, 16, 30);
        // The feet test: record 8's bottom - player y < player height for the straight walk.
        if (c.points == 1) place(1, c.px, 160, 16, 30);
        w16(dv::scroll_x, 27);
        set_inventory({0x70});
        // The byte at 0x44F9 selects the last store of this response. Zero gives the 1 at 0x4526
        // expected below; the loop at the end of this test runs the other values.
        w8(0x44F9, 0);
        // Kept for the case without a walk, where the target must still hold these values after
        // the run.
        const u16 tx = r16(dv::target_x), ty = r16(dv::target_y), next = r16(dv::target_next);
        const u16 score = r16(dv::score);
        std::vector<Store> stores =
            cat({{B(0x4526, 1)}, A(0xA326, 0xA335), {W(dv::score, static_cast<u16>(score + 5))}});
        switch (c.points) {
            // Lists the old values again, so the expectation is that target and link come out
            // unchanged.
            case 0: stores = cat({stores, T(tx, ty), {W(dv::target_next, next)}}); break;
            case 1: stores = cat({stores, T(400, 174)}); break;
            case 2:
                // The player goes straight down to y 174 at its own x, then across to x 400. A
                // further point is a link, an x and a y in three words: the target's link leads to
                // 0x1A3C, whose x is at 0x1A3E and y at 0x1A40.
                stores = cat({stores, T(c.px, 174), {W(dv::target_next, 0x1A3C), W(0x1A3E, 400), W(0x1A40, 174)}});
                break;
            case 3:
                // The player first moves sideways to x 184, which is record 8's x of 200 less its
                // own width of 16, then down to y 174 and across to x 400. The first y is the
                // player's y plus 47, so 167 for y 120. The middle point at 0x1A3C links on to the
                // last one at 0x1A42.
                stores = cat({stores,
                              T(184, static_cast<u16>(c.py + 47)),
                              {W(dv::target_next, 0x1A3C), W(0x1A3C, 0x1A42), W(0x1A3E, 184), W(0x1A40, 174),
                               W(0x1A44, 400), W(0x1A46, 174)}});
                break;
        }
        expect_stores([&] { expect_accepted(gm_01_aaa3, c.name); }, stores, c.name);
        EXPECT_EQ(inventory(), items({})) << c.name;
    }
    // 1:AB33 by DS:44F9.
    for (u8 v : {0, 1, 0x80}) {
        reset();
        pattern();
        w8(0x44F9, v);
        const u16 score = r16(dv::score);
        expect_stores(
            [&] { expect_accepted(gm_01_ab33, "DS:44F9 " + std::to_string(v)); },
            cat({{v ? B(0x44FA, 4) : B(0x4526, 1)}, A(0xA326, 0xA335), {W(dv::score, static_cast<u16>(score + 5))}}),
            "DS:44F9 " + std::to_string(v));
    }
}

// ---- entries ----

TEST_F(LaterResponses, EntriesTakeTheRegistersTheyAreGiven) {
    // 1:A669: record 19 at AX - scroll_x.
    item5e(1361, 10);
    // The scroll is 1000 from item5e(), so record 19 is expected at 1500 - 1000 = 500.
    AX = 1500;
    call(gm_01_a669, 0xDE2D);
    EXPECT_EQ(r16(dv::record(19) + 2), 500);
    EXPECT_EQ(static_cast<u16>(SP), kStackTop);
    // 1:A703: the second spawn at AX with BX the template, the first spawn's record on the stack.
    reset();
    item5e(1361, 10);
    Scripted::walk = 1;
    // The return address goes in first and the record on top of it, because the code pops the
    // record before it returns. That is why these entries are run directly after two pushes and
    // not through call().
    push16(0xDE2D);
    push16(dv::record(50));
    AX = 0x0123;
    BX = kTemplate;
    rt_run(gm_01_a703);
    // Record 30 is the first free one, so it goes to the second spawn; the first is taken to be
    // record 50 already. With L = 1 they get 1 + 16 = 17 and 1 + 18 = 19.
    EXPECT_EQ(r16(dv::record(30) + 2), 0x0123) << "the second spawn";
    EXPECT_EQ(countdowns(30), (std::vector<u8>{17, 17, 17}));
    EXPECT_EQ(countdowns(50), (std::vector<u8>{19, 19, 19})) << "the record on the stack is the first spawn's";
    EXPECT_EQ(static_cast<u16>(SP), kStackTop);
    // 1:A795: AL + 2 for the record on the stack, + 6 for records 19 and 20; a value that is no
    // record gets nothing.
    for (u16 top : {dv::record(40), static_cast<u16>(0x3510), static_cast<u16>(dv::record(40) + 1)}) {
        reset();
        // A marker in the first countdown byte, at offset 19 of the record, so that a countdown
        // left alone can be told from one that was written.
        w8(dv::record(40) + 19, 0xEE);
        push16(0xDE2D);
        push16(top);
        const std::vector<u8> overlays = get(data_lin(kOverlays), 0x70);
        // AL is a running countdown. A full run arrives here with L + 16, adds 2 for the first
        // spawn and then 6 more for records 19 and 20. From 100 that gives 102 and 108, and the
        // 108 must come out even when the record on the stack is turned down.
        AL = 100;
        rt_run(gm_01_a795);
        EXPECT_EQ(countdowns(40)[0], top == dv::record(40) ? 102 : 0xEE);
        EXPECT_EQ(get(data_lin(kOverlays), 0x70), overlays);
        EXPECT_EQ(countdowns(19), (std::vector<u8>{108, 108, 108}));
        EXPECT_EQ(static_cast<u16>(SP), kStackTop);
    }
    // 1:A7C3: AX - player x against 40; 1:A993 by the flags of the subtraction; 1:AB0C the y.
    struct Case {
        fn entry;
        u16 ax;
        u32 sf, of;
        u16 reply;
    };
    // 1:A7C3 subtracts the player's x of 100 itself, so 140 is a distance of 40 and 141 one of 41.
    // 1:A993 gets the difference in AX with its flags. For -41 with SF = 1 and OF = 0 the value
    // counts as negative and its size of 41 is too far; with SF = OF it is not negated, and -41 is
    // then below the limit.
    for (const Case& c :
         {Case{gm_01_a7c3, 140, 0, 0, 0x886b}, Case{gm_01_a7c3, 141, 0, 0, 0x88a0},
          Case{gm_01_a993, static_cast<u16>(-40), 1, 0, 0x886b}, Case{gm_01_a993, static_cast<u16>(-41), 1, 0, 0x88a0},
          Case{gm_01_a993, static_cast<u16>(-41), 1, 1, 0x886b}}) {
        reset();
        w16(dv::record(1) + 2, 100);
        AX = c.ax;
        cpu.sf = c.sf;
        cpu.of = c.of;
        // Empties the list of replies, so that reply() can only report the call made in this pass.
        Scripted::replies.clear();
        call(c.entry, 0xDE2D);
        EXPECT_EQ(reply(), c.reply) << std::hex << c.ax;
    }
    reset();
    place(8, 200, 100);
    place(1, 50, 60);
    // An unlikely y, to show that AX is copied to both further points of the walk. The first point
    // does not use it: its y is the player's 60 + 47 = 107.
    AX = 0x0456;
    call(gm_01_ab0c, 0xDE2D);
    EXPECT_EQ(r16(0x1A40), 0x0456);
    EXPECT_EQ(r16(0x1A46), 0x0456);
    EXPECT_EQ(r16(dv::target_y), 107);
}

TEST_F(LaterResponses, EntriesEndAsTheHeadRun) {
    // A pin gives, for an entry, the words pushed before it, the registers it takes, those it sets
    // and its first store or call. The depth is 1 for 1:A703 and 1:A795 because the first spawn's
    // record is on the stack there.
    check_entries(gm_01_a599, {{[&] {
                                    item5e(1361, 3);
                                    Scripted::walk = 30;
                                },
                                // The entries of 1:A599's accepted road, each with its step's
                                // first store or call; the spawned records' offsets wait on the
                                // stack from the first spawn on.
                                {{0xa5af, {0, "none", "AX", "call 88f3"}},
                                 {0xa626, {0, "none", "none", "store ds:2cea word"}},
                                 {0xa669, {0, "AX", "none", "store ds:2e7f word"}},
                                 {0xa676, {0, "none", "none", "store ds:2ea0 word"}},
                                 {0xa703, {1, "AX BX=a17b", "none", "store ds:a17e word"}},
                                 {0xa795, {1, "AL SP+0", "AL DI", "store ds:[top+13] byte"}}}}});
    // The other responses push nothing before their entries; a removal or a gift loads AX with its
    // item. 1:AAA3 builds its three points here (the player overlaps record 8).
    auto P = [](u16 label, const char* takes, RegList sets, const char* first) {
        return Pin{label, {0, takes, sets, first}};
    };
    // Stands in a pin where the set registers would be listed, with the reason why none are named.
    const NotStated copy = not_stated("the ENTRY comments give the points, no register for the copies between them");
    // The AX of 061f is 1567, the middle of the range, and the player at 1560 is 7 away from it,
    // so the run is accepted and passes both entries.
    check_entries(gm_01_a7bc, {{[&] { w16(dv::record(1) + 2, 1560); },
                                {P(0xa7c3, "AX=061f", "AX", "call 88f3"), P(0xa7d3, "none", "AX", "call 88f3")}}});
    check_entries(gm_01_a81a,
                  {{[] {}, {P(0xa83e, "none", "AX", "call 88f3"), P(0xa8ab, "none", "none", "call 886b")}}});
    // Frame 4 is needed for the last pin, because only that road gives item 0x63.
    check_entries(gm_01_a8df,
                  {{[&] { w8(dv::record(2) + 1, 4); },
                    {P(0xa8f4, "none", "none", "store ds:1a3a word"), P(0xa906, "none", "none", "store ds:009c word"),
                     P(0xa912, "none", "AX", "call 88d9"), P(0xa92d, "none", "AX", "call 88d9")}}});
    // Player and record 2 are left at the same x, which gives the difference of 0 and the clear
    // flags in the pin for 1:A993.
    check_entries(gm_01_a982,
                  {{[&] { w16(dv::current_room, 33); },
                    {P(0xa98c, "none", "AX", "call 88f3"), P(0xa993, "AX=0000 SF=0 OF=0", "AX", "call 88f3"),
                     P(0xa99f, "none", "AX", "call 88f3")}}});
    // Item 0x6F alone carries the run to the store at 0x4625, so item 0x6D is not a condition of
    // this response.
    check_entries(gm_01_aa6c,
                  {{[&] { set_inventory({0x6F}); },
                    {P(0xaa77, "none", "AX", "call 88f3"), P(0xaa83, "none", "none", "store ds:4625 word")}}});
    // The player must stand over record 8 with 0x44F9 at zero, or the run would miss the
    // three-point entries or the store at 0x4526. The AX of 00ae is 174, the y of the lower
    // points.
    check_entries(gm_01_aaa3,
                  {{[&] {
                        place(8, 200, 100, 40, 50);
                        place(1, 220, 120, 16, 30);
                        w8(0x44F9, 0);
                    },
                    {P(0xaaae, "none", "none", "store ds:1a38 word"), P(0xab03, "none", copy, "store ds:1a44 word"),
                     P(0xab0c, "AX=00ae", "none", "store ds:1a40 word"), P(0xab1e, "none", copy, "store ds:1a38 word"),
                     P(0xab33, "none", "AX", "call 88f3"), P(0xab47, "none", "none", "store ds:4526 byte")}}});
    // 1:A8AE and 1:A952 have no pins of their own above and appear only in this list of heads.
    expect_entries_covered(0xA599, 0xAB5F, {0xa599, 0xa7bc, 0xa81a, 0xa8ae, 0xa8df, 0xa952, 0xa982, 0xaa6c, 0xaaa3});
}

}  // namespace
